#pragma once
#include "game/battle/Unit.h"

namespace Talgrove::Units {

// A ranged fighter; everything it does is the unit's own.
class Shooter : public Unit {};

}  // namespace Talgrove::Units
