#pragma once
#include <filesystem>

#include "game/data/BattlefieldContent.h"
#include "game/data/UnitsContent.h"

namespace Talgrove {

// A ranged enemy stops where the first player unit standing in a trench
// comes within its range, and stays while it has targets. If no player unit
// of its epoch, from any trench position, and no tower can hit it there, the
// player's units never leave their trenches to get it and the battle cannot
// end. Throws a ContentError naming units.json, the enemy, its epoch and the
// ranges for the first such enemy.
void CheckEnemiesInReach(const UnitsContent& units, const BattlefieldContent& field,
                         const std::filesystem::path& unitsFile);

}  // namespace Talgrove
