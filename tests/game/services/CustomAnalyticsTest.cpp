/*
 * Drives CustomAnalytics inside a FlowWorld and compares what reaches the recorded services.
 * fw.record collects the service calls as entries, and Described() renders them as text in call
 * order. The fixture seeds the version and the epoch before the world starts; Begin() then starts
 * it and empties the record, so that a test sees only what follows. Tests that look at waking
 * itself, or at a held dependency check, call Load() or Start() directly instead. Reports are
 * either called on analyticsEntry() or caused by state changes of the game.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FlowWorld.h"

namespace {

using namespace flow_testing;
using Talgrove::AdsType;
using Talgrove::PlacementType;
using Talgrove::Ads::CustomAnalytics;
using V = std::vector<std::string>;

// The event_time text of a report while the world's clock still stands at its initial reading.
constexpr const char* kTime = "04.03.2026 05:06:07";

class CustomAnalyticsTest : public ::testing::Test {
protected:
    // Both values come back in the expected texts: the version as version=1.4.2, and the stored
    // epoch index 1 as Epoch=Greek in the upgrade reports.
    CustomAnalyticsTest() {
        fw.world.application().version = "1.4.2";
        fw.prefs.SetString("currentEpochIndex", "1");
    }
    // Clears after the start because waking already records entries, the service set-up among
    // them; without it they would precede a test's own.
    void Begin() {
        fw.Start();
        fw.record.Clear();
    }

    // gtest constructs a new fixture for each test, so prefs and entries set through fw in one
    // test do not reach the next.
    FlowWorld fw;
};

// Uses Load, not Begin, since the entries of waking are what is compared. The whole list has to
// match, so an extra, missing or reordered call fails. The social service is first asked whether
// it is initialized, and the answer false is what leads to social.initialize.
TEST_F(CustomAnalyticsTest, WakingInitialisesEveryServiceInOrder) {
    fw.Load();
    EXPECT_EQ(
        fw.record.Described(),
        (V{"app_events.check_dependencies", "app_events.dependencies_checked {status=Available}",
           "app_events.default_app", "attribution.initialize {dev_key=dev-key, app_id=app-id}",
           "attribution.start", "social.is_initialized {result=false}", "social.initialize",
           "design.initialize"}));
    // The check answered Available, so the default app was fetched and kept.
    EXPECT_TRUE(fw.analyticsEntry().HasApp());
    // The entry lives in a persistent scene; the reload test further down relies on finding the
    // same instance again.
    EXPECT_TRUE(fw.analyticsEntry().gameObject().scene()->persistent());
}

// What each report sends, service by service, in order, with the flush.
TEST_F(CustomAnalyticsTest, EachReportSendsItsEventsInOrder) {
    // A std::string, because the expected texts are joined with + and a literal cannot be added to
    // a const char*.
    const std::string t = kTime;
    // One report and the complete list of entries it must leave; name only labels a failure.
    struct Case {
        const char* name;
        std::function<void(CustomAnalytics&)> report;
        V expected;
    };
    // Neither the order nor the set of services is the same for all reports. A rewarded start goes
    // to design, attribution, app_events and metrics, while an interstitial start sends no
    // attribution or metrics event and still flushes the metrics buffer. Level start and finish
    // reach attribution alone, without a flush. No level is stored here, so events with a Level
    // parameter say 1, while level_start and level_finished say 0.
    const Case cases[] = {
        {"rewarded start",
         [](CustomAnalytics& a) { a.AdsStarted(AdsType::rewarded, PlacementType::CoinsX2); },
         {"design.design_event rv_start_CoinsX2",
          "design.ad_event {action=Show, kind=RewardedVideo, network=, placement=CoinsX2}",
          "attribution.send_event rv_start {event_time=" + t + ", Level=1}",
          "app_events.log_event rv_start {event_time=" + t + ", Level=1}",
          "metrics.report_event rv_start {event_time=" + t + ", Level=1}",
          "metrics.send_events_buffer"}},
        {"interstitial start",
         [](CustomAnalytics& a) { a.AdsStarted(AdsType::interstitial, PlacementType::Lose); },
         {"design.design_event inter_start",
          "design.ad_event {action=Show, kind=Interstitial, network=, placement=Lose}",
          "app_events.log_event inter_start {event_time=" + t + "}", "metrics.send_events_buffer"}},
        {"not available",
         [](CustomAnalytics& a) { a.AdsAvailable(AdsType::rewarded, PlacementType::None, false); },
         {"app_events.log_event video_ads_available {ad_type=rewarded, placement=None, "
          "result=not_available}",
          "attribution.send_event video_ads_available {ad_type=rewarded, placement=None, "
          "result=not_available}",
          "design.design_event video_ads_available {ad_type=rewarded, placement=None, "
          "result=not_available}",
          "metrics.report_event video_ads_available {ad_type=rewarded, placement=None, "
          "result=not_available}",
          "metrics.send_events_buffer"}},
        {"available",
         [](CustomAnalytics& a) {
             // The last argument picks the result text: true gives success here, false gave
             // not_available in the case above.
             a.AdsAvailable(AdsType::interstitial, PlacementType::None, true);
         },
         {"app_events.log_event video_ads_available {ad_type=interstitial, placement=None, "
          "result=success}",
          "attribution.send_event video_ads_available {ad_type=interstitial, placement=None, "
          "result=success}",
          "design.design_event video_ads_available {ad_type=interstitial, placement=None, "
          "result=success}",
          "metrics.report_event video_ads_available {ad_type=interstitial, placement=None, "
          "result=success}",
          "metrics.send_events_buffer"}},
        {"rewarded watched",
         [](CustomAnalytics& a) { a.AdsWatched(AdsType::rewarded, PlacementType::Meteor); },
         {"design.ad_event {action=RewardReceived, kind=RewardedVideo, network=, placement=Meteor}",
          "attribution.send_event rv_watched {ad_type=rewarded, placement=Meteor}",
          "metrics.report_event rv_start", "app_events.log_event ad_watched",
          "metrics.send_events_buffer"}},
        {"interstitial watched",
         [](CustomAnalytics& a) { a.AdsWatched(AdsType::interstitial, PlacementType::Lose); },
         {"design.ad_event {action=RewardReceived, kind=Interstitial, network=, placement=Lose}",
          "attribution.send_event rv_watched {ad_type=interstitial, placement=Lose}",
          "metrics.report_event rv_start", "app_events.log_event ad_watched",
          "metrics.send_events_buffer"}},
        {"level start",
         [](CustomAnalytics& a) { a.LevelStart(); },
         {"attribution.send_event level_start {level=0}"}},
        {"level won",
         [](CustomAnalytics& a) { a.LevelFinish(true); },
         {"attribution.send_event level_finished {level=0, victory=True}"}},
        {"level lost",
         [](CustomAnalytics& a) { a.LevelFinish(false); },
         {"attribution.send_event level_finished {level=0, victory=False}"}},
        {"booster",
         [](CustomAnalytics& a) { a.BoosterUsed(Talgrove::Boosters::Froze); },
         {"app_events.log_event Booster {event_time=" + t +
              ", version=1.4.2, BoosterType=Froze, Level=1}",
          "design.design_event Booster {event_time=" + t +
              ", version=1.4.2, BoosterType=Froze, Level=1}",
          "metrics.report_event Booster {event_time=" + t +
              ", version=1.4.2, BoosterType=Froze, Level=1}",
          "metrics.send_events_buffer"}},
        {"coins x2",
         [](CustomAnalytics& a) { a.CoinsX2(); },
         {"app_events.log_event Coins {event_time=" + t + ", version=1.4.2, Level=1}",
          "design.design_event Coins2x {event_time=" + t + ", version=1.4.2, Level=1}",
          "metrics.report_event Coins2x {event_time=" + t + ", version=1.4.2, Level=1}",
          "metrics.send_events_buffer"}},
        {"level failed",
         [](CustomAnalytics& a) { a.LevelFailed(); },
         {"app_events.log_event Defeat {event_time=" + t +
              ", version=1.4.2, Level=1, LevelAttempts=0}",
          "design.design_event Defeat {event_time=" + t +
              ", version=1.4.2, Level=1, LevelAttempts=0}",
          "metrics.report_event Defeat {event_time=" + t +
              ", version=1.4.2, Level=1, LevelAttempts=0}",
          "metrics.send_events_buffer"}},
        {"level completed",
         [](CustomAnalytics& a) { a.LevelCompleted(); },
         {"app_events.log_event Victory {event_time=" + t +
              ", version=1.4.2, Level=1, LevelsCompletedAmount=0}",
          "design.design_event Victory {event_time=" + t +
              ", version=1.4.2, Level=1, LevelsCompletedAmount=0}",
          "metrics.report_event Victory {event_time=" + t +
              ", version=1.4.2, Level=1, LevelsCompletedAmount=0}",
          "metrics.send_events_buffer"}},
        {"unit upgrade",
         [](CustomAnalytics& a) { a.UnitUpgrade(Talgrove::UnitType::UnitMelee, "hp"); },
         {"app_events.log_event UnitUpgrade {event_time=" + t +
              ", version=1.4.2, Unit=UnitMelee, Stat=hp, Epoch=Greek}",
          "design.design_event UnitUpgrade {event_time=" + t +
              ", version=1.4.2, Unit=UnitMelee, Stat=hp, Epoch=Greek}",
          "metrics.report_event UnitUpgrade {event_time=" + t +
              ", version=1.4.2, Unit=UnitMelee, Stat=hp, Epoch=Greek}",
          "metrics.send_events_buffer"}},
        {"fence",
         [](CustomAnalytics& a) { a.StructureUpgrade(Talgrove::StructureUpgrade::Fence); },
         {"app_events.log_event Fence {event_time=" + t + ", version=1.4.2, Epoch=Greek}",
          "design.design_event Fence {event_time=" + t + ", version=1.4.2, Epoch=Greek}",
          "metrics.report_event Fence {event_time=" + t + ", version=1.4.2, Epoch=Greek}",
          "metrics.send_events_buffer"}},
        {"turrets",
         [](CustomAnalytics& a) { a.StructureUpgrade(Talgrove::StructureUpgrade::Turrets); },
         {"app_events.log_event Turrets {event_time=" + t + ", version=1.4.2, Epoch=Greek}",
          "design.design_event Turrets {event_time=" + t + ", version=1.4.2, Epoch=Greek}",
          "metrics.report_event Turrets {event_time=" + t + ", version=1.4.2, Epoch=Greek}",
          "metrics.send_events_buffer"}},
    };
    // All cases share one started world and run in table order, so their texts rely on the reports
    // leaving the clock and the counters alone. LevelCompleted, for example, runs after
    // LevelFinish(true) and still expects Level=1 and LevelsCompletedAmount=0.
    Begin();
    for (const auto& c : cases) {
        // Limits the comparison to the entries of a single report; otherwise those of the earlier
        // cases would pile up in front.
        fw.record.Clear();
        c.report(fw.analyticsEntry());
        // EXPECT, not ASSERT, so that one mismatching case does not keep the rest from running.
        EXPECT_EQ(fw.record.Described(), c.expected) << c.name;
        for (const auto& entry : fw.record.entries) EXPECT_FALSE(entry.mergeFields) << c.name;
    }
}

// Integers stay integers except for the attribution service, which only
// takes text; levels follow the counters at the moment of the report.
TEST_F(CustomAnalyticsTest, LevelNumbersAreTypedPerServiceAndFollowTheCounters) {
    // Seeded before the start. The stored 4 is reported as Level=5, one more than the counter,
    // whereas the 2 attempts are reported unchanged.
    fw.prefs.SetString("Level", "4");
    fw.prefs.SetString("Total_Level_attempts", "2");
    Begin();
    fw.analyticsEntry().AdsStarted(AdsType::rewarded, PlacementType::Froze);
    fw.analyticsEntry().LevelFailed();
    // Counts the comparisons, because the loops would also pass if no entry carried these
    // parameters.
    int checked = 0;
    for (const auto& entry : fw.record.entries) {
        for (const auto& p : entry.params) {
            if (p.name != "Level" && p.name != "LevelAttempts") continue;
            ++checked;
            // The same number is compared in two forms: for Level, attribution must hold the text
            // "5" and the other services the integer 5.
            std::int64_t expected = p.name == "Level" ? 5 : 2;
            if (entry.service == "attribution")
                EXPECT_EQ(p.value, platform::AnalyticsValue(std::to_string(expected)))
                    << entry.Describe();
            else
                EXPECT_EQ(p.value, platform::AnalyticsValue(expected)) << entry.Describe();
        }
    }
    // The rewarded start gives 3, one Level each for attribution, app_events and metrics. The
    // failed level gives 3 * 2, Level and LevelAttempts each for app_events, design and metrics.
    EXPECT_EQ(checked, 3 + 3 * 2);
}

// The clock moves on at each reading, so equal times within a report show that it read the clock
// once and shared the text.
TEST_F(CustomAnalyticsTest, OneEventTimePerReportSharedByItsServices) {
    Begin();
    // Taken from the world's own clock before that is replaced, so the first report still gets
    // kTime.
    std::time_t now = Talgrove::GameServices::Of(fw.world).Now();
    // The post-increment hands out the current second and then advances: the first reading ends in
    // 07, the second in 08.
    Talgrove::GameServices::Of(fw.world).clock = [&now] { return now++; };
    fw.analyticsEntry().AdsStarted(AdsType::rewarded, PlacementType::CoinsX2);
    fw.analyticsEntry().BoosterUsed(Talgrove::Boosters::Meteor);
    std::vector<std::string> times;
    for (const auto& entry : fw.record.entries)
        for (const auto& p : entry.params)
            if (p.name == "event_time") times.push_back(p.text);
    // The rewarded start stamps attribution, app_events and metrics, the booster app_events,
    // design and metrics. ASSERT, because the indexing below would run past a shorter list.
    ASSERT_EQ(times.size(), 6u);
    EXPECT_EQ(times[0], kTime);
    EXPECT_EQ(times[1], times[0]);
    EXPECT_EQ(times[2], times[0]);
    // Had the first report read the clock separately for its three services, this one would start
    // at 05:06:10.
    EXPECT_EQ(times[3], "04.03.2026 05:06:08");
    EXPECT_EQ(times[4], times[3]);
    EXPECT_EQ(times[5], times[3]);
}

// Calls no report itself: entering Game has to send level_start, and entering Defeat or Victory
// level_finished with the matching victory value.
TEST_F(CustomAnalyticsTest, BattleResultsReachAttributionThroughTheStateMachine) {
    Begin();
    fw.game().ChangeState(GameState::Game);
    fw.game().ChangeState(GameState::Defeat);
    fw.game().ChangeState(GameState::Game);
    // Completed before Victory is entered, so the counter has already moved on: this battle starts
    // with level=0 and finishes with level=1. The defeat before it left the counter at 0.
    fw.levelManager().LevelComplete();
    fw.game().ChangeState(GameState::Victory);
    EXPECT_EQ(fw.Attribution(),
              (V{"attribution.send_event level_start {level=0}",
                 "attribution.send_event level_finished {level=0, victory=False}",
                 "attribution.send_event level_start {level=0}",
                 "attribution.send_event level_finished {level=1, victory=True}"}));
}

// The copy that a reload brings runs the service set-up again on waking and is then removed, while
// the first instance stays the registered one.
TEST_F(CustomAnalyticsTest, ACopyAfterAReloadReinitialisesTheServicesAndGoes) {
    Begin();
    CustomAnalytics* first = &fw.analyticsEntry();
    fw.Reload();
    EXPECT_EQ(CustomAnalytics::Analytics(fw.world), first);
    EXPECT_EQ(fw.world.FindObjectsOfType<CustomAnalytics>().size(), 1u);
    // Begin emptied the record, so these entries stem from the reload. The social service now
    // answers true and is not initialized a second time; attribution and design are, without being
    // asked.
    EXPECT_EQ(
        fw.record.Described(),
        (V{"app_events.check_dependencies", "app_events.dependencies_checked {status=Available}",
           "app_events.default_app", "attribution.initialize {dev_key=dev-key, app_id=app-id}",
           "attribution.start", "social.is_initialized {result=true}", "design.initialize"}));
    fw.record.Clear();
    fw.Step();
    fw.game().ChangeState(GameState::Game);
    // A single entry shows that the removed copy no longer reacts to state changes; if it still
    // did, level_start would appear twice.
    EXPECT_EQ(fw.Attribution(), V{"attribution.send_event level_start {level=0}"});
}

TEST_F(CustomAnalyticsTest, AFailedDependencyCheckIsLoggedWithItsStatusAndReportsGoOn) {
    // Has to be set before Begin, as the check is made during the start.
    fw.record.dependencyStatus = platform::DependencyStatus::Missing;
    Begin();
    EXPECT_FALSE(fw.analyticsEntry().HasApp());
    EXPECT_TRUE(engine::Debug::Contains("Missing"));
    fw.analyticsEntry().CoinsX2();
    // The Coins event goes out although no app was stored.
    EXPECT_EQ(fw.record.ForService("app_events").size(), 1u);
    // Two entries: the Coins2x event and the buffer flush after it.
    EXPECT_EQ(fw.record.ForService("metrics").size(), 2u);
}

// Holding the checks moves their completion past waking, so the callback can meet an instance that
// is still there or one that is already gone.
TEST_F(CustomAnalyticsTest, ALateDependencyCheckStoresTheAppOnlyOnALiveInstance) {
    fw.record.holdDependencyChecks = true;
    fw.Start();  // a clear of the record would drop the held check
    EXPECT_FALSE(fw.analyticsEntry().HasApp());
    fw.record.CompleteHeldChecks();
    EXPECT_TRUE(fw.analyticsEntry().HasApp());

    // The copy of a reload goes before its check completes: nothing is stored.
    fw.Reload();
    // The first check was completed above, so the one held now belongs to the copy. Without it the
    // rest would prove nothing, hence ASSERT.
    ASSERT_EQ(fw.record.HeldChecks(), 1u);
    // Marks where the new entries begin, in place of a clear.
    std::size_t before = fw.record.entries.size();
    fw.record.CompleteHeldChecks();
    V all = fw.record.Described();
    V after(all.begin() + static_cast<long>(before), all.end());
    // The completion is recorded, but no app_events.default_app follows: with its instance gone,
    // the callback ends before it fetches the app.
    EXPECT_EQ(after, V{"app_events.dependencies_checked {status=Available}"});
    // The surviving entry keeps the app from its own check.
    EXPECT_TRUE(fw.analyticsEntry().HasApp());
}

}  // namespace
