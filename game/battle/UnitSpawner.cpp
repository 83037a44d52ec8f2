/*
 * Runs the player's base. On entering the Game state it takes hit points from the current epoch
 * plus the artifact bonus; hits then wear them down until the fall turns the battle to Defeat and
 * leaves a ruin. Spawning works apart from that: a unit is created from the collection, sent to
 * the waypoint and from there to a trench, and its stats are raised by artifacts and then by
 * upgrades. Two events held per world announce each spawn.
 */
#include "game/battle/UnitSpawner.h"

#include "game/battle/BossBar.h"
#include "game/battle/DamageFlash.h"
#include "game/battle/HPBar.h"
#include "game/battle/Trench.h"
#include "game/battle/Unit.h"
#include "game/flow/GameManager.h"
#include "game/foundation/GameContext.h"
#include "game/meta/ArtifactsController.h"
#include "game/meta/EpochController.h"
#include "game/meta/UpgradeUnitsListener.h"

namespace Talgrove::Spawners {

using Managers::GameManager;
using Managers::GameState;

namespace {
// The two percentages are added before they are applied, so 10 and 5 give 15 percent, not 15.5.
// Without an artifacts controller the bonus is 0 and the stats stay as they are.
float Percentage(engine::World& world, ArtifactType first, ArtifactType second) {
    auto* artifacts = ArtifactsController::Instance(world);
    if (!artifacts) return 0;
    return artifacts->GetArtifactPercentage(first) + artifacts->GetArtifactPercentage(second);
}
}  // namespace

void UnitSpawner::Awake() {
    _damageFlash = GetComponentInChildren<Units::DamageFlash>(true);
    _hpBar = GetComponentInChildren<Units::HPBar>(true);
}

void UnitSpawner::OnEnable() {
    _gameManagerOnOnAfterStateChanged = GameManager::OnAfterStateChanged(world()).Connect(
        this, &UnitSpawner::GameManagerOnOnAfterStateChanged);
    Damageable::OnEnable();
}
void UnitSpawner::OnDisable() {
    _gameManagerOnOnAfterStateChanged.Disconnect();
    Damageable::OnDisable();
}

// The table is indexed by the number behind the epoch, so its order must follow the enum. A new
// epoch needs an entry here and in RuinFor.
float UnitSpawner::HealthPointsFor(Epoch epoch) const {
    RequireDefined(epoch, "epoch");
    const float values[] = {healthPointsCave,        healthPointsGreek, healthPointsMiddleAges,
                            healthPointsRenaissance, healthPointsWW1,   healthPointsWW2,
                            healthPointsModernity,   healthPointsFuture};
    return values[static_cast<int>(epoch)];
}

// Position decides here, not the member's name: index 2 gives destroyedRennaisanse, where the
// hit-point table has healthPointsMiddleAges. The reference points into this spawner and must not
// outlive it.
const engine::Template<engine::Transform>& UnitSpawner::RuinFor(Epoch epoch) const {
    RequireDefined(epoch, "epoch");
    const engine::Template<engine::Transform>* ruins[] = {
        &destroyedCave, &destroyedMainHouse, &destroyedRennaisanse, &destroyedRenaissance,
        &destroyedWW1,  &destroyedWW2,       &destroyedModernity,   &destroyedFuture};
    return *ruins[static_cast<int>(epoch)];
}

// Each change to Game refills the base. With 10 hit points and artifacts worth 15 percent it
// starts at 11.5, which is also what StartHealthPoints reports.
void UnitSpawner::GameManagerOnOnAfterStateChanged(GameState state) {
    if (state != GameState::Game) return;
    _healthPoints = HealthPointsFor(EpochController::Instance(world())->currentEpoch);
    float p = Percentage(world(), ArtifactType::StructuresHP, ArtifactType::StructuresHP2);
    _healthPoints = _healthPoints + _healthPoints * (p / 100.f);
    _startHealthPoints = _healthPoints;
    // The base's bar is shown from the start of the battle, full.
    if (_hpBar) {
        _hpBar->Setup(_healthPoints);
        _hpBar->UpdateHPBar(_healthPoints);
    }
}

void UnitSpawner::TakeDamage(float damage) {
    // Fallen, it waits for the end of the frame to go; later blows must not lose the battle again.
    if (gameObject().destroyPending()) return;
    // Listeners get the full damage of the blow, even when fewer hit points are left.
    OnAnyDamageTaken(world()).Invoke(this, damage);
    _healthPoints -= damage;
    if (_damageFlash) _damageFlash->CallDamageFlash();
    if (_hpBar) _hpBar->UpdateHPBar(_healthPoints);
    if (underAttack) underAttack->Raise();
    if (_healthPoints > 0) return;
    Fall();
}

// Has its own destroy check because it can be called without a blow. Hit points are set to exactly
// 0 first, so the bar never shows the negative rest of a heavy last hit.
void UnitSpawner::Fall() {
    if (gameObject().destroyPending()) return;
    _healthPoints = 0;
    if (_hpBar) _hpBar->UpdateHPBar(_healthPoints);
    GameManager::Instance(world())->ChangeState(GameState::Defeat);
    const auto& ruin = RuinFor(EpochController::Instance(world())->currentEpoch);
    if (ruin) world().Instantiate(ruin, transform().position(), transform().rotation());
    world().Destroy(gameObject());
}

// Both events go out before the unit exists, so a listener cannot look for it yet.
void UnitSpawner::SpawnUnit(UnitType type) {
    OnPlayerUnitSpawned(world()).Invoke();
    OnPlayerUnitTypeSpawned(world()).Invoke(type);
    auto unitTemplate =
        unitsCollection->GetUnit(EpochController::Instance(world())->currentEpoch, type, false);
    Units::Unit& unit =
        world().Instantiate(unitTemplate, spawnPoint->position(), spawnPoint->rotation());
    // The trench is chosen now and kept, even if the first frees up on the way.
    engine::Ref<Trench> chosen = trench->HasFreePosition() ? trench : secondTrench;
    // Unit and trench are held as references and tested on arrival, since either may be gone by
    // then.
    engine::Ref<Units::Unit> sent(&unit);
    unit.MoveToPoint(*wayPoint, [sent, chosen] {
        if (sent && chosen) sent->MoveToTrench(*chosen);
    });
    // Percentages come before the flat upgrades and so do not multiply them: attack 20 with 10
    // percent and an upgrade of 5 gives 27, not 27.5. Attack speed gets no flat part.
    float attack = Percentage(world(), ArtifactType::AttackDamage, ArtifactType::AttackDamage2);
    unit.attackDamage = unit.attackDamage + (attack / 100.f) * unit.attackDamage;
    float health = Percentage(world(), ArtifactType::UnitHP, ArtifactType::UnitHP2);
    unit.healthPoints = unit.healthPoints + (health / 100.f) * unit.healthPoints;
    float speed = Percentage(world(), ArtifactType::AttackSpeed, ArtifactType::AttackSpeed2);
    unit.attacksInSec = unit.attacksInSec + (speed / 100.f) * unit.attacksInSec;
    if (upgradeUnitsListener) {
        unit.healthPoints += upgradeUnitsListener->ReturnStatUpgrade(type, Upgrades::Health);
        unit.attackDamage += upgradeUnitsListener->ReturnStatUpgrade(type, Upgrades::Attack);
    }
}

// Only x counts, height is ignored. On a tie the earlier child stays, and a waypoint without
// children gives null.
engine::Transform* UnitSpawner::FindClosestTransformByX(const Units::Unit& unit) const {
    engine::Transform* closest = nullptr;
    float best = 0;
    if (!wayPoint) return nullptr;
    float x = unit.transform().position().x;
    for (engine::Transform* child : wayPoint->children()) {
        float distance = std::abs(child->position().x - x);
        if (!closest || distance < best) {
            closest = child;
            best = distance;
        }
    }
    return closest;
}

}  // namespace Talgrove::Spawners

namespace Talgrove::Spawners {
namespace {
// UnitSpawner's events, one set per world.
struct UnitSpawnerEvents {
    engine::Event<> OnPlayerUnitSpawned;
    engine::Event<UnitType> OnPlayerUnitTypeSpawned;
};
}  // namespace

engine::Event<>& UnitSpawner::OnPlayerUnitSpawned(engine::World& world) {
    return GameContext::Of(world).Get<UnitSpawnerEvents>().OnPlayerUnitSpawned;
}

engine::Event<UnitType>& UnitSpawner::OnPlayerUnitTypeSpawned(engine::World& world) {
    return GameContext::Of(world).Get<UnitSpawnerEvents>().OnPlayerUnitTypeSpawned;
}

}  // namespace Talgrove::Spawners
