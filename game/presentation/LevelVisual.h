#pragma once
#include <string>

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
    // "Wave 2/4": the wave under way, from the first wave's approach on.
    engine::Ref<engine::Text> waveText;
    std::string waveFormat = "Wave {wave}/{waves}";

    void SetLevelVisual(int amount);
    void Init() { Refresh(); }
    // Waves started so far out of the level's; before the first starts it
    // reads as the first on its way.
    void SetWaves(int started, int total);
    int EnemiesLeft() const { return _enemyUnitsCount; }
    int EnemiesDefeated() const { return _deadEnemyUnitsCount; }

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void UnitOnOnAnyUnitDead(Units::Unit* unit);
    void Refresh();

    // Left and dead move in opposite directions on each enemy death while the whole stays fixed.
    // Starting from 10, three deaths give 7, 3 and 10.
    int _enemyUnitsCount = 0;
    int _deadEnemyUnitsCount = 0;
    int _wholeAmountOfEnemyUnits = 0;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _unitOnOnAnyUnitDead;
};

}  // namespace Talgrove::Core
