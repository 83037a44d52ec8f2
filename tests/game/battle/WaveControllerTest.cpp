/*
 * Tests how enemy waves arrive, are counted and end a battle. The fixture's Build wires a wave
 * driver, an enemy spawner and a player base into a DriverWorld; a test then switches the state to
 * Game, steps through time and kills enemies by hand. Time brings the first wave and the enemies
 * within a wave, while a death brings the next wave or the victory, inside the very call that
 * causes it. Step sizes are picked so that a delay is a round number of frames. The last test uses
 * the spawner without waves and checks where enemies appear and head.
 */
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DriverWorld.h"
#include "game/presentation/LevelVisual.h"

namespace {

using namespace driver_testing;

// The enemy side of a battle: the wave driver and its spawner on one object
// with a spawn line at x = 10, the player's base far to the left, and a level
// panel. Enemies stand still, so only the test kills them.
class WaveControllerTest : public ::testing::Test {
protected:
    // Call once per test, before the pointers below are used. Components are given their fields
    // first and the closing frame comes last, because their start needs the finished wiring.
    void Build(std::shared_ptr<const Talgrove::WavesSO> levels, float firstWaveDelay = 5,
               UnitStats enemy = DriverWorld::Still()) {
        w.AddManagers(std::move(levels));
        auto units = w.Collection(DriverWorld::Still(), enemy);
        auto& base = w.AddBase({-20, 0, 0}, {-18, 0, 0}, {{-18, 1, 0}}, {-19, 0, 0}, units);
        playerBase = &base;
        auto& panelObject = w.world.CreateObject("levelPanel");
        panel = &panelObject.AddComponent<Talgrove::Core::LevelVisual>();
        panel->enemyCountTextMesh = &w.world.CreateObject("enemyCount", &panelObject.transform())
                                         .AddComponent<engine::Text>();
        w.world.Release(panelObject);

        auto& object = w.world.CreateObject("WaveController");
        waves = &object.AddComponent<WaveController>();
        waves->levelVisual = panel;
        // Counted from the start of the battle, not from the creation of the object.
        waves->timeToSpawnNextWave = firstWaveDelay;
        auto& spawner = object.AddComponent<EnemyUnitSpawner>();
        spawner.startTrench = &w.world.CreateObject("spawnStart", &object.transform()).transform();
        spawner.startTrench->setPosition({10, -1, 0});
        spawner.endTrench = &w.world.CreateObject("spawnEnd", &object.transform()).transform();
        spawner.endTrench->setPosition({10, 1, 0});
        // Spreads three places over the line with both ends included: y -1, 0 and 1.
        spawner.spawnPositions = 3;
        spawner.unitsCollection = units;
        spawner.playerUnitSpawner = &base;
        w.world.Release(object);
        w.Step();  // every Start; the game manager enters GameField
    }

    std::vector<Unit*> Enemies() const { return w.Units(true); }
    // More damage than the health of the enemies made here. It goes through the ordinary damage
    // path, so the death is counted as in a real fight.
    void Kill(Unit& unit) { unit.TakeDamage(1e6f); }

    // Frames of the given step until that many enemies stand; -1 if it never happens.
    int FramesUntilEnemies(std::size_t count, float step) {
        // A frame is run before the first look, so the answer is at least 1 even if enough enemies
        // already stand.
        for (int frames = 1; frames <= 200; ++frames) {
            w.Step(1, step);
            if (Enemies().size() >= count) return frames;
        }
        return -1;
    }

