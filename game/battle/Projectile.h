#pragma once
#include <glm/glm.hpp>

#include "engine/World.h"
#include "game/battle/Damageable.h"
#include "game/data/Curve.h"

namespace Talgrove {

namespace Units {
class Unit;
}

// A shot of a ranged unit or a tower. Direct shots fly straight to where the
// target was at launch; ballistic shots climb or fall to the target's height
// at constant vertical speed while their x follows the target plus a curve.
// Either way the damage goes to the object it was launched at, if it exists.
class Projectile : public engine::Behaviour {
public:
    float speed = 10;
    engine::Ref<engine::Transform> trail;
    engine::Template<engine::Transform> hitEffect;
    // Horizontal offset by flight progress (ballistic shots).
    Curve mXCurve;
    bool isBallistic = false;

    // Called once, right after the shot is made at the weapon. No instigator
    // (a tower) means no splash.
    void SetTarget(Damageable* target, float damage, Units::Unit* instigator);

    bool Ended() const { return _ended; }

protected:
    void Update() override;

private:
    void DirectFlight();
    void BallisticFlight();
    void LookAtTarget(glm::vec2 direction);
    // The end step: damage, hit effect, splash, removal; runs once.
    void Destroy();
    void SplashAttack();

    engine::Ref<Damageable> _target;
    engine::Ref<Units::Unit> _shooter;
    float _damage = 0;
    glm::vec3 _startPosition{0};
    glm::vec3 _targetPosition{0};
    float _targetY = 0;
    float _targetX = 0;
    bool _isSplashDamage = false;
    bool _isEnemyProjectile = false;
    float _splashArea = 0;
    float _splashDamage = 0;
    bool _launched = false;
    bool _ended = false;

    // Working values of the ballistic law, recomputed every frame.
    float _distanceY = 0;
    float _remainingY = 0;
    float _progress = 0;
    float _nextY = 0;
};

}  // namespace Talgrove
