#pragma once
#include <array>
#include <memory>

#include "engine/Event.h"
#include "engine/World.h"
#include "game/battle/Damageable.h"
#include "game/battle/UnitsCollection.h"
#include "game/data/Enums.h"

namespace Talgrove {
class Trench;
class UpgradeUnitsListener;
}  // namespace Talgrove

namespace Talgrove::Core {
class BaseAlarm;
}

namespace Talgrove::Units {
class DamageFlash;
class HPBar;
}  // namespace Talgrove::Units

namespace Talgrove::Spawners {

// The player's base: hit points by epoch, and where bought units appear.
class UnitSpawner : public Damageable {
public:
    static engine::Event<>& OnPlayerUnitSpawned(engine::World& world);
    // The same moment with the type bought, for its sound and its button's flash.
    static engine::Event<UnitType>& OnPlayerUnitTypeSpawned(engine::World& world);

    bool isEnemy = false;
    float healthPointsCave = 10;
    float healthPointsGreek = 10;
    float healthPointsMiddleAges = 10;
    // The later epochs have their own hit points and ruins too.
    float healthPointsRenaissance = 10;
    float healthPointsWW1 = 10;
    float healthPointsWW2 = 10;
    float healthPointsModernity = 10;
    float healthPointsFuture = 10;
    engine::Template<engine::Transform> destroyedCave;
    engine::Template<engine::Transform> destroyedMainHouse;
    engine::Template<engine::Transform> destroyedRennaisanse;
    engine::Template<engine::Transform> destroyedRenaissance;
    engine::Template<engine::Transform> destroyedWW1;
    engine::Template<engine::Transform> destroyedWW2;
    engine::Template<engine::Transform> destroyedModernity;
    engine::Template<engine::Transform> destroyedFuture;
    engine::Ref<engine::Transform> wayPoint;
    engine::Ref<engine::Transform> spawnPoint;
    engine::Ref<Trench> trench;
    engine::Ref<Trench> secondTrench;
    std::shared_ptr<const Units::UnitsCollection> unitsCollection;
    engine::Ref<UpgradeUnitsListener> upgradeUnitsListener;
    // Told of every hit, so the player sees the base is under attack.
    engine::Ref<Core::BaseAlarm> underAttack;

    bool IsEnemy() const override { return isEnemy; }
    void TakeDamage(float damage) override;
    // The base falls: the battle is lost, its ruin shows, it is gone at the
    // end of the frame. A last blow calls it, and so does giving up.
    void Fall();
    void SpawnUnit(UnitType type);
    // The approach point nearest along x; none when the waypoint is gone.
    engine::Transform* FindClosestTransformByX(const Units::Unit& unit) const;

    float HealthPoints() const { return _healthPoints; }
    // The hit points it started the battle with.
    float StartHealthPoints() const { return _startHealthPoints; }
    float HealthPointsFor(Epoch epoch) const;
    const engine::Template<engine::Transform>& RuinFor(Epoch epoch) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void GameManagerOnOnAfterStateChanged(Managers::GameState state);

    float _healthPoints = 0;
    float _startHealthPoints = 0;
    // Among its children, found once: every hit shows on them.
    engine::Ref<Units::DamageFlash> _damageFlash;
    engine::Ref<Units::HPBar> _hpBar;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _gameManagerOnOnAfterStateChanged;
};

}  // namespace Talgrove::Spawners
