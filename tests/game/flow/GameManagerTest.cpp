/*
 * Fixes the order of work inside GameManager::ChangeState: before event, new state stored,
 * analytics, after event, log line. The tests drive a FlowWorld, where Load builds the scene
 * without running a frame and Start leaves the manager in GameField. They attach handlers to the
 * static events of that world and compare the journals, attribution entries and debug lines left
 * behind. Records and log lines from startup are cleared first wherever a test compares whole
 * lists.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FlowWorld.h"
#include "engine/Application.h"

namespace {

using namespace flow_testing;
using Talgrove::ToString;

// The exact text ChangeState logs last, colour tags included; LogLine(GameState::Defeat) gives
// "<color=green>New state: Defeat</color>".
std::string LogLine(GameState state) {
    return "<color=green>New state: " + std::string(ToString(state)) + "</color>";
}

// Journals both events with the state the manager holds while each runs.
struct EventJournal {
    std::vector<std::string> lines;
    // Both handlers capture the journal's address and the world by reference, so a journal must
    // stay in place, and stay alive, through any state change that follows.
    void Attach(engine::World& world) {
        GameManager::OnBeforeStateChanged(world).Add(
            engine::HandlerKey::Tagged(this, 1), [this, &world](GameState s) {
                // State() is read from the manager, not taken from the argument. That is how the
                // lines show the old state still held during the before event and the new one
                // during the after event.
                lines.push_back("before " + std::string(ToString(s)) + " held " +
                                std::string(ToString(GameManager::Instance(world)->State())));
            });
        GameManager::OnAfterStateChanged(world).Add(
            engine::HandlerKey::Tagged(this, 2), [this, &world](GameState s) {
                lines.push_back("after " + std::string(ToString(s)) + " held " +
                                std::string(ToString(GameManager::Instance(world)->State())));
            });
    }
};

TEST(GameManager, FirstFrameKeepsTheScreenAwakeAt60AndEntersGameField) {
    FlowWorld fw;
    // Load alone runs no start method, so the state is still None and the journal can be attached
    // ahead of the very first change.
    fw.Load();
    EventJournal journal;
    journal.Attach(fw.world);
    EXPECT_EQ(fw.game().State(), GameState::None);

    fw.Step();
    EXPECT_EQ(fw.world.application().sleepTimeout, engine::Screen::NeverSleep);
    EXPECT_EQ(fw.world.application().targetFrameRate, 60);
    EXPECT_EQ(fw.game().State(), GameState::GameField);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"before GameField held None",
                                                       "after GameField held GameField"}));
    EXPECT_EQ(engine::Debug::Lines().back(), "<color=green>New state: GameField</color>");

    // The entry into GameField belongs to the manager's start, which runs once; later frames add
    // no events.
    fw.Step(3);
    EXPECT_EQ(journal.lines.size(), 2u);
}

TEST(GameManager, AStateSetBeforeTheFirstFrameIsKept) {
    FlowWorld fw;
    fw.Load();
    // The manager's start enters GameField only if the state is still None, so a request made
    // between Load and the first frame wins. The journal is attached after that request and must
    // therefore stay empty.
    fw.game().ChangeState(GameState::LevelMap);
    EventJournal journal;
    journal.Attach(fw.world);
    fw.Step(2);
    EXPECT_EQ(fw.game().State(), GameState::LevelMap);
    EXPECT_TRUE(journal.lines.empty());
}

TEST(GameManager, RequestingTheSameStateTwiceRunsEveryStepTwice) {
    FlowWorld fw;
    fw.Start();
    EventJournal journal;
    journal.Attach(fw.world);
    fw.record.Clear();
    engine::Debug::Clear();

    // ChangeState does not compare the new state with the held one. A repeated request runs the
    // whole sequence again, so level_start is reported twice, and callers that want one report
    // must ask once.
    fw.game().ChangeState(GameState::Game);
    fw.game().ChangeState(GameState::Game);

    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"before Game held GameField", "after Game held Game",
                                        "before Game held Game", "after Game held Game"}));
    EXPECT_EQ(fw.Attribution(),
              (std::vector<std::string>{"attribution.send_event level_start {level=0}",
                                        "attribution.send_event level_start {level=0}"}));
    EXPECT_EQ(engine::Debug::Lines(),
              (std::vector<std::string>{LogLine(GameState::Game), LogLine(GameState::Game)}));
}

TEST(GameManager, AnalyticsAreReportedBeforeTheAfterEvent) {
    FlowWorld fw;
    fw.Start();
    // Holds how many attribution entries exist when the after event fires: 1 for Game
    // (level_start), 2 for Victory (level_finished added). Were the event raised ahead of the
    // analytics, this would read {0, 1}.
    std::vector<std::size_t> seenAtAfter;
    GameManager::OnAfterStateChanged(fw.world).Add(
        engine::HandlerKey::Tagged(&fw, 1),
        [&](GameState) { seenAtAfter.push_back(fw.Attribution().size()); });
    fw.record.Clear();
    fw.game().ChangeState(GameState::Game);
    fw.game().ChangeState(GameState::Victory);
    EXPECT_EQ(seenAtAfter, (std::vector<std::size_t>{1, 2}));
}

TEST(GameManager, EachStateReportsItsAnalyticsAndItsLogLine) {
    struct Case {
        GameState state;
        std::vector<std::string> attribution;
    };
    // Only Game, Victory and Defeat send an attribution event. Victory reports level 0 here
    // because changing the state does not advance the level; that takes LevelComplete.
    const Case cases[] = {
        {GameState::None, {}},
        {GameState::LoadingMainMenu, {}},
        {GameState::MainMenu, {}},
        {GameState::UpgradeMenu, {}},
        {GameState::SettingsMenu, {}},
        {GameState::GameField, {}},
        {GameState::Game, {"attribution.send_event level_start {level=0}"}},
        {GameState::Victory, {"attribution.send_event level_finished {level=0, victory=True}"}},
        {GameState::Defeat, {"attribution.send_event level_finished {level=0, victory=False}"}},
        {GameState::LevelMap, {}},
        {GameState::UpgradeMetaMenu, {}},
        {GameState::Shop, {}},
    };
    for (const auto& c : cases) {
        // A new world per case, so that no counter or event carries over from the case before it.
        FlowWorld fw;
        fw.Start();
        fw.record.Clear();
        engine::Debug::Clear();
        fw.game().ChangeState(c.state);
        EXPECT_EQ(fw.game().State(), c.state);
        EXPECT_EQ(fw.Attribution(), c.attribution) << ToString(c.state);
        // back() on an empty vector is undefined, so the test stops here if nothing was logged.
        ASSERT_FALSE(engine::Debug::Lines().empty()) << ToString(c.state);
        EXPECT_EQ(engine::Debug::Lines().back(), LogLine(c.state));
    }
    EXPECT_EQ(LogLine(GameState::Defeat), "<color=green>New state: Defeat</color>");
}

TEST(GameManager, ANestedRequestCompletesBeforeTheOuterHandlersAndLog) {
    FlowWorld fw;
    fw.Start();
    std::vector<std::string> order;
    // Handler A asks for Defeat while Game is still being announced. The nested call runs to its
    // end first (A Defeat, B Defeat, log Defeat), and only then does the outer one resume with B
    // Game and its log line. B thus hears Game last although the manager already holds Defeat: a
    // handler's argument need not be the current state.
    GameManager::OnAfterStateChanged(fw.world).Add(
        engine::HandlerKey::Tagged(&order, 1), [&](GameState s) {
            order.push_back("A " + std::string(ToString(s)));
            // The nested call passes Defeat to this same handler, so the check on Game is what
            // ends the recursion.
            if (s == GameState::Game)
                GameManager::Instance(fw.world)->ChangeState(GameState::Defeat);
        });
    GameManager::OnAfterStateChanged(fw.world).Add(
        engine::HandlerKey::Tagged(&order, 2),
        [&](GameState s) { order.push_back("B " + std::string(ToString(s))); });
    // Puts the state log lines into the same list as the handler calls, so their relative order
    // can be compared.
    int sink = engine::Debug::AddSink([&](engine::LogLevel, std::string_view line) {
        if (line.find("New state") != std::string_view::npos) order.push_back(std::string(line));
    });

    fw.game().ChangeState(GameState::Game);
    // The sink writes to order by reference, so it must be gone before order goes out of scope.
    engine::Debug::RemoveSink(sink);

    EXPECT_EQ(order, (std::vector<std::string>{"A Game", "A Defeat", "B Defeat",
                                               LogLine(GameState::Defeat), "B Game",
                                               LogLine(GameState::Game)}));
    EXPECT_EQ(fw.game().State(), GameState::Defeat);
    EXPECT_EQ(fw.levelManager().LevelAttempts(), 1);
}

TEST(GameManager, AStateOutsideTheListIsRejectedAfterTheBeforeEvent) {
    // One value above the known states and one below them.
    for (int bad : {12, -1}) {
        FlowWorld fw;
        fw.Start();
        std::vector<int> before;
        GameManager::OnBeforeStateChanged(fw.world).Add(
            engine::HandlerKey::Tagged(&before, 1),
            [&](GameState s) { before.push_back(static_cast<int>(s)); });
        int after = 0;
        GameManager::OnAfterStateChanged(fw.world).Add(engine::HandlerKey::Tagged(&after, 1),
                                                       [&](GameState) { ++after; });
        fw.record.Clear();
        engine::Debug::Clear();

        // The throw comes from the middle of the sequence. The before event has fired and the bad
        // value is already stored, with no rollback; the analytics, the after event and the log
        // line are skipped. Code that catches this finds State() returning the rejected value.
        try {
            fw.game().ChangeState(static_cast<GameState>(bad));
            ADD_FAILURE() << "accepted " << bad;
        } catch (const std::out_of_range& error) {
            std::string what = error.what();
            EXPECT_NE(what.find("newState"), std::string::npos) << what;
            EXPECT_NE(what.find(std::to_string(bad)), std::string::npos) << what;
        }
        EXPECT_EQ(before, std::vector<int>{bad});
        EXPECT_EQ(static_cast<int>(fw.game().State()), bad);
        EXPECT_EQ(after, 0);
        EXPECT_TRUE(fw.record.entries.empty());
        EXPECT_TRUE(engine::Debug::Lines().empty());
    }
}

TEST(GameManager, AFreshSceneReplacesTheManagerAndStartsOver) {
    FlowWorld fw;
    fw.Start();
    fw.game().ChangeState(GameState::Victory);
    // A Ref tests false once its object is destroyed, so it can tell the old manager's end where a
    // raw pointer could not.
    engine::Ref<GameManager> old(fw.game());

    fw.Reload();
    EXPECT_FALSE(old);
    ASSERT_NE(GameManager::Instance(fw.world), nullptr);
    // Victory is not carried over: the new manager begins at None and takes the usual first-frame
    // path into GameField.
    EXPECT_EQ(fw.game().State(), GameState::None);
    fw.Step();
    EXPECT_EQ(fw.game().State(), GameState::GameField);
}

}  // namespace
