#pragma once
#include <memory>
#include <vector>

#include "engine/Event.h"
#include "engine/World.h"
#include "game/battle/UnitsCollection.h"
#include "game/data/Enums.h"

namespace Talgrove::Core {
class BossBar;
}

namespace Talgrove::Spawners {

class UnitSpawner;

// Creates each enemy at a random point of the spawn line and sends it at the base.
class EnemyUnitSpawner : public engine::Behaviour {
public:
    // A boss walks on: its entrance is announced (sound, shake).
    static engine::Event<Units::Unit*>& OnBossSpawned(engine::World& world);

    engine::Ref<engine::Transform> startTrench;
    engine::Ref<engine::Transform> endTrench;
    int spawnPositions = 2;
    std::shared_ptr<const Units::UnitsCollection> unitsCollection;
    engine::Ref<UnitSpawner> playerUnitSpawner;
    std::vector<glm::vec3> positions;
    // Announces a boss as it enters.
    engine::Ref<Core::BossBar> bossBar;

    Units::Unit& SpawnEnemy(Epoch epoch, UnitType type);

protected:
    void Start() override;

private:
    glm::vec3 GetRandomPosition() const;
};

}  // namespace Talgrove::Spawners
