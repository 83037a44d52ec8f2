/*
 * A linear search through the epoch rows and their units; the side then picks one of the two
 * templates in the matching entry.
 */
#include "game/battle/UnitsCollection.h"

namespace Talgrove::Units {

engine::Template<Unit> UnitsCollection::GetUnit(Epoch epoch, UnitType type, bool isEnemy) const {
    for (const auto& entry : EpochUnits) {
        if (entry.Epoch != epoch) continue;
        for (const UnitInfo& info : entry.Units)
            if (info.Type == type)
                return isEnemy ? info.EnemyUnitTemplate : info.PlayerUnitTemplate;
    }
    return {};
}

}  // namespace Talgrove::Units
