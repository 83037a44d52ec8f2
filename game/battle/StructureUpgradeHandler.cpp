/*
 * Sells one structure kind's unlock and levels, and announces the results through two events.
 * Awake creates the saved level and unlock flag that the later methods read; Start announces them
 * and wires the button. From then on a click runs Upgrade, and a balance change runs
 * CheckForAvailable. The first purchase of a locked kind buys the unlock, and later ones buy a
 * level each. upgradeCostSO must be set before Start, because the price and maximum checks read
 * it.
 */
#include "game/battle/StructureUpgradeHandler.h"

#include <string>

#include "game/foundation/GameContext.h"
#include "game/foundation/RefusalNotice.h"
#include "game/meta/ClaimExp.h"
#include "game/meta/CoinsManager.h"
#include "game/meta/EvolutionBar.h"
#include "game/services/CustomAnalytics.h"
#include "game/services/VibrationManager.h"

namespace Talgrove {

void StructureUpgradeHandler::Awake() {
    // The kind's name is part of both save keys, which keeps the kinds' progress apart; changing a
    // name would leave existing saves behind.
    std::string kind(ToString(structureType));
    // A level outside the price table has no price and no next step.
    _level = std::make_unique<HCTalgroveCore::SavableValue<int>>(
        "CurrencyIncomeLevels" + kind, 0, [this](const int& level) {
            return level >= 0 && (!upgradeCostSO || level <= upgradeCostSO->MaxLevel());
        });
    _isStructureUnlocked = std::make_unique<HCTalgroveCore::SavableValue<bool>>(
        "IsStructureUnlocked" + kind, isUnlockedByDefault);
}

void StructureUpgradeHandler::OnEnable() {
    _moneyChangedEvent = CoinsManager::MoneyChangedEvent(world()).Connect(
        this, &StructureUpgradeHandler::MoneyChangedEvent);
}

void StructureUpgradeHandler::OnDisable() {
    _moneyChangedEvent.Disconnect();
}

void StructureUpgradeHandler::Start() {
    // The unlock switches the structures on; enabled, they take the level next.
    if (IsUnlocked()) {
        if (lockObject) lockObject->SetActive(false);
        OnStructureUnlocked(world()).Invoke(structureType);
    }
    OnStructureUpgraded(world()).Invoke(Level(), structureType);
    CheckForAvailable();
    AssignButton();
    UpdateText();
}

bool StructureUpgradeHandler::IsMaxLevel() const {
    return Level() >= upgradeCostSO->MaxLevel();
}

std::uint32_t StructureUpgradeHandler::GetCost() const {
    // The unlock has its own price. After it, the current level selects the price of the next one,
    // so level 0 pays GetCost(0) to reach level 1. The maximum has no next price and gives 0.
    if (!IsUnlocked()) return upgradeCostSO->UnlockCost;
    if (!IsMaxLevel()) return upgradeCostSO->GetCost(Level());
    return 0;
}

void StructureUpgradeHandler::CheckForAvailable() {
    bool atMax = IsUnlocked() && IsMaxLevel();
    if (maxLevelGO) maxLevelGO->SetActive(Level() >= upgradeCostSO->MaxLevel());
    auto* wallet = CoinsManager::Instance(world());
    // At the top of the table there is nothing left to sell: a free button
    // would keep the badge lit and level past the table.
    if (upgradeButton)
        upgradeButton->interactable = !atMax && wallet && wallet->Currency() >= GetCost();
}

void StructureUpgradeHandler::UpdateText() {
    // Levels are stored from 0 but shown from 1: a stored 4 reads as "Lvl. 5".
    if (levelTextMesh) levelTextMesh->text = "Lvl. " + std::to_string(Level() + 1);
    if (costTextMesh) costTextMesh->text = std::to_string(GetCost());
}

void StructureUpgradeHandler::AssignButton() {
    if (!upgradeButton) return;
    // Listeners are added without removing earlier ones, so a second call would make one click buy
    // twice; Start calls this once.
    upgradeButton->onClick.AddListener([this] { Upgrade(); });
    upgradeButton->onRefused.AddListener([this] {
        auto* notice = HCTalgroveCore::RefusalNotice::Instance(world());
        if (!notice) return;
        auto* wallet = CoinsManager::Instance(world());
        std::uint32_t missing = IsUnlocked() && IsMaxLevel() ? 0 : GetCost();
        notice->Refuse(static_cast<engine::RectTransform&>(upgradeButton->transform()),
                       HCTalgroveCore::RefusalNotice::Currency::Coins,
                       HCTalgroveCore::Missing(missing, wallet ? wallet->Currency() : 0));
    });
}

void StructureUpgradeHandler::MoneyChangedEvent(std::uint32_t) {
    CheckForAvailable();
}

void StructureUpgradeHandler::Upgrade() {
    bool unlocked = IsUnlocked();
    if (unlocked && IsMaxLevel()) return;
    if (auto* analytics = Ads::CustomAnalytics::Analytics(world()))
        analytics->StructureUpgrade(structureType);
    // Payment must come before the level or the unlock flag changes, since GetCost depends on both
    // and would afterwards return the following price.
    if (auto* wallet = CoinsManager::Instance(world())) wallet->SpendCurrency(GetCost());
    Vibrate(world(), platform::HapticKind::LightImpact);
    if (unlocked) {
        if (auto* bar = EvolutionBar::Instance(world())) bar->AddEvolutionPoint();
        if (auto* claim = ClaimExp::Instance(world()); claim && upgradeButton)
            claim->SpawnCoins(static_cast<engine::RectTransform&>(upgradeButton->transform()));
        // Stored before the event is raised, so going from 2 to 3 sends listeners 3.
        _level->SetValue(Level() + 1);
        OnStructureUpgraded(world()).Invoke(Level(), structureType);
        UpdateText();
        CheckForAvailable();
        return;
    }
    // Same event order as in Start. The flag is stored after both events, so IsUnlocked still
    // returns false while their listeners run.
    OnStructureUnlocked(world()).Invoke(structureType);
    OnStructureUpgraded(world()).Invoke(Level(), structureType);
    if (lockObject) lockObject->SetActive(false);
    _isStructureUnlocked->SetValue(true);
    UpdateText();
    CheckForAvailable();
}

}  // namespace Talgrove

namespace Talgrove {
namespace {
// StructureUpgradeHandler's events, one set per world.
struct StructureUpgradeHandlerEvents {
    engine::Event<int, StructureUpgrade> OnStructureUpgraded;
    engine::Event<StructureUpgrade> OnStructureUnlocked;
};
}  // namespace

// The events belong to the world's context and not to one handler, so the handlers of all kinds
// raise the same pair and listeners tell them apart by the StructureUpgrade argument.
engine::Event<int, StructureUpgrade>& StructureUpgradeHandler::OnStructureUpgraded(
    engine::World& world) {
    return GameContext::Of(world).Get<StructureUpgradeHandlerEvents>().OnStructureUpgraded;
}
engine::Event<StructureUpgrade>& StructureUpgradeHandler::OnStructureUnlocked(
    engine::World& world) {
    return GameContext::Of(world).Get<StructureUpgradeHandlerEvents>().OnStructureUnlocked;
}

}  // namespace Talgrove
