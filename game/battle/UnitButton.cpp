#include "battle/UnitButton.h"

#include "battle/ButtonCooldown.h"
#include "battle/CurrencyManager.h"
#include "battle/UnitSpawner.h"
#include "data/UnitSpawnCostSO.h"
#include "engine/Debug.h"
#include "meta/EpochController.h"
#include "meta/LockObject.h"
#include "presentation/EpochUnitUI.h"
#include "presentation/UIContainer.h"
#include "services/VibrationManager.h"

namespace Talgrove::Core {

using Managers::CurrencyManager;

void UnitButton::OnEnable() {
    CurrencyManager::MoneyChangedEvent.Add(this, &UnitButton::CurrencyManagerOnMoneyChanged);
}
void UnitButton::OnDisable() {
    CurrencyManager::MoneyChangedEvent.Remove(this, &UnitButton::CurrencyManagerOnMoneyChanged);
}

void UnitButton::Start() {
    if (button) button->onClick.AddListener([this] { Click(); });
    CheckForAvailable();
}

void UnitButton::Setup(const UnitSpawnCostSO& costSO) {
    engine::Debug::Log("Setup");
    if (auto* container = UIContainer::Instance())
        if (const auto* visual = container->EpochUnitUI(unitType); visual && icon) {
            icon->sprite = visual->Icon;
            icon->SetNativeSize();
        }
    engine::Debug::Log(std::string(ToString(EpochController::Instance()->currentEpoch)));
    cost = costSO.GetSpawnCost(unitType);
    if (costTextMesh) costTextMesh->text = std::to_string(cost);
}

void UnitButton::SetUsable(bool usable) {
    if (button) button->interactable = usable;
    if (nonInteractable) nonInteractable->SetActive(!usable);
}

ButtonCooldown* UnitButton::Cooldown() {
    // Built with the button; a cooldown destroyed since leaves the Ref null.
    if (!_cooldownLooked) _cooldown = GetComponent<ButtonCooldown>(), _cooldownLooked = true;
    return _cooldown.get();
}

void UnitButton::CheckForAvailable() {
    auto* cooldown = Cooldown();
    if (cooldown && cooldown->OnCooldown()) return;
    auto* currency = CurrencyManager::Instance();
    SetUsable(currency && currency->Currency() >= cost);
}

void UnitButton::CurrencyManagerOnMoneyChanged(std::uint32_t) {
    CheckForAvailable();
}

void UnitButton::Click() {
    if (auto* cooldown = Cooldown()) cooldown->Cooldown([this] { CheckForAvailable(); });
    Vibrate(platform::HapticKind::LightImpact);
    SetUsable(false);
    CurrencyManager::Instance()->SpendCurrency(cost);
    // Found again only when gone; an inactive base spawns nothing, as a
    // search for an active one would find none.
    if (!_base) _base = world().FindObjectOfType<Spawners::UnitSpawner>();
    if (_base && _base->gameObject().activeInHierarchy()) _base->SpawnUnit(unitType);
}

}  // namespace Talgrove::Core

namespace Talgrove::Units {

void UnitButtonsController::OnEnable() {
    LockObject::OnUnitUnlock.Add(this, &UnitButtonsController::LockObjectOnOnUnitUnlock);
}
void UnitButtonsController::OnDisable() {
    LockObject::OnUnitUnlock.Remove(this, &UnitButtonsController::LockObjectOnOnUnitUnlock);
}

void UnitButtonsController::LockObjectOnOnUnitUnlock(UnitType type, bool isUnlocked) {
    engine::Debug::Log(std::string(ToString(type)) + " is unlocked" +
                       (isUnlocked ? "True" : "False"));
    engine::Ref<Core::UnitButton> chosen;
    switch (type) {
        case UnitType::Unit1:
            chosen = unit1Button;
            break;
        case UnitType::Unit2:
            chosen = unit2Button;
            break;
        case UnitType::Unit3:
            chosen = unit3Button;
            break;
        case UnitType::UnitMelee:
            return;
        default:
            throw std::out_of_range("type: value " + std::to_string(static_cast<int>(type)) +
                                    " has no unit button");
    }
    if (!chosen) return;
    chosen->gameObject().SetActive(isUnlocked);
    if (isUnlocked && unitSpawnCostSO) chosen->Setup(*unitSpawnCostSO);
}

}  // namespace Talgrove::Units
