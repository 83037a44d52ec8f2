/*
 * Checks the target search of units and towers against a plain reference search during battles
 * played by the built-in player. After each frame both SearchEverywhere overloads go through the
 * colliders in range and pick the nearest opponent, and NearestTarget must return the same object.
 * Each parameter sets the level and epoch of one battle, written to the preference store before
 * the game opens it. Counters then show that the battles gave the comparison enough to work on.
 */
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTesting.h"
#include "Autoplay.h"
#include "GameApp.h"
#include "ScriptRunner.h"
#include "engine/Prefs.h"
#include "game/battle/Damageable.h"
#include "game/battle/Tower.h"
#include "game/battle/Unit.h"
#include "game/flow/GameManager.h"

namespace {

using namespace app_testing;
using Talgrove::Damageable;
using Talgrove::Managers::GameManager;
using Talgrove::Managers::GameState;
using Talgrove::Units::Unit;

// The search as it was: every layer but the unit's own side's, each
// collider's object asked for its Damageable.
Damageable* SearchEverywhere(const Unit& unit) {
    // Taking only x and y leaves depth out of the distance.
    glm::vec2 position(unit.transform().position());
    Damageable* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (engine::Collider2D* collider : unit.world().physics().OverlapCircle(
             position, unit.attackRange, Talgrove::OpposingSideMask(unit.isEnemy))) {
        Damageable* candidate = collider->gameObject().GetComponent<Damageable>();
        // The layer mask only narrows the candidates; the side is checked again on the object
        // itself, and colliders without a Damageable are passed over.
        if (!candidate || candidate->IsEnemy() == unit.isEnemy) continue;
        float distance =
            glm::distance(position, glm::vec2(collider->gameObject().transform().position()));
        // The strict comparison keeps the first of two equally distant candidates, so the order in
        // which OverlapCircle lists them settles a tie. NearestTarget has to settle it the same
        // way to pass.
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    // Null when no opponent is in range, which NearestTarget must then return too.
    return nearest;
}

// The tower's search as it was: every layer but its own side's, each
// collider's object asked for its unit.
Unit* SearchEverywhere(const Talgrove::Tower& tower) {
    glm::vec2 at(tower.transform().position());
    Unit* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (engine::Collider2D* collider : tower.world().physics().OverlapCircle(
             at, tower.attackRange, Talgrove::OpposingSideMask(tower.isEnemy))) {
        // Towers look for units alone, so any other object in the circle is skipped here, even one
        // that can take damage.
        auto* unit = collider->gameObject().GetComponent<Unit>();
        if (!unit || unit->IsEnemy() == tower.isEnemy) continue;
        float distance = glm::distance(at, glm::vec2(collider->transform().position()));
        if (distance < best) {
            best = distance;
            nearest = unit;
        }
    }
    return nearest;
}

// One battle to play; the name becomes the ending of the test's name.
struct Battle {
    const char* name;
    int level, epoch;  // level 0: a fresh store (the tutorial's first battle)
};

class TargetSearchTest : public ::testing::TestWithParam<Battle> {};

// Real battles played by the built-in player: after every frame, every
// unit's and every tower's search picks what the search over every layer picks.
TEST_P(TargetSearchTest, PicksWhatASearchOfEveryLayerPicks) {
    const Battle& battle = GetParam();
    TempDir dir;
    if (battle.level > 0) {
        SeedTutorialPassed(dir / "data");
        // The store lives only inside this block, so it is closed before the game below opens the
        // same data folder.
        engine::SqlitePreferenceStore store(dir / "data" / "prefs.sqlite");
        // Numbers and flags are written as text, the kind of entry the game itself keeps for its
        // level.
        store.SetString("Level", std::to_string(battle.level));
        store.SetString("currentEpochIndex", std::to_string(battle.epoch));
        for (const char* unit : {"Unit1", "Unit2", "Unit3"})
            store.SetString(std::string(unit) + "unitIsUnlocked", "true");
        for (const char* structure : {"Income", "Fence", "Turrets"})
            store.SetString(std::string("IsStructureUnlocked") + structure, "true");
    }
    talgrove_app::GameApp app(HeadlessOptions(dir / "data", ContentDir(), 11));
    std::ostringstream out;
    talgrove_app::ScriptRunner runner(app.world(), 1.f / 60.f, out);
    talgrove_app::Autoplay autoplay;
    talgrove_app::AddAutoplayCommand(runner, autoplay, app.world());
    ASSERT_EQ(RunLines(runner, {"wait 0.5", "click startGameButton", "autoplay on"}), "");
    long compared = 0, found = 0, mismatches = 0, towerSearches = 0, towerFound = 0;
    // At most 3600 frames, one minute at 60 frames a second, and fewer if the battle ends sooner.
    for (int frame = 0;
         frame < 60 * 60 && GameManager::Instance(app.world())->State() == GameState::Game;
         ++frame) {
        // One frame at a time, so that both searches look at the same standing world with no
        // movement between them.
        runner.Frames(1);
        for (Unit* unit : app.world().FindObjectsOfType<Unit>()) {
            Damageable* expected = SearchEverywhere(*unit);
            ++compared;
            if (expected) ++found;
            // The count goes up only when the picks differ, because the right side of && is
            // skipped otherwise. The first five differences are printed, and later ones are only
            // counted.
            if (unit->NearestTarget() != expected && ++mismatches <= 5)
                ADD_FAILURE() << "frame " << frame << ": unit " << unit->gameObject().name()
                              << " picks another target";
        }
        for (auto* tower : app.world().FindObjectsOfType<Talgrove::Tower>()) {
            Unit* expected = SearchEverywhere(*tower);
            ++towerSearches;
            if (expected) ++towerFound;
            // Shares the mismatch counter with the units, so five messages are the limit for both
            // together.
            if (tower->NearestTarget() != expected && ++mismatches <= 5)
                ADD_FAILURE() << "frame " << frame << ": tower " << tower->gameObject().name()
                              << " picks another target";
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Not a vacuous run: many searches, many of them with something to find.
    EXPECT_GT(compared, 2000);
    // If no unit ever had a target, two searches that return null would agree on everything.
    EXPECT_GT(found, 500);
    if (battle.level > 0) {  // towers unlocked: searches both with and without a target
        EXPECT_GT(towerFound, 500);
        // Searches that found nothing matter as well: a tower must not pick a unit that the
        // reference leaves out.
        EXPECT_GT(towerSearches - towerFound, 500);
    }
    // Shuts the game down while the runner and the autoplay object still exist. They are declared
    // after the app and so are destroyed before it, and the temporary folder goes last.
    app.Shutdown();
}

// The first battle skips the seeding because its level is 0. The last argument turns each name
// into a test name ending, which GoogleTest requires to be unique.
INSTANTIATE_TEST_SUITE_P(Battles, TargetSearchTest,
                         ::testing::Values(Battle{"FirstLevel", 0, 0},
                                           Battle{"GreekHeaviest", 11, 1},
                                           Battle{"FutureHeaviest", 47, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
