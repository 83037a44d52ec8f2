/*
 * Finds a unit type's row and reads the wanted stat's table at the given level.
 */
#include "game/meta/UnitUpgradesSO.h"

#include <algorithm>

namespace Talgrove {

namespace {
float Entry(const std::vector<float>& table, int level) {
    // Checked first, since last would be -1 and clamp needs its bounds in order. With three
    // entries, level 5 reads index 2.
    if (table.empty()) return 0;
    auto last = static_cast<int>(table.size()) - 1;
    return table[static_cast<std::size_t>(std::clamp(level, 0, last))];
}
}  // namespace

float UnitUpgradesSO::GetStatIncrease(UnitType type, Upgrades upgrade, int level) const {
    for (const UnitUpgrades& row : unitUpgrades) {
        if (row.Type != type) continue;
        if (upgrade == Upgrades::Attack) return Entry(row.Attack, level);
        if (upgrade == Upgrades::Health) return Entry(row.HP, level);
        return 0;
    }
    return 0;
}

}  // namespace Talgrove
