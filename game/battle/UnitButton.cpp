/*
 * Sells units during battle: a button shows its unit's price for the current epoch, can be pressed
 * while the balance covers it and no cooldown runs, and on a press pays and asks the spawner for
 * the unit. Money changes and the end of a cooldown both lead to CheckForAvailable, which sets the
 * button's state and has ShowState redraw it. The controller below reacts to unlock events by
 * showing or hiding the matching button and setting up those it shows.
 */
#include "game/battle/UnitButton.h"

#include "engine/Debug.h"
#include "game/battle/ButtonCooldown.h"
#include "game/battle/CurrencyManager.h"
#include "game/battle/UnitSpawner.h"
#include "game/data/UnitSpawnCostSO.h"
#include "game/foundation/RefusalNotice.h"
#include "game/meta/EpochController.h"
#include "game/meta/LockObject.h"
#include "game/presentation/EpochUnitUI.h"
#include "game/presentation/UIContainer.h"
#include "game/services/VibrationManager.h"

namespace Talgrove::Core {

using Managers::CurrencyManager;

void UnitButton::OnEnable() {
    _currencyManagerOnMoneyChanged = CurrencyManager::MoneyChangedEvent(world()).Connect(
        this, &UnitButton::CurrencyManagerOnMoneyChanged);
}
void UnitButton::OnDisable() {
    _currencyManagerOnMoneyChanged.Disconnect();
}

void UnitButton::Start() {
    if (button) {
        button->onClick.AddListener([this] { Click(); });
        button->onRefused.AddListener([this] { Refused(); });
    }
    // The money event only tells of changes, so the first state has to be worked out here.
    CheckForAvailable();
}

void UnitButton::Setup(const UnitSpawnCostSO& costSO) {
    engine::Debug::Log("Setup");
    if (auto* container = UIContainer::Instance(world()))
        if (const auto* visual = container->EpochUnitUI(unitType)) {
            if (icon) {
                icon->sprite = visual->Icon;
                // Has to follow the sprite change, since the size is taken from the sprite now
                // set.
                icon->SetNativeSize();
            }
            if (nameText) nameText->text = visual->Name;
        }
    engine::Debug::Log(std::string(ToString(EpochController::Instance(world())->currentEpoch)));
    // Needs an EpochController in the world. The price is fixed here and stays until the next
    // Setup, even if the epoch changes meanwhile.
    cost = costSO.GetSpawnCost(EpochController::Instance(world())->currentEpoch, unitType);
    if (costTextMesh) costTextMesh->text = std::to_string(cost);
}

void UnitButton::SetUsable(bool usable) {
    if (button) button->interactable = usable;
    ShowState();
}

void UnitButton::ShowState() {
    bool usable = button && button->interactable;
    bool cooling = cooldown && cooldown->OnCooldown();
    auto* currency = CurrencyManager::Instance(world());
    // With a cost of 80, a balance of 80 is enough. At 50 the price takes missingColor, and so it
    // does when there is no currency manager.
    bool affordable = currency && currency->Currency() >= cost;
    // A cooling button shows its sweep, not the grey of a price out of reach.
    if (nonInteractable) nonInteractable->SetActive(!usable && !cooling);
    if (readyGlow) readyGlow->SetActive(usable);
    if (costTextMesh) costTextMesh->color = affordable ? priceColor : missingColor;
}

void UnitButton::CheckForAvailable() {
    // The price colour follows the balance even while the sweep runs.
    if (cooldown && cooldown->OnCooldown()) return ShowState();
    auto* currency = CurrencyManager::Instance(world());
    SetUsable(currency && currency->Currency() >= cost);
}

void UnitButton::CurrencyManagerOnMoneyChanged(std::uint32_t) {
    CheckForAvailable();
}

void UnitButton::Refused() {
    using HCTalgroveCore::RefusalNotice;
    auto* notice = RefusalNotice::Instance(world());
    if (!notice) return;
    // button is set whenever this runs, as the call comes from its own onRefused. The cast relies
    // on the button being a UI object with a RectTransform.
    auto& rect = static_cast<engine::RectTransform&>(button->transform());
    // A button cooling down shows its sweep; nothing is missing.
    if (cooldown && cooldown->OnCooldown()) return notice->Shake(rect);
    auto* currency = CurrencyManager::Instance(world());
    // Without a currency manager the balance counts as 0.
    notice->Refuse(rect, RefusalNotice::Currency::Battle,
                   HCTalgroveCore::Missing(cost, currency ? currency->Currency() : 0));
}

void UnitButton::Click() {
    // The callback checks the balance afresh, because money may have come or gone during the
    // cooldown.
    if (cooldown) cooldown->Cooldown([this] { CheckForAvailable(); });
    Vibrate(world(), platform::HapticKind::LightImpact);
    // Blocks a second press. Without a cooldown the button opens again at the next
    // CheckForAvailable, which a money change brings about.
    SetUsable(false);
    CurrencyManager::Instance(world())->SpendCurrency(cost);
    if (playerUnitSpawner && playerUnitSpawner->gameObject().activeInHierarchy())
        playerUnitSpawner->SpawnUnit(unitType);
}

}  // namespace Talgrove::Core

namespace Talgrove::Units {

void UnitButtonsController::OnEnable() {
    _lockObjectOnOnUnitUnlock = LockObject::OnUnitUnlock(world()).Connect(
        this, &UnitButtonsController::LockObjectOnOnUnitUnlock);
}
void UnitButtonsController::OnDisable() {
    _lockObjectOnOnUnitUnlock.Disconnect();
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
        // Melee units have no button here, so their event is ignored, while a type not listed
        // throws.
        case UnitType::UnitMelee:
            return;
        default:
            throw std::out_of_range("type: value " + std::to_string(static_cast<int>(type)) +
                                    " has no unit button");
    }
    if (!chosen) return;
    chosen->gameObject().SetActive(isUnlocked);
    // Runs on each unlock event, so the picture, name and price are those of the epoch at that
    // moment. Locking only hides the button.
    if (isUnlocked && unitSpawnCostSO) chosen->Setup(*unitSpawnCostSO);
}

}  // namespace Talgrove::Units
