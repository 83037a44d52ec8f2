#pragma once
#include "engine/Event.h"
#include "engine/World.h"
#include "game/data/Enums.h"

namespace Talgrove::Core {
class LevelVisual;
}
namespace Talgrove::Units {
class Unit;
}

namespace Talgrove {

// Drives the enemy side of a battle: the first wave a set time after the
// start, each next wave on the last death of the one before, victory on the
// last death of the last wave.
class WaveController : public engine::Behaviour {
public:
    static engine::Event<Boosters>& OnWaveHaveBooster(engine::World& world);
    static engine::Event<>& OnWaveSpawned(engine::World& world);

    engine::Ref<Core::LevelVisual> levelVisual;
    float timeToSpawnNextWave = 5;

    void SpawnWave();
    void IncreaseEnemyCount(int count) { _enemyCount += count; }

    int WaveCount() const { return _waveCount; }
    int EnemyCount() const { return _enemyCount; }

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    bool InBattle();
    engine::Routine WaveSequence(int level, int wave);
    void UnitOnOnAnyUnitDead(Units::Unit* unit);
    void GameManagerOnOnAfterStateChanged(Managers::GameState state);

    float _timer = 0;
    int _waveCount = 0;
    int _enemyCount = 0;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _unitOnOnAnyUnitDead;
    engine::Connection _gameManagerOnOnAfterStateChanged;
};

}  // namespace Talgrove
