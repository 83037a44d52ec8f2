#pragma once
#include <vector>

#include "engine/World.h"
#include "game/battle/Unit.h"
#include "game/data/Enums.h"

namespace Talgrove::Units {

// The templates of one unit type, one per side.
struct UnitInfo {
    UnitType Type = UnitType::Unit1;
    engine::Template<Unit> PlayerUnitTemplate;
    engine::Template<Unit> EnemyUnitTemplate;
};

struct EpochUnits {
    Talgrove::Epoch Epoch = Talgrove::Epoch::Cave;
    std::vector<UnitInfo> Units;
};

// The unit template for every epoch, type and side.
struct UnitsCollection {
    std::vector<Talgrove::Units::EpochUnits> EpochUnits;

    // The first matching row in list order, searching on through later
    // entries of the same epoch; an empty template when none matches.
    engine::Template<Unit> GetUnit(Epoch epoch, UnitType type, bool isEnemy) const;
};

}  // namespace Talgrove::Units
