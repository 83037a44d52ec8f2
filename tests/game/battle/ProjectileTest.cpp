/*
 * Fires direct and ballistic shots at stationary, moved, killed and destroyed targets and checks
 * where each shot ends and who is hurt. A shot is built from the content's projectile data, placed
 * in the world and then given its target, damage and shooter; stepping the world flies it. The hit
 * effect outlives the shot, so the end point can still be read after the projectile is gone. Shots
 * aim at a point 1 above the target's position, which is why marks lie at y = 1 for targets at y =
 * 0. Splash settings come from the shooting unit, not from the projectile.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "BattleWorld.h"

namespace {

using namespace battle_testing;

// Shots made by the game's projectile templates, with a long-lived hit
// effect that marks where each shot ended.
class ProjectileTest : public ::testing::Test {
protected:
    ProjectileTest() {
        bw.content.effects.push_back({"hit", "hit_spark", 100, 1});
        bw.content.projectiles[0].hitEffect = "hit";
        bw.content.projectiles[1].hitEffect = "hit";
    }

    Projectile& Shoot(bool ballistic, glm::vec3 from, Damageable* target, float damage,
                      Unit* instigator = nullptr, float speed = 10) {
        // A copy, so the speed set here does not leak into later shots. Changes a test makes to
        // the content's projectile must come before this call.
        auto data = bw.content.projectiles[ballistic ? 1 : 0];
        data.speed = speed;
        auto shot = Talgrove::Units::MakeProjectileTemplate(bw.content, data, false);
        auto& projectile = bw.world.Instantiate(shot, from);
        projectile.SetTarget(target, damage, instigator);
        return projectile;
    }

    // A player unit far away whose only part here is its splash settings.
    Unit& Splasher(float damage, float area) {
        // Standing at y = 100 with a range of 0.01 keeps the unit itself out of the fight.
        auto& unit = bw.MakeUnit(
            {.at = {0, 100, 0}, .range = 0.01f, .splashDamage = damage, .splashArea = area});
        return unit;
    }

    std::vector<glm::vec3> HitMarks() const {
        std::vector<glm::vec3> marks;
        for (auto* object : bw.world.Objects())
            if (object->name() == "hit") marks.push_back(object->transform().position());
        return marks;
    }

    BattleWorld bw;
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(ProjectileTest, ADirectShotFliesToTheLaunchAimAndStillHitsTheTargetThatWalkedAway) {
    auto& target = bw.MakeDummy({5, 0, 0});
    engine::Ref<Projectile> shot(Shoot(false, {0, 0, 0}, &target, 7));
    target.transform().setPosition({9, 0, 0});
    // The aim (5, 1, 0) is sqrt(26), about 5.1, away, so 0.5 s covers 5 units and the shot is
    // still just short of it.
    bw.Run(0.5);  // 5.1 units at 10 a second
    EXPECT_TRUE(shot);
    EXPECT_TRUE(target.hits.empty());
    bw.Run(0.05);
    EXPECT_FALSE(shot);
    EXPECT_EQ(target.hits, std::vector<float>{7});
    ASSERT_EQ(HitMarks().size(), 1u);
    ExpectNear(HitMarks()[0], {5, 1, 0});
}

TEST_F(ProjectileTest, ADirectShotWhoseTargetIsGoneEndsWhereItIsAndSplashesThere) {
    auto& target = bw.MakeDummy({5, 0, 0});
    // With a splash area of 0.5, this one lies beside the path where the shot is cut off, and the
    // next lies beside the aim. Only a splash at the cut-off point hits the first and spares the
    // second.
    auto& nearShot = bw.MakeDummy({1.2f, 0.3f, 0});
    auto& nearTarget = bw.MakeDummy({5, 0.5f, 0});
    engine::Ref<Projectile> shot(Shoot(false, {0, 0, 0}, &target, 7, &Splasher(2, 0.5f)));
    bw.Step(8);
    glm::vec3 at = shot->transform().position();
    bw.world.Destroy(target.gameObject());
    bw.Step();  // the target still exists in this frame
    glm::vec3 ended = shot->transform().position();
    EXPECT_GT(ended.x, at.x);
    bw.Step();
    EXPECT_FALSE(shot);
    ASSERT_EQ(HitMarks().size(), 1u);
    ExpectNear(HitMarks()[0], ended);
    EXPECT_EQ(nearShot.hits, std::vector<float>{2});
    EXPECT_TRUE(nearTarget.hits.empty());
}

TEST_F(ProjectileTest, ASplashIsCentredOnATargetTheShotKilledAndLeavesThatTargetOut) {
    // Hit points equal the shot's damage, so the direct hit kills and the splash has to use the
    // position of a unit that has just died.
    auto& target = bw.MakeUnit({.enemy = true, .at = {5, 0, 0}, .hp = 10, .range = 0.01f});
    // 1.2 below the target: inside its splash, but 2.2 from where the shot ends.
    auto& below = bw.MakeDummy({5, -1.2f, 0});
    int deaths = 0;
    Unit::OnAnyUnitDead(bw.world).Add(engine::HandlerKey::Tagged(&deaths, 1),
                                      [&](Unit*) { ++deaths; });
    bw.Step();
    Shoot(false, {0, 1, 0}, &target, 10, &Splasher(2, 1.5f));
    bw.Run(0.6);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(below.hits, std::vector<float>{2});

    auto& dummyTarget = bw.MakeDummy({-5, 0, 0});
    Shoot(false, {0, 1, 0}, &dummyTarget, 10, &Splasher(2, 1.5f));
    bw.Run(0.6);
    // A single entry of 10: had the splash included its own target, a 2 would follow.
    EXPECT_EQ(dummyTarget.hits, std::vector<float>{10});
}

TEST_F(ProjectileTest, ShotsWithoutAShootingUnitNeverSplash) {
    auto& target = bw.MakeDummy({3, 0, 0});
    auto& beside = bw.MakeDummy({3.3f, 0, 0});
    auto& shot = Shoot(false, {0, 1, 0}, &target, 4, /*instigator=*/nullptr);
    // Turned towards the target itself, not the point above it.
    glm::quat turn = shot.transform().rotation();
    // The turn is about z, so twice atan2(z, w) gives its angle. From (0, 1) to (3, 0) that is
    // about -18.4 degrees; towards the raised aim it would be 0.
    EXPECT_NEAR(glm::degrees(2 * std::atan2(turn.z, turn.w)), glm::degrees(std::atan2(-1.f, 3.f)),
                1e-3f);
    bw.Run(0.5);
    EXPECT_EQ(target.hits, std::vector<float>{4});
    EXPECT_TRUE(beside.hits.empty());
}

