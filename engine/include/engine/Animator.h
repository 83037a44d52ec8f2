#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/AnimatedComponent.h"
#include "engine/AnimationClip.h"
#include "engine/ClipPlayer.h"

namespace engine {

// The clips of an animator and what starts them: a trigger starts a clip
// from any state; a bool plays its clip while true and no triggered clip runs.
struct AnimatorController {
    std::vector<AnimationClip> clips;
    std::string defaultClip;                                     // may be empty: no clip when idle
    std::vector<std::pair<std::string, std::string>> triggers;   // trigger -> clip
    std::vector<std::pair<std::string, std::string>> boolClips;  // bool -> clip, first true wins

    const AnimationClip* Find(std::string_view name) const;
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

}  // namespace engine
