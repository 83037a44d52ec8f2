/*
 * Plays a fresh headless game from the base view into its first battle and checks what is on
 * screen: the next level's label, then the health bars of both bases. Named finds objects by name
 * and BarOf reads a bar through it. A missing part comes back as null or as default values, so a
 * broken scene ends in a failed check.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTesting.h"
#include "Autoplay.h"
#include "GameApp.h"
#include "ScriptRunner.h"
#include "engine/UI.h"
#include "game/battle/HPBar.h"

namespace {

using namespace app_testing;
using talgrove_app::GameApp;
using talgrove_app::ScriptRunner;

engine::GameObject* Named(engine::World& world, const std::string& name) {
    for (engine::GameObject* object : world.Objects())
        if (object->name() == name) return object;
    return nullptr;
}

// The bar of a base: shown or not, and its fill.
struct BaseBar {
    bool shown = false;
    // Stays -1 while no bar or fill has been found, so a missing bar can't pass for a full one,
    // which reads 1.
    float fill = -1;
};

BaseBar BarOf(engine::World& world, const std::string& base) {
    BaseBar bar;
    engine::GameObject* object = Named(world, base);
    if (!object) return bar;
    auto* hp = object->GetComponentInChildren<Talgrove::Units::HPBar>(true);
    if (!hp || !hp->hpBar) return bar;
    bar.shown = hp->hpBar->activeInHierarchy();
    // The fill is drawn by scaling along x, so the x scale is the share shown: 1 is full, 0.5 is
    // half.
    if (hp->barFill) bar.fill = hp->barFill->localScale().x;
    return bar;
}

// What the base view and the battle screen show a fresh player.
TEST(BattleScreenTest, TheBaseViewNamesTheNextLevelAndBothBasesShowTheirBarsFromTheStart) {
    TempDir dir;
    std::ostringstream out;
    GameApp app(HeadlessOptions(dir / "data", ContentDir(), 7));
    ScriptRunner runner(app.world(), 1.f / 60.f, out);
    talgrove_app::Autoplay autoplay;
    talgrove_app::AddAutoplayCommand(runner, autoplay, app.world());
    ASSERT_EQ(RunLines(runner, {"wait 1", "expect state GameField"}), "");
    auto* next = Named(app.world(), "nextLevelText");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetComponent<engine::Text>()->text, "Level 1");

    ASSERT_EQ(RunLines(runner, {"click startGameButton", "frames 2", "expect state Game"}), "");
    for (const char* base : {"playerBase", "enemyBase"}) {
        SCOPED_TRACE(base);
        BaseBar bar = BarOf(app.world(), base);
        EXPECT_TRUE(bar.shown);
        EXPECT_FLOAT_EQ(bar.fill, 1.f);
    }
    // The enemy base's bar falls with every enemy that falls.
    ASSERT_EQ(RunLines(runner, {"autoplay on", "wait 40"}), "");
    EXPECT_LT(BarOf(app.world(), "enemyBase").fill, 1.f);
    app.Shutdown();
}

}  // namespace
