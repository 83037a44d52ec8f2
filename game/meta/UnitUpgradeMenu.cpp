/*
 * Runs a unit card's upgrades: it holds the health and attack levels, stores them, prices them
 * from the current epoch's table and keeps texts, pictures and buttons in step. Awake creates the
 * stored levels, Start loads them and wires the buttons, and after that presses, money changes,
 * evolution points and epoch changes each refresh the parts they affect. Levels run from 0 to the
 * size of the table, where no further price exists. A LockObject beside it, if there is one, gets
 * its price here and is relocked when the epoch changes.
 */
#include "game/meta/UnitUpgradeMenu.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "game/foundation/GameContext.h"
#include "game/foundation/RefusalNotice.h"
#include "game/foundation/TextFill.h"
#include "game/meta/ArtifactsController.h"
#include "game/meta/ClaimExp.h"
#include "game/meta/CoinsManager.h"
#include "game/meta/EpochController.h"
#include "game/meta/EvolutionBar.h"
#include "game/meta/LockObject.h"
#include "game/presentation/UIContainer.h"
#include "game/services/CustomAnalytics.h"
#include "game/services/VibrationManager.h"

namespace Talgrove {

namespace {

// A world without an EpochController counts as being in Cave, so the lookups still have an epoch
// to work with.
Epoch CurrentEpoch(engine::World& world) {
    auto* epochs = EpochController::Instance(world);
    return epochs ? epochs->GetCurrentEpoch() : Epoch::Cave;
}

void ReportUpgrade(engine::World& world, UnitType type, const char* stat) {
    if (auto* analytics = Ads::CustomAnalytics::Analytics(world))
        analytics->UnitUpgrade(type, stat);
}

// Whole numbers as digits alone; a fraction keeps one decimal.
std::string StatText(float value) {
    // Rounding to tenths comes first: 11.96 becomes 120 and prints as 12, while 12.34 becomes 123
    // and prints as 12.3.
    long tenths = std::lround(value * 10);
    if (tenths % 10 == 0) return std::to_string(tenths / 10);
    return std::to_string(tenths / 10) + "." + std::to_string(std::abs(tenths % 10));
}

void AddPoint(engine::World& world) {
    if (auto* bar = EvolutionBar::Instance(world)) bar->AddEvolutionPoint();
}

}  // namespace

void UnitUpgradeMenu::Awake() {
    std::string name(ToString(type));
    // The keys start with the type's name, so each unit type has its own two levels.
    _attackLevelSave = std::make_unique<HCTalgroveCore::SavableValue<int>>(
        name + "attack_level", 0, HCTalgroveCore::UsableCount);
    _hpLevelSave = std::make_unique<HCTalgroveCore::SavableValue<int>>(name + "hp_level", 0,
                                                                       HCTalgroveCore::UsableCount);
}

void UnitUpgradeMenu::OnEnable() {
    _moneyChangedEvent =
        CoinsManager::MoneyChangedEvent(world()).Connect(this, &UnitUpgradeMenu::MoneyChangedEvent);
    _onEpochChanged =
        EpochController::OnEpochChanged(world()).Connect(this, &UnitUpgradeMenu::OnEpochChanged);
    // Without a bar there is nothing to connect, and UpdateEvolutionWarning keeps the warning off.
    if (auto* bar = EvolutionBar::Instance(world()))
        _onPointsChanged =
            bar->OnPointsChanged.Connect(this, &UnitUpgradeMenu::UpdateEvolutionWarning);
}

void UnitUpgradeMenu::OnDisable() {
    _moneyChangedEvent.Disconnect();
    _onEpochChanged.Disconnect();
    _onPointsChanged.Disconnect();
}

void UnitUpgradeMenu::Start() {
    // A stored level beyond this epoch's table (older content) stops at its end.
    int top = GetCostInfo().MaxLevel();
    // Only the working copy is clamped; the stored value stays as it was until the next upgrade or
    // reset. With 10 prices a stored 14 becomes 10.
    _hpLevel = std::clamp(_hpLevelSave->Value(), 0, top);
    _attackLevel = std::clamp(_attackLevelSave->Value(), 0, top);
    if (auto* lock = GetComponent<LockObject>()) lock->SetCost(GetCostInfo().UnlockCost);
    // The labels' own texts are kept as captions, and must be taken before UpdateText writes
    // numbers into the same labels.
    if (hpStatTextMesh) _hpName = hpStatTextMesh->text;
    if (attackStatTextMesh) _attackName = attackStatTextMesh->text;
    if (healthIncrease) {
        healthIncrease->onClick.AddListener([this] { UpgradeHealth(); });
        healthIncrease->onRefused.AddListener([this] { Refused(*healthIncrease, _hpLevel); });
        if (attackIncrease) {
            attackIncrease->onClick.AddListener([this] { UpgradeAttack(); });
            attackIncrease->onRefused.AddListener(
                [this] { Refused(*attackIncrease, _attackLevel); });
        }
    }
    // Tells listeners the loaded levels, since no press has announced them.
    ThrowEvent();
    UpdateText();
    UpdateVisual();
    CheckAvailable();
}

// Looks the row up by the current epoch at each call, so a reference must not be held across an
// epoch change. A missing row throws, because there is no price to fall back on.
const CostInfo& UnitUpgradeMenu::GetCostInfo() const {
    const CostInfo* info = costSO ? costSO->GetCosts(CurrentEpoch(world())) : nullptr;
    if (!info)
        throw std::logic_error("Unit " + std::string(ToString(type)) +
                               " has no prices for the epoch " +
                               std::string(ToString(CurrentEpoch(world()))));
    return *info;
}

std::uint32_t UnitUpgradeMenu::GetCost(int level) const {
    const CostInfo& info = GetCostInfo();
    // At the top there is no next price, and CostInfo::GetCost would throw from at(), so 0 is
    // returned. With 3 prices, levels 0 to 2 have a cost and level 3 gives 0.
    return level < info.MaxLevel() ? info.GetCost(level) : 0;
}

bool UnitUpgradeMenu::IsMaxLevel(int level) const {
    return level >= GetCostInfo().MaxLevel();
}

void UnitUpgradeMenu::ThrowEvent() {
    if (!OnLevelUpgraded(world()).HasHandlers()) return;
    // Both levels are sent even when one has changed, so a listener must accept a repeated value.
    OnLevelUpgraded(world()).Invoke(type, Upgrades::Health, _hpLevel);
    OnLevelUpgraded(world()).Invoke(type, Upgrades::Attack, _attackLevel);
}

void UnitUpgradeMenu::UpdateText() {
    // Levels count from 0 in the code and from 1 on the card.
    if (hpLvlTextMesh) hpLvlTextMesh->text = "Lvl. " + std::to_string(_hpLevel + 1);
    if (attackLvlTextMesh) attackLvlTextMesh->text = "Lvl. " + std::to_string(_attackLevel + 1);
    if (hpCostTextMesh) hpCostTextMesh->text = std::to_string(GetCost(_hpLevel));
    if (attackCostTextMesh) attackCostTextMesh->text = std::to_string(GetCost(_attackLevel));
    UpdateStats();
}

float UnitUpgradeMenu::Stat(Upgrades upgrade, int level) const {
    bool health = upgrade == Upgrades::Health;
    const auto& byEpoch = health ? healthByEpoch : attackByEpoch;
    auto epoch = static_cast<std::size_t>(CurrentEpoch(world()));
    // An epoch beyond the end of the list gives a base of 0, which leaves just the flat gain.
    float base = epoch < byEpoch.size() ? byEpoch[epoch] : 0;
    float percent = 0;
    if (auto* artifacts = ArtifactsController::Instance(world())) {
        percent = health ? artifacts->GetArtifactPercentage(ArtifactType::UnitHP) +
                               artifacts->GetArtifactPercentage(ArtifactType::UnitHP2)
                         : artifacts->GetArtifactPercentage(ArtifactType::AttackDamage) +
                               artifacts->GetArtifactPercentage(ArtifactType::AttackDamage2);
    }
    // The artifacts' share applies to the base alone: a base of 20, 50 percent and a flat 3 give
    // 33, not 34.5.
    float flat = unitUpgradesSO ? unitUpgradesSO->GetStatIncrease(type, upgrade, level) : 0;
    // As the base applies them to a unit it spawns: the share first, then the flat gain.
    return base + base * (percent / 100.f) + flat;
}

void UnitUpgradeMenu::UpdateStats() {
    auto line = [](const std::string& name, float from, float to) {
        return name + " " + StatText(from) + " \u2192 " + StatText(to);
    };
    float hp = Stat(Upgrades::Health, _hpLevel), attack = Stat(Upgrades::Attack, _attackLevel);
    if (hpStatTextMesh) hpStatTextMesh->text = _hpName + " " + StatText(hp);
    if (attackStatTextMesh) attackStatTextMesh->text = _attackName + " " + StatText(attack);
    // A gain line needs the stat at the next level. At the top that level has no price and need
    // not have an increase entry, so the line is not worked out.
    bool attackRides = !IsMaxLevel(_attackLevel);
    if (hpGainTextMesh && !IsMaxLevel(_hpLevel))
        hpGainTextMesh->text = line(_hpName, hp, Stat(Upgrades::Health, _hpLevel + 1));
    if (hpAttackGainTextMesh) {
        hpAttackGainTextMesh->gameObject().SetActive(attackRides);
        if (attackRides)
            hpAttackGainTextMesh->text =
                line(_attackName, attack, Stat(Upgrades::Attack, _attackLevel + 1));
    }
    if (attackGainTextMesh && attackRides)
        attackGainTextMesh->text =
            line(_attackName, attack, Stat(Upgrades::Attack, _attackLevel + 1));
}

void UnitUpgradeMenu::UpdateVisual() {
    auto* container = UIContainer::Instance(world());
    const EpochUnitUI* pictures = container ? container->EpochUnitUI(type) : nullptr;
    if (!pictures) return;
    if (icon) {
        // The sprite is set first because the native size is taken from it.
        icon->sprite = pictures->Icon;
        icon->SetNativeSize();
    }
    if (lockedIcon) {
        lockedIcon->sprite = pictures->HidedIcon;
        lockedIcon->SetNativeSize();
    }
    if (titleTextMesh && !pictures->Name.empty()) titleTextMesh->text = pictures->Name;
}

void UnitUpgradeMenu::CheckAvailable() {
    bool attackAtMax = IsMaxLevel(_attackLevel);
    bool hpAtMax = IsMaxLevel(_hpLevel);
    // One place on the card: the health control while it raises both, the
    // attack control once health is at its top, the marker when both are.
    if (maxAttackGO) maxAttackGO->SetActive(attackAtMax && hpAtMax);
    if (maxHPGo) maxHPGo->SetActive(hpAtMax);
    if (attackIncrease) attackIncrease->gameObject().SetActive(hpAtMax && !attackAtMax);
    auto* wallet = CoinsManager::Instance(world());
    // Without a wallet nothing is affordable and both controls turn off.
    auto affordable = [&](int level) { return wallet && wallet->IsEnoughCurrency(GetCost(level)); };
    // A control at the top of the table does nothing, so it is never offered.
    if (attackIncrease) attackIncrease->interactable = !attackAtMax && affordable(_attackLevel);
    if (healthIncrease) healthIncrease->interactable = !hpAtMax && affordable(_hpLevel);
    UpdateEvolutionWarning();
}

// Shows the warning when one health press would bring the next epoch. The balance plays no part,
// so it can show while the press is unaffordable; health at its top or a locked unit hides it.
void UnitUpgradeMenu::UpdateEvolutionWarning() {
    if (!evolutionWarning) return;
    auto* bar = EvolutionBar::Instance(world());
    auto* lock = GetComponent<LockObject>();
    // A health press adds its own point and, while attack can still rise, attack's.
    int points = 1 + (IsMaxLevel(_attackLevel) ? 0 : 1);
    bool warn =
        bar && !IsMaxLevel(_hpLevel) && (!lock || lock->IsUnlocked()) && bar->WouldEvolve(points);
    // A true warn already means that bar is not null, so the epoch's name can be read from it
    // here.
    if (warn && evolutionWarningLabel)
        evolutionWarningLabel->text =
            HCTalgroveCore::FillText(evolutionWarningText, {{"epoch", bar->NextEpochName()}});
    if (evolutionWarning->activeSelf() != warn) evolutionWarning->SetActive(warn);
}

// The listeners read the level at the moment of the refusal, so the cost passed on fits the
// current level. With no wallet the balance counts as 0.
void UnitUpgradeMenu::Refused(engine::Button& control, int level) {
    auto* notice = HCTalgroveCore::RefusalNotice::Instance(world());
    if (!notice) return;
    auto* wallet = CoinsManager::Instance(world());
    notice->Refuse(static_cast<engine::RectTransform&>(control.transform()),
                   HCTalgroveCore::RefusalNotice::Currency::Coins,
                   HCTalgroveCore::Missing(GetCost(level), wallet ? wallet->Currency() : 0));
}

void UnitUpgradeMenu::MoneyChangedEvent(std::uint32_t) {
    CheckAvailable();
}

// Raises attack by one without looking at the table's end; both callers test IsMaxLevel first. The
// evolution point goes in last, so whatever the bar then announces finds the raised level.
void UnitUpgradeMenu::AttackStep() {
    ReportUpgrade(world(), type, "attack");
    Vibrate(world(), platform::HapticKind::LightImpact);
    ++_attackLevel;
    _attackLevelSave->SetValue(_attackLevel);
    CheckAvailable();
    UpdateText();
    ThrowEvent();
    AddPoint(world());
}

void UnitUpgradeMenu::UpgradeAttack() {
    if (IsMaxLevel(_attackLevel)) return;
    AttackStep();
}

void UnitUpgradeMenu::UpgradeHealth() {
    if (IsMaxLevel(_hpLevel)) return;
    // Attack rides along until it reaches the end of its own table.
    if (!IsMaxLevel(_attackLevel)) AttackStep();
    ReportUpgrade(world(), type, "hp");
    // Entry i pays for the step from i to i + 1, so the price is taken before the level rises:
    // level 2 pays Costs[2].
    if (auto* wallet = CoinsManager::Instance(world()))
        wallet->SpendCurrency(GetCostInfo().GetCost(_hpLevel));
    Vibrate(world(), platform::HapticKind::LightImpact);
    ++_hpLevel;
    _hpLevelSave->SetValue(_hpLevel);
    CheckAvailable();
    UpdateText();
    ThrowEvent();
    AddPoint(world());
    if (auto* claim = ClaimExp::Instance(world()); claim && healthIncrease)
        claim->SpawnCoins(static_cast<engine::RectTransform&>(healthIncrease->transform()));
}

// Stores and announces the zero levels but refreshes no text or control; the caller has to do
// that, as OnEpochChanged does.
void UnitUpgradeMenu::ResetValues() {
    _hpLevel = 0;
    _attackLevel = 0;
    _attackLevelSave->SetValue(0);
    _hpLevelSave->SetValue(0);
    ThrowEvent();
}

// The controller must already report the new epoch when this event arrives, because prices, base
// stats and the lock's cost are looked up from it.
void UnitUpgradeMenu::OnEpochChanged() {
    if (auto* lock = GetComponent<LockObject>()) {
        // The price is set before Reset, so the relocked unit is already on sale at the new
        // epoch's cost.
        lock->SetCost(GetCostInfo().UnlockCost);
        lock->Reset();
    }
    // Levels go to 0 before the refresh, since an old level may lie past the end of the new
    // epoch's table.
    ResetValues();
    UpdateText();
    UpdateVisual();
    // Comes after the lock and the levels are reset, because the evolution warning depends on
    // both.
    CheckAvailable();
}

}  // namespace Talgrove

namespace Talgrove {
namespace {
// UnitUpgradeMenu's events, one set per world.
struct UnitUpgradeMenuEvents {
    engine::Event<UnitType, Upgrades, int> OnLevelUpgraded;
};
}  // namespace

// One event serves the menus of a world together, so listeners tell the cards apart by the
// UnitType argument.
engine::Event<UnitType, Upgrades, int>& UnitUpgradeMenu::OnLevelUpgraded(engine::World& world) {
    return GameContext::Of(world).Get<UnitUpgradeMenuEvents>().OnLevelUpgraded;
}

}  // namespace Talgrove
