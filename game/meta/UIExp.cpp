#include "game/meta/UIExp.h"

#include <algorithm>

#include "engine/Time.h"

namespace Talgrove {

void UIExp::Awake() {
    _rectTransform = dynamic_cast<engine::RectTransform*>(&transform());
}

void UIExp::Update() {
    if (!ShouldAnimate && !_destinations.empty()) return;
    if (_currentDestinationIndex >= static_cast<int>(_destinations.size())) {
        if (_onReachDestination) _onReachDestination();
        world().Destroy(gameObject());
        return;
    }
    float dt = engine::Time::deltaTime();
    if (isPaused) {
        pauseTimer -= dt;
        if (pauseTimer < 0) isPaused = false;
        return;
    }
    glm::vec3 target = _destinations[static_cast<std::size_t>(_currentDestinationIndex)];
    glm::vec3 position = transform().position();
    if (_currentDestinationIndex == 0) {
        // Eases out: fast at first, slowing as it nears the scatter point.
        position += (target - position) * std::clamp(spreadSpeed * dt, 0.f, 1.f);
    } else {
        glm::vec3 delta = target - position;
        float distance = glm::length(delta);
        float step = moveSpeed * dt;
        position = distance <= step ? target : position + delta / distance * step;
    }
    transform().setPosition(position);
    if (glm::length(target - position) < 0.1f) {
        // The rest budget is spent once, so only the scatter point holds the orb.
        isPaused = true;
        ++_currentDestinationIndex;
    }
}

}  // namespace Talgrove
