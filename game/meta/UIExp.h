#pragma once
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/UI.h"
#include "engine/World.h"

namespace Talgrove {

// One evolution orb: bursts out to its scatter point, rests there, then
// flies to the bar and is removed.
class UIExp : public engine::Behaviour {
public:
    float spreadSpeed = 5;
    float moveSpeed = 2000;
    float pauseTimer = 0.15f;
    bool isPaused = false;
    bool ShouldAnimate = false;

    void AddDestination(const glm::vec3& destination) { _destinations.push_back(destination); }
    void SetAction(std::function<void()> action) { _onReachDestination = std::move(action); }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::RectTransform> _rectTransform;
    int _currentDestinationIndex = 0;
    std::vector<glm::vec3> _destinations;
    std::function<void()> _onReachDestination;
};

}  // namespace Talgrove
