/*
 * Checks what the local analytics services write to disk: one file of JSON lines for each service,
 * under an analytics folder in the data folder. Each test works in its own TempDir, calls the
 * services, then reads a file back through Lines and compares it line by line, key order included.
 * Most services write at the call, while metrics are held back until SendEventsBuffer. The
 * remaining tests cover keeping keys out of the files, appending across runs, and a folder that
 * can't be used.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/Analytics.h"
#include "platform/LocalAnalytics.h"

namespace {

namespace fs = std::filesystem;
using platform::AdAction;
using platform::AdKind;
using platform::AnalyticsFields;
using platform::DependencyStatus;
using platform::Parameter;
using platform::TextFields;
using testing_support::ReadText;
using testing_support::TempDir;

// Splits a file into lines and checks that each parses as JSON by itself. A line that doesn't is
// reported as a failure but still returned, so the caller's comparison shows it too.
std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(ReadText(file));
    for (std::string line; std::getline(in, line);) {
        EXPECT_TRUE(nlohmann::ordered_json::accept(line)) << line;
        lines.push_back(line);
    }
    return lines;
}

fs::path FileOf(const TempDir& dir, const char* name) {
    return dir.Path() / "analytics" / name;
}

// Mixes text and whole numbers, so the written lines show which values get quotes. The order here
// is also the order expected in the file; the fields aren't sorted.
const AnalyticsFields kVictory = {{"event_time", std::string("01.02.2024 10:00:00")},
                                  {"version", std::string("0.1.0")},
                                  {"Level", 2},
                                  {"LevelsCompletedAmount", 1}};

// Reading while the services are alive shows each line was flushed at its call.
TEST(LocalAnalytics, EachServiceWritesItsOwnFileInCallOrder) {
    TempDir dir;
    platform::AnalyticsServices services = platform::MakeLocalAnalytics(dir.Path());

    // Starts at a value other than the expected one, so the check below proves the callback ran.
    // It captures a local by reference, which works because it is called before the function
    // returns.
    DependencyStatus status = DependencyStatus::Other;
    services.appEvents->CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = s; });
    EXPECT_EQ(status, DependencyStatus::Available) << "completes inside the call";
    EXPECT_EQ(services.appEvents->DefaultApp(), platform::AppHandle{"default"});
    services.attribution->Start();
    // Asking is logged as well, with its answer: the social file ends up with false, initialize,
    // true.
    EXPECT_FALSE(services.social->IsInitialized());
    services.social->Initialize();
    EXPECT_TRUE(services.social->IsInitialized());
    services.design->Initialize();
    services.design->DesignEvent("rv_start_CoinsX2");
    services.design->AdEvent(AdAction::Show, AdKind::RewardedVideo, "", "CoinsX2");
    // Attribution takes its values as text, so the level is written as "1" in quotes, while the
    // app event below keeps 2 and 0.5 as numbers.
    services.attribution->SendEvent(
        "rv_start", TextFields{{"event_time", "01.02.2024 10:00:00"}, {"Level", "1"}});
    services.appEvents->LogEvent(
        "Victory",
        {{"event_time", std::string("01.02.2024 10:00:00")}, {"Level", 2}, {"ratio", 0.5}});
    // An event without parameters is written with no params key at all, not with an empty object.
    services.appEvents->LogEvent("ad_watched");
    // The last argument appears in the file as merge_fields. The plain DesignEvent call above
    // writes neither that key nor fields.
    services.design->DesignEvent("Victory", kVictory, false);
    services.design->AdEvent(AdAction::RewardReceived, AdKind::Interstitial, "", "Lose");

    // The calls above were interleaved between services, yet each file holds just its own
    // service's calls, in the order made.
    EXPECT_EQ(
        Lines(FileOf(dir, "design.jsonl")),
        (std::vector<std::string>{
            R"({"op":"initialize"})",
            R"({"op":"design_event","name":"rv_start_CoinsX2"})",
            R"({"op":"ad_event","action":"Show","kind":"RewardedVideo","network":"","placement":"CoinsX2"})",
            R"({"op":"design_event","name":"Victory","fields":{"event_time":"01.02.2024 10:00:00","version":"0.1.0","Level":2,"LevelsCompletedAmount":1},"merge_fields":false})",
            R"({"op":"ad_event","action":"RewardReceived","kind":"Interstitial","network":"","placement":"Lose"})",
        }));
    EXPECT_EQ(
        Lines(FileOf(dir, "app_events.jsonl")),
        (std::vector<std::string>{
            R"({"op":"check_dependencies","status":"Available"})",
            R"({"op":"default_app"})",
            R"({"op":"log_event","name":"Victory","params":{"event_time":"01.02.2024 10:00:00","Level":2,"ratio":0.5}})",
            R"({"op":"log_event","name":"ad_watched"})",
        }));
    EXPECT_EQ(
        Lines(FileOf(dir, "attribution.jsonl")),
        (std::vector<std::string>{
            R"({"op":"start"})",
            R"({"op":"send_event","name":"rv_start","values":{"event_time":"01.02.2024 10:00:00","Level":"1"}})",
        }));
    EXPECT_EQ(Lines(FileOf(dir, "social.jsonl")),
              (std::vector<std::string>{R"({"op":"is_initialized","result":false})",
                                        R"({"op":"initialize"})",
                                        R"({"op":"is_initialized","result":true})"}));
}

// Metrics are the exception to writing at the call: events wait in memory, and a flush writes them
// followed by a line with their count.
TEST(LocalAnalytics, MetricsReachTheFileOnlyOnFlush) {
    TempDir dir;
    platform::LocalMetricsAnalytics metrics(dir.Path());
    const fs::path file = FileOf(dir, "metrics.jsonl");

    metrics.ReportEvent("Victory", kVictory);
    metrics.ReportEvent("rv_start");
    EXPECT_TRUE(Lines(file).empty());
    EXPECT_EQ(metrics.Buffered(), 2u);

    // The first flush writes the two events and a count of 2, and it empties the buffer; otherwise
    // the second would write them again.
    metrics.SendEventsBuffer();
    metrics.SendEventsBuffer();  // nothing buffered: only the flush line
    // Reported after the last flush, so it is still in memory when the file is read and must be
    // missing from the list.
    metrics.ReportEvent("Defeat");
    EXPECT_EQ(
        Lines(file),
        (std::vector<std::string>{
            R"({"op":"report_event","name":"Victory","params":{"event_time":"01.02.2024 10:00:00","version":"0.1.0","Level":2,"LevelsCompletedAmount":1}})",
            R"({"op":"report_event","name":"rv_start"})",
            R"({"op":"send_events_buffer","count":2})",
            R"({"op":"send_events_buffer","count":0})",
        }));
}

// The developer key and app id are reduced to two flags saying whether each was given. The values
// are odd enough not to turn up in the files by chance.
TEST(LocalAnalytics, AttributionNeverWritesTheKeyOrAppId) {
    TempDir dir;
    {
        // The inner scope ends the services before the search, so text written while they shut
        // down would be found as well.
        platform::AnalyticsServices services = platform::MakeLocalAnalytics(dir.Path());
        services.attribution->Initialize("dev-key-Zq81xK", "app-id-77Hq");
        services.attribution->Initialize("", "");
        services.attribution->SendEvent("level_start", {{"level", "0"}});
    }
    EXPECT_EQ(Lines(FileOf(dir, "attribution.jsonl")),
              (std::vector<std::string>{
                  R"({"op":"initialize","has_dev_key":true,"has_app_id":true})",
                  R"({"op":"initialize","has_dev_key":false,"has_app_id":false})",
                  R"({"op":"send_event","name":"level_start","values":{"level":"0"}})",
              }));
    // Looks through each regular file under the folder, not just the attribution one, in case
    // another file repeats the values. Directories are skipped because they have no text to read.
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
        if (!entry.is_regular_file()) continue;
        std::string text = ReadText(entry.path());
        EXPECT_EQ(text.find("dev-key-Zq81xK"), std::string::npos) << entry.path();
        EXPECT_EQ(text.find("app-id-77Hq"), std::string::npos) << entry.path();
    }
}

TEST(LocalAnalytics, ReopeningAppendsToEarlierRuns) {
    TempDir dir;
    // Each service is a temporary that is destroyed at the end of its statement, so the second one
    // opens a file the first has finished with. Opening must append: truncating would lose the
    // first line.
    platform::LocalDesignAnalytics(dir.Path()).DesignEvent("first");
    platform::LocalDesignAnalytics(dir.Path()).DesignEvent("second");
    EXPECT_EQ(Lines(FileOf(dir, "design.jsonl")),
              (std::vector<std::string>{R"({"op":"design_event","name":"first"})",
                                        R"({"op":"design_event","name":"second"})"}));
}

// A regular file takes the place of the data folder, so no analytics folder can be made beneath
// it. That has to surface as an exception when the services are made, with the path in its
// message.
TEST(LocalAnalytics, UnusableDataFolderIsReportedWithThePath) {
    TempDir dir;
    testing_support::WriteText(dir.Path() / "plain", "x");
    try {
        platform::MakeLocalAnalytics(dir.Path() / "plain");
        FAIL() << "opened analytics under a regular file";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find((dir.Path() / "plain").string()), std::string::npos)
            << e.what();
    }
}

}  // namespace
