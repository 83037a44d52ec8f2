/*
 * Starts a clip from time zero and gives its progress as time over length.
 */
#include "engine/ClipPlayer.h"

namespace engine {

void ClipPlayer::Play(const AnimationClip* clip) {
    clip_ = clip;
    time_ = 0;
    fresh_ = true;
}

float ClipPlayer::normalizedTime() const {
    if (!clip_ || clip_->length <= 0) return 0;
    return time_ / clip_->length;
}

}  // namespace engine
