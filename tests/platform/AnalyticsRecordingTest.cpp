/*
 * Checks the in-memory analytics used by other tests, in which all services write into one
 * AnalyticsRecord and so keep the order of calls across services. Described turns the entries into
 * text for comparison, while ForService and the entries themselves give access to the typed
 * values. A dependency check is answered at once unless the record is told to hold it; then
 * CompleteHeldChecks answers it later. The last test pins how values and enum names are turned
 * into text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Analytics.h"
#include "platform/RecordingAnalytics.h"

namespace {

using platform::AdAction;
using platform::AdKind;
using platform::AnalyticsRecord;
using platform::AnalyticsValue;
using platform::DependencyStatus;

TEST(RecordingAnalytics, OneRecordKeepsTheOrderAcrossServices) {
    // Declared before the services that write to it, so it is destroyed after them.
    AnalyticsRecord record;
    platform::AnalyticsServices services = platform::MakeRecordingAnalytics(record);
    const std::string time = "01.02.2024 10:00:00";

    // Leaves two entries, one for the request and one for the answer, next to each other because
    // the check isn't held here.
    services.appEvents->CheckAndFixDependenciesAsync([](DependencyStatus) {});
    services.attribution->Initialize("key", "id");
    services.attribution->Start();
    // The question is recorded with its answer, so this line adds two entries.
    if (!services.social->IsInitialized()) services.social->Initialize();
    services.design->Initialize();
    services.design->DesignEvent("rv_start_CoinsX2");
    services.design->AdEvent(AdAction::Show, AdKind::RewardedVideo, "", "CoinsX2");
    services.attribution->SendEvent("rv_start", {{"event_time", time}, {"Level", "1"}});
    services.appEvents->LogEvent("rv_start", {{"event_time", time}, {"Level", 1}});
    services.metrics->ReportEvent("rv_start", {{"event_time", time}, {"Level", 1}});
    services.metrics->SendEventsBuffer();
    services.design->DesignEvent("Victory", {{"Level", 2}, {"ratio", 0.25}}, false);
    services.appEvents->LogEvent("ad_watched");

    // An empty argument still shows up, as in network=, and an event without parameters has no
    // braces. The merge flag isn't part of the text, so it is checked separately below.
    EXPECT_EQ(record.Described(),
              (std::vector<std::string>{
                  "app_events.check_dependencies",
                  "app_events.dependencies_checked {status=Available}",
                  "attribution.initialize {dev_key=key, app_id=id}",
                  "attribution.start",
                  "social.is_initialized {result=false}",
                  "social.initialize",
                  "design.initialize",
                  "design.design_event rv_start_CoinsX2",
                  "design.ad_event {action=Show, kind=RewardedVideo, network=, placement=CoinsX2}",
                  "attribution.send_event rv_start {event_time=01.02.2024 10:00:00, Level=1}",
                  "app_events.log_event rv_start {event_time=01.02.2024 10:00:00, Level=1}",
                  "metrics.report_event rv_start {event_time=01.02.2024 10:00:00, Level=1}",
                  "metrics.send_events_buffer",
                  "design.design_event Victory {Level=2, ratio=0.25}",
                  "app_events.log_event ad_watched",
              }));

    // The typed value survives next to its text: the attribution level is text, the others not.
    auto attribution = record.ForService("attribution");
    // Initialize, start and send_event make three entries. The test has to stop if the count is
    // off, because the next line indexes the last of them.
    ASSERT_EQ(attribution.size(), 3u);
    EXPECT_EQ(attribution[2].params[1].value, AnalyticsValue(std::string("1")));
    auto metrics = record.ForService("metrics");
    ASSERT_EQ(metrics.size(), 2u);
    // The plain int 1 passed in is stored as a 64-bit integer. In the text form above it looks the
    // same as the attribution level, which is a string.
    EXPECT_EQ(metrics[0].params[1].value, AnalyticsValue(std::int64_t{1}));
    // Entry 13, counted from 0, is the Victory design event; the answered check is entry 1 and
    // shifts the later ones by one.
    EXPECT_FALSE(record.entries[13].mergeFields);
}

// Holding the check lets a test place other calls between request and answer.
TEST(RecordingAnalytics, HeldDependencyCheckCompletesLaterWithTheSetStatus) {
    AnalyticsRecord record;
    record.dependencyStatus = DependencyStatus::Missing;
    record.holdDependencyChecks = true;
    platform::RecordingAppEventAnalytics appEvents(record);

    std::vector<DependencyStatus> seen;
    // The callback is kept beyond this call and refers to seen, which therefore has to live until
    // the held checks are completed.
    appEvents.CheckAndFixDependenciesAsync([&](DependencyStatus s) { seen.push_back(s); });
    appEvents.LogEvent("after_check");
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(record.HeldChecks(), 1u);

    record.CompleteHeldChecks();
    EXPECT_EQ(seen, std::vector<DependencyStatus>{DependencyStatus::Missing});
    // Completing also clears the held list, so a check isn't answered twice.
    EXPECT_EQ(record.HeldChecks(), 0u);
    // The answer is recorded when it is given, after the event logged in between, and carries the
    // status set at the top.
    EXPECT_EQ(record.Described(),
              (std::vector<std::string>{"app_events.check_dependencies",
                                        "app_events.log_event after_check",
                                        "app_events.dependencies_checked {status=Missing}"}));
}

TEST(AnalyticsValues, RenderAndNames) {
    struct Case {
        AnalyticsValue value;
        const char* text;
    };
    // The shifted value needs more than 32 bits. Fractions come out in short form, 0.1 without
    // trailing digits, and the float 1.0 loses its decimal point and reads like a whole number.
    for (const Case& c : {Case{-5, "-5"}, Case{std::int64_t{1} << 40, "1099511627776"},
                          Case{2.5, "2.5"}, Case{0.1, "0.1"}, Case{1.0f, "1"},
                          Case{std::string("hp"), "hp"}, Case{std::string(), ""}})
        EXPECT_EQ(platform::RenderValue(c.value), c.text);

    EXPECT_EQ(platform::ToString(DependencyStatus::Available), "Available");
    // Pins the number as well as the name, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(DependencyStatus::Available), 0);
    EXPECT_EQ(platform::ToString(DependencyStatus::UpdateRequired), "UpdateRequired");
    EXPECT_EQ(platform::ToString(AdAction::RewardReceived), "RewardReceived");
    EXPECT_EQ(platform::ToString(AdKind::Interstitial), "Interstitial");
    // A number that matches no enumerator throws and doesn't produce a made-up name.
    EXPECT_THROW(platform::ToString(static_cast<DependencyStatus>(42)), std::out_of_range);
    EXPECT_THROW(platform::ToString(static_cast<AdKind>(42)), std::out_of_range);
}

}  // namespace
