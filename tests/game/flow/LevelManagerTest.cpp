/*
 * Follows the three level counters through play, saving, reporting, reload and looping.
 * LevelManager reads them from the preferences when it wakes and writes them back as text, so the
 * tests compare stored strings through Counters beside the values in memory. Defeats arrive
 * through GameManager's state changes, while a completion comes from a direct LevelComplete call.
 * ResultEvents and the attribution record show what was reported at that moment.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FlowWorld.h"
#include "game/flow/Constants.h"

namespace {

using namespace flow_testing;

// Fields are strings because the counters are stored as text. The defaulted comparison and the
// stream operator let EXPECT_EQ check all three at once and print them by key.
struct Counters {
    std::string level, total, attempts;
    friend bool operator==(const Counters&, const Counters&) = default;
};
std::ostream& operator<<(std::ostream& out, const Counters& c) {
    return out << "Level=" << c.level << " Total_Level=" << c.total
               << " Total_Level_attempts=" << c.attempts;
}

// Reads the preferences, not the manager, so a match proves that the values were saved.
Counters StoredCounters(const FlowWorld& fw) {
    return {fw.Stored("Level"), fw.Stored("Total_Level"), fw.Stored("Total_Level_attempts")};
}

// "Defeat {event_time=..., ...}" for app events named Victory or Defeat.
std::vector<std::string> ResultEvents(const FlowWorld& fw) {
    // Drops event_time and version, so the expected text rests on the level figures alone, as in
    // "Defeat Level=1 LevelAttempts=1".
    std::vector<std::string> found;
    for (const auto& entry : fw.record.ForService("app_events")) {
        if (entry.op != "log_event" || (entry.name != "Victory" && entry.name != "Defeat"))
            continue;
        std::string text = entry.name;
        for (const auto& p : entry.params)
            if (p.name != "event_time" && p.name != "version") text += " " + p.name + "=" + p.text;
        found.push_back(text);
    }
    return found;
}

TEST(LevelManager, KeyNamesAreTheCounterKeys) {
    EXPECT_STREQ(Talgrove::Constants::LEVEL, "Level");
    EXPECT_STREQ(Talgrove::Constants::TOTAL_LEVEL, "Total_Level");
    EXPECT_STREQ(Talgrove::Constants::TOTAL_LEVEL_ATTEMPTS, "Total_Level_attempts");
    EXPECT_STREQ(Talgrove::Constants::CURRENCY, "Currency");
}

TEST(LevelManager, FirstRunStoresEachCounterAsTheTextZero) {
    FlowWorld fw;
    fw.Load();
    EXPECT_EQ(StoredCounters(fw), (Counters{"0", "0", "0"}));
    // The kind matters as well as the value: an integer 0 in the preferences would fail here.
    for (const char* key : {"Level", "Total_Level", "Total_Level_attempts"})
        EXPECT_EQ(fw.prefs.Get(key)->kind, engine::PrefKind::String) << key;
    EXPECT_EQ(fw.levelManager().CurrentLevel(), 0);
    EXPECT_FALSE(fw.levelManager().LevelUpdate());
    // Compares addresses: the manager hands out the very asset it was given, not a copy.
    EXPECT_EQ(&fw.levelManager().GetLevels(), fw.levels.get());
}

TEST(LevelManager, StoredCountersAreReadOnWake) {
    FlowWorld fw;
    // Must come before Load, since the manager reads the counters as it wakes.
    fw.prefs.SetString("Level", "4");
    fw.prefs.SetString("Total_Level", "6");
    fw.prefs.SetString("Total_Level_attempts", "2");
    fw.Load();
    EXPECT_EQ(fw.levelManager().CurrentLevel(), 4);
    EXPECT_EQ(fw.levelManager().TotalLevels(), 6);
    EXPECT_EQ(fw.levelManager().LevelAttempts(), 2);
}

TEST(LevelManager, TwoDefeatsThenAVictory) {
    FlowWorld fw;
    fw.Start();
    std::vector<Counters> seen;
    // Plays one round. A victory needs LevelComplete ahead of the state change, so that the
    // Victory reports already see the advanced level.
    auto play = [&](GameState end) {
        fw.game().ChangeState(GameState::Game);
        if (end == GameState::Victory) fw.levelManager().LevelComplete();
        fw.game().ChangeState(end);
        seen.push_back(StoredCounters(fw));
    };
    play(GameState::Defeat);
    play(GameState::Defeat);
    EXPECT_FALSE(fw.levelManager().LevelUpdate());
    play(GameState::Victory);

    // Each defeat adds one attempt: 0, 1, 2. The victory raises both level counters to 1 and puts
    // the attempts back to 0.
    EXPECT_EQ(seen, (std::vector<Counters>{{"0", "0", "1"}, {"0", "0", "2"}, {"1", "1", "0"}}));
    EXPECT_TRUE(fw.levelManager().LevelUpdate());
    EXPECT_EQ(fw.levelManager().CurrentLevel(), 1);
    // Defeats count the failed attempt; the victory already sees the advance.
    EXPECT_EQ(ResultEvents(fw),
              (std::vector<std::string>{"Defeat Level=1 LevelAttempts=1",
                                        "Defeat Level=1 LevelAttempts=2",
                                        "Victory Level=2 LevelsCompletedAmount=1"}));
    // Attribution counts levels from 0 and the app events from 1: after the advance the same
    // victory is level=1 here and Level=2 above.
    EXPECT_EQ(fw.Attribution().back(),
              "attribution.send_event level_finished {level=1, victory=True}");
}

TEST(LevelManager, LevelCompleteSavesEachCounterBeforeReporting) {
    FlowWorld fw;
    // Starts from 3 so that the reset to 0 can be seen.
    fw.prefs.SetString("Total_Level_attempts", "3");
    fw.Start();
    fw.record.Clear();
    fw.levelManager().LevelComplete();
    EXPECT_EQ(StoredCounters(fw), (Counters{"1", "1", "0"}));
    EXPECT_EQ(ResultEvents(fw),
              std::vector<std::string>{"Victory Level=2 LevelsCompletedAmount=1"});
    // A completion is not a state change: the state and attribution stay put.
    EXPECT_EQ(fw.game().State(), GameState::GameField);
    EXPECT_TRUE(fw.Attribution().empty());
}

TEST(LevelManager, KeyCCompletesTheLevelAndThenCountsADefeatInDeveloperModeOnly) {
    FlowWorld fw;
    fw.Start();
    fw.record.Clear();
    // Without developer mode the key changes neither the counters nor the state.
    fw.world.QueueKeyDown(engine::Key::C);
    fw.Step();
    EXPECT_EQ(StoredCounters(fw), (Counters{"0", "0", "0"}));
    EXPECT_EQ(fw.game().State(), GameState::GameField);

    fw.SetDeveloperMode(true);
    fw.world.QueueKeyDown(engine::Key::C);
    fw.Step();

    // One press does two things in order. LevelComplete gives level 1, total 1 and attempts 0; the
    // change to Defeat then counts an attempt against the new level, giving {1, 1, 1}.
    EXPECT_EQ(StoredCounters(fw), (Counters{"1", "1", "1"}));
    EXPECT_EQ(fw.game().State(), GameState::Defeat);
    EXPECT_EQ(ResultEvents(fw), (std::vector<std::string>{"Victory Level=2 LevelsCompletedAmount=1",
                                                          "Defeat Level=2 LevelAttempts=1"}));
    // Just one entry: the completion itself sends nothing to attribution, and the Defeat that
    // follows reports the level already advanced.
    EXPECT_EQ(
        fw.Attribution(),
        std::vector<std::string>{"attribution.send_event level_finished {level=1, victory=False}"});

    fw.world.QueueKeyDown(engine::Key::A);
    fw.Step();
    EXPECT_EQ(StoredCounters(fw), (Counters{"1", "1", "1"}));
}

TEST(LevelManager, SurvivesReloadAndCountsEachDefeatOnce) {
    FlowWorld fw;
    fw.Start();
    fw.levelManager().LevelComplete();
    // Kept to compare identity: the manager after the reload must be this same object.
    LevelManager* kept = &fw.levelManager();

    fw.Reload();
    EXPECT_EQ(LevelManager::Instance(fw.world), kept);
    EXPECT_EQ(fw.world.FindObjectsOfType<LevelManager>().size(), 1u);
    EXPECT_TRUE(kept->LevelUpdate());
    fw.Step();
    // A second subscription to the state event left by the reload would count this defeat twice
    // and store 2 attempts.
    fw.game().ChangeState(GameState::Defeat);
    EXPECT_EQ(StoredCounters(fw), (Counters{"1", "1", "1"}));
}

// Past the last level the data loops from levelLoopStart while the counters
// go on growing.
TEST(LevelManager, LevelIndexPastTheEndLoopsOverTheLevelData) {
    struct Case {
        int count, loopStart;
        std::vector<int> expected;  // data index for levels 0, 1, 2, ...
    };
    // Below count the index is the level itself; from there on the rows follow loopStart + (level
    // - count) % (count - loopStart). With 3 levels looping from 1, level 5 gives 1 + 2 % 2 = 1
    // and level 6 gives 1 + 3 % 2 = 2.
    const Case cases[] = {
        {3, 0, {0, 1, 2, 0, 1, 2, 0}}, {3, 1, {0, 1, 2, 1, 2, 1, 2}},
        {3, 2, {0, 1, 2, 2, 2, 2}},    {1, 0, {0, 0, 0}},
        {5, 4, {0, 1, 2, 3, 4, 4, 4}},
    };
    for (const auto& c : cases) {
        FlowWorld fw;
        // Both are set before Load, which builds the scene that uses them.
        fw.levels = SmallLevels(c.count);
        fw.levelLoopStart = c.loopStart;
        fw.Load();
        for (std::size_t level = 0; level < c.expected.size(); ++level)
            EXPECT_EQ(fw.levelManager().LevelDataIndex(static_cast<int>(level)), c.expected[level])
                << c.count << " levels from " << c.loopStart << ", level " << level;
    }

    FlowWorld fw;
    fw.levelLoopStart = 1;
    fw.prefs.SetString("Level", "2");
    fw.Start();
    // Three completions take the stored level from 2 to 5. The looped index picks data only: the
    // counter, the preference and the attribution event all keep the plain 5.
    for (int i = 0; i < 3; ++i) fw.levelManager().LevelComplete();
    EXPECT_EQ(fw.levelManager().CurrentLevel(), 5);
    EXPECT_EQ(fw.Stored("Level"), "5");
    EXPECT_EQ(fw.levelManager().CurrentLevelDataIndex(), 1);
    fw.game().ChangeState(GameState::Game);
    EXPECT_EQ(fw.Attribution().back(), "attribution.send_event level_start {level=5}");
}

}  // namespace
