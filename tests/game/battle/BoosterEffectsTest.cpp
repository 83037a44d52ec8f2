/*
 * Checks what the freeze and meteor boosters do to units once their buttons are tapped, and how
 * the meteor's path maps time to position. The first two tests start a battle in BoosterWorld,
 * raise a wave that grants the booster, tap it and let time run past the end of the effect. The
 * timings rest on the values BoosterWorld sets: a 5 s freeze, a 1 s fall and a trail that lingers
 * 0.5 s.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BoosterWorld.h"
#include "game/battle/Meteor.h"
#include "game/battle/MeteorFall.h"

namespace {

using namespace booster_testing;

TEST(FrozeBoosterUse, FreezesEnemiesForItsFullLengthEvenWhenAlreadyFrozen) {
    BoosterWorld bw;
    bw.Battle();
    auto& enemy = bw.MakeUnit({.enemy = true, .at = {0, 0, 0}, .range = 0.05f, .speed = 1});
    enemy.SetMoveTarget({-50, 0, 0});
    auto& player = bw.MakeUnit({.at = {0, 10, 0}, .range = 0.05f, .speed = 1});
    player.SetMoveTarget({50, 10, 0});
    bw.Step();
    FrozeBooster::OnFrozeBoosterActivated(bw.world).Invoke(2.f);
    bw.Run(1.0);  // one second of that freeze left
    bw.StartWave(Boosters::Froze);
    bw.Step();
    bw.Tap(bw.ButtonOf("froze"));
    float held = enemy.transform().position().x;
    float playerX = player.transform().position().x;

    // The earlier freeze had about one second left, so an enemy still held after 4.9 s proves that
    // the booster brought its own full 5 s. The next 0.2 s carries the run past that end.
    bw.Run(4.9);
    EXPECT_TRUE(enemy.IsFrozen());
    EXPECT_EQ(enemy.transform().position().x, held);
    EXPECT_FALSE(player.IsFrozen());
    EXPECT_GT(player.transform().position().x, playerX + 4);

    bw.Run(0.2);
    EXPECT_FALSE(enemy.IsFrozen());
    EXPECT_LT(enemy.transform().position().x, held);
}

TEST(MeteorBoosterUse, TheMeteorKillsTheEnemiesOnItsWayAndSparesPlayerUnits) {
    BoosterWorld bw;
    bw.Battle();
    std::vector<engine::Ref<Unit>> enemies, players;
    // Enemies and player units alternate on one line and stand still. The last leg of the path
    // runs along y 0.5 from x 4 to -6 with radius 1, so it sweeps over both sides alike and only
    // the side decides who dies.
    for (float x : {3.f, 0.f, -3.f})
        enemies.emplace_back(
            bw.MakeUnit({.enemy = true, .at = {x, 0, 0}, .range = 0.05f, .speed = 0}));
    for (float x : {1.5f, -1.5f})
        players.emplace_back(bw.MakeUnit({.at = {x, 0, 0}, .range = 0.05f, .speed = 0}));
    std::vector<Unit*> dead;
    Unit::OnAnyUnitDead(bw.world).Add(engine::HandlerKey::Tagged(&dead, 1),
                                      [&](Unit* unit) { dead.push_back(unit); });
    bw.StartWave(Boosters::Meteor);
    bw.Step();
    bw.Tap(bw.ButtonOf("meteor"));

    auto* meteor = bw.world.FindObjectOfType<Talgrove::Meteor>();
    ASSERT_NE(meteor, nullptr);
    EXPECT_EQ(meteor->transform().parent(), nullptr) << "at the scene root, not under the button";
    EXPECT_EQ(meteor->gameObject().tag(), "Meteor");
    EXPECT_EQ(meteor->transform().position(), glm::vec3(6, 6, 0));
    // These references turn false when their object is destroyed, so they can still be tested
    // after the run, when a raw pointer could not.
    engine::Ref<Talgrove::Meteor> alive(meteor);
    engine::Ref<engine::Transform> trail = meteor->fxTransform;

    // Just past the 1 s fall but within the 0.5 s the trail lingers. The later run of 0.5 s brings
    // the total to 1.6 s, past both.
    bw.Run(1.1);
    EXPECT_FALSE(alive) << "removed when its clip ends";
    EXPECT_EQ(dead.size(), 3u) << "each enemy died once, counted as a kill";
    for (const auto& enemy : enemies) EXPECT_FALSE(enemy);
    for (const auto& player : players) EXPECT_TRUE(player);
    ASSERT_TRUE(trail) << "the trail outlives the meteor";
    EXPECT_EQ(trail->parent(), nullptr);
    EXPECT_NEAR(trail->position().x, -6 + 0.6f, 0.5f);  // left where the meteor ended
    bw.Run(0.5);
    EXPECT_FALSE(trail);
}

TEST(MeteorFallPath, LegsTakeTimeInProportionToTheirLength) {
    testing_support::TestWorld t;
    auto& object = t.Spawn("meteor");
    auto& fall = object.AddComponent<Talgrove::MeteorFall>();
    fall.path = {{0, 4, 0}, {0, 0, 0}, {-12, 0, 0}};  // 4 down, then 12 along
    struct Case {
        float fraction;
        glm::vec3 point;
    };
    // The legs measure 4 and 12, 16 in all. A quarter of the time covers 4 and lands on the
    // corner; half covers 8, which is 4 into the second leg, at x -4. Fractions below 0 or above 1
    // are held at the ends.
    for (Case c : {Case{-1, {0, 4, 0}}, Case{0, {0, 4, 0}}, Case{0.25f, {0, 0, 0}},
                   Case{0.5f, {-4, 0, 0}}, Case{1, {-12, 0, 0}}, Case{2, {-12, 0, 0}}}) {
        glm::vec3 at = fall.PointAt(c.fraction);
        EXPECT_NEAR(at.x, c.point.x, 1e-4f) << c.fraction;
        EXPECT_NEAR(at.y, c.point.y, 1e-4f) << c.fraction;
    }
}

}  // namespace