    DriverWorld w;
    // These three point into the world above and stay null until Build has run.
    WaveController* waves = nullptr;
    Talgrove::Core::LevelVisual* panel = nullptr;
    UnitSpawner* playerBase = nullptr;
};

TEST_F(WaveControllerTest,
       FirstWaveAfterTheDelayThenEnemiesSixTenthsApartThenNextWaveOnTheLastDeath) {
    Build(Level({3, 2}));
    // Outside a battle the timer does not run.
    w.Step(40, 0.25f);
    // Ten seconds have passed, twice the delay, with no enemy: waiting before the battle must not
    // shorten the wait in it.
    EXPECT_TRUE(Enemies().empty());

    w.game->ChangeState(GameState::Game);
    // The panel shows the whole level, 3 + 2, before a single enemy has appeared.
    EXPECT_EQ(panel->enemyCountTextMesh->text, "Enemy left 5");
    // 19 x 0.25 = 4.75 s, one frame short of the delay.
    w.Step(19, 0.25f);
    EXPECT_TRUE(Enemies().empty());
    w.Step(1, 0.25f);  // 5 s into the battle
    ASSERT_EQ(Enemies().size(), 1u);
    EXPECT_EQ(waves->WaveCount(), 1);
    // Counts the enemies of the wave still to be killed, including those yet to arrive: one
    // stands, but 3 are left.
    EXPECT_EQ(waves->EnemyCount(), 3);

    // Six frames of 0.1 s are the 0.6 s between two enemies of a wave.
    EXPECT_EQ(FramesUntilEnemies(2, 0.1f), 6);
    EXPECT_EQ(FramesUntilEnemies(3, 0.1f), 6);
    w.Step(30, 0.1f);  // the wave is complete and nothing more comes on its own
    auto first = Enemies();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(waves->WaveCount(), 1);

    Kill(*first[0]);
    Kill(*first[1]);
    EXPECT_EQ(waves->WaveCount(), 1);
    EXPECT_EQ(waves->EnemyCount(), 1);
    Kill(*first[2]);
    // In the same frame: the second wave and its first enemy.
    EXPECT_EQ(waves->WaveCount(), 2);
    EXPECT_EQ(waves->EnemyCount(), 2);
    EXPECT_EQ(Enemies().size(), 1u);
    // The first enemy of the new wave came with the kill, so the same gap runs from there to the
    // second.
    EXPECT_EQ(FramesUntilEnemies(2, 0.1f), 6);
    EXPECT_EQ(w.game->State(), GameState::Game);
}

// The two scales set on a level, and the health and coins its enemy must then show.
struct ScaleCase {
    float health, coins;
    float hpSeen;
    std::uint32_t coinsSeen;
};
// Lets a failing case be reported by its two scales in place of raw bytes.
std::ostream& operator<<(std::ostream& out, const ScaleCase& c) {
    return out << "scales " << c.health << " and " << c.coins;
}
// The fixture is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class WaveScaleTest : public WaveControllerTest, public testing::WithParamInterface<ScaleCase> {};

TEST_P(WaveScaleTest, ALevelsScalesMultiplyItsEnemiesHealthAndKillCoins) {
    const ScaleCase& c = GetParam();
    // A copy is taken because the finished set of levels is read-only, and the scales must be in
    // place before the battle is built.
    Talgrove::Level level = Level({1})->levels()[0];
    level.enemyHealthScale = c.health;
    level.killCoinsScale = c.coins;
    Build(std::make_shared<const Talgrove::WavesSO>(std::vector<Talgrove::Level>{level}), 0.5f,
          DriverWorld::Still(100, 7));
    w.game->ChangeState(GameState::Game);
    // Two frames of 0.25 s make up the delay of 0.5 s.
    w.Step(2, 0.25f);
    ASSERT_EQ(Enemies().size(), 1u);
    EXPECT_FLOAT_EQ(Enemies()[0]->healthPoints, c.hpSeen);
    EXPECT_EQ(Enemies()[0]->GetCoins(), c.coinsSeen);
}
// From 100 health and 7 coins. 7 x 1.5 = 10.5 is paid as 11 and 7 x 0.1 = 0.7 as 1; cutting off
// the fraction would give 10 and 0.
INSTANTIATE_TEST_SUITE_P(Levels, WaveScaleTest,
                         testing::Values(ScaleCase{1, 1, 100, 7}, ScaleCase{2, 1.5f, 200, 11},
                                         ScaleCase{0.5f, 0.1f, 50, 1}));

TEST_F(WaveControllerTest, VictoryComesInTheFrameOfTheLastDeathAfterTheLevelCountersAdvance) {
    Build(Level({1, 2}), 0.5f);
    std::vector<std::string> seen;
    GameManager::OnAfterStateChanged(w.world).Add(
        engine::HandlerKey::Tagged(this, 1), [&](GameState state) {
            // Captures the current level and the saved one while the victory is being announced.
            // "1/1" proves that both had already moved on for whoever listens to it.
            if (state == GameState::Victory)
                seen.push_back(std::to_string(LevelManager::Instance(w.world)->CurrentLevel()) +
                               "/" + w.prefs.GetString("Total_Level", "<absent>"));
        });
    w.game->ChangeState(GameState::Game);
    w.Step(2, 0.25f);
    ASSERT_EQ(Enemies().size(), 1u);
    Kill(*Enemies()[0]);
    // 2.5 s, ample for the second enemy, which follows the first by 0.6 s.
    w.Step(10, 0.25f);
    auto last = Enemies();
    ASSERT_EQ(last.size(), 2u);
    Kill(*last[0]);
    EXPECT_EQ(w.game->State(), GameState::Game);
    Kill(*last[1]);
    // Checked straight after the kill with no frame between, so the victory is part of the death
    // itself.
    EXPECT_EQ(w.game->State(), GameState::Victory);
    EXPECT_EQ(seen, (std::vector<std::string>{"1/1"}));
}

TEST_F(WaveControllerTest, EnemiesKilledWhileTheirWaveArrivesDoNotReleaseTheNextWave) {
    Build(Level({3, 1}), 0.5f);
    w.game->ChangeState(GameState::Game);
    w.Step(2, 0.25f);
    ASSERT_EQ(Enemies().size(), 1u);
    Kill(*Enemies()[0]);
    // No enemy stands now, but two are still to come. A rule that looked only at living enemies
    // would take the wave for finished.
    EXPECT_EQ(waves->EnemyCount(), 2);
    w.Step(8, 0.25f);  // the other two arrive
    auto rest = Enemies();
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(waves->WaveCount(), 1);
    Kill(*rest[0]);
    EXPECT_EQ(waves->WaveCount(), 1);
    Kill(*rest[1]);
    // The wave is over when all three of its enemies are dead, whether they died early or late.
    EXPECT_EQ(waves->WaveCount(), 2);
    EXPECT_EQ(Enemies().size(), 1u);
}

TEST_F(WaveControllerTest, PlayerDeathsNeverCount) {
    Build(Level({1, 1}), 0.5f);
    w.game->ChangeState(GameState::Game);
    w.Step(2, 0.25f);
    ASSERT_EQ(waves->EnemyCount(), 1);
    Unit& ours = w.MakeUnit({.enemy = false, .at = {0, 8, 0}, .speed = 0});
    w.Step();
    ours.TakeDamage(1e6f);
    EXPECT_TRUE(ours.IsDead());
    // The enemy count was 1, so a single miscounted death would have started the second wave at
    // once.
    EXPECT_EQ(waves->EnemyCount(), 1);
    EXPECT_EQ(waves->WaveCount(), 1);
    EXPECT_EQ(Enemies().size(), 1u);
}

TEST_F(WaveControllerTest, EveryWaveStartAnnouncesItselfAndItsBoosterNoneIncluded) {
    Build(Level({1, 1}, {Boosters::None, Boosters::Meteor}), 0.5f);
    std::vector<Boosters> boosters;
    int starts = 0;
    // The two listeners use different key numbers, 1 and 2, under the same tag to stay separate
    // subscriptions.
    WaveController::OnWaveHaveBooster(w.world).Add(
        engine::HandlerKey::Tagged(this, 1),
        [&](Boosters booster) { boosters.push_back(booster); });
    WaveController::OnWaveSpawned(w.world).Add(engine::HandlerKey::Tagged(this, 2),
                                               [&] { ++starts; });
    w.game->ChangeState(GameState::Game);
    w.Step(2, 0.25f);
    // A wave without a booster still sends None, so a listener can tell that a wave began with
    // nothing to offer.
    EXPECT_EQ(boosters, (std::vector<Boosters>{Boosters::None}));
    Kill(*Enemies()[0]);
    EXPECT_EQ(boosters, (std::vector<Boosters>{Boosters::None, Boosters::Meteor}));
    EXPECT_EQ(starts, 2);
}

// Once the base has fallen, a shot still in flight may kill the last enemy of
// a wave, or a wave may still be arriving: nothing more spawns and the lost
// battle stays lost.
struct AfterDefeatCase {
    // Serves as the test's name as well, where the test library accepts only letters, digits and
    // underscores, and no duplicates.
    const char* name;
    std::vector<int> waves;
    float secondsBeforeDefeat;  // after the first enemy appeared
    // Found by the test library through the argument's type, so failures print the name and not
    // the members.
    friend void PrintTo(const AfterDefeatCase& c, std::ostream* out) { *out << c.name; }
};

class WaveControllerAfterDefeatTest : public WaveControllerTest,
                                      public ::testing::WithParamInterface<AfterDefeatCase> {};

TEST_P(WaveControllerAfterDefeatTest, NoWaveStartsAndNoEnemyArrives) {
    Build(Level(GetParam().waves), 0.25f);
    w.game->ChangeState(GameState::Game);
    // 5 x 0.05 = 0.25 s, just the delay, so the first enemy is there when the count of seconds
    // before the defeat begins.
    w.Step(5, 0.05f);
    // 0.1 s is two frames, well under the 0.6 s between enemies, so in the third case two of the
    // three have not arrived when the base falls.
    w.Step(static_cast<int>(GetParam().secondsBeforeDefeat / 0.05f), 0.05f);
    ASSERT_GE(Enemies().size(), 1u);
    playerBase->TakeDamage(1e9f);
    ASSERT_EQ(w.game->State(), GameState::Defeat);
    w.Step();  // the base is gone
    // Enemies() returns a list of its own, so killing units does not disturb the loop. In the
    // first two cases this ends the wave, which in a running battle would start the next one or
    // win.
    for (Unit* enemy : Enemies()) Kill(*enemy);
    // Ten seconds, long enough for late enemies or another wave to show themselves.
    w.Step(100, 0.1f);
    EXPECT_EQ(w.game->State(), GameState::Defeat);
    EXPECT_EQ(waves->WaveCount(), 1);
    EXPECT_TRUE(Enemies().empty());
    // The saved level has not moved on, although the last enemy of the level may have died.
    EXPECT_EQ(w.prefs.GetString("Total_Level", "<absent>"), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaveControllerAfterDefeatTest,
    ::testing::Values(AfterDefeatCase{"LastOfAWaveWithAnotherToCome", {1, 2}, 0.5f},
                      AfterDefeatCase{"LastOfTheLastWave", {1}, 0.5f},
                      AfterDefeatCase{"WaveStillArriving", {3, 1}, 0.1f}),
    [](const auto& info) { return std::string(info.param.name); });

// The spawner alone: five points on a line from x 0 to 8, enemies on them
// only, each sent to the approach point of the base nearest along x.
TEST(EnemyUnitSpawnerTest, FivePointsFromZeroToEightAndEveryEnemyHeadsForTheNearestApproach) {
    DriverWorld w;
    w.AddManagers();
    auto units = w.Collection(DriverWorld::Still(), DriverWorld::Still());
    // Approach points at x 1 and 7; x 4 is as near to both, and the first listed wins.
    auto& base = w.AddBase({-20, 0, 0}, {-18, 0, 0}, {{1, 20, 0}, {7, 20, 0}}, {-19, 0, 0}, units);
    auto& object = w.world.CreateObject("enemies");
    auto& spawner = object.AddComponent<EnemyUnitSpawner>();
    spawner.startTrench = &w.world.CreateObject("spawnStart", &object.transform()).transform();
    spawner.endTrench = &w.world.CreateObject("spawnEnd", &object.transform()).transform();
    spawner.endTrench->setPosition({8, 0, 0});
    // Both ends count, so five points leave four gaps of 8 / 4 = 2. The start of the line keeps
    // its default place at x 0.
    spawner.spawnPositions = 5;
    spawner.unitsCollection = units;
    spawner.playerUnitSpawner = &base;
    w.world.Release(object);
    w.Step();

    std::vector<float> xs;
    // The places were worked out during the frame above, so they can be read only after it.
    for (const auto& point : spawner.positions) {
        xs.push_back(point.x);
        EXPECT_EQ(point.y, 0.f);
    }
    EXPECT_EQ(xs, (std::vector<float>{0, 2, 4, 6, 8}));

    std::set<float> used;
    // Two hundred spawns make it all but certain that each point turns up: with an even draw, a
    // given point is missed with a chance of 0.8 to the power of 200.
    for (int i = 0; i < 200; ++i) {
        Unit& enemy = spawner.SpawnEnemy(Epoch::Cave, UnitType::Unit1);
        ASSERT_TRUE(enemy.IsEnemy());
        float x = enemy.transform().position().x;
        used.insert(x);
        // An enemy at x 6 is 1 from the point at 7 and 5 from the one at 1, so it goes to 7. The
        // test for 4 uses <= because of the tie.
        EXPECT_EQ(enemy.MoveTargetPosition().x, x <= 4 ? 1.f : 7.f) << "enemy at x " << x;
    }
    // A set drops repeats, so equality shows both that no point was left out and that no enemy
    // stood between them.
    EXPECT_EQ(used, (std::set<float>{0, 2, 4, 6, 8}));
}

}  // namespace
