#include "game/battle/TrojanHorse.h"

#include "game/battle/ReleaseUnits.h"

namespace Talgrove {

void TrojanHorse::Die() {
    // A second hit in the frame of its death lets nobody out again.
    if (!IsDead()) ReleaseUnits(*this, unit, count);
    Unit::Die();
}

}  // namespace Talgrove
