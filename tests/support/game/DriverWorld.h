/*
 * Sets up a battle in one in-memory world: levels built from wave sizes, the managers, an artifact
 * controller, unit templates for both sides and a player base with its trenches. Settings reach
 * the managers in two ways, through preferences written before the objects are created and through
 * fields filled in before the objects are released. The collection of templates is handed to the
 * base, which then stands in the same world as the managers. The parts are independent calls, so a
 * test adds what it needs and then steps frames. The raw pointers and references given out refer
 * to objects the world holds.
 */
#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "BattleWorld.h"
#include "game/battle/EnemyUnitSpawner.h"
#include "game/battle/UnitSpawner.h"
#include "game/battle/UnitsCollection.h"
#include "game/battle/WaveController.h"
#include "game/flow/LevelManager.h"
#include "game/meta/ArtifactsController.h"
#include "game/meta/LockObject.h"
#include "game/meta/UnitUpgradeMenu.h"
#include "game/meta/UpgradeUnitsListener.h"

namespace driver_testing {

using namespace battle_testing;
using Talgrove::ArtifactType;
using Talgrove::Boosters;
using Talgrove::EpochController;
using Talgrove::WaveController;
using Talgrove::Managers::LevelManager;
using Talgrove::Spawners::EnemyUnitSpawner;
using Talgrove::Spawners::UnitSpawner;

// A level from wave sizes; every enemy is a Cave Unit1.
inline std::shared_ptr<const Talgrove::WavesSO> Level(std::vector<int> waveSizes,
                                                      std::vector<Boosters> boosters = {}) {
    Talgrove::Level level;
    // Boosters pair with waves by index: a short list is padded with None and surplus entries are
    // ignored. Sizes {2, 3} with one booster give a first wave of 2 enemies with that booster and
    // a second wave of 3 with None.
    for (std::size_t i = 0; i < waveSizes.size(); ++i)
        level.waves.push_back({i < boosters.size() ? boosters[i] : Boosters::None,
                               {{Epoch::Cave, UnitType::Unit1, waveSizes[i]}}});
    return std::make_shared<const Talgrove::WavesSO>(std::vector<Talgrove::Level>{level});
}

// The battle world plus the managers and parts the battle driver talks to:
// level counters, epochs, artifacts, the player's base and its trenches.
class DriverWorld : public BattleWorld {
public:
    DriverWorld() = default;

    // Level manager, epochs and game manager, released in the game's order.
    void AddManagers(std::shared_ptr<const Talgrove::WavesSO> levels = Level({1}),
                     int storedLevel = 0, Epoch epoch = Epoch::Cave) {
        // Both values go in before any manager exists, so one that reads its preferences while
        // waking already finds them. They are stored as decimal text, the epoch as its enum
        // number.
        prefs.SetString("Level", std::to_string(storedLevel));
        prefs.SetString("currentEpochIndex", std::to_string(static_cast<int>(epoch)));
        auto& levelObject = world.CreateObject("LevelManager");
        levelObject.AddComponent<LevelManager>().levels = std::move(levels);
        world.Release(levelObject);
        auto& epochObject = world.CreateObject("EpochController");
        epochObject.AddComponent<EpochController>();
        world.Release(epochObject);
        auto& gameObject = world.CreateObject("GameManager");
        // Kept for tests to drive the flow. Unlike MakeGameManager, no state is forced here.
        game = &gameObject.AddComponent<GameManager>();
        world.Release(gameObject);
    }

    // An artifact controller owning each listed type at level 0 with that percentage.
    Talgrove::ArtifactsController& AddArtifacts(
        std::initializer_list<std::pair<ArtifactType, float>> owned) {
        auto tables = std::make_shared<Talgrove::ArtifactsSO>();
        tables->amountForUpgradeLevel = {5, 5};
        // The table gets a row for every artifact type, owned or not. Types that aren't listed
        // stay at 0 percent; a listed one has the same percentage in both entries, so {type, 20}
        // yields {20, 20}. If a type is listed twice, the later percentage wins.
        for (ArtifactType type : Talgrove::AllValues<ArtifactType>()) {
            Talgrove::ArtifactPercentage row;
            row.Type = type;
            row.Percent = {0, 0};
            for (const auto& [ownedType, percent] : owned)
                if (ownedType == type) row.Percent = {percent, percent};
            tables->artifacts.push_back(row);
        }
        // Ownership travels separately from the percentages, as a JSON array in the preferences,
        // and has to be stored before the controller is created below.
        auto stored = nlohmann::ordered_json::array();
        for (const auto& entry : owned)
            stored.push_back(Talgrove::ArtifactInfo{entry.first, 0, 0, 5}.ToJson());
        prefs.SetString("artifactsSave", stored.dump());
        auto& object = world.CreateObject("ArtifactsController");
        auto& artifacts = object.AddComponent<Talgrove::ArtifactsController>();
        artifacts.artifactsSo = tables;
        artifacts.artifactTemplate = engine::Template<Talgrove::Artifact>(
            "artifact", [](engine::World& w) -> Talgrove::Artifact& {
                return w.CreateObject("artifact").AddComponent<Talgrove::Artifact>();
            });
        world.Release(object);
        return artifacts;
    }

