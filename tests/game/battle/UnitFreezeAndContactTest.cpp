/*
 * Drives a simulated battle frame by frame and checks two things that change a unit's walk: a
 * freeze raised through the world's booster event, and contact with objects recognised by tag. A
 * test fills a fresh BattleWorld with units, dummies and triggers, hooks listeners to the events
 * of that world, and advances by Step in frames or Run in seconds. Positions, timers and listener
 * logs are then compared with values taken earlier. Sixty frames make one second, so frame counts
 * convert directly into freeze times. Units that may vanish during a run are held by Ref, which
 * turns false once the object is gone.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BattleWorld.h"
#include "engine/Debug.h"
#include "game/battle/IceOverlay.h"

namespace {

using namespace battle_testing;

// Borrowed pointers: the world that made the units owns them, so they are good only while that
// world and the units exist.
struct Walkers {
    Unit* enemy;
    Unit* player;
};

// An enemy walking left and a player unit walking right, far apart.
Walkers MakeWalkers(BattleWorld& bw) {
    // The two tracks lie 20 apart in y while the range is 0.5, so neither unit comes within reach
    // of the other and stops to fight.
    auto& enemy = bw.MakeUnit({.enemy = true, .at = {0, 0, 0}, .range = 0.5f});
    enemy.SetMoveTarget({-50, 0, 0});
    auto& player = bw.MakeUnit({.at = {0, 20, 0}, .range = 0.5f});
    player.SetMoveTarget({50, 20, 0});
    return {&enemy, &player};
}

// Dereferences the lookup directly, so it may be used only on units that carry an ice overlay
// among their children.
bool IceShown(const Unit& unit) {
    return unit.GetComponentInChildren<Talgrove::Units::IceOverlay>()->Shown();
}

TEST(UnitFreeze, OnlyEnemiesFreezeAndTheirAttackTimerKeepsRunning) {
    BattleWorld bw;
    auto [enemy, player] = MakeWalkers(bw);
    bw.Step(2);
    FrozeBooster::OnFrozeBoosterActivated(bw.world).Invoke(1.0f);
    // No frame runs between the event and these readings, so they are the exact state at the
    // moment of freezing.
    float enemyX = enemy->transform().position().x;
    float playerX = player->transform().position().x;
    float timer = enemy->AttackTimer();
    bw.Step(30);
    // Exact equality is meant here: a frozen unit must not drift even by a rounding error.
    EXPECT_EQ(enemy->transform().position().x, enemyX);
    EXPECT_GT(player->transform().position().x, playerX);
    EXPECT_TRUE(enemy->IsFrozen());
    EXPECT_FALSE(player->IsFrozen());
    EXPECT_TRUE(enemy->iceAnimator->GetBool("isFrozen"));
    EXPECT_FALSE(enemy->GetComponent<engine::Animator>()->GetBool("IsMoving"));
    EXPECT_TRUE(IceShown(*enemy));
    EXPECT_FALSE(IceShown(*player));
    // Thirty frames are half a second, and the timer loses just that much while the unit is held.
    // The tolerance absorbs the rounding of thirty small subtractions.
    EXPECT_NEAR(enemy->AttackTimer(), timer - 0.5f, 1e-4f);

    // 30 + 33 frames make 1.05 s, a little beyond the one second freeze.
    bw.Step(33);  // past the second
    EXPECT_FALSE(enemy->IsFrozen());
    EXPECT_LT(enemy->transform().position().x, enemyX);
    EXPECT_FALSE(IceShown(*enemy));
}

TEST(UnitFreeze, ASecondFreezeRestartsTheCountInsteadOfAddingToIt) {
    BattleWorld bw;
    auto [enemy, player] = MakeWalkers(bw);
    (void)player;
    bw.Step();
    FrozeBooster::OnFrozeBoosterActivated(bw.world).Invoke(1.0f);
    bw.Run(0.5);
    FrozeBooster::OnFrozeBoosterActivated(bw.world).Invoke(1.0f);
    // Half a second into the first freeze the enemy is already standing still, so this is the
    // place it must keep until the second freeze ends.
    float held = enemy->transform().position().x;
    bw.Run(0.9);  // 1.4 s after the first freeze
    EXPECT_TRUE(enemy->IsFrozen());
    EXPECT_EQ(enemy->transform().position().x, held);
    bw.Run(0.2);  // 1.6 s: thawed, where an added freeze would last to 2 s
    EXPECT_FALSE(enemy->IsFrozen());
    EXPECT_LT(enemy->transform().position().x, held);
}

TEST(UnitFreeze, AThawedUnitAttacksInItsFirstFreeFrame) {
    BattleWorld bw;
    // A rate of 1 means one attack a second, which sets the times below: a swing at the start, the
    // next one due about a second later.
    auto& enemy = bw.MakeUnit({.enemy = true, .at = {0.5f, 0.5f, 0}, .rate = 1});
    auto& target = bw.MakeDummy({0, 0, 0}, /*enemy=*/false);
    bw.Step();  // first swing
    bw.Run(0.5);
    ASSERT_EQ(target.hits.size(), 1u);
    // Holds the enemy from about 0.5 s to 2.5 s, right across the moment when its second swing
    // falls due.
    FrozeBooster::OnFrozeBoosterActivated(bw.world).Invoke(2.0f);
    bw.Run(1.9);
    EXPECT_EQ(target.hits.size(), 1u);
    // At about 2.4 s the timer has run past zero with no swing to reset it. This overdue timer is
    // what lets the unit strike as soon as it thaws.
    EXPECT_LT(enemy.AttackTimer(), 0.f);
    // Ends at about 2.75 s, a quarter second after the thaw. If the wait for the next attack began
    // anew at the thaw, the hit would come too late to be counted.
    bw.Run(0.35);
    EXPECT_EQ(target.hits.size(), 2u);
}

