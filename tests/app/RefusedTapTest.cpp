/*
 * Checks that tapping something the player cannot afford shows the missing amount and changes
 * nothing else. Each test drives a headless app by script lines, reads prices from the labels on
 * screen and works out the expected notice from them. The menu test compares the store and state
 * digest around each tap; the battle test compares only the balance and the units.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTesting.h"
#include "GameApp.h"
#include "ScriptRunner.h"
#include "engine/Prefs.h"
#include "engine/UI.h"
#include "game/battle/CurrencyManager.h"
#include "game/foundation/RefusalNotice.h"
#include "game/meta/CoinsManager.h"

namespace {

using namespace app_testing;
using Talgrove::HCTalgroveCore::RefusalNotice;
using talgrove_app::GameApp;
using talgrove_app::ScriptRunner;

// A player past the tutorial with 3 coins: every purchase between battles
// and, at a battle's start, every unit is out of reach.
class RefusedTapTest : public ::testing::Test {
protected:
    void SetUp() override {
        SeedTutorialPassed(dir / "data");
        // Written before a test builds its GameApp on the same directory, so the app starts with
        // these coins.
        engine::SqlitePreferenceStore store(dir / "data" / "prefs.sqlite");
        store.SetString("coinsSave", "3");
    }

    std::string Run(GameApp& app, const std::vector<std::string>& lines) {
        // Emptied first, so the result holds this run's output alone and two runs can be compared
        // as strings.
        out.str("");
        ScriptRunner runner(app.world(), 1.f / 60.f, out);
        std::string failure = RunLines(runner, lines);
        EXPECT_EQ(failure, "");
        return out.str();
    }
    static int Number(GameApp& app, const std::string& label) {
        auto* object = app.world().FindObject(label);
        EXPECT_NE(object, nullptr) << label;
        return object ? std::stoi(object->GetComponent<engine::Text>()->text) : -1;
    }
    static engine::RectTransform& RectOf(GameApp& app, const std::string& button) {
        return static_cast<engine::RectTransform&>(app.world().FindObject(button)->transform());
    }
    static std::string Shown(GameApp& app) {
        auto* notice = RefusalNotice::Instance(app.world());
        // A missing, finished or inactive notice reads as "", so one string comparison covers both
        // the wording and the disappearance.
        return notice && notice->IsShown() && notice->notice->activeSelf() ? notice->label->text
                                                                           : "";
    }

    // Taps the switched-off button: the line names what is missing, the
    // control shakes and settles where it was, and the store and the state
    // digest are as before.
    void ExpectRefused(GameApp& app, const std::string& button, const std::string& line,
                       bool compareDigest) {
        SCOPED_TRACE(button);
        auto& rect = RectOf(app, button);
        glm::vec2 resting = rect.anchoredPosition();
        // Without the digest, "prefs" simply runs twice, so both snapshots keep the same form.
        std::string before = Run(app, {"prefs", compareDigest ? "digest" : "prefs"});
        // Three frames at 1/60 s are 0.05 s: long enough for the shake to have moved the control,
        // too short for it to have settled.
        Run(app, {"tap " + button, "frames 3"});
        EXPECT_EQ(Shown(app), line);
        EXPECT_NE(rect.anchoredPosition(), resting) << "the control shakes";
        Run(app, {"wait 0.5"});
        EXPECT_EQ(rect.anchoredPosition(), resting);
        // Over half a second of game time lies between the snapshots, so the digest suits only a
        // screen where nothing else changes the state meanwhile.
        EXPECT_EQ(Run(app, {"prefs", compareDigest ? "digest" : "prefs"}), before);
        Run(app, {"wait 2"});
        EXPECT_EQ(Shown(app), "") << "the line goes away";
    }

    TempDir dir;
    std::ostringstream out;
};

TEST_F(RefusedTapTest, AnUpgradeAnUnlockAndAStructureOutOfReachSayWhatIsMissingAndChargeNothing) {
    GameApp app(HeadlessOptions(dir / "data", ContentDir(), 3));
    Run(app, {"wait 1", "click upgradeTab", "wait 1", "expect state UpgradeMenu"});
    int health = Number(app, "Unit1_hpCost"), unlock = Number(app, "Unit2_unlockCost");
    int fence = Number(app, "Fence_cost");
    // The price must exceed the 3 coins held, or the tap would buy instead of being refused. A
    // price of 10 would give "Need 7 more coins".
    ASSERT_GT(health, 3);
    ASSERT_GT(unlock, 3);
    ExpectRefused(app, "Unit1_healthIncrease", "Need " + std::to_string(health - 3) + " more coins",
                  true);
    ExpectRefused(app, "Unit2_unlockButton", "Need " + std::to_string(unlock - 3) + " more coins",
                  true);
    ExpectRefused(app, "Fence_upgradeButton", "Need " + std::to_string(fence - 3) + " more coins",
                  true);
    // Still 3 after three refusals, so none of them took a coin.
    EXPECT_EQ(Talgrove::CoinsManager::Instance(app.world())->Currency(), 3u);
    Run(app, {"expect text Unit1_hpLvl Lvl. 1", "expect active Unit2_lock"});
    app.Shutdown();
}

TEST_F(RefusedTapTest, AUnitOutOfReachSaysHowMuchMeatIsMissingAndSpawnsNothing) {
    GameApp app(HeadlessOptions(dir / "data", ContentDir(), 3));
    Run(app, {"wait 1", "click startGameButton", "wait 0.5", "expect state Game"});
    auto* currency = Talgrove::Managers::CurrencyManager::Instance(app.world());
    std::uint32_t balance = currency->Currency();
    int price = std::stoi(
        app.world().FindObject("unit1Button")->GetComponentInChildren<engine::Text>()->text);
    // Leaves at least 2 meat missing. It also keeps the unsigned subtraction below from wrapping:
    // price 20 with balance 5 gives 15.
    ASSERT_GT(price, static_cast<int>(balance) + 1);
    // The battle runs on while the line shows: only the taps themselves are compared.
    Run(app, {"tap unit1Button"});
    EXPECT_EQ(Shown(app), "Need " + std::to_string(price - balance) + " more meat");
    EXPECT_EQ(currency->Currency(), balance);
    EXPECT_EQ(Run(app, {"units"}).find(" player "), std::string::npos) << "no unit of ours";
    app.Shutdown();
}

}  // namespace
