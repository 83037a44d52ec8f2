/*
 * Moves the meteor by turning the played fraction of its clip into a distance along the path.
 */
#include "game/battle/MeteorFall.h"

#include <algorithm>

#include "engine/Animation.h"
#include "engine/Animator.h"

namespace Talgrove {

glm::vec3 MeteorFall::PointAt(float fraction) const {
    if (path.empty()) return transform().position();
    float total = 0;
    for (std::size_t i = 1; i < path.size(); ++i) total += glm::distance(path[i - 1], path[i]);
    if (total <= 0) return path.front();
    float left = std::clamp(fraction, 0.f, 1.f) * total;
    for (std::size_t i = 1; i < path.size(); ++i) {
        float leg = glm::distance(path[i - 1], path[i]);
        // With legs of 3 and 1, fraction 0.875 leaves 3.5: the first leg uses up 3, and the point
        // lies halfway along the second.
        if (left <= leg && leg > 0) return path[i - 1] + (path[i] - path[i - 1]) * (left / leg);
        left -= leg;
    }
    return path.back();
}

void MeteorFall::Update() {
    if (!clip || !clip->isPlaying()) return;
    transform().setPosition(PointAt(clip->normalizedTime()));
}

}  // namespace Talgrove