TEST(UnitContact, TheFirstMovePointTouchedCountsAsArrivalOnce) {
    BattleWorld bw;
    auto& unit = bw.MakeUnit({.range = 0.5f});
    auto& waypoint = bw.MakeTrigger({6, 0.5f, 0}, "MovePoint");
    bw.MakeTrigger({3, 0.5f, 0}, "MovePoint");  // another waypoint on the way
    std::vector<float> arrivals;
    unit.MoveToPoint(waypoint.transform(),
                     [&] { arrivals.push_back(unit.transform().position().x); });
    bw.Run(5.0);
    // The unit goes on to its own waypoint after touching the nearer one, yet the callback has run
    // a single time, so the first touch uses it up.
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_NEAR(arrivals[0], 3 - 0.65f, 0.05f);           // touching the first one
    EXPECT_NEAR(unit.transform().position().x, 6, 0.1f);  // still heading for its goal
}

TEST(UnitContact, AnEnemyReachingThePlayersBaseLosesTheBattleOnceWithoutADeath) {
    BattleWorld bw;
    auto& game = bw.MakeGameManager(GameState::Game);
    auto& base = bw.MakeDummy({0, 0.5f, 0}, /*enemy=*/false, 0.5f, "PlayerSpawn");
    std::vector<engine::Ref<Unit>> enemies;
    // The half unit between them makes the two reach the base at different moments, so the second
    // arrival meets a battle that may already be lost.
    for (float x : {4.f, 4.5f}) {
        auto& enemy = bw.MakeUnit({.enemy = true, .at = {x, 0, 0}, .range = 0.05f});
        enemy.MoveToPlayerSpawn(base);
        enemies.emplace_back(enemy);
    }
    auto& bystander =
        bw.MakeUnit({.at = {0.2f, 0, 0}, .range = 0.05f});  // a player unit at the base
    std::vector<GameState> states;
    // Added after the manager is already in Game, so the list holds only the changes that follow.
    GameManager::OnAfterStateChanged(bw.world).Add(
        engine::HandlerKey::Tagged(&states, 1), [&](GameState state) { states.push_back(state); });
    int deaths = 0;
    Unit::OnAnyUnitDead(bw.world).Add(engine::HandlerKey::Tagged(&deaths, 1),
                                      [&](Unit*) { ++deaths; });
    bw.Run(4.0);
    EXPECT_EQ(game.State(), GameState::Defeat);
    EXPECT_EQ(states, std::vector<GameState>{GameState::Defeat});
    EXPECT_FALSE(enemies[0]);
    EXPECT_FALSE(enemies[1]);
    // Enemies that reach the base are removed without the death event, so whatever listens to that
    // event does not see them as kills.
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(bystander.isActiveAndEnabled());
}

