#pragma once
#include <memory>

#include "engine/Event.h"
#include "engine/World.h"
#include "game/battle/Damageable.h"
#include "game/battle/IStructure.h"
#include "game/battle/IUnit.h"
#include "game/data/CostSO.h"

namespace engine {
class Animation;
}  // namespace engine

namespace Talgrove {

class Projectile;
namespace Units {
class DamageFlash;
class HPBar;
class Unit;
}  // namespace Units

// Shoots the nearest enemy unit in range at its level's rate; cannot be attacked.
class Tower : public engine::Behaviour, public IStructure {
public:
    StructureUpgrade structureType = StructureUpgrade::Turrets;
    std::shared_ptr<const FloatListValuesSO> attackDamageValuesSO;
    std::shared_ptr<const FloatListValuesSO> attackSpeedValuesSO;
    engine::Ref<engine::Transform> shootingPos;
    bool isEnemy = false;
    engine::Template<Projectile> attackProjectile;
    float attackRange = 6;
    float attackDamage = 1;
    float attacksInSec = 1;

    bool HandleAttack();
    void Attack();
    void StructureUpgradeOnOnStructureUpgraded(int level, StructureUpgrade structure) override;
    Damageable* Target() const { return _targetUnit.get(); }
    // The nearest opposing unit in range; on a tie the one the query listed first.
    Units::Unit* NearestTarget() const;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void SearchForTarget();

    engine::Ref<Damageable> _targetUnit;
    float _attackTimer = 0;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _structureUpgradeOnOnStructureUpgraded;
};

// An obstacle with hit points that enemy units attack like any target.
class Fence : public Damageable, public IUnit, public IStructure {
public:
    bool isEnemy = false;
    StructureUpgrade structureType = StructureUpgrade::Fence;
    std::shared_ptr<const FloatListValuesSO> hpValuesSO;
    // Left where the fence stood when it falls.
    engine::Template<engine::Transform> brokenTemplate;

    bool IsEnemy() const override { return isEnemy; }
    void TakeDamage(float damage) override;
    glm::vec3 GetPosition() const override { return transform().position(); }
    void StructureUpgradeOnOnStructureUpgraded(int level, StructureUpgrade structure) override;
    float HealthPoints() const { return _healthPoints; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    float _healthPoints = 0;
    // Found once: every hit shows on them.
    engine::Ref<Units::DamageFlash> _damageFlash;
    engine::Ref<engine::Animation> _hitClips;
    engine::Ref<Units::HPBar> _hpBar;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _structureUpgradeOnOnStructureUpgraded;
};

}  // namespace Talgrove