TEST_F(ProjectileTest, AShotLaunchedWithoutATargetEndsAtTheWeapon) {
    auto& bystander = bw.MakeDummy({2, 2, 0});
    engine::Ref<Projectile> shot(Shoot(false, {2, 2, 0}, nullptr, 4, &Splasher(3, 5)));
    EXPECT_TRUE(shot->Ended());
    bw.Step();
    EXPECT_FALSE(shot);
    ASSERT_EQ(HitMarks().size(), 1u);
    ExpectNear(HitMarks()[0], {2, 2, 0});
    EXPECT_TRUE(bystander.hits.empty());  // no target, no splash settings taken
}

TEST_F(ProjectileTest, ABallisticShotClimbsAtConstantSpeedAndLandsExactlyOnTheAimHeight) {
    auto& target = bw.MakeDummy({4, 0, 0});
    engine::Ref<Projectile> shot(Shoot(true, {0, -3, 0}, &target, 6, nullptr, 10));
    std::vector<float> heights;
    std::vector<float> xs;
    while (shot) {
        bw.Step(1, 0.05f);
        if (shot) {
            heights.push_back(shot->transform().position().y);
            xs.push_back(shot->transform().position().x);
        }
        // Stops the loop if the shot fails to land, since it would otherwise run forever.
        ASSERT_LT(heights.size(), 20u);
    }
    // 4 units up at 0.5 a frame: seven frames in flight, the eighth lands.
    EXPECT_EQ(heights, (std::vector<float>{-2.5f, -2, -1.5f, -1, -0.5f, 0, 0.5f}));
    // x follows the progress of the frame before (a flat curve here).
    EXPECT_NEAR(xs[0], 0, 1e-5f);
    EXPECT_NEAR(xs[1], 0.5f, 1e-5f);
    EXPECT_EQ(target.hits, std::vector<float>{6});
    ASSERT_EQ(HitMarks().size(), 1u);
    EXPECT_EQ(HitMarks()[0].y, 1.f);
}

TEST_F(ProjectileTest, ABallisticShotAddsTheCurveToItsPath) {
    // The curve peaks at 2 halfway. The climb from -1 to 1 at 0.5 a frame advances the progress by
    // 0.25 a frame.
    bw.content.projectiles[1].mXCurve =
        Talgrove::Curve({{0, 0}, {0.5f, 2}, {1, 0}}, Talgrove::Curve::Interpolation::Linear);
    auto& target = bw.MakeDummy({4, 0, 0});
    engine::Ref<Projectile> shot(Shoot(true, {0, -1, 0}, &target, 6, nullptr, 10));
    bw.Step(1, 0.05f);  // progress 0
    bw.Step(1, 0.05f);  // progress 0.25: straight 1 plus the curve's 1
    EXPECT_NEAR(shot->transform().position().x, 2, 1e-5f);
    bw.Step(1, 0.05f);  // progress 0.5
    EXPECT_NEAR(shot->transform().position().x, 4, 1e-5f);
}

TEST_F(ProjectileTest, ABallisticShotLaunchedAtItsAimHeightEndsInItsFirstFrameAtTheAim) {
    auto& target = bw.MakeDummy({4, 0, 0});
    engine::Ref<Projectile> shot(Shoot(true, {0, 1, 0}, &target, 6));
    // There is no height to climb, so the shot cannot measure its progress as a share of the
    // climb; it must finish at the aim and not at the weapon.
    bw.Step();
    EXPECT_FALSE(shot);
    EXPECT_EQ(target.hits, std::vector<float>{6});
    ASSERT_EQ(HitMarks().size(), 1u);
    ExpectNear(HitMarks()[0], {4, 1, 0});
}

TEST_F(ProjectileTest, ABallisticShotFollowsItsTargetAndFinishesAtTheLastAimWhenItIsGone) {
    auto& target = bw.MakeDummy({4, 0, 0});
    engine::Ref<Projectile> shot(Shoot(true, {0, -3, 0}, &target, 6, nullptr, 10));
    bw.Step(2, 0.05f);
    // After two frames the shot is at -2. The climb now runs from -3 to 2, so the last frame
    // starts at 1.5, which is 4.5 / 5 = 0.9 of the way, and 0.9 * 6 gives x = 5.4.
    target.transform().setPosition({6, 1, 0});  // the aim rises to 2
    bw.Step(1, 0.05f);
    EXPECT_TRUE(target.hits.empty());  // read while the target still exists
    bw.world.Destroy(target.gameObject());
    bw.Step(1, 0.05f);
    while (shot) bw.Step(1, 0.05f);
    ASSERT_EQ(HitMarks().size(), 1u);
    // At the last aim height; x trails the height by a frame (progress 0.9).
    ExpectNear(HitMarks()[0], {5.4f, 2, 0});
}

}  // namespace
