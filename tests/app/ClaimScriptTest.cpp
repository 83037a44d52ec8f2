#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTesting.h"
#include "Autoplay.h"
#include "GameApp.h"
#include "ScriptRunner.h"
#include "engine/Prefs.h"
#include "engine/UI.h"
#include "game/flow/LevelManager.h"
#include "game/meta/ArtifactsController.h"
#include "game/meta/TemporaryCoinsCounter.h"

namespace {

namespace fs = std::filesystem;
using namespace app_testing;
using talgrove_app::AppOptions;
using talgrove_app::Autoplay;
using talgrove_app::GameApp;
using talgrove_app::ScriptRunner;

// The whole game in-process on a fresh data folder with the autoplay
// command, as the executable wires it. A claim script runs in two parts:
// up to its claim click, then, once the battle's reward has been read off
// the counter, the rest; the soft wallet must then hold that reward.
class ClaimScriptTest : public ::testing::Test {
protected:
    AppOptions Options() const { return HeadlessOptions(dir / "data", ContentDir(), 7); }

    std::string Play(GameApp& app, const std::vector<std::string>& lines) {
        ScriptRunner runner(app.world(), 1.f / 60.f, out);
        talgrove_app::AddAutoplayCommand(runner, autoplay, app.world());
        return RunLines(runner, lines);
    }

    // Plays the script; returns the reward the result screen offered, the
    // amount it showed and the soft coins stored before the claim.
    void PlayClaim(GameApp& app, const std::string& script, std::uint32_t& reward,
                   std::string& storedBefore, std::string* shown = nullptr) {
        auto lines = Lines(ReadText(ScriptPath(script)));
        ASSERT_FALSE(lines.empty()) << script;
        std::size_t claim = 0;
        while (claim < lines.size() && !lines[claim].starts_with("click claim")) ++claim;
        ASSERT_LT(claim, lines.size()) << "no claim click in " << script;
        std::vector<std::string> before(lines.begin(), lines.begin() + static_cast<long>(claim));
        std::vector<std::string> after(lines.begin() + static_cast<long>(claim), lines.end());
        ASSERT_EQ(Play(app, before), "");
        auto* counter = app.world().FindObjectOfType<Talgrove::TemporaryCoinsCounter>();
        ASSERT_NE(counter, nullptr);
        reward = counter->Count();
        if (shown) *shown = WalletText(app, "winScreenCoinsText");
        EXPECT_GE(reward, 4u) << "the result screen raised it to the minimum";
        storedBefore = app.prefs().GetString("coinsSave", "<absent>");
        std::string failure = Play(app, after);
        // Report the line within the whole script.
        if (!failure.empty()) {
            auto at = failure.find(':');
            int line = std::stoi(failure.substr(5, at - 5)) + static_cast<int>(claim);
            failure = "line " + std::to_string(line) + failure.substr(at);
        }
        ASSERT_EQ(failure, "");
    }

    std::string WalletText(GameApp& app, const char* name) {
        auto* object = app.world().FindObject(name);
        return object ? object->GetComponent<engine::Text>()->text
                      : "<no " + std::string(name) + ">";
    }

    // The result screens write amounts as plain digits.
    static std::string Plus(std::uint32_t amount) { return std::to_string(amount); }