    // Templates of both sides for Unit1..Unit3 and the melee unit in every epoch.
    std::shared_ptr<const Talgrove::Units::UnitsCollection> Collection(UnitStats player,
                                                                       UnitStats enemy) {
        auto collection = std::make_shared<Talgrove::Units::UnitsCollection>();
        for (Epoch epoch : Talgrove::AllValues<Epoch>()) {
            Talgrove::Units::EpochUnits entry;
            entry.Epoch = epoch;
            for (UnitType type :
                 {UnitType::Unit1, UnitType::Unit2, UnitType::Unit3, UnitType::UnitMelee}) {
                // Both parameters are this function's own copies, overwritten on each pass, so the
                // type and epoch a caller sets are ignored. Health, damage and the other stats are
                // the same for every template of a side.
                player.type = enemy.type = type;
                player.epoch = enemy.epoch = epoch;
                entry.Units.push_back({type,
                                       Talgrove::Units::MakeUnitTemplate(content, player, false),
                                       Talgrove::Units::MakeUnitTemplate(content, enemy, true)});
            }
            collection->EpochUnits.push_back(std::move(entry));
        }
        return collection;
    }

    // Melee stats that neither walk nor reach anything unless told to.
    static UnitStats Still(float hp = 100, std::uint32_t coins = 0) {
        // Fields not set here keep the defaults of UnitStats; callers change the returned copy to
        // make a unit walk or reach further.
        UnitStats stats;
        stats.healthPoints = hp;
        stats.movementSpeed = 0;
        stats.attackRange = 0.2f;
        stats.attackDamage = 1;
        stats.coinsPerKill = coins;
        return stats;
    }

    // The player's base with an HP bar and a hit flash among its children,
    // a waypoint (with the given approach points as children), a spawn
    // point and two trenches of one place each.
    UnitSpawner& AddBase(glm::vec3 at, glm::vec3 wayPointAt, std::vector<glm::vec3> approach,
                         glm::vec3 spawnAt,
                         std::shared_ptr<const Talgrove::Units::UnitsCollection> units) {
        auto& baseObject = world.CreateObject("playerBase");
        baseObject.setTag("PlayerSpawn");
        baseObject.transform().setPosition(at);
        auto& base = baseObject.AddComponent<UnitSpawner>();
        baseObject.AddComponent<engine::Collider2D>().setRadius(0.5f);
        world.CreateObject("picture", &baseObject.transform())
            .AddComponent<Talgrove::Units::DamageFlash>();
        // Remembered so that tests can look at the bar; a second base would replace the pointer.
        baseBar = &world.CreateObject("hpBar", &baseObject.transform())
                       .AddComponent<Talgrove::Units::HPBar>();
        base.unitsCollection = std::move(units);

        auto& wayPoint = world.CreateObject("wayPoint");
        wayPoint.setTag("MovePoint");
        wayPoint.transform().setPosition(wayPointAt);
        wayPoint.AddComponent<engine::Collider2D>().setRadius(0.3f);
        // Children are created in list order and named approach0, approach1 and so on; an empty
        // list leaves the waypoint without children.
        for (std::size_t i = 0; i < approach.size(); ++i) {
            auto& point = world.CreateObject("approach" + std::to_string(i), &wayPoint.transform());
            point.transform().setPosition(approach[i]);
        }
        base.wayPoint = &wayPoint.transform();
        auto& spawnPoint = world.CreateObject("spawnPoint");
        spawnPoint.transform().setPosition(spawnAt);
        base.spawnPoint = &spawnPoint.transform();
        // The trenches lie to the right of the waypoint, the second one nearer: with the waypoint
        // at x = 1 their markers are put at x = 4 and x = 3.
        base.trench = &MakeTrench("trench", wayPointAt + glm::vec3(3, 0, 0));
        base.secondTrench = &MakeTrench("secondTrench", wayPointAt + glm::vec3(2, 0, 0));

        // The base comes last, so everything its fields point to is released before it, and those
        // fields are all set by then.
        world.Release(wayPoint);
        world.Release(spawnPoint);
        world.Release(base.trench->gameObject());
        world.Release(base.secondTrench->gameObject());
        world.Release(baseObject);
        return base;
    }

    // The trench comes back unreleased, so the caller can still adjust it and must release its
    // object. Start and end share one marker, which gives it no length; only the marker is moved
    // to the given position, not the trench object.
    Trench& MakeTrench(const std::string& name, glm::vec3 at) {
        auto& object = world.CreateObject(name);
        auto& trench = object.AddComponent<Trench>();
        auto& marker = world.CreateObject("start", &object.transform());
        marker.transform().setPosition(at);
        trench.startTrench = &marker.transform();
        trench.endTrench = &marker.transform();
        trench.unitCapacity = 1;
        return trench;
    }

    // Living units of one side, in creation order.
    std::vector<Unit*> Units(bool enemy) const {
        // Built afresh on each call. The pointers are not owned, so ask again after stepping
        // frames rather than keeping an old list.
        std::vector<Unit*> found;
        for (Unit* unit : world.FindObjectsOfType<Unit>())
            if (unit->IsEnemy() == enemy && !unit->IsDead()) found.push_back(unit);
        return found;
    }

    // Null until AddManagers has run.
    GameManager* game = nullptr;
    // Null until AddBase has run.
    Talgrove::Units::HPBar* baseBar = nullptr;
};

}  // namespace driver_testing
