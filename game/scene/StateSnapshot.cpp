/*
 * Flattens the running world into named fields that a replay check can compare, and into one text
 * line per unit for a reader. TakeStateSnapshot hands each part of the snapshot to its own writer,
 * which appends fields in call order, so a moved or inserted Add changes the sequence.
 * DescribeUnits walks the same unit list as the snapshot's unit part, and both number targets by
 * place in it. The code only reads the world and keeps nothing between calls.
 */
#include "game/scene/StateSnapshot.h"

#include <cstdio>

#include "engine/Animator.h"
#include "game/battle/CorvaleTank.h"
#include "game/battle/CurrencyManager.h"
#include "game/battle/Projectile.h"
#include "game/battle/Tower.h"
#include "game/battle/TrojanHorse.h"
#include "game/battle/Unit.h"
#include "game/battle/UnitSpawner.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/meta/CoinsManager.h"
#include "game/meta/HardCurrencyManager.h"
#include "game/meta/TemporaryCoinsCounter.h"

namespace Talgrove {
namespace {

using Units::Unit;

// The order of this list is part of the output: target numbers and line numbers are places in it.
// Take it once per pass and hand the same list to TargetOf.
std::vector<Unit*> UnitsOnField(const engine::World& world) {
    return world.FindObjectsOfType<Unit>();
}

// What a target is, stable across runs: a unit by its place in the list,
// else the kind of structure.
std::string TargetOf(const Unit& unit, const std::vector<Unit*>& units) {
    // Numbers start at 1 to match the lines of DescribeUnits, so a target at index 0 reads "1".
    // The list is searched before the structure checks, and a unit that is not in the list falls
    // through to "other".
    const Damageable* target = unit.CurrentTarget();
    if (!target) return "none";
    for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i] == target) return std::to_string(i + 1);
    if (dynamic_cast<const Spawners::UnitSpawner*>(target)) return "base";
    if (dynamic_cast<const Fence*>(target)) return "fence";
    return "other";
}

const engine::Animator* AnimatorOf(const Unit& unit) {
    return unit.gameObject().GetComponent<engine::Animator>();
}

std::string ModeOf(const Unit& unit) {
    // The first match wins, so the order is a ranking: a frozen unit that still holds a target
    // reads "frozen", and a dead one reads "dead" whatever else is set. Walking is looked up last
    // and needs an animator; a unit without one reads "idle".
    if (unit.IsDead()) return "dead";
    if (unit.IsFrozen()) return "frozen";
    if (unit.CurrentTarget()) return "attack";
    const engine::Animator* animator = AnimatorOf(unit);
    if (animator && animator->GetBool("IsMoving")) return "walk";
    return "idle";
}

void GamePart(const engine::World& world, StatePart& part) {
    auto* manager = Managers::GameManager::Instance(world);
    // Without a manager the field is still written, as -1.
    part.Add("state", manager ? static_cast<int>(manager->State()) : -1);
    auto* levels = Managers::LevelManager::Instance(world);
    // The presence flag comes before the values it guards. A world without the manager yields
    // false and then skips them, so the difference shows at the flag itself.
    part.Add("levels", levels != nullptr);
    if (levels) {
        part.Add("level", levels->CurrentLevel());
        part.Add("totalLevels", levels->TotalLevels());
        part.Add("levelAttempts", levels->LevelAttempts());
    }
    auto* currency = Managers::CurrencyManager::Instance(world);
    part.Add("battleCurrency", currency != nullptr);
    if (currency) {
        part.Add("currency", currency->Currency());
        part.Add("currencyInSec", currency->CurrencyInSec());
    }
    part.Add("timeScale", world.time().timeScale);
    // Names repeat here, one pair per base, so a field is told apart by its position and not by
    // its name alone.
    for (auto* base : world.FindObjectsOfType<Spawners::UnitSpawner>()) {
        part.Add("baseIsEnemy", base->IsEnemy());
        part.Add("baseHealthPoints", base->HealthPoints());
    }
    for (auto* fence : world.FindObjectsOfType<Fence>())
        part.Add("fenceHealthPoints", fence->HealthPoints());
}

void WalletsPart(const engine::World& world, StatePart& part) {
    auto* coins = CoinsManager::Instance(world);
    part.Add("coins", coins != nullptr);
    if (coins) {
        part.Add("soft", coins->Currency());
        part.Add("softInFlight", coins->InFlight());
    }
    auto* hard = HardCurrencyManager::Instance(world);
    part.Add("hardCurrency", hard != nullptr);
    if (hard) {
        part.Add("hard", hard->Currency());
        part.Add("hardStored", hard->Stored());
    }
    for (auto* counter : world.FindObjectsOfType<TemporaryCoinsCounter>())
        part.Add("rewardCounter", counter->Count());
}

