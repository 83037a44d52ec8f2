/*
 * Tests the boss tank that turns its turret to a target, fires one cannon of a ring and then turns
 * the ring to the next. The fixture builds the tank from the game's own template and places
 * dummies that record their hits; RecordShots steps the world and ties each new projectile to the
 * nearest muzzle. Expected times come from a shot about 0.35 s after alignment and a cycle of 2.6
 * s. The last test checks a cannon's scale alone, without a tank.
 */
#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "BattleWorld.h"
#include "game/battle/Cannon.h"
#include "game/battle/CorvaleTank.h"
#include "game/battle/TankAndHorseTemplates.h"

namespace {

using namespace battle_testing;
using Talgrove::Cannon;
using Talgrove::CorvaleTank;
using Talgrove::SpecialKind;
using Talgrove::SpecialUnitData;

constexpr float kStep = testing_support::TestWorld::kStep;
constexpr float kUpward = 1.2f;
constexpr float kDownward = 0.6f;

// One shot as seen in the frame it was made.
struct Shot {
    double time;
    int cannon;  // the cannon whose muzzle it left
    float ringDegrees;
};

// An enemy tank of eight cannons built by the game's template, facing a
// player-side dummy that takes its shots.
class CorvaleTankTest : public ::testing::Test {
protected:
    CorvaleTankTest() {
        // Gives the content an entry for Unit1, the type named below as the one this special unit
        // releases.
        UnitStats released = BattleWorld::Stats({.enemy = true});
        released.type = UnitType::Unit1;
        bw.content.units.push_back(released);
        special.kind = SpecialKind::CorvaleTank;
        special.stats = BattleWorld::Stats(
            {.enemy = true, .hp = 1000, .damage = 7, .range = 8, .ranged = true});
        special.stats.type = UnitType::Boss;
        special.releasedType = UnitType::Unit1;
        special.count = 2;
        special.cannons = 8;
        special.upwardScale = kUpward;
        special.downwardScale = kDownward;
    }

    CorvaleTank& MakeTank(glm::vec3 at = glm::vec3(0)) {
        auto made = Talgrove::Units::MakeSpecialUnitTemplate(bw.content, special);
        // The cast to a reference throws if the template builds another kind of unit, so a wrong
        // kind fails here and not later.
        return dynamic_cast<CorvaleTank&>(bw.world.Instantiate(made, at));
    }

    // A target level with the turret, on the side an enemy tank starts aimed at.
    Dummy& TargetAhead(const CorvaleTank& tank, float distance = 4) {
        // Same height as the turret and towards negative x, so an enemy tank needs no turn before
        // it fires. The default distance of 4 is within its range of 8.
        glm::vec3 turret = tank.tank->position();
        return bw.MakeDummy({turret.x - distance, turret.y, 0}, /*enemy=*/false);
    }

    // Compares muzzle positions, so the result is right only while the projectile is still where
    // it was made. Returns -1 for a tank without cannons.
    static int NearestCannon(const CorvaleTank& tank, glm::vec3 at) {
        int best = -1;
        float bestDistance = 1e9f;
        for (std::size_t i = 0; i < tank.cannons.size(); ++i) {
            glm::vec3 muzzle =
                tank.cannons[i]->GetComponent<Cannon>()->GetShootPosition().position();
            float distance = glm::distance(muzzle, at);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<int>(i);
            }
        }
        return best;
    }

    // Runs frame by frame and notes every projectile in its first frame,
    // when it still stands where it was made.
    std::vector<Shot> RecordShots(const CorvaleTank& tank, double seconds) {
        std::vector<Shot> shots;
        double end = bw.world.time().time + seconds;
        while (bw.world.time().time < end) {
            bw.Step();
            for (Projectile* shot : bw.world.FindObjectsOfType<Projectile>()) {
                // A projectile lives for several frames, and insert reports false for one already
                // noted. The set belongs to the fixture, so a later call does not count earlier
                // shots again.
                if (!seen_.insert(shot->creationIndex()).second) continue;
                shots.push_back({bw.world.time().time,
                                 NearestCannon(tank, shot->transform().position()),
                                 tank.cannonsMain->localEulerAngles().z});
            }
        }
        return shots;
    }

    static float DegreesBetween(const glm::quat& a, const glm::quat& b) {
        // A rotation and its negated quaternion are the same turn, hence the absolute value. The
        // cap at 1 keeps rounding from pushing acos out of its domain, and the factor 2 is there
        // because the dot product gives the cosine of half the angle.
        return glm::degrees(2 * std::acos(std::min(std::abs(glm::dot(a, b)), 1.f)));
    }

    BattleWorld bw;
    SpecialUnitData special;

private:
    std::set<std::uint64_t> seen_;
};

