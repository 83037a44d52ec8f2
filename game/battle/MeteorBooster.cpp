/*
 * Creates the meteor first, then runs the shared Booster step.
 */
#include "game/battle/MeteorBooster.h"

namespace Talgrove {

void MeteorBooster::UseBooster() {
    world().Instantiate(meteor);
    Booster::UseBooster();
}

}  // namespace Talgrove
