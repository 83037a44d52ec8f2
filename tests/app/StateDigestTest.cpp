/*
 * Plays the game headless through script lines and checks the digest taken of its world. Start
 * builds a game with a fixed clock, Play drives it with the built-in player, and DigestOf then
 * condenses the world into parts that are compared one by one or as a total. The tests ask that
 * wall clock time leaves the digest alone, that a change lands in its own part and no other, that
 * the script prints units and digest in a fixed form, and that each field of a snapshot reaches
 * the hash of its part.
 */
#include <cmath>
#include <ctime>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTesting.h"
#include "Autoplay.h"
#include "GameApp.h"
#include "ScriptRunner.h"
#include "StateDigest.h"
#include "game/battle/Unit.h"
#include "game/scene/StateSnapshot.h"
#include "game/services/GameServices.h"

namespace {

using namespace app_testing;
using talgrove_app::DigestOf;
using talgrove_app::DigestPart;
using talgrove_app::StateDigest;

// The first battle, twenty seconds in, played by the built-in player.
const std::vector<std::string> kBattle = {"wait 0.5", "click startGameButton", "autoplay on",
                                          "wait 20"};

class StateDigestTest : public ::testing::Test {
protected:
    // A fresh game on a data folder of its own with the wall clock pinned.
    std::unique_ptr<talgrove_app::GameApp> Start(const std::string& folder, std::time_t now) {
        auto app =
            std::make_unique<talgrove_app::GameApp>(HeadlessOptions(dir / folder, ContentDir(), 3));
        // The clock is replaced once the app is built and before Play runs its first frame. The
        // lambda holds its own copy of now, so it stays valid after Start returns.
        Talgrove::GameServices::Of(app->world()).clock = [now] { return now; };
        return app;
    }
    // Each call makes a new runner, but the autoplay object and the output stream belong to the
    // fixture, so a second call on the same game goes on where the first stopped. An empty result
    // means that every line passed.
    std::string Play(talgrove_app::GameApp& app, const std::vector<std::string>& lines) {
        talgrove_app::ScriptRunner runner(app.world(), 1.f / 60.f, out);
        talgrove_app::AddAutoplayCommand(runner, autoplay, app.world());
        return RunLines(runner, lines);
    }

    TempDir dir;
    std::ostringstream out;
    talgrove_app::Autoplay autoplay;
};

TEST_F(StateDigestTest, TheSameGameAtOtherWallClockTimesHasTheSameDigest) {
    // The victory's analytics events carry the time.
    std::vector<std::string> victory = kBattle;
    // These lines follow the twenty seconds of kBattle, so the state is checked after about ninety
    // seconds of battle.
    victory.insert(victory.end(), {"wait 70", "expect state Victory"});
    StateDigest first, second;
    {
        // The braces end the first game before the second starts; only its digest, held by value,
        // outlives it.
        auto app = Start("early", 1000000000);  // 2001
        ASSERT_EQ(Play(*app, victory), "");
        first = DigestOf(app->world());
    }
    {
        auto app = Start("late", 1900000000);  // 2030
        ASSERT_EQ(Play(*app, victory), "");
        second = DigestOf(app->world());
    }
    EXPECT_EQ(first, second);
    // The times did reach the analytics files, which differ.
    auto early = ReadText(dir / "early" / "analytics" / "metrics.jsonl");
    auto late = ReadText(dir / "late" / "analytics" / "metrics.jsonl");
    // The dot and the space around the year tie the match to the year of a written date, so the
    // same digits inside a longer number do not count.
    EXPECT_NE(early.find(".2001 "), std::string::npos) << early;
    EXPECT_NE(late.find(".2030 "), std::string::npos) << late;
}

TEST_F(StateDigestTest, EachChangeShowsInItsOwnPart) {
    auto app = Start("data", 1000000000);
    ASSERT_EQ(Play(*app, kBattle), "");
    engine::World& world = app->world();
    // The pointer stays good for the whole test because no frame runs after this line, so nothing
    // in the game gets a chance to destroy the unit.
    auto* unit = world.FindObjectsOfType<Talgrove::Units::Unit>().front();
    struct Case {
        const char* what;
        std::function<void()> change;
        DigestPart part;
    };
    // The changes are small on purpose: half a hit point or a thousandth of a unit of distance
    // must already show.
    const Case cases[] = {
        {"a stored key", [&] { world.prefs().SetString("note", "x"); }, DigestPart::Keys},
        {"a unit's hit points", [&] { unit->healthPoints -= 0.5f; }, DigestPart::Units},
        {"a unit's place",
         [&] {
             unit->transform().setPosition(unit->transform().position() + glm::vec3(0.001f, 0, 0));
         },
         DigestPart::Units},
        {"the time scale", [&] { world.time().timeScale = 0.5f; }, DigestPart::Game},
    };
    for (const Case& c : cases) {
        // The changes pile up in one world, so the digest to compare with is taken anew for each
        // case.
        StateDigest before = DigestOf(world);
        c.change();
        StateDigest after = DigestOf(world);
        // Both sides are booleans: a part must differ exactly when it is the one the case names.
        // For the stored key, Keys has to change and each other part has to stay equal.
        for (std::size_t i = 0; i < talgrove_app::kDigestParts; ++i)
            EXPECT_EQ(before.parts[i] != after.parts[i], i == static_cast<std::size_t>(c.part))
                << c.what << ": part " << talgrove_app::PartName(static_cast<DigestPart>(i));
        EXPECT_NE(before.Total(), after.Total()) << c.what;
    }
}

TEST_F(StateDigestTest, TheScriptShowsTheUnitsAndTheDigest) {
    auto app = Start("data", 1000000000);
    ASSERT_EQ(Play(*app, kBattle), "");
    // Drops what the battle printed, so that the lines read below come from the two commands
    // alone.
    out.str("");
    ASSERT_EQ(Play(*app, {"units", "digest"}), "");
    auto lines = Lines(out.str());
    auto units = app->world().FindObjectsOfType<Talgrove::Units::Unit>();
    // One line for each unit, then a single digest line at the end.
    ASSERT_EQ(lines.size(), units.size() + 1);
    // A line that fits is "1 player Unit1 Cave x=-3.25 y=0.50 hp=12.0 target=none mode=walk": two
    // decimals for places, one for hit points.
    const std::regex unitLine(
        R"(\d+ (player|enemy) (Unit1|Unit2|Unit3|UnitMelee|Boss|TrojanHorse|CorvaleTank) Cave )"
        R"(x=-?\d+\.\d\d y=-?\d+\.\d\d hp=-?\d+\.\d target=(none|base|fence|\d+) mode=(idle|walk|attack|frozen|dead))");
    for (std::size_t i = 0; i < units.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], unitLine)) << lines[i];
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test. Line i must carry the number i + 1, in the order FindObjectsOfType gives.
        EXPECT_EQ(lines[i].rfind(std::to_string(i + 1) + " ", 0), 0u) << lines[i];
    }
    bool enemy = false, player = false;
    // The conditional picks which flag to set, and a flag turns true only if the line names the
    // side the unit itself reports. Both flags true means that both sides were on the field and
    // printed correctly.
    for (std::size_t i = 0; i < units.size(); ++i)
        (units[i]->IsEnemy() ? enemy : player) |=
            lines[i].find(units[i]->IsEnemy() ? " enemy " : " player ") != std::string::npos;
    EXPECT_TRUE(enemy && player) << out.str();
    StateDigest digest = DigestOf(app->world());
    EXPECT_EQ(lines.back().rfind("digest " + talgrove_app::Hex(digest.Total()) + " game=", 0), 0u)
        << lines.back();
}

