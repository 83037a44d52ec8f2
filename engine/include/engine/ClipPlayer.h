#pragma once
#include <algorithm>
#include <cmath>

#include "engine/AnimationClip.h"

namespace engine {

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
    // Whole passes of a looping clip whose events fire within one step.
    static constexpr int kMaxPassesAStep = 16;

    const AnimationClip* clip_ = nullptr;
    float time_ = 0;
    bool fresh_ = false;  // events at time 0 fire on the first step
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
        // Past a few whole passes in one step the events' count means nothing,
        // and subtracting the length from a large float may not change it.
        int passes = 0;
        while (to >= clip->length) {
            if (!fireRange(from, clip->length, includeStart)) return false;
            to = ++passes < kMaxPassesAStep ? to - clip->length : std::fmod(to, clip->length);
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
