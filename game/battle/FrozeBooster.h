#pragma once
#include "engine/Event.h"
#include "engine/World.h"
#include "game/battle/Booster.h"

namespace Talgrove {

// Stops every enemy for boosterTimer seconds. Every unit listens to its
// activation while enabled; the argument is the freeze length in seconds.
class FrozeBooster : public Booster {
public:
    static engine::Event<float>& OnFrozeBoosterActivated(engine::World& world);

    float boosterTimer = 5;

    void UseBooster() override;
};

}  // namespace Talgrove
