/*
 * Aims a tank's body at its target and fires its ring of cannons in turn. HandleAttack turns the
 * body a little each frame and, once it is aligned, starts the Attack coroutine, which fires and
 * then waits for UpdateCannons to bring the next cannon round. The _attackSequence handle links
 * the two: while it is set no second round can start.
 */
#include "game/battle/CorvaleTank.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/Input.h"
#include "engine/Time.h"
#include "game/battle/Cannon.h"
#include "game/battle/ReleaseUnits.h"
#include "game/services/GameServices.h"

namespace Talgrove {

namespace {

constexpr float kTurnDegreesPerSecond = 50;
constexpr float kRingStepDegrees = 45;
// Rotations whose dot product is above this count as the same.
constexpr float kSameRotation = 0.999999f;
const glm::vec3 kViewAxis{0, 0, 1};

glm::quat AboutViewAxis(float degrees) {
    return glm::angleAxis(glm::radians(degrees), kViewAxis);
}

// The absolute dot product treats a quaternion and its negative as one rotation, so the angle
// stays within 0 to 180. With 90 degrees to go and 5 allowed this frame, slerp covers 5/90 of the
// way. Below about 0.16 degrees the target rotation itself is returned, which lets the facing test
// in HandleAttack pass.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    float d = std::abs(glm::dot(from, to));
    float angle = d > kSameRotation ? 0.f : glm::degrees(2 * std::acos(std::min(d, 1.f)));
    if (angle == 0) return to;
    return glm::slerp(from, to, std::min(1.f, maxDegrees / angle));
}

float Progress(float t) {
    return std::clamp(t, 0.f, 1.f);
}

}  // namespace

void CorvaleTank::Update() {
    // Debug key: turn the ring by hand.
    if (DebugKeyDown(world(), engine::Key::B)) StartCoroutine(UpdateCannons());
    Unit::Update();
}

bool CorvaleTank::HandleAttack() {
    if (!GetTarget()) {
        SearchForTarget();
        if (!GetTarget()) return false;
    }
    glm::vec3 from = tank->position();
    glm::vec3 to = GetTarget()->transform().position();
    // The body's own x axis is its front: a target straight above gives 90 degrees.
    glm::quat wanted = AboutViewAxis(glm::degrees(std::atan2(to.y - from.y, to.x - from.x)));
    tank->setRotation(
        RotateTowards(tank->rotation(), wanted, kTurnDegreesPerSecond * engine::Time::deltaTime()));
    if (glm::dot(tank->rotation(), wanted) > kSameRotation && !_attackSequence)
        _attackSequence = StartCoroutine(Attack());
    // A tank with a target stands.
    return true;
}

// A round lasts about 2.6 seconds: 0.25 waiting, 0.1 squashing, 1 recovering, 0.25 waiting and 1
// turning the ring.
engine::Routine CorvaleTank::Attack() {
    co_await engine::WaitForSeconds(0.25);
    engine::Transform& cannon = *cannons.at(static_cast<std::size_t>(_cannonIndex));
    const glm::vec3 rest = cannon.localScale();
    const glm::vec3 squashed(1.1f * rest.x, 0.8f * rest.y, 0);
    float t = 0;
    while (t < 1) {
        t += engine::Time::deltaTime() * 10;
        cannon.setLocalScale(glm::mix(rest, squashed, Progress(t)));
        co_await engine::NextFrame{};
    }
    // Comes before AttackEvent, so the weapon is already at this cannon's shoot position.
    SetWeapon(cannon.GetComponent<Cannon>()->GetShootPosition());
    AttackEvent();
    t = engine::Time::deltaTime();
    cannon.setLocalScale(glm::mix(squashed, rest, Progress(t)));
    while (t < 1) {
        t += engine::Time::deltaTime();
        cannon.setLocalScale(glm::mix(squashed, rest, Progress(t)));
        co_await engine::NextFrame{};
    }
    co_await engine::WaitForSeconds(0.25);
    co_await UpdateCannons();
    // Emptying the handle is what lets HandleAttack start the next round.
    _attackSequence = {};
}

engine::Routine CorvaleTank::UpdateCannons() {
    // With eight cannons, index 7 wraps to 0 just as eight steps of 45 degrees close the circle.
    if (++_cannonIndex >= static_cast<int>(cannons.size())) _cannonIndex = 0;
    const float from = cannonsMain->localEulerAngles().z;
    const float to = from - kRingStepDegrees;
    float t = 0;
    while (t < 1) {
        t += engine::Time::deltaTime();
        cannonsMain->setLocalRotation(AboutViewAxis(from + (to - from) * Progress(t)));
        co_await engine::NextFrame{};
    }
}

void CorvaleTank::Die() {
    // A second hit in the frame of its death lets nobody out again.
    if (!IsDead()) ReleaseUnits(*this, unit, count);
    Unit::Die();
}

}  // namespace Talgrove
