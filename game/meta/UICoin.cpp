/*
 * Moves a coin icon along its waypoints frame by frame, then pays the carried amount into the coin
 * or hard currency wallet, raises OnAnyCoinCollected and destroys the object. The payment comes on
 * the Update after the last arrival.
 */
#include "game/meta/UICoin.h"

#include "engine/Time.h"
#include "game/foundation/GameContext.h"
#include "game/meta/CoinsManager.h"
#include "game/meta/HardCurrencyManager.h"

namespace Talgrove {

namespace {
constexpr float kArriveDistance = 0.1f;
}

void UICoin::Awake() {
    _rectTransform = dynamic_cast<engine::RectTransform*>(&transform());
}

void UICoin::Update() {
    // A coin without waypoints gets past this test even when unreleased and pays out on its first
    // Update.
    if (!ShouldAnimate && !_destinations.empty()) return;
    if (_currentDestinationIndex >= static_cast<int>(_destinations.size())) {
        if (isHardValue) {
            if (auto* wallet = HardCurrencyManager::Instance(world()))
                wallet->AddCurrency(_carryAmount);
        } else {
            if (auto* wallet = CoinsManager::Instance(world())) wallet->AddCurrency(_carryAmount);
        }
        OnAnyCoinCollected(world()).Invoke();
        world().Destroy(gameObject());
        return;
    }
    glm::vec3 target = _destinations[static_cast<std::size_t>(_currentDestinationIndex)];
    glm::vec3 position = transform().position();
    glm::vec3 delta = target - position;
    float distance = glm::length(delta);
    float step = speed * engine::Time::deltaTime();
    // The last step lands exactly on the target, so a fast coin cannot overshoot; this branch also
    // avoids dividing by a distance of 0.
    position = distance <= step ? target : position + delta / distance * step;
    transform().setPosition(position);
    if (glm::length(target - position) < kArriveDistance) {
        ++_currentDestinationIndex;
        // A speed of 5 becomes 10 after the first waypoint and 20 after the second.
        speed *= 2;
    }
}

}  // namespace Talgrove

namespace Talgrove {
namespace {
// UICoin's events, one set per world.
struct UICoinEvents {
    engine::Event<> OnAnyCoinCollected;
};
}  // namespace

engine::Event<>& UICoin::OnAnyCoinCollected(engine::World& world) {
    return GameContext::Of(world).Get<UICoinEvents>().OnAnyCoinCollected;
}

}  // namespace Talgrove
