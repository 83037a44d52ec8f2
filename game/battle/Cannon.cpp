/*
 * Blends the cannon's scale each frame: an up.y of -0.5 gives the midpoint.
 */
#include "game/battle/Cannon.h"

#include <algorithm>

namespace Talgrove {

void Cannon::Update() {
    float up = transform().up().y;
    float scale = downwardScale + (upwardScale - downwardScale) * std::clamp(-up, 0.f, 1.f);
    transform().setLocalScale(glm::vec3(scale));
}

}  // namespace Talgrove