// Units follow each other with no count or separator; a "name" field starts each one. A unit takes
// 9 fields, or 12 when it has an animator, so a fixed stride can't be used to step through them.
void UnitsPart(const engine::World& world, StatePart& part) {
    auto units = UnitsOnField(world);
    for (const Unit* unit : units) {
        part.Add("name", std::string_view(unit->gameObject().name()));
        part.Add("isEnemy", unit->IsEnemy());
        part.Add("position", unit->transform().position());
        part.Add("healthPoints", unit->healthPoints);
        part.Add("attackTimer", unit->AttackTimer());
        part.Add("frozen", unit->IsFrozen());
        part.Add("dead", unit->IsDead());
        // The view points into a temporary string, which lives until the end of this statement;
        // Add copies it before then.
        part.Add("target", std::string_view(TargetOf(*unit, units)));
        part.Add("moveTarget", unit->MoveTargetPosition());
        if (const engine::Animator* animator = AnimatorOf(*unit)) {
            part.Add("clip", animator->currentClipName());
            part.Add("clipTime", animator->normalizedTime());
            part.Add("isMoving", animator->GetBool("IsMoving"));
        }
    }
}

void ProjectilesPart(const engine::World& world, StatePart& part) {
    for (const Projectile* shot : world.FindObjectsOfType<Projectile>()) {
        part.Add("name", std::string_view(shot->gameObject().name()));
        part.Add("position", shot->transform().position());
        // StateValue has no quaternion kind, so the rotation goes in as four floats, which keep
        // their exact bits.
        const glm::quat rotation = shot->transform().rotation();
        part.Add("rotationW", rotation.w);
        part.Add("rotationX", rotation.x);
        part.Add("rotationY", rotation.y);
        part.Add("rotationZ", rotation.z);
        part.Add("ended", shot->Ended());
    }
}

// Unit object names are "<epoch> <type> <side>" (see the unit templates).
std::pair<std::string, std::string> EpochAndType(const Unit& unit) {
    // For "Cave Unit1 Enemy" the spaces are at 4 and 10, giving epoch "Cave" and, from 5
    // characters at index 5, type "Unit1". With no space the epoch is "-"; with fewer than two
    // spaces the type is the whole name.
    const std::string& name = unit.gameObject().name();
    auto first = name.find(' ');
    auto second = first == std::string::npos ? std::string::npos : name.find(' ', first + 1);
    std::string epoch = first == std::string::npos ? "-" : name.substr(0, first);
    std::string type =
        second == std::string::npos ? name : name.substr(first + 1, second - first - 1);
    // The class outranks the name for these two, whatever the object is called.
    if (dynamic_cast<const TrojanHorse*>(&unit)) type = "TrojanHorse";
    if (dynamic_cast<const CorvaleTank*>(&unit)) type = "CorvaleTank";
    return {epoch, type};
}

std::string Fixed(float value, int decimals) {
    // snprintf never writes past the buffer: a very large value is cut to 31 characters and the
    // terminator.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
    return buffer;
}

}  // namespace

StateSnapshot TakeStateSnapshot(const engine::World& world) {
    StateSnapshot snapshot;
    GamePart(world, snapshot.game);
    WalletsPart(world, snapshot.wallets);
    UnitsPart(world, snapshot.units);
    ProjectilesPart(world, snapshot.projectiles);
    return snapshot;
}

std::vector<std::string> DescribeUnits(const engine::World& world) {
    std::vector<std::string> lines;
    // One list serves the whole pass, so "target=1" on any line points at the line that starts
    // with 1.
    auto units = UnitsOnField(world);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Unit& unit = *units[i];
        auto [epoch, type] = EpochAndType(unit);
        glm::vec3 at = unit.transform().position();
        lines.push_back(std::to_string(i + 1) + " " + (unit.IsEnemy() ? "enemy" : "player") + " " +
                        type + " " + epoch + " x=" + Fixed(at.x, 2) + " y=" + Fixed(at.y, 2) +
                        " hp=" + Fixed(unit.healthPoints, 1) + " target=" + TargetOf(unit, units) +
                        " mode=" + ModeOf(unit));
    }
    return lines;
}

}  // namespace Talgrove
