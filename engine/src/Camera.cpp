/*
 * Keeps for each world a list of its enabled cameras, in the order they were enabled; a disabled
 * one drops out.
 */
#include "engine/Camera.h"

#include <algorithm>

#include "engine/World.h"

#include "ListedByWorld.h"

namespace engine {

const std::vector<Camera*>& Camera::Listed(const World& world) {
    return detail::Lists<Camera>()[&world];
}
void Camera::OnEnable() {
    detail::Lists<Camera>()[&world()].push_back(this);
}
void Camera::OnDisable() {
    std::erase(detail::Lists<Camera>()[&world()], this);
}

}  // namespace engine
