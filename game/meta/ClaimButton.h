#pragma once
#include "engine/UI.h"
#include "engine/World.h"

namespace Talgrove {

// A plain claim control on a button: pays the battle's soft coins (at least
// the minimum) and flies them from the button; with nothing to pay it asks
// for the level reload at once.
class ClaimButton : public engine::Behaviour {
protected:
    void Start() override;

private:
    void Claim();
};

}  // namespace Talgrove
