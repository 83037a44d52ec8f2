/*
 * Checks the two player structures that take their strength from a table by level: a tower that
 * shoots enemy units and a fence that soaks up damage. Both receive their level through the
 * structure upgrade event, so each test sets the tables first, releases the object into the world
 * and then announces a level. The tower tests count the frames in which a target loses hit points.
 * The fence tests follow damage from the hit points to the bar, the flash, the hit clip and
 * finally the removal of the object.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "DriverWorld.h"
#include "engine/Animation.h"
#include "game/battle/Tower.h"

namespace {

using namespace driver_testing;
using Talgrove::Fence;
using Talgrove::FloatListValuesSO;
using Talgrove::StructureUpgrade;
using Talgrove::StructureUpgradeHandler;
using Talgrove::Tower;

// Values by level, level 0 first.
std::shared_ptr<const FloatListValuesSO> Table(std::vector<float> byLevel) {
    // The first value becomes the default that level 0 reads, and the rest become levels 1 and up.
    // The list must not be empty, because front() and begin() + 1 need an element.
    return std::make_shared<const FloatListValuesSO>(
        FloatListValuesSO{byLevel.front(), std::vector<float>(byLevel.begin() + 1, byLevel.end())});
}

void Upgrade(engine::World& world, int level, StructureUpgrade kind) {
    StructureUpgradeHandler::OnStructureUpgraded(world).Invoke(level, kind);
}

// A player-side tower at the origin: 7 damage, half a shot a second at
// level 0, range 5. Targets stand still and never fight back.
class TowerTest : public ::testing::Test {
protected:
    TowerTest() {
        w.MakeGameManager(GameState::Game);
        auto& object = w.world.CreateObject("tower");
        tower = &object.AddComponent<Tower>();
        tower->attackDamageValuesSO = Table({7});
        tower->attackSpeedValuesSO = Table({0.5f});
        tower->attackRange = 5;
        tower->shootingPos = &w.world.CreateObject("shootingPos", &object.transform()).transform();
        w.world.Release(object);
        // Announced last, when the tables are set and the tower has been released. Later upgrades
        // in a test go through the same event, so their kind decides which structure reacts.
        Upgrade(w.world, 0, StructureUpgrade::Turrets);
    }

    Unit& Target(glm::vec3 at, bool enemy = true) {
        return w.MakeUnit({.enemy = enemy, .at = at, .hp = 1000, .range = 0.1f, .speed = 0});
    }

    // Frames (of 0.25 s) in which the target lost hit points.
    std::vector<int> HitFrames(Unit& target, int frames) {
        std::vector<int> hit;
        // Counted from 1, so a hit in the first step after the target was made reads as 1. Two
        // hits within one frame would show as one entry.
        for (int frame = 1; frame <= frames; ++frame) {
            float before = target.healthPoints;
            w.Step(1, 0.25f);
            if (target.healthPoints < before) hit.push_back(frame);
        }
        return hit;
    }

    DriverWorld w;
    Tower* tower = nullptr;
};

TEST_F(TowerTest, ShootsAtAcquisitionThenEveryTwoSeconds) {
    EXPECT_FLOAT_EQ(tower->attackDamage, 7);
    EXPECT_FLOAT_EQ(tower->attacksInSec, 0.5f);
    Unit& target = Target({2, 0, 0});
    // Half a shot a second is one every 2 s, or eight frames of 0.25 s. No projectile is set here,
    // and the damage shows in the same frame as the shot.
    EXPECT_EQ(HitFrames(target, 18), (std::vector<int>{1, 9, 17}));
    EXPECT_FLOAT_EQ(target.healthPoints, 1000 - 3 * 7);
}

TEST_F(TowerTest, AnIdleTowerShootsTheMomentATargetAppears) {
    // 13 frames is not a whole number of eight-frame intervals. A timer that kept its rhythm while
    // idle would fire on frame 17, the target's fourth, instead of its first.
    w.Step(13, 0.25f);
    Unit& target = Target({-3, 1, 0});
    EXPECT_EQ(HitFrames(target, 10), (std::vector<int>{1, 9}));
}

TEST_F(TowerTest, OnlyEnemyUnitsAreTargetsNotFencesBasesOrOwnUnits) {
    auto& fenceObject = w.world.CreateObject("enemyFence");
    fenceObject.transform().setPosition({1, 0, 0});
    auto& fence = fenceObject.AddComponent<Fence>();
    fence.isEnemy = true;
    fence.hpValuesSO = Table({50});
    fenceObject.AddComponent<engine::Collider2D>().setRadius(0.3f);
    w.world.Release(fenceObject);
    // Gives the fence its 50 hit points; without a level it would stand at 0 and the later check
    // would prove nothing.
    Upgrade(w.world, 0, StructureUpgrade::Fence);
    auto& baseObject = w.world.CreateObject("enemyBase");
    baseObject.transform().setPosition({0, 1.5f, 0});
    auto& base = baseObject.AddComponent<UnitSpawner>();
    base.isEnemy = true;
    baseObject.AddComponent<engine::Collider2D>().setRadius(0.3f);
    w.world.Release(baseObject);
    Dummy& dummy = w.MakeDummy({-1.2f, 0, 0}, true);
    Unit& ours = Target({0.5f, 0, 0}, false);
    // At distance 3 this is the farthest of the five candidates, and all lie within the range of
    // 5. Picking simply the nearest object would choose one of the others.
    Unit& enemy = Target({0, -3, 0});

    w.Step(1, 0.25f);
    EXPECT_EQ(tower->Target(), &enemy);
    EXPECT_FLOAT_EQ(enemy.healthPoints, 993);
    EXPECT_FLOAT_EQ(fence.HealthPoints(), 50);
    EXPECT_TRUE(dummy.hits.empty());
    EXPECT_FLOAT_EQ(ours.healthPoints, 1000);
    EXPECT_EQ(GameManager::Instance(w.world)->State(), GameState::Game);  // the base took nothing
}

TEST_F(TowerTest, TowerShotsHitTheTargetAndNeverSplash) {
    tower->attackProjectile = Talgrove::Units::MakeProjectileTemplate(
        w.content, *w.content.FindProjectile("direct"), false);
    Unit& target = Target({3, 0, 0});
    Unit& neighbour = Target({3.2f, 0.2f, 0});
    // Eight frames end just before the second shot, due on the ninth. The neighbour stands about
    // 0.28 from the target, close enough to notice a splash.
    w.Step(8, 0.25f);  // one shot, landed
    EXPECT_FLOAT_EQ(target.healthPoints, 993);
    EXPECT_FLOAT_EQ(neighbour.healthPoints, 1000);
}

// A fence as the scene builds it: flash and hit clip on its object, an HP
// bar among its children; 100 hit points at level 0 and 200 at level 1.
class FenceTest : public ::testing::Test {
protected:
    Fence& MakeFence(bool switchedOn = true) {
        auto& object = w.world.CreateObject("fence");
        auto& made = object.AddComponent<Fence>();
        made.hpValuesSO = Table({100, 200});
        object.AddComponent<engine::Collider2D>().setRadius(0.5f);
        object.AddComponent<engine::Animation>().clips = {{"GateHit", 0.2f, false, {}}};
        object.AddComponent<Talgrove::Units::DamageFlash>();
        auto& barObject = w.world.CreateObject("hpBar", &object.transform());
        bar = &barObject.AddComponent<Talgrove::Units::HPBar>();
        bar->barFill = &w.world.CreateObject("fill", &barObject.transform()).transform();
        // Switched off before the release, so that the fence enters the world inactive, having had
        // no active frame.
        if (!switchedOn) object.SetActive(false);
        w.world.Release(object);
        fence = &made;
        return made;
    }

    DriverWorld w;
    Fence* fence = nullptr;
    Talgrove::Units::HPBar* bar = nullptr;
};

TEST_F(FenceTest, HitPointsComeFromTheLevelRaisedByTheStructureArtifacts) {
    w.AddArtifacts({{ArtifactType::StructuresHP, 10},
                    {ArtifactType::StructuresHP2, 5},
                    {ArtifactType::UnitHP, 40}});
    MakeFence();
    Upgrade(w.world, 1, StructureUpgrade::Fence);
    // The two structure bonuses are added before they are applied: 200 * (1 + 0.10 + 0.05) = 230.
    // Compounding them would give 231, and the unit bonus must not count.
    EXPECT_FLOAT_EQ(fence->HealthPoints(), 230);
    // A fence that ignored the kind would drop to its level 0 value, 100 * 1.15 = 115.
    Upgrade(w.world, 0, StructureUpgrade::Turrets);
    EXPECT_FLOAT_EQ(fence->HealthPoints(), 230);
    w.Step();
    EXPECT_FLOAT_EQ(bar->MaxHealth(), 230);
}

TEST_F(FenceTest, ALevelUpRefillsAStandingFence) {
    MakeFence();
    Upgrade(w.world, 1, StructureUpgrade::Fence);
    w.Step();
    fence->TakeDamage(120);
    EXPECT_FLOAT_EQ(fence->HealthPoints(), 80);
    EXPECT_EQ(fence->GetComponent<engine::Animation>()->currentClip()->name, "GateHit");
    EXPECT_TRUE(fence->GetComponent<Talgrove::Units::DamageFlash>()->IsFlashing());
    // The same level again still refills, so the refill hangs on the announcement and not on a
    // change of level.
    Upgrade(w.world, 1, StructureUpgrade::Fence);
    EXPECT_FLOAT_EQ(fence->HealthPoints(), 200);
}

TEST_F(FenceTest, TakingExactlyItsHitPointsEmptiesTheBarAndRemovesItThatFrame) {
    MakeFence();
    Upgrade(w.world, 0, StructureUpgrade::Fence);
    w.Step();
    engine::Ref<Fence> standing(fence);
    fence->TakeDamage(60);
    EXPECT_FLOAT_EQ(bar->barFill->localScale().x, 0.4f);
    fence->TakeDamage(40);
    EXPECT_EQ(fence->HealthPoints(), 0.f);
    EXPECT_FLOAT_EQ(bar->barFill->localScale().x, 0.f);
    // Removal waits for the next step, so the fence can still be read right after the fatal hit.
    EXPECT_TRUE(standing);
    w.Step();
    EXPECT_FALSE(standing);
    // Gone for the rest of the scene: a later level reaches nothing.
    Upgrade(w.world, 1, StructureUpgrade::Fence);
}

// A fallen fence leaves its broken look where it stood, once, and only when it falls.
TEST_F(FenceTest, AFallingFenceLeavesItsBrokenLookWhereItStood) {
    MakeFence();
    fence->transform().setLocalPosition({3, -1, 0});
    int made = 0;
    // The factory sets no position, so the one checked at the end has to come from the fence.
    fence->brokenTemplate = engine::Template<engine::Transform>(
        "broken", [&made](engine::World& world) -> engine::Transform& {
            ++made;
            return world.CreateObject("brokenFence").transform();
        });
    Upgrade(w.world, 0, StructureUpgrade::Fence);
    w.Step();
    // Leaves 1 of 100 hit points, the closest to falling that must not yet make the broken look.
    fence->TakeDamage(99);
    EXPECT_EQ(made, 0);
    fence->TakeDamage(1);
    EXPECT_EQ(made, 1);
    w.Step();
    auto* broken = w.world.FindObject("brokenFence");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->transform().position(), glm::vec3(3, -1, 0));
}

// As in the battle, where the fence stands switched off until unlocked.
TEST_F(FenceTest, AFenceSwitchedOnLaterShowsItsHits) {
    MakeFence(false);
    fence->gameObject().SetActive(true);
    Upgrade(w.world, 0, StructureUpgrade::Fence);
    w.Step();
    EXPECT_FLOAT_EQ(bar->MaxHealth(), 100);
    fence->TakeDamage(30);
    EXPECT_FLOAT_EQ(bar->barFill->localScale().x, 0.7f);
    EXPECT_EQ(fence->GetComponent<engine::Animation>()->currentClip()->name, "GateHit");
    EXPECT_TRUE(fence->GetComponent<Talgrove::Units::DamageFlash>()->IsFlashing());
}

TEST_F(FenceTest, ASwitchedOffFenceReceivesNoLevels) {
    MakeFence(false);
    Upgrade(w.world, 1, StructureUpgrade::Fence);
    // A level announced while the fence is off is lost, not stored: after switching on, the fence
    // takes 100 from the next announcement and not the 200 it missed.
    EXPECT_EQ(fence->HealthPoints(), 0.f);
    fence->gameObject().SetActive(true);
    Upgrade(w.world, 0, StructureUpgrade::Fence);
    EXPECT_FLOAT_EQ(fence->HealthPoints(), 100);
}

}  // namespace
