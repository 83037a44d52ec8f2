#pragma once
#include "game/battle/Unit.h"

namespace Talgrove {

// Never fights: it walks on through everything, and its death lets out the
// units hidden inside.
class TrojanHorse : public Units::Unit {
public:
    // Horse Settings
    engine::Template<Units::Unit> unit;
    int count = 0;

protected:
    bool HandleAttack() override { return false; }
    void Die() override;
};

}  // namespace Talgrove
