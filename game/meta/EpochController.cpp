#include "game/meta/EpochController.h"

#include <algorithm>

#include "engine/Debug.h"
#include "game/foundation/GameContext.h"

namespace Talgrove {

void EpochController::Awake() {
    _currentEpochIndex =
        std::make_unique<HCTalgroveCore::SavableValue<int>>("currentEpochIndex", 0);
    GameContext::Of(world()).SetInstance(this);
    // A stored number outside the list (a damaged store) clamps to it.
    int stored = std::clamp(_currentEpochIndex->Value(), 0, EnumCount<Epoch>() - 1);
    currentEpoch = static_cast<Epoch>(stored);
}

Epoch EpochController::GetNextEpoch() const {
    // Clamped both ways, so a damaged store never names an epoch outside the list.
    int stored = std::clamp(_currentEpochIndex->Value(), 0, EnumCount<Epoch>() - 1);
    return static_cast<Epoch>(std::min(stored + 1, EnumCount<Epoch>() - 1));
}

bool EpochController::ChangeEpoch() {
    if (IsLastEpoch()) {
        engine::Debug::Log("The army is already in the last epoch");
        return false;
    }
    currentEpoch = static_cast<Epoch>(static_cast<int>(currentEpoch) + 1);
    _currentEpochIndex->SetValue(static_cast<int>(currentEpoch));
    return true;
}

void EpochController::StoreNextEpoch() {
    if (!IsLastEpoch()) _currentEpochIndex->SetValue(static_cast<int>(currentEpoch) + 1);
}

void EpochController::UpgradeEpoch() {
    if (ChangeEpoch()) OnEpochChanged(world()).Invoke();
}

}  // namespace Talgrove

namespace Talgrove {
namespace {
// EpochController's events, one set per world.
struct EpochControllerEvents {
    engine::Event<> OnEpochChanged;
};
}  // namespace

engine::Event<>& EpochController::OnEpochChanged(engine::World& world) {
    return GameContext::Of(world).Get<EpochControllerEvents>().OnEpochChanged;
}

}  // namespace Talgrove
