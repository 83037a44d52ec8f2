/*
 * Holds a list of clips and hands playback to one ClipPlayer, so a single clip runs at a time and
 * the state queries read that player.
 */
#pragma once
#include <string_view>
#include <vector>

#include "engine/AnimatedComponent.h"
#include "engine/AnimationClip.h"
#include "engine/ClipPlayer.h"

namespace engine {

// A clip player component: plays named clips on request.
class Animation : public AnimatedComponent {
public:
    std::vector<AnimationClip> clips;
    bool playAutomatically = false;

    bool Play(std::string_view clip);
    void Stop() { player_.Stop(); }
    bool isPlaying() const { return player_.playing(); }
    // Null after Stop and once a non-looping clip has reached its end.
    const AnimationClip* currentClip() const { return player_.clip(); }
    float normalizedTime() const { return player_.normalizedTime(); }

    void Advance(float deltaTime, float unscaledDeltaTime) override;

protected:
    void Start() override;

private:
    ClipPlayer player_;
};

}  // namespace engine
