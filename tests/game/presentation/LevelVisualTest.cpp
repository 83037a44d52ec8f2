/*
 * Checks the level panel's number, enemy counter and progress bar by killing real units in a
 * driver world. PanelScene wires the three widgets to the panel and runs one frame, after which
 * each test sets a total and reads the widgets back.
 */
#include <string>

#include <gtest/gtest.h>

#include "DriverWorld.h"
#include "game/presentation/LevelVisual.h"

namespace {

using namespace driver_testing;
using Talgrove::Core::LevelVisual;

// The level panel with its three widgets, over the level manager.
struct PanelScene {
    explicit PanelScene(int storedLevel = 0) {
        w.AddManagers(Level({1}), storedLevel);
        auto& object = w.world.CreateObject("levelPanel");
        panel = &object.AddComponent<LevelVisual>();
        panel->levelText =
            &w.world.CreateObject("levelText", &object.transform()).AddComponent<engine::Text>();
        panel->enemyCountTextMesh = &w.world.CreateObject("enemyCountText", &object.transform())
                                         .AddComponent<engine::Text>();
        panel->barFillImage =
            &w.world.CreateObject("barFill", &object.transform()).AddComponent<engine::Image>();
        // Starts the bar empty, so a later value comes from the panel.
        panel->barFillImage->fillAmount = 0;
        w.world.Release(object);
        w.Step();
    }

    // Kills a fresh, motionless unit with one huge hit. The tests read the panel straight
    // afterwards without running a frame, so the count has to change during the death itself.
    void Die(bool enemy) {
        Unit& unit = w.MakeUnit({.enemy = enemy, .at = {0, 0, 0}, .speed = 0});
        unit.TakeDamage(1e6f);
    }
    std::string Left() const { return panel->enemyCountTextMesh->text; }
    float Fill() const { return panel->barFillImage->fillAmount; }

    DriverWorld w;
    LevelVisual* panel = nullptr;
};

TEST(LevelVisualTest, TheLevelNumberCountsFromOne) {
    // Stored levels count from zero: 0 shows as "Level 1" and 6 as "Level 7".
    for (int stored : {0, 1, 6}) {
        SCOPED_TRACE(stored);
        PanelScene s(stored);
        EXPECT_EQ(s.panel->levelText->text, "Level " + std::to_string(stored + 1));
    }
}

TEST(LevelVisualTest, EnemyDeathsCountDownAndFillTheBarPlayerDeathsDoNot) {
    PanelScene s;
    s.panel->SetLevelVisual(8);
    EXPECT_EQ(s.Left(), "Enemy left 8");
    EXPECT_EQ(s.Fill(), 0.f);
    for (int i = 0; i < 3; ++i) s.Die(true);
    s.Die(false);
    EXPECT_EQ(s.Left(), "Enemy left 5");
    EXPECT_FLOAT_EQ(s.Fill(), 3.f / 8.f);
    // Running Init again must keep the running count and not return to the total of 8.
    s.panel->Init();
    EXPECT_EQ(s.Left(), "Enemy left 5");
}

TEST(LevelVisualTest, EnemiesBeyondTheTotalTakeTheCountBelowZeroAndTheBarPastFull) {
    PanelScene s;
    s.panel->SetLevelVisual(2);
    for (int i = 0; i < 3; ++i) s.Die(true);
    // Neither value is clamped: 2 - 3 = -1, and 3 / 2 fills the bar to 1.5.
    EXPECT_EQ(s.Left(), "Enemy left -1");
    EXPECT_FLOAT_EQ(s.Fill(), 1.5f);
}

}  // namespace
