#pragma once
#include "engine/Event.h"
#include "game/battle/Booster.h"

namespace Talgrove {

// Stops every enemy for boosterTimer seconds. Every unit listens to its
// activation while enabled; the argument is the freeze length in seconds.
class FrozeBooster : public Booster {
public:
    static inline engine::Event<float> OnFrozeBoosterActivated;

    float boosterTimer = 5;

    void UseBooster() override;
};

}  // namespace Talgrove
