#pragma once
#include "engine/World.h"

namespace Talgrove {

// Anything that can be attacked: units, the fence and the bases.
class Damageable : public engine::Behaviour {
public:
    // True for the enemy side.
    virtual bool IsEnemy() const = 0;
    virtual void TakeDamage(float damage) = 0;
};

}  // namespace Talgrove
