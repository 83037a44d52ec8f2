#pragma once
#include <vector>

#include "game/data/Enums.h"

namespace Talgrove {

// Flat stat increases of one unit type by upgrade level; entry 0 is what a
// never upgraded unit gets.
struct UnitUpgrades {
    UnitType Type = UnitType::Unit1;
    std::vector<float> HP;
    std::vector<float> Attack;
};

struct UnitUpgradesSO {
    std::vector<UnitUpgrades> unitUpgrades;

    // 0 when the type has no row. A level past the table reads its last entry.
    float GetStatIncrease(UnitType type, Upgrades upgrade, int level) const;
};

}  // namespace Talgrove
