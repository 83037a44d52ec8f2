#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTesting.h"
#include "Autoplay.h"
#include "DevCommand.h"
#include "GameApp.h"
#include "ScriptRunner.h"
#include "engine/SqlitePreferenceStore.h"
#include "engine/UI.h"
#include "game/battle/BattleSummary.h"
#include "game/battle/UnitSpawner.h"
#include "game/meta/LevelStars.h"
#include "game/meta/LockObject.h"
#include "game/meta/UnitUpgradeMenu.h"

namespace {

using namespace app_testing;
using talgrove_app::GameApp;
using talgrove_app::ScriptRunner;

// A player past the tutorial at a level, with stored values of the test's.
class BattleResultTest : public ::testing::Test {
protected:
    // Seeds a data folder of its own and starts the game on it.
    void Start(const std::filesystem::path& folder,
               const std::vector<std::pair<std::string, std::string>>& values) {
        auto data = folder / "data";
        SeedTutorialPassed(data);
        {
            engine::SqlitePreferenceStore store(data / "prefs.sqlite");
            for (const auto& [key, value] : values) store.SetString(key, value);
        }
        app = std::make_unique<GameApp>(HeadlessOptions(data, ContentDir(), 7));
        runner = std::make_unique<ScriptRunner>(app->world(), 1.f / 60.f, out);
        talgrove_app::AddAutoplayCommand(*runner, autoplay, app->world());
        runner->AddCommand("dev", talgrove_app::DevCommand(app->world()));
    }
    void Stop() {
        runner.reset();
        app->Shutdown();
        app.reset();
    }
    std::string Run(const std::vector<std::string>& lines) { return RunLines(*runner, lines); }
    std::string TextOf(const std::string& name) {
        auto* object = app->world().FindObject(name);
        return object ? object->GetComponent<engine::Text>()->text : "<no " + name + ">";
    }
    bool Shown(const std::string& name) {
        auto* object = app->world().FindObject(name);
        return object && object->activeInHierarchy();
    }
    Talgrove::Spawners::UnitSpawner& Base() {
        return *app->world().FindObjectOfType<Talgrove::Spawners::UnitSpawner>();
    }
    void TearDown() override {
        if (app) app->Shutdown();
    }

    talgrove_app::Autoplay autoplay;
    std::ostringstream out;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<ScriptRunner> runner;
};

// The stars follow the share of the base's health left at the victory
// (content: one star for any victory, two from half, three from 80%); each
// level keeps its own, and a worse result never takes a star away.
TEST_F(BattleResultTest, StarsFollowTheBaseHealthLeftAndEachLevelKeepsItsBest) {
    struct Case {
        const char* stored;  // the stars stored before this battle
        float damage;        // share of the base's health lost
        int shown;
        const char* kept;
    };
    const Case cases[] = {
        {"", 0.f, 3, "[0,0,3]"},
        {"", 0.2f, 3, "[0,0,3]"},
        {"", 0.21f, 2, "[0,0,2]"},
        {"", 0.5f, 2, "[0,0,2]"},
        {"", 0.6f, 1, "[0,0,1]"},
        {"", 0.97f, 1, "[0,0,1]"},
        {"[3,1]", 0.3f, 2, "[3,1,2]"},
        {"[3,1,3]", 0.6f, 1, "[3,1,3]"},
        {"[1,2,1,3]", 0.f, 3, "[1,2,3,3]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stored ") + c.stored + ", damage " + std::to_string(c.damage));
        TempDir folder;
        std::vector<std::pair<std::string, std::string>> values{{"Level", "2"},
                                                                {"Total_Level", "2"}};
        if (*c.stored) values.emplace_back(Talgrove::LevelStars::kKey, c.stored);
        Start(folder.Path(), values);
        ASSERT_EQ(Run({"wait 1", "click startGameButton", "frames 2", "expect state Game"}), "");
        auto& base = Base();
        ASSERT_GT(base.StartHealthPoints(), 0.f);
        if (c.damage > 0) base.TakeDamage(base.StartHealthPoints() * c.damage);
        ASSERT_EQ(Run({"dev WinGame", "expect state Victory", "wait 0.5"}), "");
        int lit = 0;
        for (int i = 1; i <= 3; ++i) lit += Shown("victoryStar" + std::to_string(i)) ? 1 : 0;
        EXPECT_EQ(lit, c.shown);
        EXPECT_EQ(app->prefs().GetString(Talgrove::LevelStars::kKey, "<absent>"), c.kept);
        int percent = static_cast<int>(std::ceil((1.f - c.damage) * 100 - 1e-3f));
        EXPECT_EQ(TextOf("victoryBase"), "Base health left: " + std::to_string(percent) + "%");
        Stop();
    }
}

// A defeat names the cheapest step the coins after the claim can buy, and
// it is one the upgrade screen really offers at that price.
TEST_F(BattleResultTest, TheDefeatHintNamesSomethingThePlayerCanAffordThatExists) {
    struct Case {
        const char* coins;
        const char* expected;
    };
    const Case cases[] = {
        // 30 (the Clubber's health) is the cheapest; the claim adds at least 4.
        {"26", "Next: upgrade the Clubber for 30 coins"},
        {"200", "Next: upgrade the Clubber for 30 coins"},
        // Not even the cheapest: the booster after a second defeat.
        {"0", "Lose twice in a row and the next battle starts with a currency booster"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("coins ") + c.coins);
        TempDir folder;
        Start(folder.Path(), {{"Level", "3"}, {"Total_Level", "3"}, {"coinsSave", c.coins}});
        ASSERT_EQ(Run({"wait 1", "click startGameButton", "frames 2", "dev LoseGame",
                       "expect state Defeat", "wait 0.5"}),
                  "");
        std::string hint = TextOf("defeatHint");
        EXPECT_EQ(hint, c.expected);
        // The step is on offer: a card of that name sells it at that price, and it is affordable.
        auto* summary = app->world().FindObjectOfType<Talgrove::BattleSummary>();
        ASSERT_NE(summary, nullptr);
        std::uint32_t balance = static_cast<std::uint32_t>(std::stoi(c.coins)) + 4;
        auto step = Talgrove::BattleSummary::CheapestAffordable(summary->Offers(), balance);
        if (step) {
            EXPECT_EQ(step->text, hint);
            EXPECT_LE(step->cost, balance);
            auto* card = app->world().FindObjectOfType<Talgrove::UnitUpgradeMenu>();
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->HealthCost(), step->cost);
        }
        Stop();
    }
}

// The wave counter counts the level's waves, from the first on its way.
TEST_F(BattleResultTest, TheWaveCounterCountsTheLevelsWaves) {
    TempDir folder;
    Start(folder.Path(), {{"Level", "0"}, {"Total_Level", "0"}});
    ASSERT_EQ(Run({"wait 1", "click startGameButton", "frames 2", "expect state Game"}), "");
    // The first level has two waves.
    EXPECT_EQ(TextOf("waveText"), "Wave 1/2");
    EXPECT_EQ(TextOf("enemyCountText"), "Enemy left 5");
    ASSERT_EQ(Run({"autoplay on", "until 120 state Victory"}), "") << out.str();
    EXPECT_EQ(TextOf("waveText"), "Wave 2/2");
}

}  // namespace
