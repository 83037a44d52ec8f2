/*
 * Sells one unit: a press on the unlock button spends the price, stores the unlocked flag and
 * tells the world's OnUnitUnlock listeners. Awake creates the stored flag, so it must run before
 * Start, Reset or IsUnlocked reads it. SetCost and money changes both lead to CheckForAvailable,
 * which decides whether the button takes a press.
 */
#include "game/meta/LockObject.h"

#include <string>

#include "game/foundation/GameContext.h"
#include "game/foundation/RefusalNotice.h"
#include "game/meta/CoinsManager.h"
#include "game/services/VibrationManager.h"

namespace Talgrove {

void LockObject::Awake() {
    // The key starts with the type's name, so each unit type keeps its own flag; two locks of one
    // type would share it.
    _isUnlocked = std::make_unique<HCTalgroveCore::SavableValue<bool>>(
        std::string(ToString(Type)) + "unitIsUnlocked", false);
}

void LockObject::OnEnable() {
    _moneyChangedEvent =
        CoinsManager::MoneyChangedEvent(world()).Connect(this, &LockObject::MoneyChangedEvent);
}
void LockObject::OnDisable() {
    _moneyChangedEvent.Disconnect();
}

void LockObject::Start() {
    if (unlockButton) {
        unlockButton->onClick.AddListener([this] { ButtonClick(); });
        unlockButton->onRefused.AddListener([this] { Refused(); });
    }
    // Listeners learn of every unlocked unit now; a locked one stays silent.
    if (isUnlockedByDefault || IsUnlocked()) UnlockUnit();
}

void LockObject::SetCost(std::uint32_t cost) {
    _cost = cost;
    // A new price can change the answer while the balance stays the same: 100 coins cover 80 but
    // not 120.
    CheckForAvailable();
    if (costTextMesh) costTextMesh->text = std::to_string(cost);
}

void LockObject::Reset() {
    _isUnlocked->SetValue(false);
    if (lockObject) lockObject->SetActive(true);
    // A unit unlocked by default is announced twice here, first false and then true, so listeners
    // must go by the last call.
    OnUnitUnlock(world()).Invoke(Type, false);
    if (isUnlockedByDefault) UnlockUnit();
}

void LockObject::UnlockUnit() {
    _isUnlocked->SetValue(true);
    if (lockObject) lockObject->SetActive(false);
    OnUnitUnlock(world()).Invoke(Type, true);
}

// The balance is not compared here; the button's interactable flag has to keep unaffordable
// presses out.
void LockObject::ButtonClick() {
    Vibrate(world(), platform::HapticKind::LightImpact);
    if (auto* wallet = CoinsManager::Instance(world())) wallet->SpendCurrency(_cost);
    UnlockUnit();
}

void LockObject::Refused() {
    auto* notice = HCTalgroveCore::RefusalNotice::Instance(world());
    if (!notice) return;
    auto* wallet = CoinsManager::Instance(world());
    notice->Refuse(static_cast<engine::RectTransform&>(unlockButton->transform()),
                   HCTalgroveCore::RefusalNotice::Currency::Coins,
                   HCTalgroveCore::Missing(_cost, wallet ? wallet->Currency() : 0));
}

void LockObject::CheckForAvailable() {
    if (!unlockButton) return;
    auto* wallet = CoinsManager::Instance(world());
    unlockButton->interactable = wallet && wallet->IsEnoughCurrency(_cost);
}

void LockObject::MoneyChangedEvent(std::uint32_t) {
    CheckForAvailable();
}

}  // namespace Talgrove

namespace Talgrove {
namespace {
// LockObject's events, one set per world.
struct LockObjectEvents {
    engine::Event<UnitType, bool> OnUnitUnlock;
};
}  // namespace

engine::Event<UnitType, bool>& LockObject::OnUnitUnlock(engine::World& world) {
    return GameContext::Of(world).Get<LockObjectEvents>().OnUnitUnlock;
}

}  // namespace Talgrove
