#pragma once
#include <vector>

#include "game/battle/Unit.h"

namespace Talgrove {

// A tank with a ring of cannons. It turns its body to the target and, once
// it faces it exactly, fires one cannon and turns the ring by 45 degrees to
// bring the next one round; the sequence sets the pace, not the attack rate.
class CorvaleTank : public Units::Unit {
public:
    // Cannons
    engine::Ref<engine::Transform> cannonsMain;
    // In firing order; each carries a Cannon.
    std::vector<engine::Ref<engine::Transform>> cannons;
    // Spawn Settings
    engine::Template<Units::Unit> unit;
    int count = 0;
    engine::Ref<engine::Transform> tank;

    int CannonIndex() const { return _cannonIndex; }
    bool IsFiring() const { return static_cast<bool>(_attackSequence); }

protected:
    void Update() override;
    bool HandleAttack() override;
    void Die() override;

private:
    engine::Routine Attack();
    engine::Routine UpdateCannons();

    int _cannonIndex = 0;
    engine::Coroutine _attackSequence;
};

}  // namespace Talgrove
