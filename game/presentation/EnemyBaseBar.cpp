/*
 * Counts down the level's enemies on the bar. Entering GameState::Game loads the count from the
 * current level's data, and each enemy death after that takes one off and updates the bar.
 */
#include "game/presentation/EnemyBaseBar.h"

#include "game/battle/HPBar.h"
#include "game/battle/Unit.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

namespace Talgrove::Core {

using Managers::GameManager;
using Managers::GameState;

void EnemyBaseBar::OnEnable() {
    _unitOnOnAnyUnitDead =
        Units::Unit::OnAnyUnitDead(world()).Connect(this, &EnemyBaseBar::UnitOnOnAnyUnitDead);
    _gameManagerOnOnAfterStateChanged = GameManager::OnAfterStateChanged(world()).Connect(
        this, &EnemyBaseBar::GameManagerOnOnAfterStateChanged);
}

void EnemyBaseBar::OnDisable() {
    _unitOnOnAnyUnitDead.Disconnect();
    _gameManagerOnOnAfterStateChanged.Disconnect();
}

void EnemyBaseBar::GameManagerOnOnAfterStateChanged(GameState state) {
    if (state != GameState::Game || !bar) return;
    auto* levels = Managers::LevelManager::Instance(world());
    if (!levels) return;
    _enemiesLeft =
        levels->GetLevels().ReturnWholeAmountOfUnitsInLevel(levels->CurrentLevelDataIndex());
    // With no units to count the bar is left as it was, and the death handler's own check then
    // ignores deaths.
    if (_enemiesLeft <= 0) return;
    bar->Setup(static_cast<float>(_enemiesLeft));
    bar->UpdateHPBar(static_cast<float>(_enemiesLeft));
}

void EnemyBaseBar::UnitOnOnAnyUnitDead(Units::Unit* unit) {
    if (!unit->IsEnemy() || !bar || _enemiesLeft <= 0) return;
    // With 12 units in the level, the third enemy death passes 9 to the bar. The check above keeps
    // the count from falling below 0.
    --_enemiesLeft;
    bar->UpdateHPBar(static_cast<float>(_enemiesLeft));
}

}  // namespace Talgrove::Core
