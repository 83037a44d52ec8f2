/*
 * Covers the special enemy bosses, a horse and a tank that let out ordinary units when they die.
 * The first tests build a carrier from hand-made stats and follow it through walking, dying and
 * the march of the units it releases. One test plays a whole level, so that the wave's enemy count
 * and the victory depend on those units as well. The last ones read the shipped content, check
 * which epochs have which boss, and break single entries of the units file to see that the error
 * message points at the right place.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BattleWorld.h"
#include "FlowWorld.h"
#include "game/battle/Cannon.h"
#include "game/battle/CorvaleTank.h"
#include "game/battle/EnemyUnitSpawner.h"
#include "game/battle/TankAndHorseTemplates.h"
#include "game/battle/TrojanHorse.h"
#include "game/battle/UnitSpawner.h"
#include "game/battle/UnitsCollection.h"
#include "game/battle/WaveController.h"
#include "game/data/Content.h"

namespace {

using namespace battle_testing;
using Talgrove::SpecialKind;
using Talgrove::SpecialUnitData;
using Talgrove::TrojanHorse;
using Talgrove::WaveController;
using Talgrove::Spawners::UnitSpawner;
// A unit with speed 1 covers exactly this distance in one frame.
constexpr float kStep = testing_support::TestWorld::kStep;

// A special unit of either kind that lets out three ordinary enemies of
// Cave UnitMelee, which the content is given here.
SpecialUnitData Carrier(Talgrove::UnitsContent& content, SpecialKind kind,
                        Epoch epoch = Epoch::Cave) {
    // This adds an entry to the content it is given, so a second call on the same content would
    // leave two entries for the same epoch and type.
    UnitStats released = BattleWorld::Stats({.enemy = true, .hp = 50, .speed = 1.5f});
    released.epoch = epoch;
    content.units.push_back(released);
    SpecialUnitData special;
    special.kind = kind;
    special.stats = BattleWorld::Stats({.enemy = true,
                                        .hp = 100,
                                        .range = 3,
                                        .speed = 1,
                                        .ranged = kind == SpecialKind::CorvaleTank});
    special.stats.epoch = epoch;
    // The carrier is a Boss while the units inside keep the type of their own stats, so a lookup
    // by type tells them apart.
    special.stats.type = UnitType::Boss;
    special.releasedType = released.type;
    special.count = 3;
    special.cannons = 8;
    return special;
}

std::vector<Unit*> LivingUnitsBut(const engine::World& world, const Unit& carrier) {
    std::vector<Unit*> found;
    // Dead units remain in the world until a later step, so they must be filtered out here along
    // with the carrier.
    for (Unit* unit : world.FindObjectsOfType<Unit>())
        if (unit != &carrier && !unit->IsDead()) found.push_back(unit);
    return found;
}

TEST(TrojanHorse, ItWalksOnThroughEnemiesWithoutStoppingOrStriking) {
    BattleWorld bw;
    auto made = Talgrove::Units::MakeSpecialUnitTemplate(
        bw.content, Carrier(bw.content, SpecialKind::TrojanHorse));
    Unit& horse = bw.world.Instantiate(made, {6, 0, 0});
    horse.SetMoveTarget({-6, 0, 0});
    // The horse has a range of 3 and starts 3 away from the first of these, so a unit that looked
    // for targets would find one on the way.
    std::vector<Dummy*> inTheWay = {&bw.MakeDummy({3, 0, 0}, false),
                                    &bw.MakeDummy({0, 0, 0}, false),
                                    &bw.MakeDummy({-2, 0.5f, 0}, false)};
    bw.Step();  // its first frame
    // 540 frames at speed 1 carry the horse about 9 units, from 6 to about -3, past all three
    // dummies. Any pause or slowdown shows as a frame whose distance differs from the step length.
    for (int frame = 0; frame < 9 * 60; ++frame) {
        float x = horse.transform().position().x;
        bw.Step();
        ASSERT_NEAR(x - horse.transform().position().x, kStep, 1e-4f) << "frame " << frame;
        ASSERT_EQ(horse.CurrentTarget(), nullptr);
    }
    EXPECT_LT(horse.transform().position().x, -2.9f);
    EXPECT_TRUE(horse.GetComponent<engine::Animator>()->GetBool("IsMoving"));
    for (Dummy* dummy : inTheWay) EXPECT_TRUE(dummy->hits.empty());
}

TEST(SpecialUnits, DyingLetsOutItsUnitsOnceIntoTheWaveAndTheyMarchStraightOnTheBase) {
    for (SpecialKind kind : {SpecialKind::TrojanHorse, SpecialKind::CorvaleTank}) {
        SCOPED_TRACE(std::string(Talgrove::ToString(kind)));
        BattleWorld bw;
        auto& baseObject = bw.world.CreateObject("playerBase");
        baseObject.transform().setPosition({-10, 0, 0});
        auto& base = baseObject.AddComponent<UnitSpawner>();
        auto& waves = bw.world.CreateObject("WaveController").AddComponent<WaveController>();
        bw.world.Release(baseObject);
        bw.world.Release(waves.gameObject());
        // Five enemies are claimed without being spawned, which keeps the count above zero and
        // makes the carrier's change to it readable.
        waves.IncreaseEnemyCount(5);
        int deaths = 0;
        struct Counter {
            int* deaths;
            void Dead(Unit*) { ++*deaths; }
        } counter{&deaths};
        // The counter lives in this pass of the loop, so the handler is removed again at the end,
        // before the counter goes out of scope.
        Unit::OnAnyUnitDead(bw.world).Add(&counter, &Counter::Dead);

        auto made = Talgrove::Units::MakeSpecialUnitTemplate(bw.content, Carrier(bw.content, kind));
        Unit& carrier = bw.world.Instantiate(made, {4, 2, 0});
        engine::Ref<Unit> carrierRef(carrier);
        bw.Step();
        carrier.TakeDamage(1000);
        // The carrier is still in the world at this point. Without a check for being dead already,
        // this hit would report a second death and let out three more units.
        carrier.TakeDamage(1000);  // hit again in the frame of its death

        EXPECT_EQ(deaths, 1);
        // The three released units are added and the carrier is taken off, which leaves 7.
        EXPECT_EQ(waves.EnemyCount(), 5 + 3 - 1);
        // Read before the next step, while the carrier that is compared by address still exists.
        auto released = LivingUnitsBut(bw.world, carrier);
        ASSERT_EQ(released.size(), 3u);
        for (Unit* unit : released) {
            EXPECT_EQ(dynamic_cast<TrojanHorse*>(unit), nullptr);
            EXPECT_EQ(dynamic_cast<Talgrove::CorvaleTank*>(unit), nullptr);
            EXPECT_TRUE(unit->IsEnemy());
            EXPECT_EQ(unit->transform().position(), glm::vec3(4, 2, 0));
            // This base has no way point, so the units head for the base itself.
            EXPECT_EQ(unit->MoveTargetPosition(), base.transform().position());
        }
        bw.Run(1.0);
        EXPECT_FALSE(carrierRef);
        glm::vec3 towards = glm::normalize(base.transform().position() - glm::vec3(4, 2, 0));
        for (Unit* unit : released) {
            glm::vec3 moved = unit->transform().position() - glm::vec3(4, 2, 0);
            // One second at speed 1.5, with a small allowance for the length of the frames.
            EXPECT_NEAR(glm::length(moved), 1.5f, 0.05f);
            // A dot product above 0.9999 means less than one degree off the straight line to the
            // base.
            EXPECT_GT(glm::dot(glm::normalize(moved), towards), 0.9999f);
        }
        Unit::OnAnyUnitDead(bw.world).Remove(&counter, &Counter::Dead);
    }
}

// A Greek level of one wave holding one horse, played through the wave
// driver, the enemy spawner and the player's base of a game scene.
TEST(TrojanHorse, TheBattleIsNotWonBeforeTheUnitsItLetOutHaveFallen) {
    flow_testing::FlowWorld fw;
    std::vector<Talgrove::Level> levels(1);
    levels[0].waves.push_back({Talgrove::Boosters::None, {{Epoch::Greek, UnitType::Boss, 1}}});
    fw.levels = std::make_shared<const Talgrove::WavesSO>(std::move(levels));

    Talgrove::UnitsContent content;
    auto horse = Talgrove::Units::MakeSpecialUnitTemplate(
        content, Carrier(content, SpecialKind::TrojanHorse, Epoch::Greek));
    auto collection = std::make_shared<Talgrove::Units::UnitsCollection>();
    // The horse fills the place from which the enemy spawner takes its unit, and the other
    // template of the entry stays empty.
    collection->EpochUnits.push_back({Epoch::Greek, {{UnitType::Boss, {}, horse}}});

    // The lambda holds references to the locals above, so it has to run while this test function
    // is active.
    fw.extra = [&](engine::World& w) {
        auto& baseObject = w.CreateObject("playerBase");
        baseObject.transform().setPosition({-10, 0, 0});
        auto& base = baseObject.AddComponent<UnitSpawner>();
        auto& wayPoint = w.CreateObject("wayPoint");
        wayPoint.transform().setPosition({-8, 0, 0});
        w.CreateObject("approach", &wayPoint.transform());
        // Here the base does have a way point, with a child beneath it, unlike the bare base of
        // the previous test.
        base.wayPoint = &wayPoint.transform();
        auto& waves = w.CreateObject("WaveController");
        // The wave comes after 0.5 s, so the run of 0.6 s below is long enough for the horse to
        // appear.
        waves.AddComponent<WaveController>().timeToSpawnNextWave = 0.5f;
        auto& spawner = waves.AddComponent<Talgrove::Spawners::EnemyUnitSpawner>();
        auto& start = w.CreateObject("spawnStart", &waves.transform());
        start.transform().setPosition({10, 0, 0});
        auto& end = w.CreateObject("spawnEnd", &waves.transform());
        end.transform().setPosition({10, 1, 0});
        // Both ends of the spawning line are needed by the spawner, which shares its object with
        // the wave controller.
        spawner.startTrench = &start.transform();
        spawner.endTrench = &end.transform();
        spawner.unitsCollection = collection;
        spawner.playerUnitSpawner = &base;
    };
    fw.Start();
    fw.game().ChangeState(GameState::Game);
    fw.Run(0.6);
    auto* carrier = fw.world.FindObjectOfType<TrojanHorse>();
    ASSERT_NE(carrier, nullptr);
    auto& waves = *fw.world.FindObjectOfType<WaveController>();
    ASSERT_EQ(waves.EnemyCount(), 1);

    carrier->TakeDamage(1000);
    // 1 + 3 - 1 = 3. The released units have to be counted before the horse is taken off: if the
    // count touched 0 in between, the battle would be won with three enemies standing.
    EXPECT_EQ(waves.EnemyCount(), 3);
    EXPECT_EQ(fw.game().State(), GameState::Game);
    auto released = LivingUnitsBut(fw.world, *carrier);
    ASSERT_EQ(released.size(), 3u);
    // Gives the released units a frame of their own before they are struck.
    fw.Step();
    for (std::size_t i = 0; i < released.size(); ++i) {
        SCOPED_TRACE(i);
        // Checked before each blow, so the battle must still be running with three, two and one
        // enemies left. No step is taken inside the loop, so the pointers stay valid.
        EXPECT_EQ(fw.game().State(), GameState::Game);
        released[i]->TakeDamage(1000);
    }
    EXPECT_EQ(waves.EnemyCount(), 0);
    EXPECT_EQ(fw.game().State(), GameState::Victory);
    // The victory has moved the level on from the one just played.
    EXPECT_EQ(fw.levelManager().CurrentLevel(), 1);
}

TEST(SpecialUnits,
     TheShippedEnemyBossIsAHorseInGreekAndATankFromWW1ToModernityAndPlayersKeepTheirs) {
    BattleWorld bw;
    auto content = Talgrove::LoadUnits(TALGROVE_SOURCE_CONTENT);
    auto collection = Talgrove::Units::BuildUnitsCollection(content);
    for (Epoch epoch : Talgrove::AllValues<Epoch>()) {
        SCOPED_TRACE(std::string(Talgrove::ToString(epoch)));
        const bool horse = epoch == Epoch::Greek;
        const bool tank = epoch == Epoch::WW1 || epoch == Epoch::WW2 || epoch == Epoch::Modernity;
        // Both sides ask for the same epoch and type, so any difference between the two units
        // comes from the side flag alone.
        Unit& player =
            bw.world.Instantiate(collection->GetUnit(epoch, UnitType::Boss, false), {0, 50, 0});
        Unit& enemy =
            bw.world.Instantiate(collection->GetUnit(epoch, UnitType::Boss, true), {0, 60, 0});
        EXPECT_EQ(dynamic_cast<TrojanHorse*>(&player), nullptr);
        EXPECT_EQ(dynamic_cast<Talgrove::CorvaleTank*>(&player), nullptr);
        auto* asHorse = dynamic_cast<TrojanHorse*>(&enemy);
        auto* asTank = dynamic_cast<Talgrove::CorvaleTank*>(&enemy);
        EXPECT_EQ(asHorse != nullptr, horse);
        EXPECT_EQ(asTank != nullptr, tank);
        // Points into the enemy's own component, so it may be used only until that unit is
        // destroyed. It stays null in the epochs with an ordinary boss, which skips the checks on
        // released units.
        const engine::Template<Unit>* released = asHorse  ? &asHorse->unit
                                                 : asTank ? &asTank->unit
                                                          : nullptr;
        if (released) {
            const auto& special = *content.FindSpecial(epoch, UnitType::Boss);
            EXPECT_EQ(asHorse ? asHorse->count : asTank->count, special.count);
            EXPECT_GT(special.count, 0);
            Unit& out = bw.world.Instantiate(*released, {0, 70, 0});
            EXPECT_TRUE(out.IsEnemy());
            // The released unit has to match the ordinary unit of the same epoch, not the boss's
            // stats.
            EXPECT_EQ(out.healthPoints, content.Find(epoch, special.releasedType)->healthPoints);
            bw.world.Destroy(out.gameObject());
        }
        if (asTank) {
            // An assertion and not an expectation, because the loop below means little with the
            // wrong number of cannons.
            ASSERT_EQ(asTank->cannons.size(), 8u);
            for (const auto& cannon : asTank->cannons) {
                auto* part = cannon->GetComponent<Talgrove::Cannon>();
                ASSERT_NE(part, nullptr);
                // A shooting point outside its cannon would not turn with it.
                EXPECT_TRUE(part->GetShootPosition().IsChildOf(*cannon));
            }
            EXPECT_TRUE(asTank->cannonsMain && asTank->tank);
            EXPECT_TRUE(asTank->attackProjectile);
        }
        bw.world.Destroy(player.gameObject());
        bw.world.Destroy(enemy.gameObject());
    }
    // One frame after all the destroying, so that the removal of every boss and released unit is
    // carried out too.
    bw.Step();
}

// The message of reading units.json changed so, or "" when it reads.
std::string UnitsFailure(const std::function<void(nlohmann::json&)>& change) {
    const std::filesystem::path file =
        std::filesystem::path(TALGROVE_SOURCE_CONTENT) / "units.json";
    std::ifstream in(file);
    // The file is parsed afresh on every call, so a change made for one case cannot reach the
    // next.
    nlohmann::json document = nlohmann::json::parse(in);
    change(document);
    try {
        // Only content errors become a message. Anything else, such as a file that is not valid
        // JSON, escapes and fails the test.
        Talgrove::ReadUnits(file, document);
    } catch (const Talgrove::ContentError& error) {
        return error.what();
    }
    return "";
}

TEST(SpecialUnitsContent, AnEntryChangesOnlyTheStatsItNamesAndFaultsNameTheEntry) {
    auto content = Talgrove::LoadUnits(TALGROVE_SOURCE_CONTENT);
    const auto* tank = content.FindSpecial(Epoch::WW1, UnitType::Boss);
    ASSERT_NE(tank, nullptr);
    // The ordinary boss of the same epoch is the base that the special entry starts from: hit
    // points and damage are carried over, while the projectile is set by the entry, as the boss
    // has none.
    const UnitStats& boss = *content.Find(Epoch::WW1, UnitType::Boss);
    EXPECT_EQ(tank->kind, SpecialKind::CorvaleTank);
    EXPECT_EQ(tank->stats.healthPoints, boss.healthPoints);
    EXPECT_EQ(tank->stats.attackDamage, boss.attackDamage);
    EXPECT_EQ(tank->stats.projectile, "tank_shell");
    EXPECT_TRUE(boss.projectile.empty());
    // An epoch without a special entry gives null, so callers have to check before they use the
    // result.
    EXPECT_EQ(content.FindSpecial(Epoch::Cave, UnitType::Boss), nullptr);

    using nlohmann::json;
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        std::string expected;
    };
    // Each case damages one spot in the shipped document, and the expected text starts with the
    // path to that spot. A write through [] creates a missing key silently, so a case whose path
    // no longer fits the file would add an entry instead of changing one.
    const Case cases[] = {
        {"an unknown kind", [](json& d) { d["epochs"][1]["special"]["Boss"]["kind"] = "Dragon"; },
         "epochs[1].special.Boss.kind: \"Dragon\" is not a known name"},
        {"an unknown type", [](json& d) { d["epochs"][1]["special"]["Unit9"] = json::object(); },
         "epochs[1].special.Unit9: \"Unit9\" is not a unit type"},
        {"nobody inside", [](json& d) { d["epochs"][1]["special"]["Boss"].erase("releases"); },
         "epochs[1].special.Boss.releases: missing"},
        {"a negative count",
         [](json& d) { d["epochs"][1]["special"]["Boss"]["releases"]["count"] = -1; },
         "epochs[1].special.Boss.releases.count: cannot be negative"},
        {"a changed stat out of range",
         [](json& d) { d["epochs"][1]["special"]["Boss"]["healthPoints"] = 0; },
         "epochs[1].special.Boss.healthPoints: must be greater than 0"},
        {"a tank without cannons",
         [](json& d) { d["epochs"][4]["special"]["Boss"].erase("cannons"); },
         "epochs[4].special.Boss.cannons: missing"},
        {"a tank without cannons in its ring",
         [](json& d) { d["epochs"][4]["special"]["Boss"]["cannons"]["count"] = 0; },
         "epochs[4].special.Boss.cannons.count: must be at least 1"},
        {"a tank that does not shoot",
         [](json& d) { d["epochs"][4]["special"]["Boss"].erase("projectile"); },
         "epochs[4].special.Boss.projectile: missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message = UnitsFailure(c.change);
        // A search for a part of the message, so the text around it, such as a file name, may
        // change freely.
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
    // The untouched document must read without error; otherwise the messages above might not come
    // from the changes.
    EXPECT_EQ(UnitsFailure([](json&) {}), "");
}

}  // namespace
