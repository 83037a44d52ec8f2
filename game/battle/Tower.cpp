/*
 * Keeps a tower firing at one opposing unit and a fence standing until its hit points run out. A
 * tower counts its attack timer down each frame, holds its target until that object is gone, then
 * searches again, and either launches a projectile or deals the damage at once. Both listen for
 * structure upgrades only while enabled and take new values when the upgrade names their own type.
 * A fence's hit points start at 0 and are set by that event.
 */
#include "game/battle/Tower.h"

#include <limits>

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/Physics2D.h"
#include "engine/Time.h"
#include "game/battle/DamageFlash.h"
#include "game/battle/HPBar.h"
#include "game/battle/Projectile.h"
#include "game/battle/StructureUpgradeHandler.h"
#include "game/battle/Unit.h"
#include "game/meta/ArtifactsController.h"

namespace Talgrove {

void Tower::OnEnable() {
    _structureUpgradeOnOnStructureUpgraded =
        StructureUpgradeHandler::OnStructureUpgraded(world()).Connect(
            this, &Tower::StructureUpgradeOnOnStructureUpgraded);
}
void Tower::OnDisable() {
    _structureUpgradeOnOnStructureUpgraded.Disconnect();
}

void Tower::Update() {
    // Runs down even with no target, so a tower that has waited out its interval fires in the
    // frame it finds one.
    _attackTimer -= engine::Time::deltaTime();
    HandleAttack();
}

bool Tower::HandleAttack() {
    if (!_targetUnit) SearchForTarget();
    if (!_targetUnit) return false;
    if (_attackTimer <= 0) {
        // The interval is the inverse of the rate: 2 attacks a second give 0.5 s. Setting the
        // timer instead of adding to it drops the overrun below 0, so waiting never builds up a
        // burst.
        _attackTimer = 1.f / attacksInSec;
        Attack();
    }
    return true;
}

void Tower::SearchForTarget() {
    _targetUnit = NearestTarget();
}

Units::Unit* Tower::NearestTarget() const {
    // Only the layers where the other side stands: the way points and
    // meteors elsewhere are no targets, and with nobody there is no query.
    std::uint32_t layers = OpposingSideMask(isEnemy) & Damageable::LayersOf(world(), !isEnemy);
    if (!layers) return nullptr;
    glm::vec2 at(transform().position());
    Units::Unit* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (engine::Collider2D* collider : world().physics().OverlapCircle(at, attackRange, layers)) {
        // Only units: fences and bases are not tower targets. The table
        // answers without a walk through the object's components.
        Damageable* damageable = Damageable::On(*collider);
        Units::Unit* unit = damageable ? damageable->AsUnit() : nullptr;
        if (!unit || unit->IsEnemy() == isEnemy) continue;
        // Measured to the object's position, not its collider's edge, so a unit whose collider
        // just reaches into the circle can be picked from beyond attackRange.
        float distance = glm::distance(at, glm::vec2(collider->transform().position()));
        if (distance < best) {
            best = distance;
            nearest = unit;
        }
    }
    return nearest;
}

void Tower::Attack() {
    if (attackProjectile) {
        glm::vec3 from = shootingPos ? shootingPos->position() : transform().position();
        Projectile& shot = world().Instantiate(attackProjectile, from);
        // No shooting unit: tower shots never splash.
        shot.SetTarget(_targetUnit.get(), attackDamage, nullptr);
        return;
    }
    if (_targetUnit) _targetUnit->TakeDamage(attackDamage);
}

void Tower::StructureUpgradeOnOnStructureUpgraded(int level, StructureUpgrade structure) {
    if (structure != structureType) return;
    // Level values replace the old ones, so nothing adds up across upgrades. A countdown already
    // running keeps its length.
    attackDamage = attackDamageValuesSO->GetValue(level);
    attacksInSec = attackSpeedValuesSO->GetValue(level);
}

void Fence::OnEnable() {
    _structureUpgradeOnOnStructureUpgraded =
        StructureUpgradeHandler::OnStructureUpgraded(world()).Connect(
            this, &Fence::StructureUpgradeOnOnStructureUpgraded);
    Damageable::OnEnable();
}
void Fence::OnDisable() {
    _structureUpgradeOnOnStructureUpgraded.Disconnect();
    Damageable::OnDisable();
}

void Fence::Awake() {
    _damageFlash = GetComponent<Units::DamageFlash>();
    _hitClips = GetComponent<engine::Animation>();
    _hpBar = GetComponentInChildren<Units::HPBar>(true);
}

void Fence::Start() {
    if (_hpBar) _hpBar->Setup(_healthPoints);
}

void Fence::StructureUpgradeOnOnStructureUpgraded(int level, StructureUpgrade structure) {
    if (structure != structureType) return;
    float base = hpValuesSO->GetValue(level);
    float p = 0;
    if (auto* artifacts = ArtifactsController::Instance(world()))
        p = artifacts->GetArtifactPercentage(ArtifactType::StructuresHP) +
            artifacts->GetArtifactPercentage(ArtifactType::StructuresHP2);
    // The two percentages are summed first: base 200 with 10 and 5 gives 230. With no artifacts
    // controller p stays 0. The result replaces the current hit points, damage taken included.
    _healthPoints = base + base * p / 100.f;
}

void Fence::TakeDamage(float damage) {
    // Listeners hear the full blow before it is subtracted: with 5 left, a hit of 8 reports 8.
    OnAnyDamageTaken(world()).Invoke(this, damage);
    _healthPoints -= damage;
    if (_damageFlash) _damageFlash->CallDamageFlash();
    if (_hitClips) _hitClips->Play("GateHit");
    if (_hpBar) _hpBar->UpdateHPBar(_healthPoints);
    if (_healthPoints <= 0) {
        _healthPoints = 0;
        if (brokenTemplate)
            world().Instantiate(brokenTemplate, transform().position(), transform().rotation());
        world().Destroy(gameObject());
    }
}

}  // namespace Talgrove
