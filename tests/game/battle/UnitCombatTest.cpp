/*
 * Plays small fights in a simulated battle at 60 frames a second and checks how units choose a
 * target, get into position, strike and die. A unit takes the nearest opponent in range, or one
 * that shoots it while it has no target; a melee unit then walks up to it and a ranged one stands
 * still. Each swing lands its damage a set time after it starts, with splash around the target,
 * and a death is announced at once while the object goes at the end of the frame. Each test builds
 * its own world, and dummies record the hits they take. Step counts frames and Run counts seconds.
 */
#include <vector>

#include <gtest/gtest.h>

#include "BattleWorld.h"

namespace {

using namespace battle_testing;

TEST(UnitTarget, TheNearestOpposingDamageableInRangeIsChosen) {
    BattleWorld bw;
    auto& unit = bw.MakeUnit({.range = 5});
    bw.MakeTrigger({0.5f, 0, 0}, "MovePoint");  // no Damageable
    bw.MakeDummy({1, 0, 0}, /*enemy=*/false);   // own side
    bw.MakeDummy({3, 0, 0});
    // The two closer objects, at 0.5 and 1, are there to be rejected; among the valid opponents
    // the distance of 2 beats 3.
    auto& near = bw.MakeDummy({-2, 0, 0});
    bw.MakeDummy({9, 0, 0});  // out of range
    bw.Step();
    EXPECT_EQ(unit.CurrentTarget(), &near);
}

TEST(UnitTarget, EqualDistancesGoToTheColliderTheQueryListsFirst) {
    // The query lists colliders oldest first.
    for (float firstX : {-2.f, 2.f}) {
        SCOPED_TRACE(firstX);
        BattleWorld bw;
        auto& unit = bw.MakeUnit({.range = 5, .ranged = true});
        auto& first = bw.MakeDummy({firstX, 0, 0});
        bw.MakeDummy({-firstX, 0, 0});
        bw.Step();
        EXPECT_EQ(unit.CurrentTarget(), &first);
    }
}

TEST(UnitTarget, ATargetThatWalksOutOfRangeIsStillAttacked) {
    BattleWorld bw;
    auto& unit = bw.MakeUnit({.range = 4, .rate = 2, .ranged = true});
    auto& target = bw.MakeDummy({3, 0, 0});
    bw.MakeDummy({-3.5f, 0, 0});  // in range, but farther
    bw.Step();
    ASSERT_EQ(unit.CurrentTarget(), &target);
    // At 12 the target is far outside the range of 4, while the other dummy is still within it. A
    // unit that searched again would switch, so the check below shows that it keeps its first
    // choice.
    target.transform().setPosition({12, 0, 0});
    bw.Run(3.5);
    EXPECT_EQ(unit.CurrentTarget(), &target);
    // Two attacks a second leave room for about seven in 3.5 s; four are enough to show that the
    // attack goes on after the target has moved.
    EXPECT_GE(target.hits.size(), 4u);
    EXPECT_EQ(unit.transform().position(), glm::vec3(0));  // ranged units stand
}

// A shooter that outranges a unit standing in its trench would otherwise pick
// it off for ever, out of its reach: the unit answers the shot.
TEST(UnitTarget, AUnitShotFromBeyondItsReachTakesTheShooterAsItsTarget) {
    BattleWorld bw;
    // The gap of 6 lies between the two ranges, 4 and 7, and with speed 0 neither side can close
    // it. Being hit is then the defender's one way to gain a target.
    auto& defender = bw.MakeUnit({.hp = 1000, .range = 4, .speed = 0, .ranged = true});
    auto& shooter = bw.MakeUnit(
        {.enemy = true, .at = {6, 0, 0}, .hp = 25, .range = 7, .speed = 0, .ranged = true});
    bw.Run(0.5);
    ASSERT_EQ(shooter.CurrentTarget(), &defender);
    EXPECT_EQ(defender.CurrentTarget(), nullptr);  // out of its reach
    bw.Run(1.0);
    EXPECT_LT(defender.healthPoints, 1000.f);
    EXPECT_EQ(defender.CurrentTarget(), &shooter);
    // The reference turns false once the shooter is removed, so its end can be checked without
    // touching the destroyed object.
    engine::Ref<Unit> alive(&shooter);
    bw.Run(4.0);
    EXPECT_FALSE(alive);                                       // killed and removed
    EXPECT_EQ(defender.transform().position(), glm::vec3(0));  // it answers from where it stands
}

TEST(UnitTarget, AUnitShotWhileFightingKeepsItsTarget) {
    BattleWorld bw;
    auto& defender = bw.MakeUnit({.hp = 1000, .range = 4, .speed = 0, .ranged = true});
    auto& near = bw.MakeDummy({-3, 0, 0});
    bw.MakeUnit({.enemy = true, .at = {6, 0, 0}, .range = 7, .speed = 0, .ranged = true});
    bw.Run(3.0);
    // Lost health proves that the shots did land, so keeping the old target is a choice and not a
    // lack of provocation.
    EXPECT_LT(defender.healthPoints, 1000.f);
    EXPECT_EQ(defender.CurrentTarget(), &near);
}

TEST(UnitTarget, ARemovedTargetIsReplacedOrTheUnitWalksBackToItsGoal) {
    BattleWorld bw;
    auto& unit = bw.MakeUnit({.range = 4, .ranged = true});
    unit.SetMoveTarget({-3, 0, 0});
    auto& target = bw.MakeDummy({1, 0, 0});
    bw.Step();
    ASSERT_EQ(unit.CurrentTarget(), &target);
    glm::vec3 held = unit.transform().position();

    // Destruction waits for the end of the frame. During that frame the unit still has its target
    // and stands; in the next it has none and walks towards its goal at -3.
    bw.world.Destroy(target.gameObject());
    bw.Step();  // removed at the end of this frame
    EXPECT_EQ(unit.transform().position(), held);
    bw.Step();
    EXPECT_EQ(unit.CurrentTarget(), nullptr);
    EXPECT_LT(unit.transform().position().x, held.x);
}

TEST(UnitMelee, AMeleeUnitClosesInTo08OfThePointAboveItsTarget) {
    BattleWorld bw;
    auto& unit = bw.MakeUnit({.range = 5, .speed = 2});
    auto& target = bw.MakeDummy({3, 0, 0});
    // Ten frames at speed 2 cover about 0.33 of the roughly 2.36 units it must walk, so no hit can
    // have landed yet.
    bw.Step(10);
    EXPECT_TRUE(target.hits.empty());               // still walking
    EXPECT_GT(unit.transform().position().y, 0.f);  // towards the raised point
    bw.Run(3.0);
    float left = glm::distance(unit.transform().position(), glm::vec3(3, 1, 0));
    float step = 2.f / 60.f;
    EXPECT_LE(left, 0.8f);
    // The unit stops in the first frame that brings it within 0.8, so it can overshoot by at most
    // one step of 2 / 60, about 0.033. The small extra term allows for rounding.
    EXPECT_GT(left, 0.8f - step - 1e-4f);
    EXPECT_FALSE(target.hits.empty());
    EXPECT_FALSE(unit.GetComponent<engine::Animator>()->GetBool("IsMoving"));
}

// Three targets taken one after another as each is removed: the brawler
// always closes in on the one it has now, also when that one steps aside.
TEST(UnitMelee, AMeleeUnitFollowsEachNewTargetAfterTheLastIsGone) {
    BattleWorld bw;
    auto& unit = bw.MakeUnit({.range = 20, .speed = 4});
    for (glm::vec3 at : {glm::vec3(3, 0, 0), glm::vec3(-5, 2, 0), glm::vec3(1, -8, 0)})
        bw.MakeDummy(at);
    for (int taken = 0; taken < 3; ++taken) {
        // Three seconds at speed 4 allow up to 12 units of walking before the distance is checked.
        bw.Run(3.0);
        Damageable* target = unit.CurrentTarget();
        ASSERT_NE(target, nullptr) << taken;
        // Computed anew on each call, so the second check measures against the place the target
        // has stepped to.
        auto raised = [&] { return target->transform().position() + glm::vec3(0, 1, 0); };
        EXPECT_LE(glm::distance(unit.transform().position(), raised()), 0.8f) << taken;
        target->transform().setPosition(target->transform().position() + glm::vec3(0, 1.5f, 0));
        bw.Run(1.0);
        EXPECT_LE(glm::distance(unit.transform().position(), raised()), 0.8f) << taken;
        bw.world.Destroy(target->gameObject());
        // One frame removes the target and the next lets the unit choose again. The old pointer is
        // dead by then, and the loop fetches a new one.
        bw.Step(2);
    }
}

TEST(UnitMelee, ARangedUnitStopsWhereItFindsItsTarget) {
    BattleWorld bw;
    auto& unit = bw.MakeUnit({.range = 3, .speed = 2, .ranged = true});
    unit.SetMoveTarget({10, 0, 0});
    bw.MakeDummy({6, 0, 0});
    bw.Run(1.5);
    ASSERT_NE(unit.CurrentTarget(), nullptr);
    float found = unit.transform().position().x;
    // The target at 6 comes into range at x = 6 - 3.3 = 2.7, reached after about 1.35 s of the 1.5
    // s. The upper bound adds the one step the unit may take past that line.
    EXPECT_GE(found, 6 - 3.3f - 1e-3f);  // the range plus the target's radius
    EXPECT_LT(found, 6 - 3.3f + 2.f / 60.f + 1e-3f);
    bw.Run(2.0);
    // Exact equality is meant: with a target found, the unit must not drift on towards its goal at
    // 10.
    EXPECT_EQ(unit.transform().position().x, found);
}

TEST(UnitAttack, TheAttackStartsAtMostEveryIntervalWhileInPosition) {
    BattleWorld bw;
    // Within 0.8 of the point above the target: it attacks without moving.
    auto& unit = bw.MakeUnit({.at = {0.5f, 0.5f, 0}, .rate = 2});
    auto& target = bw.MakeDummy({0, 0, 0});
    // The delay between swing and hit is the same each time, so gaps between hits measure the gaps
    // between swings.
    std::vector<int> hitFrames;
    for (int frame = 1; frame <= 180; ++frame) {
        std::size_t before = target.hits.size();
        bw.Step();
        if (target.hits.size() != before) hitFrames.push_back(frame);
    }
    EXPECT_EQ(unit.transform().position(), glm::vec3(0.5f, 0.5f, 0));
    // 180 frames are 3 s, and one attack every 0.5 s makes six.
    ASSERT_EQ(hitFrames.size(), 6u);
    for (std::size_t i = 1; i < hitFrames.size(); ++i) {
        int gap = hitFrames[i] - hitFrames[i - 1];
        EXPECT_GE(gap, 30) << i;  // 0.5 s at 60 frames a second
        EXPECT_LE(gap, 31) << i;
    }
}

TEST(UnitAttack, DamageLandsAtTheHitMomentWithTheDamageOfThatMoment) {
    BattleWorld bw;
    auto& unit =
        bw.MakeUnit({.at = {0.5f, 0.5f, 0}, .damage = 10, .hitTime = 0.25f, .attackLength = 0.4f});
    auto& target = bw.MakeDummy({0, 0, 0});
    bw.Step();               // the swing starts
    unit.IncreaseAttack(5);  // between the swing's start and its hit
    // Twelve frames are 0.2 s, still short of the 0.25 s hit time; the four after them pass it.
    // The hit is then 10 + 5 = 15, because the damage is read when it lands and not when the swing
    // starts.
    bw.Step(12);
    EXPECT_TRUE(target.hits.empty());
    bw.Step(4);  // 0.25 s into the swing
    EXPECT_EQ(target.hits, std::vector<float>{15});
}

TEST(UnitAttack, SplashHitsOtherOpponentsAroundTheTargetOncePerCollider) {
    BattleWorld bw;
    bw.MakeUnit({.at = {0.5f, 0.5f, 0}, .damage = 10, .splashDamage = 3, .splashArea = 1.5f});
    auto& target = bw.MakeDummy({0, 0, 0});
    auto& beside = bw.MakeDummy({1.2f, 0, 0});
    auto& twoColliders = bw.MakeDummy({-1, 0, 0});
    // The second collider also lies within the splash radius, so this dummy takes 3 twice. The
    // main target takes its 10 and no splash on top.
    twoColliders.gameObject().AddComponent<engine::Collider2D>().setOffset({0.1f, 0});
    auto& ownSide = bw.MakeDummy({0.5f, 0, 0}, /*enemy=*/false);
    auto& outside = bw.MakeDummy({2.5f, 0, 0});
    bw.Step(8);  // one swing, struck 0.1 s in
    EXPECT_EQ(target.hits, std::vector<float>{10});
    EXPECT_EQ(beside.hits, std::vector<float>{3});
    EXPECT_EQ(twoColliders.hits, (std::vector<float>{3, 3}));
    EXPECT_TRUE(ownSide.hits.empty());
    EXPECT_TRUE(outside.hits.empty());
}

TEST(UnitAttack, SplashFindsUnitsByEveryColliderTheyCarry) {
    BattleWorld bw;
    bw.MakeUnit({.at = {0.5f, 0.5f, 0}, .damage = 10, .splashDamage = 3, .splashArea = 1.5f});
    bw.MakeDummy({0, 0, 0});  // the target
    auto& enemy = bw.MakeUnit({.enemy = true, .at = {-1, 0, 0}, .hp = 50, .range = 0.01f});
    // The enemy has to wake before it gets its second collider, otherwise the test would not show
    // that a late one counts.
    bw.Step();
    enemy.gameObject().AddComponent<engine::Collider2D>().setOffset(
        {0.1f, 0.2f});  // added after it woke
    bw.Step(8);
    // Two colliders at 3 damage each take 6 from 50.
    EXPECT_EQ(enemy.healthPoints, 44.f);
}

TEST(UnitDeath, HitPointsReachingZeroKillOnceHoweverManyHitsFollow) {
    BattleWorld bw;
    auto& unit = bw.MakeUnit({.enemy = true, .hp = 10});
    int deaths = 0;
    Unit* dead = nullptr;
    Unit::OnAnyUnitDead(bw.world).Add(engine::HandlerKey::Tagged(&deaths, 1), [&](Unit* who) {
        ++deaths;
        dead = who;
    });
    bw.Step();
    engine::Ref<Unit> ref(unit);
    unit.TakeDamage(4);
    EXPECT_EQ(deaths, 0);
    // 10 - 4 - 6 gives exactly 0, which already counts as dead. The two hits after it must neither
    // announce the death again nor push the health below 0.
    unit.TakeDamage(6);  // exactly 0
    unit.TakeDamage(5);
    unit.TakeDamage(5);
    // No frame has passed since the fatal hit, so the announcement comes from within TakeDamage
    // itself.
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(dead, &unit);
    EXPECT_EQ(unit.healthPoints, 0.f);
    EXPECT_TRUE(unit.IsDead());
    EXPECT_TRUE(ref);  // still present this frame
    bw.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(deaths, 1);
}

TEST(UnitDeath, ABloodEffectIsLeftWhereTheUnitDied) {
    BattleWorld bw;
    bw.content.effects.push_back({"blood", "blood", 0.5f, 1});
    bw.content.blood = "blood";
    auto& unit = bw.MakeUnit({.at = {2, 3, 0}, .hp = 1});
    bw.Step();
    unit.TakeDamage(1);
    bw.Step();
    // The unit is gone by now, so the effect is looked up by name and compared with the position
    // the unit was created at.
    auto* blood = bw.world.FindObject("blood");
    ASSERT_NE(blood, nullptr);
    EXPECT_EQ(blood->transform().position(), glm::vec3(2, 3, 0));
    // 0.6 s outlasts the 0.5 in the effect's entry, after which it must have removed itself.
    bw.Run(0.6);
    EXPECT_EQ(bw.world.FindObject("blood"), nullptr);
}

}  // namespace
