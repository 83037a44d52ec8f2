#pragma once
#include "engine/World.h"
#include "game/battle/Unit.h"
#include "game/data/UnitsContent.h"

namespace Talgrove::Units {

// The enemy template of a special unit: the common unit template with the
// tank's or the horse's fighting component and drawing, carrying the
// ordinary enemies it lets out when it dies.
engine::Template<Unit> MakeSpecialUnitTemplate(const UnitsContent& content,
                                               const SpecialUnitData& special);

}  // namespace Talgrove::Units
