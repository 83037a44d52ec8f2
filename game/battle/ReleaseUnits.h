#pragma once
#include "engine/World.h"

namespace Talgrove::Units {
class Unit;
}

namespace Talgrove {

// What a dying tank or horse leaves behind: `count` enemies made from `unit`
// where it stood, counted into the current wave so the battle cannot end
// before they fall, and sent straight at the player's base.
void ReleaseUnits(Units::Unit& from, const engine::Template<Units::Unit>& unit, int count);

}  // namespace Talgrove
