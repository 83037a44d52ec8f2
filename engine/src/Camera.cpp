/*
 * Cameras join their world's list when enabled and leave it when disabled, which keeps the others
 * in enable order.
 */
#include "engine/Camera.h"

#include <algorithm>

#include "engine/World.h"

namespace engine {

const std::vector<Camera*>& Camera::Listed(const World& world) {
    return world.cameras();
}
void Camera::OnEnable() {
    world().cameras().push_back(this);
}
void Camera::OnDisable() {
    std::erase(world().cameras(), this);
}

}  // namespace engine