    TempDir dir;
    std::ostringstream out;
    Autoplay autoplay;
};

TEST_F(ClaimScriptTest, TheFirstVictoryClaimedOnceCreditsTheCoinsAndFiftyHardAndReturnsToTheBase) {
    GameApp app(Options());
    std::uint32_t reward = 0;
    std::string before;
    PlayClaim(app, "claim_victory.script", reward, before);
    ASSERT_EQ(before, "0");
    EXPECT_EQ(app.prefs().GetString("coinsSave", ""), std::to_string(reward));
    EXPECT_EQ(app.prefs().GetString("hardCurrencySave", ""), "50");
    EXPECT_EQ(WalletText(app, "coinsWalletText"), std::to_string(reward));
    EXPECT_EQ(WalletText(app, "hardCurrencyWalletText"), "50");
    // The map showed the advance and the second reload cleared the flag.
    EXPECT_FALSE(Talgrove::Managers::LevelManager::Instance(app.world())->LevelUpdate());
    EXPECT_EQ(Talgrove::Managers::LevelManager::Instance(app.world())->CurrentLevel(), 1);
    app.Shutdown();
}

TEST_F(ClaimScriptTest, TheFirstVictoryClaimedDoubleAfterTheAdCreditsTwiceTheCoinsAndAHundredHard) {
    GameApp app(Options());
    std::uint32_t reward = 0;
    std::string before;
    PlayClaim(app, "claim_victory_x2.script", reward, before);
    ASSERT_EQ(before, "0");
    EXPECT_EQ(app.prefs().GetString("coinsSave", ""), std::to_string(2 * reward));
    EXPECT_EQ(app.prefs().GetString("hardCurrencySave", ""), "100");
    EXPECT_EQ(WalletText(app, "coinsWalletText"), std::to_string(2 * reward));
    EXPECT_EQ(WalletText(app, "hardCurrencyWalletText"), "100");
    app.Shutdown();
}

// What the victory screen shows is what the claim pays, with and without the
// income bonus: the kill that wins the battle counts before the bonus.
TEST_F(ClaimScriptTest, TheVictoryScreenShowsWhatTheClaimPaysWithAndWithoutIncomeArtifacts) {
    std::uint32_t plain = 0;
    {
        GameApp app(Options());
        std::string before, shown;
        PlayClaim(app, "claim_victory.script", plain, before, &shown);
        EXPECT_EQ(shown, Plus(plain));
        EXPECT_EQ(app.prefs().GetString("coinsSave", ""), std::to_string(plain));
        app.Shutdown();
    }
    fs::path data = dir / "artifacts";
    fs::create_directories(data);
    {
        engine::SqlitePreferenceStore store(data / "prefs.sqlite");
        // Both income artifacts at their fifth level.
        store.SetString("artifactsSave", R"([{"type":4,"level":4,"count":0,"amountForUpgrade":5},)"
                                         R"({"type":9,"level":4,"count":0,"amountForUpgrade":5}])");
    }
    GameApp app(HeadlessOptions(data, ContentDir(), 7));
    auto* artifacts = Talgrove::ArtifactsController::Instance(app.world());
    ASSERT_NE(artifacts, nullptr);
    float percent = artifacts->GetArtifactPercentage(Talgrove::ArtifactType::Income) +
                    artifacts->GetArtifactPercentage(Talgrove::ArtifactType::Income2);
    ASSERT_GT(percent, 0.f);
    auto expected = plain + static_cast<std::uint32_t>(percent / 100.f * static_cast<float>(plain));
    std::uint32_t reward = 0;
    std::string before, shown;
    PlayClaim(app, "claim_victory.script", reward, before, &shown);
    EXPECT_EQ(reward, expected);
    EXPECT_EQ(shown, Plus(expected));
    EXPECT_EQ(app.prefs().GetString("coinsSave", ""), std::to_string(expected));
    app.Shutdown();
}

// The same scripts through the built executable, as a player's script runs.
TEST_F(ClaimScriptTest, TheBinaryPlaysBothClaimScripts) {
    for (const char* script : {"claim_victory.script", "claim_victory_x2.script"}) {
        SCOPED_TRACE(script);
        fs::path data = dir / script;
        std::string command = std::string("'") + TALGROVE_BINARY +
                              "' --headless --seed 7 --data '" + data.string() + "' --content '" +
                              ContentDir().string() + "' --script '" + ScriptPath(script).string() +
                              "' >'" + (dir / "stdout").string() + "' 2>'" +
                              (dir / "stderr").string() + "' </dev/null";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << ReadText(dir / "stderr");
        engine::SqlitePreferenceStore store(data / "prefs.sqlite");
        auto coins = store.Get("coinsSave");
        ASSERT_TRUE(coins);
        EXPECT_NE(coins->text, "0") << "the battle's coins were credited";
    }
}

}  // namespace
