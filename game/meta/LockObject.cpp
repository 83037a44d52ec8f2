#include "game/meta/LockObject.h"

#include <string>

#include "game/foundation/RefusalNotice.h"
#include "game/meta/CoinsManager.h"
#include "game/services/VibrationManager.h"

namespace Talgrove {

void LockObject::Awake() {
    _isUnlocked = std::make_unique<HCTalgroveCore::SavableValue<bool>>(
        std::string(ToString(Type)) + "unitIsUnlocked", false);
}

void LockObject::OnEnable() {
    CoinsManager::MoneyChangedEvent.Add(this, &LockObject::MoneyChangedEvent);
}
void LockObject::OnDisable() {
    CoinsManager::MoneyChangedEvent.Remove(this, &LockObject::MoneyChangedEvent);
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
    CheckForAvailable();
    if (costTextMesh) costTextMesh->text = std::to_string(cost);
}

void LockObject::Reset() {
    _isUnlocked->SetValue(false);
    if (lockObject) lockObject->SetActive(true);
    OnUnitUnlock.Invoke(Type, false);
    if (isUnlockedByDefault) UnlockUnit();
}

void LockObject::UnlockUnit() {
    _isUnlocked->SetValue(true);
    if (lockObject) lockObject->SetActive(false);
    OnUnitUnlock.Invoke(Type, true);
}

void LockObject::ButtonClick() {
    Vibrate(platform::HapticKind::LightImpact);
    if (auto* wallet = CoinsManager::Instance()) wallet->SpendCurrency(_cost);
    UnlockUnit();
}

void LockObject::Refused() {
    auto* notice = HCTalgroveCore::RefusalNotice::Instance();
    if (!notice) return;
    auto* wallet = CoinsManager::Instance();
    notice->Refuse(static_cast<engine::RectTransform&>(unlockButton->transform()),
                   HCTalgroveCore::RefusalNotice::Currency::Coins,
                   HCTalgroveCore::Missing(_cost, wallet ? wallet->Currency() : 0));
}

void LockObject::CheckForAvailable() {
    if (!unlockButton) return;
    auto* wallet = CoinsManager::Instance();
    unlockButton->interactable = wallet && wallet->IsEnoughCurrency(_cost);
}

void LockObject::MoneyChangedEvent(std::uint32_t) {
    CheckForAvailable();
}

}  // namespace Talgrove
