#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Animator.h"
#include "engine/Event.h"
#include "engine/Physics2D.h"
#include "engine/World.h"
#include "game/battle/Damageable.h"
#include "game/battle/IUnit.h"

namespace Talgrove {
class Projectile;
class Trench;
}  // namespace Talgrove

namespace Talgrove::Units {

class DamageFlash;
class HPBar;

// One fighter. Each frame it is frozen, fights its target (closing in for
// melee, standing for ranged) or walks to where it was last sent. Damage is
// dealt at the attack animation's hit moment ("AttackEvent").
class Unit : public Damageable, public IUnit {
public:
    // Once per unit, before its object goes.
    static engine::Event<Unit*>& OnAnyUnitDead(engine::World& world);
    // A unit's blow at its hit moment: a shot for a unit with a projectile.
    static engine::Event<Unit*>& OnAnyUnitAttack(engine::World& world);

    // Attack Settings
    engine::Ref<engine::Transform> character;
    engine::Template<engine::Transform> blood;
    bool isEnemy = false;
    float healthPoints = 0;
    float movementSpeed = 0;
    std::uint32_t coinsPerKill = 0;
    engine::Template<engine::Transform> shootParticle;
    // Set: ranged. Empty: melee.
    engine::Template<Projectile> attackProjectile;
    float attackRange = 0;
    float attackDamage = 0;
    float attacksInSec = 1;
    // Splash Attack Settings
    bool isSplashDamage = false;
    float splashDamage = 0;
    float splashArea = 0;
    // Transforms
    engine::Ref<engine::Transform> hand;
    engine::Ref<engine::Transform> weapon;
    // Frozen settings
    engine::Ref<engine::Animator> iceAnimator;

    void MoveToPoint(const engine::Transform& point, std::function<void()> onPointReached);
    // The base's position becomes the goal; touching it ends the battle.
    void MoveToPlayerSpawn(const Damageable& playerBase);
    void MoveToTrench(Trench& trench);
    void SetMoveTarget(const glm::vec3& position) { _moveTargetPosition = position; }

    void AttackEvent();
    // A shot from an enemy it has no target for, one beyond its own reach:
    // the shooter becomes its target, so a longer range never wins a
    // standoff in which neither side can end the battle.
    void ShotBy(Unit& shooter);
    void ResetTarget() { _targetUnit = nullptr; }
    bool HasSplashAttack() const { return isSplashDamage; }
    void GetSplashInfo(float& area, float& damage, bool& enemy) const;

    bool IsEnemy() const override { return isEnemy; }
    Unit* AsUnit() override { return this; }
    void TakeDamage(float damage) override;
    glm::vec3 GetPosition() const final;
    std::uint32_t GetCoins() const { return coinsPerKill; }

    void IncreaseAttackSpeedPercentage(float percent) { attacksInSec += attacksInSec * percent; }
    void IncreaseHealthPercentage(float percent) { healthPoints += healthPoints * percent; }
    void IncreaseHealth(float healthAmount) { healthPoints += healthAmount; }
    void IncreaseAttackPercentage(float percent) { attackDamage += attackDamage * percent; }
    void IncreaseAttack(float attackAmount) { attackDamage += attackAmount; }

    // The freeze handler; only enemies freeze.
    void SetFrozen(float time);

    // Read-outs for the screens and the tests.
    const glm::vec3& MoveTargetPosition() const { return _moveTargetPosition; }
    float AttackTimer() const { return _attackTimer; }
    bool IsFrozen() const { return _isFrozen; }
    bool IsDead() const { return _isDead; }
    Damageable* CurrentTarget() const { return _targetUnit.get(); }
    // What a search would pick now: the nearest opposing object in range.
    Damageable* NearestTarget() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    // The every-frame tick.
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnAnimationEvent(std::string_view function) override;

    virtual bool HandleMovement(const glm::vec3& movePosition, float stopingDistance,
                                bool isAttacking);
    virtual bool HandleAttack();
    virtual void Die();

    // The circle query behind the target search and the splash; a benchmark
    // swaps it for a plain scan to compare.
    // Colliders in the circle outside the layers the mask leaves out.
    virtual std::vector<engine::Collider2D*> OverlapCircle(glm::vec2 centre, float radius,
                                                           std::uint32_t layerMask) const;

    Damageable* GetTarget() const { return _targetUnit.get(); }
    void SetWeapon(engine::Transform& transform) { weapon = &transform; }
    // The tank aims its own way but finds its target like everyone.
    void SearchForTarget();

private:
    bool HandleFrozen();
    void SplashAttack();
    void Face(bool left);
    void SetMoving(bool moving);
    void AimHand(const glm::vec3& aim);

    engine::Ref<Damageable> _targetUnit;
    float _attackTimer = 0;
    engine::Connection _frozeBoosterActivated;  // while enabled
    glm::vec3 _moveTargetPosition{0};
    engine::Ref<engine::Animator> _animator;
    std::function<void()> _onPointReached;
    bool _isMovingToPoint = false;
    bool _isMovingToPlayerSpawn = false;
    bool _isDead = false;
    bool _isFrozen = false;
    float _frozeTimer = 0;

    // Looked up once, on awake: a hit shows on both.
    engine::Ref<DamageFlash> _damageFlash;
    engine::Ref<HPBar> _hpBar;
    // What was last written to the animators and the body, so a frame that
    // changes nothing writes nothing.
    enum class Facing : std::uint8_t { Unknown, Left, Right };
    bool _iceShown = false;
    Facing _facing = Facing::Unknown;
    std::int8_t _movingShown = -1;
    // The hand's aim holds while the aim point, the unit and its facing stay.
    // No aim matches the first one (not a number equals nothing).
    struct HandAim {
        glm::vec3 aim{std::numeric_limits<float>::quiet_NaN()}, from{0};
        Facing facing = Facing::Unknown;
        bool operator==(const HandAim&) const = default;
    };
    HandAim _handAim;
};

}  // namespace Talgrove::Units
