/*
 * Places enemies on a line between two trenches and sends them towards the player's base. Start
 * lays out the positions, which must exist before SpawnEnemy picks one at random. Each enemy walks
 * to a point chosen by the player's spawner, and a callback then sends it on to the base; a boss
 * is also announced by an event and shown on the boss bar.
 */
#include "game/battle/EnemyUnitSpawner.h"

#include "engine/Random.h"
#include "game/battle/BossBar.h"
#include "game/battle/Unit.h"
#include "game/battle/UnitSpawner.h"
#include "game/foundation/GameContext.h"
#include "game/presentation/UIContainer.h"

namespace Talgrove::Spawners {

void EnemyUnitSpawner::Start() {
    glm::vec3 start = startTrench->position();
    glm::vec3 end = endTrench->position();
    int n = spawnPositions;
    glm::vec3 offset = end - start;
    float length = glm::length(offset);
    // Trenches at the same spot give a zero direction instead of a division by zero, and the
    // positions then gather at the start.
    glm::vec3 direction = length > 0.00001f ? offset / length : glm::vec3(0);
    // Both ends get a position: 5 positions over a length of 8 stand 2 apart, at 0, 2, 4, 6 and 8.
    float step = length / static_cast<float>(n - 1);
    positions.clear();
    for (int i = 0; i < n; ++i)
        positions.push_back(start + direction * (step * static_cast<float>(i)));
}

glm::vec3 EnemyUnitSpawner::GetRandomPosition() const {
    return positions[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(positions.size())))];
}

Units::Unit& EnemyUnitSpawner::SpawnEnemy(Epoch epoch, UnitType type) {
    glm::vec3 position = GetRandomPosition();
    auto enemyTemplate = unitsCollection->GetUnit(epoch, type, true);
    Units::Unit& enemy = world().Instantiate(enemyTemplate, position);
    if (type == UnitType::Boss) OnBossSpawned(world()).Invoke(&enemy);
    if (type == UnitType::Boss && bossBar) {
        auto* container = UIContainer::Instance(world());
        // A missing container, catalogue or entry costs only the name; the bar still appears.
        const auto* catalogue = container ? container->EpochUISO(epoch) : nullptr;
        const auto* pictures = catalogue ? catalogue->GetEpochUnitUI(type) : nullptr;
        bossBar->Show(enemy, pictures ? pictures->Name : std::string());
    }
    // Without a base (it fell) the enemy has nowhere to go and stays where it appeared.
    engine::Transform* point =
        playerUnitSpawner ? playerUnitSpawner->FindClosestTransformByX(enemy) : nullptr;
    if (!point) return enemy;
    // The callback runs later, when the enemy or the base may be gone, so it holds Refs and tests
    // both.
    engine::Ref<Units::Unit> sent(&enemy);
    engine::Ref<UnitSpawner> base = playerUnitSpawner;
    enemy.MoveToPoint(*point, [sent, base] {
        if (sent && base) sent->MoveToPlayerSpawn(*base);
    });
    return enemy;
}

}  // namespace Talgrove::Spawners

namespace Talgrove::Spawners {
namespace {
// EnemyUnitSpawner's events, one set per world.
struct EnemyUnitSpawnerEvents {
    engine::Event<Units::Unit*> OnBossSpawned;
};
}  // namespace

engine::Event<Units::Unit*>& EnemyUnitSpawner::OnBossSpawned(engine::World& world) {
    return GameContext::Of(world).Get<EnemyUnitSpawnerEvents>().OnBossSpawned;
}

}  // namespace Talgrove::Spawners
