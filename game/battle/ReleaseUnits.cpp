#include "game/battle/ReleaseUnits.h"

#include "game/battle/Unit.h"
#include "game/battle/UnitSpawner.h"
#include "game/battle/WaveController.h"

namespace Talgrove {

void ReleaseUnits(Units::Unit& from, const engine::Template<Units::Unit>& unit, int count) {
    engine::World& world = from.world();
    // Added before the carrier's own death is counted, so the wave cannot
    // reach zero in between.
    if (auto* waves = world.FindObjectOfType<WaveController>()) waves->IncreaseEnemyCount(count);
    auto* base = world.FindObjectOfType<Spawners::UnitSpawner>();
    glm::vec3 position = from.transform().position();
    for (int i = 0; i < count; ++i) {
        Units::Unit& released = world.Instantiate(unit, position);
        if (base) released.MoveToPlayerSpawn(*base);
    }
}

}  // namespace Talgrove
