#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Event.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace Talgrove {

// One coin icon of a reward flight: once released it flies through its
// waypoints (a scatter point near the start, then the wallet icon), doubling
// its speed at each, and on landing credits its value to its wallet.
class UICoin : public engine::Behaviour {
public:
    static engine::Event<>& OnAnyCoinCollected(engine::World& world);

    // Designer data: world units (screen pixels) per second.
    float speed = 5;
    bool isHardValue = false;
    // Released for flight by the claimer.
    bool ShouldAnimate = false;

    void AddDestination(const glm::vec3& destination) { _destinations.push_back(destination); }
    void SetupValue(std::uint32_t amount) { _carryAmount = amount; }

    std::uint32_t CarryAmount() const { return _carryAmount; }
    const std::vector<glm::vec3>& Destinations() const { return _destinations; }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::RectTransform> _rectTransform;
    int _currentDestinationIndex = 0;
    std::vector<glm::vec3> _destinations;
    std::uint32_t _carryAmount = 0;
};

}  // namespace Talgrove
