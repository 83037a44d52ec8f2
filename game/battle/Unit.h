#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "battle/Damageable.h"
#include "battle/IUnit.h"
#include "engine/Animator.h"
#include "engine/Event.h"
#include "engine/Physics2D.h"
#include "engine/World.h"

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
    // What every frame reads comes first: the timer and the flags fill the
    // header's cache line, and a fight reads nothing but the next one (the
    // target, the hand's aim and whether the unit shoots). The settings that
    // follow are read when something happens, or by a march.
    float _attackTimer = 0;
    bool _isFrozen = false;
    bool _iceShown = false;
    // What was last written to the animators and the body, so a frame that
    // changes nothing writes nothing.
    enum class Facing : std::uint8_t { Unknown, Left, Right };
    Facing _facing = Facing::Unknown;
    std::int8_t _movingShown = -1;
    engine::Ref<Damageable> _targetUnit;
    // The target's transform, set with the target (see SetTarget).
    engine::Transform* _targetTransform = nullptr;
    // The hand's aim holds while the aim point, the unit and its facing stay.
    // No aim matches the first one (not a number equals nothing).
    struct HandAim {
        glm::vec3 aim{std::numeric_limits<float>::quiet_NaN()}, from{0};
        Facing facing = Facing::Unknown;
        bool operator==(const HandAim&) const = default;
    };
    HandAim _handAim;

public:
    // Set: ranged. Empty: melee. Asked every frame: its first word ends the
    // line above.
    engine::Template<Projectile> attackProjectile;

private:
    // Where it walks when it has no target; read by every marching frame,
    // with the settings after it.
    glm::vec3 _moveTargetPosition{0};

public:
    // Once per unit, before its object goes.
    static inline engine::Event<Unit*> OnAnyUnitDead;

    // Attack Settings
    bool isEnemy = false;
    float movementSpeed = 0;
    float attackRange = 0;
    float healthPoints = 0;
    float attackDamage = 0;
    float attacksInSec = 1;
    std::uint32_t coinsPerKill = 0;
    engine::Ref<engine::Transform> character;
    engine::Template<engine::Transform> blood;
    engine::Template<engine::Transform> shootParticle;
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
    void ResetTarget() { SetTarget(nullptr); }
    bool HasSplashAttack() const { return isSplashDamage; }
    void GetSplashInfo(float& area, float& damage, bool& enemy) const;

    bool IsEnemy() const override { return isEnemy; }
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

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    // The every-frame tick.
    void Update() override;
    // The target's token and transform, read by every tick that fights.
    void PrefetchForUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnAnimationEvent(std::string_view function) override;

    virtual bool HandleMovement(const glm::vec3& movePosition, float stopingDistance, bool isAttacking);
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
    // Every change of target goes through here: the target's transform is
    // kept with it, so reading where the target stands every frame costs no
    // walk through its components.
    void SetTarget(Damageable* target);

    // Read by every hit, with the hit points: side by side, so a blow costs
    // the struck unit few cache lines.
    engine::Ref<DamageFlash> _damageFlash;
    engine::Ref<HPBar> _hpBar;
    engine::Ref<engine::Animator> _animator;
    std::function<void()> _onPointReached;
    bool _isMovingToPoint = false;
    bool _isMovingToPlayerSpawn = false;
    bool _isDead = false;
    float _frozeTimer = 0;
};

}  // namespace Talgrove::Units
