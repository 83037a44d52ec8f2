#pragma once
#include "engine/Event.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace Talgrove::Units {
class Unit;
}

namespace Talgrove::Core {

// The battle screen's level panel: the level number, enemies left, killed share.
class LevelVisual : public engine::Behaviour {
public:
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> enemyCountTextMesh;
    engine::Ref<engine::Image> barFillImage;

    void SetLevelVisual(int amount);
    void Init() { Refresh(); }
    int EnemiesLeft() const { return _enemyUnitsCount; }

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void UnitOnOnAnyUnitDead(Units::Unit* unit);
    void Refresh();

    int _enemyUnitsCount = 0;
    int _deadEnemyUnitsCount = 0;
    int _wholeAmountOfEnemyUnits = 0;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _unitOnOnAnyUnitDead;
};

}  // namespace Talgrove::Core
