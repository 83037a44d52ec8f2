/*
 * Drives the enemy waves of a level. A timer starts the first wave; after that the death of a
 * wave's last enemy starts the next, and when none is left the level is completed and the battle
 * won. A coroutine brings the enemies in one by one, scaled by the level's strength. The wave
 * count and the enemy count link these parts, and both are set before a wave's first enemy
 * appears.
 */
#include "game/battle/WaveController.h"

#include <cmath>

#include "engine/Time.h"
#include "game/battle/EnemyUnitSpawner.h"
#include "game/battle/Unit.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/foundation/GameContext.h"
#include "game/presentation/LevelVisual.h"

namespace Talgrove {

using Managers::GameManager;
using Managers::GameState;
using Managers::LevelManager;

void WaveController::OnEnable() {
    _unitOnOnAnyUnitDead =
        Units::Unit::OnAnyUnitDead(world()).Connect(this, &WaveController::UnitOnOnAnyUnitDead);
    _gameManagerOnOnAfterStateChanged = GameManager::OnAfterStateChanged(world()).Connect(
        this, &WaveController::GameManagerOnOnAfterStateChanged);
}

void WaveController::OnDisable() {
    _unitOnOnAnyUnitDead.Disconnect();
    _gameManagerOnOnAfterStateChanged.Disconnect();
}

void WaveController::GameManagerOnOnAfterStateChanged(GameState state) {
    if (state != GameState::Game) return;
    auto* levels = LevelManager::Instance(world());
    int total =
        levels->GetLevels().ReturnWholeAmountOfUnitsInLevel(levels->CurrentLevelDataIndex());
    if (levelVisual) {
        levelVisual->SetLevelVisual(total);
        levelVisual->SetWaves(0, levels->GetLevels().WavesCount(levels->CurrentLevelDataIndex()));
    }
}

// Only the first wave is timed: once _waveCount leaves 0 this returns early. Time outside the Game
// state does not count.
void WaveController::Update() {
    auto* manager = GameManager::Instance(world());
    if (!manager || manager->State() != GameState::Game || _waveCount != 0) return;
    _timer += engine::Time::deltaTime();
    if (_timer >= timeToSpawnNextWave) {
        SpawnWave();
        _timer = 0;
    }
}

// _waveCount is both the number of waves started and the index of the next. With 3 waves, counts 0
// to 2 start one and 3 wins the battle.
void WaveController::SpawnWave() {
    // A shot still in flight may kill the last enemy after the battle was lost.
    if (!InBattle()) return;
    auto* levels = LevelManager::Instance(world());
    int level = levels->CurrentLevelDataIndex();
    if (_waveCount < levels->GetLevels().WavesCount(level)) {
        StartCoroutine(WaveSequence(level, _waveCount));
        return;
    }
    // The level is completed first, while the state is still Game; listeners to Victory run after
    // it.
    levels->LevelComplete();
    GameManager::Instance(world())->ChangeState(GameState::Victory);
}

bool WaveController::InBattle() {
    auto* manager = GameManager::Instance(world());
    return manager && manager->State() == GameState::Game;
}

engine::Routine WaveController::WaveSequence(int level, int wave) {
    OnWaveSpawned(world()).Invoke();
    const WavesSO& waves = LevelManager::Instance(world())->GetLevels();
    auto units = waves.GetUnits(level, wave);
    // The booster is only looked up when someone listens.
    if (OnWaveHaveBooster(world()).HasHandlers())
        OnWaveHaveBooster(world()).Invoke(waves.GetBoosterOnWave(level, wave));
    _waveCount = wave + 1;
    if (levelVisual) levelVisual->SetWaves(_waveCount, waves.WavesCount(level));
    // The whole wave is counted up front, not as it spawns. If the first of 3 enemies dies before
    // the second appears, 2 remain and the next wave does not start early.
    _enemyCount = static_cast<int>(units.size());
    auto* spawner = GetComponent<Spawners::EnemyUnitSpawner>();
    const Level& strength = waves.GetLevel(level);
    for (const UnitToSpawn& unit : units) {
        // Checked before each enemy, as the battle may end during the wait; the rest of the wave
        // then stays away.
        if (!InBattle()) co_return;
        Units::Unit& enemy = spawner->SpawnEnemy(unit.epoch, unit.type);
        // Before its first Start, so its health bar starts full at the scaled figure.
        enemy.healthPoints *= strength.enemyHealthScale;
        // Rounded, not cut off: 5 coins at a scale of 1.5 are 7.5 and become 8.
        enemy.coinsPerKill = static_cast<std::uint32_t>(
            std::lround(static_cast<float>(enemy.coinsPerKill) * strength.killCoinsScale));
        co_await engine::WaitForSeconds(0.6);
    }
}

// Testing for exactly 1 lets a wave's end fire once; a further death that takes the count below 0
// starts nothing.
void WaveController::UnitOnOnAnyUnitDead(Units::Unit* unit) {
    if (!unit->IsEnemy()) return;
    int before = _enemyCount--;
    if (before == 1) SpawnWave();
}

}  // namespace Talgrove

namespace Talgrove {
namespace {
// WaveController's events, one set per world.
struct WaveControllerEvents {
    engine::Event<Boosters> OnWaveHaveBooster;
    engine::Event<> OnWaveSpawned;
};
}  // namespace

engine::Event<Boosters>& WaveController::OnWaveHaveBooster(engine::World& world) {
    return GameContext::Of(world).Get<WaveControllerEvents>().OnWaveHaveBooster;
}
engine::Event<>& WaveController::OnWaveSpawned(engine::World& world) {
    return GameContext::Of(world).Get<WaveControllerEvents>().OnWaveSpawned;
}

}  // namespace Talgrove
