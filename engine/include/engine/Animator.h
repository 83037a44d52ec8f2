#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

struct AnimationEvent {
    float time = 0;        // seconds into the clip
    std::string function;  // delivered to OnAnimationEvent of the object's components
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationEvent> events;
};

// The clips of an animator and what starts them: a trigger starts a clip
// from any state; a bool plays its clip while true and no triggered clip runs.
struct AnimatorController {
    std::vector<AnimationClip> clips;
    std::string defaultClip;  // may be empty: no clip when idle
    std::vector<std::pair<std::string, std::string>> triggers;   // trigger -> clip
    std::vector<std::pair<std::string, std::string>> boolClips;  // bool -> clip, first true wins

    const AnimationClip* Find(std::string_view name) const;
};

// Stepped by the world after the sequences, every frame.
class AnimatedComponent : public Component {
public:
    virtual void Advance(float deltaTime, float unscaledDeltaTime) = 0;
    // Read every frame: beside the header. The flag last, so an animator's
    // own flags fill the padding after it.
    float speed = 1;
    bool useUnscaledTime = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Plays one clip at a time and fires its events as the time passes them.
class ClipPlayer {
public:
    void Play(const AnimationClip* clip);
    void Stop() { clip_ = nullptr; }
    const AnimationClip* clip() const { return clip_; }
    float time() const { return time_; }
    float normalizedTime() const;
    bool playing() const { return clip_ != nullptr; }
    // Advances and calls fire(event) for each passed event; returns true when
    // a non-looping clip reached its end in this step.
    template <class Fire>
    bool Advance(float step, Fire&& fire);

private:
    const AnimationClip* clip_ = nullptr;
    float time_ = 0;
    bool fresh_ = false;  // events at time 0 fire on the first step
};

class Animator : public AnimatedComponent {
public:
    // A new controller starts over from its idle clip at the next step.
    void setController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    void Play(std::string_view clip);
    const AnimationClip* currentClip() const { return player_.clip(); }
    std::string_view currentClipName() const;
    float normalizedTime() const { return player_.normalizedTime(); }

    void Advance(float deltaTime, float unscaledDeltaTime) override;

private:
    void ConsumeTrigger();
    void Dispatch(const std::string& function);
    void SelectIdleClip();
    // A step of a playing clip with nothing set since reads these and the
    // header only: one cache line for every animator of a battle. The rest
    // is read when a trigger, a bool or the end of a clip asks for a choice.
    bool triggered_ = false;   // the playing clip was started by a trigger or Play
    bool idleDirty_ = true;    // a bool or the controller changed since the idle clip was chosen
    bool triggerSet_ = false;  // triggers_ is not empty
    ClipPlayer player_;
    std::shared_ptr<const AnimatorController> controller_;
    std::vector<std::string> triggers_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, float, std::less<>> floats_;
};

// A clip player component: plays named clips on request.
class Animation : public AnimatedComponent {
public:
    std::vector<AnimationClip> clips;
    bool playAutomatically = false;

    bool Play(std::string_view clip);
    void Stop() { player_.Stop(); }
    bool isPlaying() const { return player_.playing(); }
    const AnimationClip* currentClip() const { return player_.clip(); }
    float normalizedTime() const { return player_.normalizedTime(); }

    void Advance(float deltaTime, float unscaledDeltaTime) override;

protected:
    void Start() override;

private:
    ClipPlayer player_;
};

template <class Fire>
bool ClipPlayer::Advance(float step, Fire&& fire) {
    if (!clip_) return false;
    const AnimationClip* clip = clip_;
    float from = time_;
    float to = time_ + step;
    bool includeStart = fresh_;
    fresh_ = false;
    auto fireRange = [&](float a, float b, bool includeA) {
        for (const auto& event : clip->events)
            if ((event.time > a || (includeA && event.time >= a)) && event.time <= b) {
                fire(event);
                if (clip_ != clip) return false;  // an event switched the clip
            }
        return true;
    };
    if (clip->loop && clip->length > 0) {
        while (to >= clip->length) {
            if (!fireRange(from, clip->length, includeStart)) return false;
            to -= clip->length;
            from = 0;
            includeStart = true;
        }
        if (!fireRange(from, to, includeStart)) return false;
        time_ = to;
        return false;
    }
    if (!fireRange(from, std::min(to, clip->length), includeStart)) return false;
    time_ = to;
    if (to >= clip->length) {
        clip_ = nullptr;
        return true;
    }
    return false;
}

}  // namespace engine
