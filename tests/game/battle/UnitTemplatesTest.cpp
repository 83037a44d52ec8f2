/*
 * Checks the way from content data to a living unit: the lookup of a template by epoch, type and
 * side, the parts and stats of the units made from it, and how some of them behave in battle. The
 * lookup test uses a hand-written collection. The others load the real content, build a collection
 * from it and instantiate templates in a BattleWorld. A change to the content can therefore fail
 * these tests with no change in code.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BattleWorld.h"
#include "engine/SpriteRenderer.h"
#include "game/battle/IceOverlay.h"
#include "game/battle/Shooter.h"
#include "game/battle/UnitsCollection.h"
#include "game/presentation/SpriteLayersQueueController.h"

namespace {

using namespace battle_testing;
using Talgrove::Units::UnitsCollection;

// The macro is supplied from outside this source and has to name the content directory, as unit
// data and sprites are both read below it.
const std::filesystem::path kContent = TALGROVE_SOURCE_CONTENT;

// The lookup test compares nothing but names, so the factory only has to satisfy the type and
// build a bare unit.
engine::Template<Unit> Named(const std::string& name) {
    return engine::Template<Unit>(
        name, [](engine::World& w) -> Unit& { return w.CreateObject("u").AddComponent<Unit>(); });
}

TEST(UnitsCollection, TheFirstMatchingRowWinsAndLaterRowsOfTheEpochAreSearched) {
    UnitsCollection collection;
    // Cave has two rows and Unit1 occurs three times in them, under different names, so the name
    // returned tells which entry was picked.
    collection.EpochUnits = {
        {Epoch::Cave,
         {{UnitType::Unit1, Named("cave1 player"), Named("cave1 enemy")},
          {UnitType::Unit1, Named("cave1 again"), Named("cave1 again enemy")}}},
        {Epoch::Greek, {{UnitType::Boss, Named("greek boss"), Named("greek boss enemy")}}},
        {Epoch::Cave,
         {{UnitType::Unit2, Named("cave2 player"), Named("cave2 enemy")},
          {UnitType::Unit1, Named("cave1 late"), Named("cave1 late enemy")}}},
    };
    struct Case {
        Epoch epoch;
        UnitType type;
        bool enemy;
        std::string expected;  // "" for none
    };
    // Cave Unit1 stops at the very first entry. Cave Unit2 is missing from the first Cave row, so
    // the search must go on to the second one. The last two cases fail for different reasons:
    // Greek has a row without that type, while Future has no row.
    for (const Case& c : {Case{Epoch::Cave, UnitType::Unit1, false, "cave1 player"},
                          Case{Epoch::Cave, UnitType::Unit1, true, "cave1 enemy"},
                          Case{Epoch::Cave, UnitType::Unit2, true, "cave2 enemy"},
                          Case{Epoch::Greek, UnitType::Boss, false, "greek boss"},
                          Case{Epoch::Greek, UnitType::Unit1, false, ""},
                          Case{Epoch::Future, UnitType::Unit1, false, ""}}) {
        SCOPED_TRACE(c.expected);
        auto found = collection.GetUnit(c.epoch, c.type, c.enemy);
        // Nothing found comes back as an empty template, which tests as false, so a caller must
        // check it before use.
        EXPECT_EQ(static_cast<bool>(found), !c.expected.empty());
        if (found) {
            EXPECT_EQ(found.name(), c.expected);
        }
    }
}

TEST(UnitTemplates, EveryEpochTypeAndSideCarriesWhatAUnitNeeds) {
    BattleWorld bw;
    auto content = Talgrove::LoadUnits(kContent);
    auto collection = Talgrove::Units::BuildUnitsCollection(content);
    for (Epoch epoch : Talgrove::AllValues<Epoch>())
        for (UnitType type : Talgrove::AllValues<UnitType>())
            for (bool enemy : {false, true}) {
                auto made = collection->GetUnit(epoch, type, enemy);
                ASSERT_TRUE(made);
                SCOPED_TRACE(made.name());
                // Special enemies are built from their own stats and drawn their own way.
                const auto* special = enemy ? content.FindSpecial(epoch, type) : nullptr;
                // Find is dereferenced unchecked: the content has to hold stats for each pair of
                // epoch and type, even where a special enemy takes their place.
                const UnitStats& stats = special ? special->stats : *content.Find(epoch, type);
                // No frame runs inside these loops, so the values read below are those the
                // template set, before any fighting.
                Unit& unit = bw.world.Instantiate(made, {0, 50, 0});
                EXPECT_EQ(unit.isEnemy, enemy);
                EXPECT_EQ(unit.healthPoints, stats.healthPoints);
                EXPECT_EQ(unit.attackDamage, stats.attackDamage);
                EXPECT_EQ(static_cast<bool>(unit.attackProjectile), !stats.projectile.empty());
                // Only an ordinary unit with a projectile is a Shooter. A special enemy may have a
                // projectile too, but is built as something else.
                EXPECT_EQ(dynamic_cast<Talgrove::Units::Shooter*>(&unit) != nullptr,
                          !stats.projectile.empty() && !special);

                auto* animator = unit.GetComponent<engine::Animator>();
                ASSERT_NE(animator, nullptr);
                const auto* attack = animator->controller()->Find("Attack");
                ASSERT_NE(attack, nullptr);
                // Exactly one event, so that one swing gives one hit. It is tied to its receiver
                // by name only, and a renamed function would show up here and not at compile time.
                ASSERT_EQ(attack->events.size(), 1u);
                EXPECT_EQ(attack->events[0].function, "AttackEvent");
                EXPECT_EQ(attack->events[0].time, stats.attackHitTime);
                EXPECT_NE(unit.GetComponent<Talgrove::Units::DamageFlash>(), nullptr);
                EXPECT_NE(unit.GetComponentInChildren<Talgrove::Units::HPBar>(true), nullptr);
                EXPECT_NE(unit.GetComponent<engine::Collider2D>(), nullptr);
                EXPECT_NE(unit.GetComponent<Talgrove::SpriteLayersQueueController>(), nullptr);
                ASSERT_TRUE(unit.iceAnimator);
                // The ice must have its own object and animator, apart from the unit's, as the two
                // are driven by different flags.
                EXPECT_NE(&unit.iceAnimator->gameObject(), &unit.gameObject());
                EXPECT_NE(unit.iceAnimator->GetComponent<Talgrove::Units::IceOverlay>(), nullptr);
                ASSERT_TRUE(unit.character);
                if (unit.attackProjectile) {
                    // Whoever fires needs a weapon, where the shot starts, and a hand to aim with.
                    EXPECT_TRUE(unit.weapon && unit.hand);
                }

                // Every picture it draws exists among the sprites.
                for (auto* renderer : unit.GetComponentsInChildren<engine::SpriteRenderer>(true))
                    EXPECT_TRUE(
                        std::filesystem::exists(kContent / "sprites" / (renderer->sprite + ".svg")))
                        << renderer->sprite;
                // Special enemies are skipped because their body need not follow the sprite naming
                // by type, side and epoch.
                if (!special) {
                    EXPECT_EQ(unit.character->Find("body")
                                  ->gameObject()
                                  .GetComponent<engine::SpriteRenderer>()
                                  ->sprite,
                              Talgrove::Units::UnitSpriteId(type, enemy, epoch));
                }
                bw.world.Destroy(unit.gameObject());
            }
    // Destroyed objects go at the end of a frame, so this one step clears the units of all the
    // rounds together.
    bw.Step();
}

TEST(UnitTemplates, TheDrawScaleEnlargesThePictureAndLeavesTheRulesAlone) {
    BattleWorld bw;
    auto content = Talgrove::LoadUnits(kContent);
    EXPECT_GE(content.drawScale, 1.5f);  // the shipped battle draws its units larger
    struct Drawn {
        float bodyScale, bodyY, barY, iceScale, hitRadius, hitOffsetY;
        glm::vec3 muzzle;
    };
    auto draw = [&](float scale) {
        // The scale goes into the templates as they are built, so the collection has to be built
        // again for each value.
        content.drawScale = scale;
        auto collection = Talgrove::Units::BuildUnitsCollection(content);
        Unit& unit = bw.world.Instantiate(collection->GetUnit(Epoch::Cave, UnitType::Unit1, false),
                                          {1, 2, 0});
        auto* collider = unit.GetComponent<engine::Collider2D>();
        // Everything is copied out as plain numbers, because the unit is destroyed before the
        // caller compares. A unit without a weapon reports zero for its muzzle.
        Drawn drawn{unit.character->Find("body")->localScale().y,
                    unit.character->Find("body")->localPosition().y,
                    unit.GetComponentInChildren<Talgrove::Units::HPBar>(true)
                        ->hpBar->transform()
                        .localPosition()
                        .y,
                    unit.iceAnimator->transform().Find("iceFront")->localScale().y,
                    collider->radius(),
                    collider->offset().y,
                    unit.weapon ? unit.weapon->position() : glm::vec3(0)};
        bw.world.Destroy(unit.gameObject());
        // Removes the first unit before the next is made on the same spot, so the two never stand
        // inside each other.
        bw.Step();
        return drawn;
    };
    Drawn plain = draw(1), large = draw(2);
    EXPECT_FLOAT_EQ(large.bodyScale, 2 * plain.bodyScale);
    // The height has to grow with the size: a body of half height 0.5 centred at 0.5 becomes one
    // of half height 1 centred at 1, and its lower edge stays at 0.
    EXPECT_FLOAT_EQ(large.bodyY, 2 * plain.bodyY);  // feet where they were
    EXPECT_FLOAT_EQ(large.barY, 2 * plain.barY);
    EXPECT_FLOAT_EQ(large.iceScale, 2 * plain.iceScale);
    // The hit circle decides who is struck and where, so drawing a unit larger must not make it
    // easier to hit.
    EXPECT_FLOAT_EQ(large.hitRadius, plain.hitRadius);
    EXPECT_FLOAT_EQ(large.hitOffsetY, plain.hitOffsetY);
    EXPECT_EQ(large.muzzle, plain.muzzle);  // shots leave from where they did
}

TEST(UnitTemplates, APlayerArcherAndAnEnemyBrawlerFightUntilOneFalls) {
    BattleWorld bw;
    auto content = Talgrove::LoadUnits(kContent);
    auto collection = Talgrove::Units::BuildUnitsCollection(content);
    auto& archer =
        bw.world.Instantiate(collection->GetUnit(Epoch::Greek, UnitType::Unit1, false), {-4, 0, 0});
    auto& brawler = bw.world.Instantiate(
        collection->GetUnit(Epoch::Greek, UnitType::UnitMelee, true), {4, 0, 0});
    // Sent to where it already stands, the archer holds its ground. The brawler's goal lies beyond
    // the archer, so its way leads right through it.
    archer.SetMoveTarget({-4, 0, 0});
    brawler.SetMoveTarget({-8, 0, 0});
    engine::Ref<Unit> archerRef(archer), brawlerRef(brawler);
    std::vector<Unit*> dead;
    Unit::OnAnyUnitDead(bw.world).Add(engine::HandlerKey::Tagged(&dead, 1),
                                      [&](Unit* who) { dead.push_back(who); });
    float brawlerFull = brawler.healthPoints;
    bw.Run(3.0);
    // Has to come before the next line, which reads the unit through a plain reference that would
    // dangle if it had died.
    ASSERT_TRUE(brawlerRef);
    EXPECT_LT(brawler.healthPoints, brawlerFull);  // arrows landed while it walked in
    // A generous limit for the duel to end; the exact moment is of no interest.
    bw.Run(60.0);
    // Exactly one death rules out both a draw and a fight that never finishes.
    ASSERT_EQ(dead.size(), 1u);
    EXPECT_FALSE(archerRef && brawlerRef);
    // The brawler is built to win this duel.
    EXPECT_EQ(dead[0], archerRef.rawPointer());
    EXPECT_TRUE(brawlerRef);
}

// The archer's hand follows its target (within reach, 4.5) as the target
// moves, as the archer moves, and when the archer turns the other way.
TEST(UnitTemplates, AnArchersHandKeepsPointingAtItsTarget) {
    BattleWorld bw;
    auto content = Talgrove::LoadUnits(kContent);
    auto collection = Talgrove::Units::BuildUnitsCollection(content);
    auto& archer =
        bw.world.Instantiate(collection->GetUnit(Epoch::Greek, UnitType::Unit1, false), {-2, 0, 0});
    auto& target =
        bw.world.Instantiate(collection->GetUnit(Epoch::Greek, UnitType::Unit1, true), {2, 0, 0});
    // Far more health than they can lose in the second this test lasts, so neither dies between
    // two steps.
    archer.healthPoints = target.healthPoints = 1e9f;
    ASSERT_TRUE(archer.hand);
    // Aims one unit above the target's origin. The result is the cosine of the angle between the
    // hand and that point: 1 is a perfect aim, and 0.999 allows about 2.6 degrees.
    auto pointsAtTarget = [&] {
        glm::vec3 aim = target.transform().position() + glm::vec3(0, 1, 0);
        glm::vec3 towards = glm::normalize(aim - archer.hand->position());
        return glm::dot(towards, archer.hand->forward());
    };
    struct Step {
        const char* what;
        glm::vec3 archerAt, targetAt;
    };
    // The distances are about 4, 4.0, 3.9, 2.7 and 3.2, all within reach. In the fourth step the
    // archer passes from the left of its target to the right, which forces the turn.
    for (const Step& step : {Step{"standing", {-2, 0, 0}, {2, 0, 0}},
                             Step{"target moved up", {-2, 0, 0}, {1.5f, 2, 0}},
                             Step{"archer moved", {-1, -1, 0}, {1.5f, 2, 0}},
                             Step{"archer turned round", {4, 1, 0}, {1.5f, 2, 0}},
                             Step{"target moved again", {4, 1, 0}, {1, 0, 0}}}) {
        archer.transform().setPosition(step.archerAt);
        target.transform().setPosition(step.targetAt);
        // The goal moves along with the unit; otherwise it would walk back towards its old one
        // during the run and spoil the distances.
        archer.SetMoveTarget(step.archerAt);
        target.SetMoveTarget(step.targetAt);
        // Gives the hand a fifth of a second to follow before it is measured.
        bw.Run(0.2);
        EXPECT_GT(pointsAtTarget(), 0.999f) << step.what;
    }
}

}  // namespace