TEST_F(CorvaleTankTest, TheTurretTurnsAtMost50DegreesASecondAndFiresOnlyOnceItFacesTheTarget) {
    auto& tank = MakeTank();
    // Gives the tank somewhere to go, so that finding it at the origin afterwards shows that
    // aiming held it in place.
    tank.SetMoveTarget({-20, 0, 0});
    glm::vec3 turret = tank.tank->position();
    // Up and to the left: 45 degrees from where the turret starts.
    bw.MakeDummy(turret + glm::vec3(-4, 4, 0), /*enemy=*/false);
    // The turret starts facing negative x, at 180 degrees. A target at (-4, 4) from it lies at
    // 135.
    const glm::quat wanted = glm::angleAxis(glm::radians(135.f), glm::vec3(0, 0, 1));

    float left = DegreesBetween(tank.tank->rotation(), wanted);
    EXPECT_NEAR(left, 45, 1e-3);
    int frames = 0;
    while (!tank.IsFiring()) {
        // Limits the loop, so a turret that never lines up fails the test instead of hanging it.
        ASSERT_LT(frames++, 200) << "never aligned";
        bw.Step();
        float now = DegreesBetween(tank.tank->rotation(), wanted);
        // No single frame may close more than its share of 50 degrees a second; the small extra
        // covers rounding.
        EXPECT_LE(left - now, 50 * kStep + 1e-3f);
        EXPECT_TRUE(bw.world.FindObjectsOfType<Projectile>().empty());
        left = now;
    }
    // 45 degrees at 50 a second.
    EXPECT_NEAR(frames * kStep, 0.9, 2 * kStep);
    EXPECT_GT(glm::dot(tank.tank->rotation(), wanted), 0.999999f);
    // It stood while it aimed.
    EXPECT_EQ(tank.transform().position(), glm::vec3(0));

    double aligned = bw.world.time().time;
    auto shots = RecordShots(tank, 0.5);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NEAR(shots[0].time - aligned, 0.35, 0.04);
}

TEST_F(CorvaleTankTest, AStillTargetIsShotAbout035sAfterAlignmentAndThenEvery26s) {
    auto& tank = MakeTank();
    auto& target = TargetAhead(tank);
    // Only these shots: the common attack timer and animation play no part.
    auto shots = RecordShots(tank, 9.0);
    // Shots fall near 0.35, 2.95, 5.55 and 8.15 s; a fifth would come at 10.75, after the 9 s
    // recorded.
    ASSERT_EQ(shots.size(), 4u);
    // Aligned from its first frame.
    EXPECT_NEAR(shots[0].time - kStep, 0.35, 0.04);
    for (std::size_t i = 1; i < shots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(shots[i].time - shots[i - 1].time, 2.6, 0.06);
    }
    bw.Run(0.5);
    ASSERT_EQ(target.hits.size(), 4u);
    EXPECT_EQ(target.hits[0], 7);
}

TEST_F(CorvaleTankTest, EightCannonsFireInTurnAsTheRingTurnsMinus45DegreesAfterEachShot) {
    auto& tank = MakeTank();
    auto& target = TargetAhead(tank);
    // The ninth shot is due at 0.35 + 8 * 2.6 = 21.15 s, within the 21.8 s recorded. It shows the
    // ring coming round to cannon 0.
    auto shots = RecordShots(tank, 8 * 2.6 + 1.0);
    ASSERT_EQ(shots.size(), 9u);
    const int expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 0};
    for (std::size_t k = 0; k < shots.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(shots[k].cannon, expected[k]);
        // The ring is read in the frame of the shot, before the turn that follows it. Shot 0 gives
        // 360, which wraps to 0; shot 1 gives 315; shot 8 is back at 0.
        float ring = std::fmod(360.f - 45.f * static_cast<float>(k), 360.f);
        float off = std::abs(shots[k].ringDegrees - ring);
        // Measures the shorter way round, so 359.995 and 0 count as 0.005 apart.
        EXPECT_LT(std::min(off, 360 - off), 0.01f);
    }
    EXPECT_EQ(target.hits.size(), 9u);

    // The cannon that fires next points at the target.
    glm::vec3 cannon = tank.cannons[static_cast<std::size_t>(tank.CannonIndex())]->position();
    glm::vec3 towards = glm::normalize(target.transform().position() - cannon);
    // Both vectors have length 1, so a dot product near 1 means the cannon's right axis points at
    // the target.
    EXPECT_GT(
        glm::dot(tank.cannons[static_cast<std::size_t>(tank.CannonIndex())]->right(), towards),
        0.99f);
}