TEST_F(StateDigestTest, EveryFieldTheGameNamesReachesItsPart) {
    auto app = Start("data", 1000000000);
    ASSERT_EQ(Play(*app, kBattle), "");
    Talgrove::StateSnapshot snapshot = Talgrove::TakeStateSnapshot(app->world());
    // Without units the loop below would pass over that part with nothing checked.
    ASSERT_FALSE(snapshot.units.fields.empty());
    // The smallest change of each kind of value.
    auto nudge = [](Talgrove::StateValue& value) {
        std::visit(
            [](auto& v) {
                using T = std::decay_t<decltype(v)>;
                // Booleans need their own branch, since adding 1 to true leaves it true. Floats
                // move to the very next value towards 1e9, so 1.0 becomes about 1.0000001 and a
                // hash of rounded values would miss it.
                if constexpr (std::is_same_v<T, bool>)
                    v = !v;
                else if constexpr (std::is_same_v<T, float>)
                    v = std::nextafter(v, 1e9f);
                else if constexpr (std::is_same_v<T, std::string>)
                    v.push_back('x');
                else if constexpr (std::is_same_v<T, glm::vec3>)
                    v.z = std::nextafter(v.z, 1e9f);
                else
                    v += 1;
            },
            value);
    };
    const std::pair<const char*, Talgrove::StatePart*> parts[] = {
        {"game", &snapshot.game},
        {"wallets", &snapshot.wallets},
        {"units", &snapshot.units},
        {"projectiles", &snapshot.projectiles}};
    // Collects the variant index of each value met, to show at the end that no branch of nudge
    // went unused.
    std::set<std::size_t> kinds;
    for (auto [name, part] : parts) {
        std::uint64_t before = talgrove_app::HashPart(*part);
        for (Talgrove::StateField& field : part->fields) {
            kinds.insert(field.value.index());
            // The old value is put back after each check, so one field at a time differs from the
            // state hashed in before. The comparison after the loop confirms that nothing was left
            // changed.
            Talgrove::StateValue kept = field.value;
            nudge(field.value);
            EXPECT_NE(talgrove_app::HashPart(*part), before) << name << "." << field.name;
            field.value = kept;
        }
        EXPECT_EQ(talgrove_app::HashPart(*part), before) << name;
    }
    EXPECT_EQ(kinds.size(), std::variant_size_v<Talgrove::StateValue>) << "every kind of value met";
}

}  // namespace
