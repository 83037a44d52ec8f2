/*
 * Flies a shot from the weapon to its aim point and deals its damage there. SetTarget stores what
 * the flight needs and sets _launched, without which Update does nothing. Update then applies one
 * of two flight laws per frame, and both finish in Destroy, which sets _ended so that later frames
 * leave the shot alone. The target is looked up again during the flight, since it may vanish
 * before the shot lands.
 */
#include "game/battle/Projectile.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Physics2D.h"
#include "engine/Time.h"
#include "game/battle/Unit.h"

namespace Talgrove {

namespace {
const glm::vec3 kAimRaise{0, 1, 0};

glm::quat AboutViewAxis(float radians) {
    return glm::angleAxis(radians, glm::vec3(0, 0, 1));
}

float MoveTowards(float current, float target, float maxDelta) {
    // The last step returns the target itself, so BallisticFlight can detect arrival with an exact
    // ==.
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    glm::vec3 delta = target - current;
    float distance = glm::length(delta);
    if (distance <= maxDelta || distance == 0) return target;
    return current + delta / distance * maxDelta;
}
}  // namespace

void Projectile::SetTarget(Damageable* target, float damage, Units::Unit* instigator) {
    if (!target) {
        // Nothing to hit: the effect shows at the weapon, nothing is damaged.
        Destroy();
        return;
    }
    if (instigator) {
        _shooter = instigator;
        // Splash values are stored at launch, so the shot can still splash if its shooter is gone
        // when it lands.
        _isSplashDamage = instigator->HasSplashAttack();
        if (_isSplashDamage)
            instigator->GetSplashInfo(_splashArea, _splashDamage, _isEnemyProjectile);
    }
    _target = target;
    _damage = damage;
    glm::vec3 own = transform().position();
    glm::vec3 at = target->transform().position();
    _startPosition = own;
    _targetPosition = at + kAimRaise;
    // A ballistic shot whose target is gone before its first frame still
    // has an aim point: the one at launch.
    _targetX = at.x;
    _targetY = at.y + kAimRaise.y;
    _launched = true;
    LookAtTarget(glm::vec2(at - own));
}

void Projectile::LookAtTarget(glm::vec2 direction) {
    transform().setRotation(AboutViewAxis(std::atan2(direction.y, direction.x)));
}

void Projectile::Update() {
    if (_ended || !_launched) return;
    if (isBallistic)
        BallisticFlight();
    else
        DirectFlight();
}

void Projectile::DirectFlight() {
    // A direct shot that loses its target ends where it is, with its hit effect and any splash but
    // no direct damage.
    if (!_target) {
        Destroy();
        return;
    }
    glm::vec3 position =
        MoveTowards(transform().position(), _targetPosition, speed * engine::Time::deltaTime());
    transform().setPosition(position);
    glm::vec3 left = _targetPosition - position;
    if (glm::dot(left, left) < 1e-10f) Destroy();
}

void Projectile::BallisticFlight() {
    float dt = engine::Time::deltaTime();
    if (Damageable* target = _target.get()) {
        glm::vec3 at = target->transform().position();
        _targetY = at.y + kAimRaise.y;
        _targetX = at.x;
    }
    glm::vec3 position = transform().position();
    // Progress is the share of the height gap already covered: from y 0 towards 4, a shot at y 3
    // has 1 - 1/4 = 0.75. If the target then drops to -1, it becomes 1 - 4/1 = -3, hence the clamp
    // on the x blend.
    _distanceY = std::abs(_targetY - _startPosition.y);
    _remainingY = std::abs(_targetY - position.y);
    // Launched at the aim height: already there.
    _progress = _distanceY > 0 ? 1 - _remainingY / _distanceY : 1.f;
    float nextX = _startPosition.x +
                  (_targetX - _startPosition.x) * std::clamp(_progress, 0.f, 1.f) +
                  mXCurve.Evaluate(_progress);
    _nextY = MoveTowards(position.y, _targetY, speed * dt);
    glm::quat heading = AboutViewAxis(std::atan2(_nextY - position.y, nextX - position.x));
    // Turns by 10 * dt of the remaining angle, a sixth at 60 frames per second; the cap keeps
    // frames longer than 0.1 s from turning past the heading.
    transform().setRotation(glm::slerp(transform().rotation(), heading, std::min(10 * dt, 1.f)));
    transform().setPosition({nextX, _nextY, position.z});
    if (_nextY == _targetY) Destroy();
}

void Projectile::Destroy() {
    if (_ended) return;
    // Set before any damage is dealt, so a call back into Destroy cannot hit twice.
    _ended = true;
    if (trail) trail->SetParent(nullptr, true);
    if (Damageable* target = _target.get()) {
        target->TakeDamage(_damage);
        if (Units::Unit* struck = target->AsUnit(); struck && _shooter) struck->ShotBy(*_shooter);
    }
    if (hitEffect) world().Instantiate(hitEffect, transform().position());
    if (_isSplashDamage) SplashAttack();
    world().Destroy(gameObject());
}

void Projectile::SplashAttack() {
    // A target killed by this shot is still present until the frame ends.
    Damageable* target = _target.get();
    glm::vec2 centre(target ? target->transform().position() : transform().position());
    std::vector<Damageable*> struck;
    for (engine::Collider2D* collider : world().physics().OverlapCircle(centre, _splashArea)) {
        Damageable* candidate = Damageable::On(*collider);
        if (!candidate || candidate->IsEnemy() == _isEnemyProjectile || candidate == target)
            continue;
        struck.push_back(candidate);
    }
    // Damage waits until the overlap loop is done, so its side effects cannot disturb the
    // colliders being walked.
    for (Damageable* victim : struck) victim->TakeDamage(_splashDamage);
}

}  // namespace Talgrove