TEST_F(CorvaleTankTest, BTurnsTheRingByHandAndDuringAShotBothTurnsCount) {
    {
        SCOPED_TRACE("idle");
        auto& tank = MakeTank({0, 40, 0});
        bw.Step();
        // Not in a player's game.
        bw.world.QueueKeyDown(engine::Key::B);
        bw.Step();
        bw.Run(1.1);
        EXPECT_EQ(tank.CannonIndex(), 0);
        bw.SetDeveloperMode(true);
        bw.world.QueueKeyDown(engine::Key::B);
        bw.Step();
        // The index moves on in the frame that handles the key, while the ring itself takes about
        // a second to arrive at 360 - 45 = 315.
        EXPECT_EQ(tank.CannonIndex(), 1);
        bw.Run(1.1);
        EXPECT_NEAR(tank.cannonsMain->localEulerAngles().z, 315, 0.01);
        EXPECT_EQ(tank.CannonIndex(), 1);
        // Removed so that the next block has a single tank answering the key.
        bw.world.Destroy(tank.gameObject());
        bw.Step();
    }
    {
        SCOPED_TRACE("while firing");
        auto& tank = MakeTank();
        TargetAhead(tank);
        // One second holds the first shot but not the end of its sequence, so the key below
        // arrives while the tank is still firing.
        auto first = RecordShots(tank, 1.0);
        ASSERT_EQ(first.size(), 1u);
        ASSERT_TRUE(tank.IsFiring());
        // Developer mode is still on from the block above, which shares this world.
        bw.world.QueueKeyDown(engine::Key::B);
        bw.Step();
        EXPECT_EQ(tank.CannonIndex(), 1);
        for (int frames = 0; tank.IsFiring() && frames < 300; ++frames) bw.Step();
        EXPECT_FALSE(tank.IsFiring());
        // One step came from the key and one from the shot; neither replaced the other.
        EXPECT_EQ(tank.CannonIndex(), 2);
    }
}

TEST_F(CorvaleTankTest, ATargetGoneBeforeTheShotLeavesASequenceThatEndsAndATankThatWalksOn) {
    auto& tank = MakeTank();
    tank.SetMoveTarget({-20, 0, 0});
    auto& target = TargetAhead(tank);
    bw.Step();
    ASSERT_TRUE(tank.IsFiring());
    EXPECT_TRUE(target.hits.empty());  // read while the target still exists
    bw.world.Destroy(target.gameObject());
    // Longer than the 2.6 s cycle, so the sequence has time to end and the tank to walk on.
    bw.Run(3.0);
    EXPECT_FALSE(tank.IsFiring());
    // The ring advances even though the target was gone before the shot.
    EXPECT_EQ(tank.CannonIndex(), 1);
    EXPECT_LT(tank.transform().position().x, -1.f);
}

TEST(Cannon, ItsScaleFollowsHowFarItsWorldUpAxisPointsDown) {
    struct Case {
        const char* what;
        float parentDegrees;
        float degrees;
        float scale;
    };
    // Halfway between the two scales: (1.2 + 0.6) / 2 = 0.9.
    const float mean = (kUpward + kDownward) / 2;
    // The scale depends on the up axis in world space. Up to a quarter turn it keeps the downward
    // scale; at 120 degrees the axis points down by half, since cos 120 = -0.5, which gives the
    // mean; at 180 it reaches the upward scale. The parent's turn adds to the cannon's own, so 90
    // + 30 matches 120.
    const Case cases[] = {
        {"up", 0, 0, kDownward},
        {"sideways", 0, 90, kDownward},
        {"the other side", 0, 270, kDownward},
        {"straight down", 0, 180, kUpward},
        {"halfway down", 0, 120, mean},
        {"down through its parent", 180, 0, kUpward},
        {"halfway through its parent", 90, 30, mean},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BattleWorld bw;
        auto& parent = bw.world.CreateObject("ring");
        parent.transform().setLocalRotation(
            glm::angleAxis(glm::radians(c.parentDegrees), glm::vec3(0, 0, 1)));
        auto& object = bw.world.CreateObject("cannon", &parent.transform());
        object.transform().setLocalRotation(
            glm::angleAxis(glm::radians(c.degrees), glm::vec3(0, 0, 1)));
        auto& cannon = object.AddComponent<Cannon>();
        cannon.upwardScale = kUpward;
        cannon.downwardScale = kDownward;
        bw.world.Release(parent);
        bw.Step();
        glm::vec3 scale = object.transform().localScale();
        EXPECT_NEAR(scale.x, c.scale, 1e-5f);
        EXPECT_NEAR(scale.y, c.scale, 1e-5f);
        EXPECT_NEAR(scale.z, c.scale, 1e-5f);
    }
}

}  // namespace
