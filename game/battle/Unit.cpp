#include "game/battle/Unit.h"

#include <limits>
#include <string>

#include "engine/Time.h"
#include "game/battle/DamageFlash.h"
#include "game/battle/FrozeBooster.h"
#include "game/battle/HPBar.h"
#include "game/battle/Projectile.h"
#include "game/battle/Trench.h"
#include "game/flow/GameManager.h"
#include "game/foundation/GameContext.h"

namespace Talgrove::Units {

namespace {
const glm::vec3 kAimRaise{0, 1, 0};
constexpr float kWalkStop = 0.1f;
constexpr float kMeleeStop = 0.8f;
}  // namespace

void Unit::Awake() {
    _animator = GetComponent<engine::Animator>();
    _damageFlash = GetComponent<DamageFlash>();
    _hpBar = GetComponentInChildren<HPBar>(true);
}

void Unit::OnEnable() {
    _frozeBoosterActivated =
        FrozeBooster::OnFrozeBoosterActivated(world()).Connect(this, &Unit::SetFrozen);
    Damageable::OnEnable();
}

void Unit::OnDisable() {
    _frozeBoosterActivated.Disconnect();
    Damageable::OnDisable();
}

void Unit::Start() {
    // Nobody sent it anywhere: it stays where it was made.
    if (glm::dot(_moveTargetPosition, _moveTargetPosition) < 1e-10f)
        _moveTargetPosition = transform().position();
    // After the spawner's raises, so a full bar includes them.
    if (_hpBar) _hpBar->Setup(healthPoints);
}

void Unit::Update() {
    _attackTimer -= engine::Time::deltaTime();
    if (HandleFrozen()) return;
    if (HandleAttack()) return;
    HandleMovement(_moveTargetPosition, kWalkStop, false);
}

bool Unit::HandleFrozen() {
    // Written when it changes: the value is the same as writing it every tick.
    if (_iceShown != _isFrozen && iceAnimator) {
        // The overlay's animator rests while there is no ice to show.
        if (_isFrozen) iceAnimator->setEnabled(true);
        iceAnimator->SetBool("isFrozen", _isFrozen);
        _iceShown = _isFrozen;
    }
    if (!_isFrozen) return false;
    _frozeTimer -= engine::Time::deltaTime();
    if (_frozeTimer <= 0) {
        // Thawed: it acts in this same frame.
        _isFrozen = false;
        return false;
    }
    return true;
}

void Unit::SetFrozen(float time) {
    if (!isEnemy) return;
    SetMoving(false);
    _frozeTimer = time;
    _isFrozen = true;
}

bool Unit::HandleMovement(const glm::vec3& movePosition, float stopingDistance, bool) {
    glm::vec3 position = transform().position();
    float distance = glm::distance(position, movePosition);
    bool moved = false;
    if (distance > stopingDistance) {
        Face(movePosition.x < position.x);
        // A whole step even near the goal.
        glm::vec3 direction = (movePosition - position) / distance;
        transform().setPosition(position + direction * movementSpeed * engine::Time::deltaTime());
        moved = true;
    }
    SetMoving(moved);
    return moved;
}

bool Unit::HandleAttack() {
    if (!_targetUnit) {
        SearchForTarget();
        if (!_targetUnit) return false;
    }
    glm::vec3 targetPosition = _targetUnit->transform().position();
    glm::vec3 aim = targetPosition + kAimRaise;
    // Melee closes in; ranged units stand where they found the target.
    if (!attackProjectile && HandleMovement(aim, kMeleeStop, true)) return true;
    SetMoving(false);
    AimHand(aim);
    Face(transform().position().x > targetPosition.x);
    if (_attackTimer <= 0) {
        // A rate of 0 attacks once and never again.
        _attackTimer = attacksInSec > 0 ? 1 / attacksInSec : std::numeric_limits<float>::infinity();
        if (_animator) _animator->SetTrigger("Attack");
    }
    return true;
}

std::vector<engine::Collider2D*> Unit::OverlapCircle(glm::vec2 centre, float radius,
                                                     std::uint32_t layerMask) const {
    return world().physics().OverlapCircle(centre, radius, layerMask);
}

void Unit::SearchForTarget() {
    _targetUnit = NearestTarget();
}

Damageable* Unit::NearestTarget() const {
    // Only the layers where the other side stands: the rest hold nothing
    // this search could pick, and with nobody left there is no query at all.
    std::uint32_t layers = OpposingSideMask(isEnemy) & LayersOf(world(), !isEnemy);
    if (!layers) return nullptr;
    glm::vec2 position(transform().position());
    Damageable* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    // Nearest opposing object; on a tie the one the query listed first.
    for (engine::Collider2D* collider : OverlapCircle(position, attackRange, layers)) {
        Damageable* candidate = Damageable::On(*collider);
        if (!candidate || candidate->IsEnemy() == isEnemy) continue;
        float distance =
            glm::distance(position, glm::vec2(collider->gameObject().transform().position()));
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

void Unit::AttackEvent() {
    OnAnyUnitAttack(world()).Invoke(this);
    glm::vec3 muzzle = weapon ? weapon->position() : transform().position();
    if (shootParticle) world().Instantiate(shootParticle, muzzle);
    if (attackProjectile) {
        Projectile& shot = world().Instantiate(attackProjectile, muzzle);
        shot.SetTarget(_targetUnit.get(), attackDamage, this);
        return;
    }
    // The damage of this moment: raises since the swing started count.
    if (Damageable* target = _targetUnit.get()) target->TakeDamage(attackDamage);
    if (isSplashDamage) SplashAttack();
}

void Unit::ShotBy(Unit& shooter) {
    if (_isDead || _targetUnit || shooter.IsDead() || shooter.IsEnemy() == isEnemy) return;
    _targetUnit = &shooter;
}

void Unit::SplashAttack() {
    Damageable* target = _targetUnit.get();
    glm::vec2 centre(target ? target->transform().position() : transform().position());
    std::vector<Damageable*> struck;
    for (engine::Collider2D* collider :
         OverlapCircle(centre, splashArea, OpposingSideMask(isEnemy))) {
        Damageable* candidate = Damageable::On(*collider);
        if (!candidate || candidate->IsEnemy() == isEnemy || candidate == target) continue;
        struck.push_back(candidate);  // twice for an object with two colliders here
    }
    for (Damageable* victim : struck) victim->TakeDamage(splashDamage);
}

void Unit::GetSplashInfo(float& area, float& damage, bool& enemy) const {
    area = splashArea;
    damage = splashDamage;
    enemy = isEnemy;
}

void Unit::TakeDamage(float damage) {
    OnAnyDamageTaken(world()).Invoke(this, damage);
    if (_damageFlash) _damageFlash->CallDamageFlash();
    healthPoints -= damage;
    if (healthPoints <= 0) {
        healthPoints = 0;
        Die();
    }
    if (_hpBar) _hpBar->UpdateHPBar(healthPoints);
}

void Unit::Die() {
    if (_isDead) return;
    _isDead = true;
    OnAnyUnitDead(world()).Invoke(this);
    if (blood) world().Instantiate(blood, transform().position());
    world().Destroy(gameObject());
}

glm::vec3 Unit::GetPosition() const {
    return transform().position();
}

void Unit::MoveToPoint(const engine::Transform& point, std::function<void()> onPointReached) {
    _onPointReached = std::move(onPointReached);
    _isMovingToPoint = true;
    _moveTargetPosition = point.position();
}

void Unit::MoveToPlayerSpawn(const Damageable& playerBase) {
    _moveTargetPosition = playerBase.transform().position();
    _isMovingToPlayerSpawn = true;
}

void Unit::MoveToTrench(Trench& trench) {
    // The trench writes the destination straight into the move target.
    trench.AssignUnitToPosition(*this, _moveTargetPosition);
}

void Unit::OnTriggerEnter2D(engine::Collider2D& other) {
    const std::string& tag = other.tag();
    if (tag == "MovePoint") {
        if (!_isMovingToPoint) return;
        // Taken out first: the callback may send the unit on with a new one.
        auto reached = std::move(_onPointReached);
        _onPointReached = nullptr;
        if (reached) reached();
        _isMovingToPoint = false;
    } else if (tag == "PlayerSpawn") {
        if (!_isMovingToPlayerSpawn) return;
        auto* game = Managers::GameManager::Instance(world());
        if (game && game->State() != Managers::GameState::Defeat)
            game->ChangeState(Managers::GameState::Defeat);
        // Gone without dying: no coins, no wave count.
        world().Destroy(gameObject());
    } else if (tag == "Meteor") {
        if (isEnemy) Die();
    }
}

void Unit::OnAnimationEvent(std::string_view function) {
    if (function == "AttackEvent") AttackEvent();
}

void Unit::Face(bool left) {
    if (_facing == (left ? Facing::Left : Facing::Right) || !character) return;
    character->setRotation(glm::angleAxis(glm::radians(left ? 180.f : 0.f), glm::vec3(0, 1, 0)));
    _facing = left ? Facing::Left : Facing::Right;
}

void Unit::AimHand(const glm::vec3& aim) {
    // The hand hangs from the body, so a turn of the body changes its aim too.
    HandAim now{aim, transform().position(), _facing};
    if (_handAim == now || !hand) return;
    hand->LookAt(aim);
    _handAim = now;
}

void Unit::SetMoving(bool moving) {
    if (_movingShown == static_cast<int>(moving) || !_animator) return;
    _animator->SetBool("IsMoving", moving);
    _movingShown = moving;
}

}  // namespace Talgrove::Units

namespace Talgrove::Units {
namespace {
// Unit's events, one set per world.
struct UnitEvents {
    engine::Event<Unit*> OnAnyUnitDead;
    engine::Event<Unit*> OnAnyUnitAttack;
};
}  // namespace

engine::Event<Unit*>& Unit::OnAnyUnitDead(engine::World& world) {
    return GameContext::Of(world).Get<UnitEvents>().OnAnyUnitDead;
}

engine::Event<Unit*>& Unit::OnAnyUnitAttack(engine::World& world) {
    return GameContext::Of(world).Get<UnitEvents>().OnAnyUnitAttack;
}

}  // namespace Talgrove::Units
