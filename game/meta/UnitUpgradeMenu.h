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

namespace Talgrove {

class EvolutionBar;

// A unit card's health and attack upgrades for the current epoch. The
// health control raises both stats for the health price; the attack control
// raises attack alone for free. Neither passes the end of the price table.
class UnitUpgradeMenu : public engine::Behaviour {
public:
    static inline engine::Event<UnitType, Upgrades, int> OnLevelUpgraded;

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

    void UpgradeAttack();
    void UpgradeHealth();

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
    void UpdateVisual();
    void CheckAvailable();
    void MoneyChangedEvent(std::uint32_t balance);
    void ResetValues();
    void OnEpochChanged();
    void UpdateEvolutionWarning();

    int _hpLevel = 0;
    int _attackLevel = 0;
    std::unique_ptr<HCTalgroveCore::SavableValue<int>> _hpLevelSave;
    std::unique_ptr<HCTalgroveCore::SavableValue<int>> _attackLevelSave;
    engine::Ref<EvolutionBar> _bar;
};

}  // namespace Talgrove
