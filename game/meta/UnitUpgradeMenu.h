#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/data/Enums.h"
#include "game/foundation/SavableValue.h"
#include "game/meta/UnitCostsInfoSO.h"
#include "game/meta/UnitUpgradesSO.h"

namespace Talgrove {

class EvolutionBar;

// A unit card's health and attack upgrades for the current epoch. The
// health control raises both stats for the health price; the attack control
// raises attack alone for free. Neither passes the end of the price table.
// While one press raises both, the card offers the health control alone and
// says so; the attack control shows once health is at its top.
class UnitUpgradeMenu : public engine::Behaviour {
public:
    static engine::Event<UnitType, Upgrades, int>& OnLevelUpgraded(engine::World& world);

    UnitType type = UnitType::Unit1;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> lockedIcon;
    engine::Ref<engine::Button> healthIncrease;
    engine::Ref<engine::Button> attackIncrease;
    std::shared_ptr<const UnitCostsInfoSO> costSO;
    engine::Ref<engine::Text> hpCostTextMesh;
    engine::Ref<engine::Text> attackCostTextMesh;
    engine::Ref<engine::Text> hpLvlTextMesh;
    engine::Ref<engine::Text> attackLvlTextMesh;
    engine::Ref<engine::GameObject> maxAttackGO;
    engine::Ref<engine::GameObject> maxHPGo;
    // The unit's name in the current epoch.
    engine::Ref<engine::Text> titleTextMesh;
    // Shown while a press on the health control would fill the evolution bar;
    // its label names the age the press starts.
    engine::Ref<engine::GameObject> evolutionWarning;
    engine::Ref<engine::Text> evolutionWarningLabel;
    std::string evolutionWarningText = "This upgrade starts the {epoch} age";
    // What the card says of the unit: its stats before upgrades by epoch
    // (indexed by the epoch) and the flat gains by level. The labels keep
    // their content text as the stat's name ("HP 30").
    std::vector<float> healthByEpoch;
    std::vector<float> attackByEpoch;
    std::shared_ptr<const UnitUpgradesSO> unitUpgradesSO;
    engine::Ref<engine::Text> hpStatTextMesh;
    engine::Ref<engine::Text> attackStatTextMesh;
    // On the health control ("HP 30 → 38"), with the attack that rides along.
    engine::Ref<engine::Text> hpGainTextMesh;
    engine::Ref<engine::Text> hpAttackGainTextMesh;
    engine::Ref<engine::Text> attackGainTextMesh;

    void UpgradeAttack();
    void UpgradeHealth();

    // The price of the card's unlock in the current epoch.
    std::uint32_t UnlockCost() const { return GetCostInfo().UnlockCost; }
    // The unit's stat at an upgrade level: what one bought now gets, with
    // the artifacts' share.
    float Stat(Upgrades upgrade, int level) const;
    int HpLevel() const { return _hpLevel; }
    // The next health press: its price, and whether there is one.
    std::uint32_t HealthCost() const { return GetCost(_hpLevel); }
    bool HealthAtMax() const { return IsMaxLevel(_hpLevel); }
    int AttackLevel() const { return _attackLevel; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    const CostInfo& GetCostInfo() const;
    std::uint32_t GetCost(int level) const;
    bool IsMaxLevel(int level) const;
    void AttackStep();
    void ThrowEvent();
    void UpdateText();
    void UpdateStats();
    void UpdateVisual();
    void CheckAvailable();
    void MoneyChangedEvent(std::uint32_t balance);
    void Refused(engine::Button& control, int level);
    void ResetValues();
    void OnEpochChanged();
    void UpdateEvolutionWarning();

    std::string _hpName, _attackName;
    int _hpLevel = 0;
    int _attackLevel = 0;
    std::unique_ptr<HCTalgroveCore::SavableValue<int>> _hpLevelSave;
    std::unique_ptr<HCTalgroveCore::SavableValue<int>> _attackLevelSave;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _moneyChangedEvent;
    engine::Connection _onEpochChanged;
    engine::Connection _onPointsChanged;
};

}  // namespace Talgrove