TEST(UnitContact, AMeteorKillsTheEnemiesItTouchesAndSparesPlayerUnits) {
    BattleWorld bw;
    engine::Ref<Unit> enemy(bw.MakeUnit({.enemy = true, .at = {0, 0, 0}, .range = 0.05f}));
    engine::Ref<Unit> player(bw.MakeUnit({.at = {0.5f, 0, 0}, .range = 0.05f}));
    std::vector<Unit*> dead;
    Unit::OnAnyUnitDead(bw.world).Add(engine::HandlerKey::Tagged(&dead, 1),
                                      [&](Unit* who) { dead.push_back(who); });
    // Lets both units live through a frame before the meteor appears on top of them.
    bw.Step();
    // Placed midway between the units at x 0 and 0.5, so distance favours neither and only their
    // side can decide who dies.
    bw.MakeTrigger({0.25f, 0.5f, 0}, "Meteor", 1.0f);
    bw.Step(2);
    // The enemy is gone by now, but its address still serves for a comparison because nothing
    // reads through it.
    EXPECT_EQ(dead, std::vector<Unit*>{enemy.rawPointer()});
    EXPECT_FALSE(enemy);
    EXPECT_TRUE(player);
}

TEST(UnitContact, AUnitNobodySentAnywhereStaysPut) {
    BattleWorld bw;
    auto& unit = bw.MakeUnit({.at = {2, 3, 0}});
    bw.Run(1.0);
    EXPECT_EQ(unit.transform().position(), glm::vec3(2, 3, 0));
    // Without an order the move target equals the unit's own position, so there is no distance to
    // walk.
    EXPECT_EQ(unit.MoveTargetPosition(), glm::vec3(2, 3, 0));
}

// Writes down every contact its object begins, by the other object's tag.
class ContactLog : public engine::Component {
public:
    // The log is borrowed and shared by several objects, so it has to outlive the contacts they
    // report.
    explicit ContactLog(std::vector<std::string>* log) : log_(log) {}

protected:
    void OnTriggerEnter2D(engine::Collider2D& other) override {
        // The listener's own tag comes first: an enemy touching the way point writes
        // "enemy>MovePoint".
        log_->push_back(gameObject().tag() + ">" + other.tag());
    }

private:
    std::vector<std::string>* log_;
};

// Two units of each side and the base all overlap one way point: the only
// contacts are with the way point and the enemies' with the base.
TEST(UnitContact, UnitsMeetOnlyTheTriggersAndTheEnemiesTheBase) {
    BattleWorld bw;
    std::vector<std::string> log;
    // Tags are set before the first frame, since the contacts are logged by tag as soon as they
    // begin.
    auto listen = [&](engine::Component& component, const std::string& tag) {
        component.gameObject().setTag(tag);
        component.gameObject().AddComponent<ContactLog>(&log);
    };
    for (float x : {0.f, 0.1f}) {
        listen(bw.MakeUnit({.at = {x, 0, 0}, .range = 0.05f}), "player");
        // Players stand at x 0 and 0.1, enemies at 0.2 and 0.3, so units of both sides crowd
        // together and a contact between them would show up in the log.
        listen(bw.MakeUnit({.enemy = true, .at = {x + 0.2f, 0, 0}, .range = 0.05f}), "enemy");
    }
    listen(bw.MakeDummy({0.1f, 0.5f, 0}, /*enemy=*/false, 0.5f), "PlayerSpawn");
    // The way point gets no log of its own, so its contacts appear only from the other side.
    bw.MakeTrigger({0.1f, 0.5f, 0}, "MovePoint", 0.5f);
    bw.Step(2);
    // The order of contacts within a frame is not under test. Sorting is by character code, which
    // puts capitals before small letters, and the expected list has to follow that order.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{
                       "PlayerSpawn>MovePoint", "PlayerSpawn>enemy", "PlayerSpawn>enemy",
                       "enemy>MovePoint", "enemy>MovePoint", "enemy>PlayerSpawn",
                       "enemy>PlayerSpawn", "player>MovePoint", "player>MovePoint"}));
}

}  // namespace
