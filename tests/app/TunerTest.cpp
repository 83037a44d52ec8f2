/*
 * Tests the simulator's check mode and the tuner on a small two-level campaign in a temporary
 * folder. SetUp builds the content, Target writes a goal file with win rate bands and knobs, and
 * Check and Tune run the library calls in-process and keep their log in the fixture for failure
 * messages. Together they show that a level outside its band gives exit code 1, that tuning is
 * repeatable and leaves its input alone, and that unsuitable goals are refused.
 */
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTesting.h"
#include "Simulator.h"
#include "Tuner.h"

namespace {

namespace fs = std::filesystem;
using namespace app_testing;
using talgrove_app::SimulateOptions;
using talgrove_app::TuneError;
using talgrove_app::TuneOptions;

// Wave("Unit1", 2) yields a wave whose units list has one entry, two Unit1 of the Cave epoch.
nlohmann::json Wave(const std::string& type, int count) {
    return {{"units", {{{"epoch", "Cave"}, {"type", type}, {"count", count}}}}};
}

// A two-level campaign: an easy first level and a second that the shipped
// figures make a sure win too, so a target wanting it to bite needs the knob.
class TunerTest : public ::testing::Test {
protected:
    void SetUp() override {
        content = temp / "content";
        fs::create_directories(content);
        // Folders are linked to save copying, but files are copied, because levels.json is
        // overwritten below and a link would carry that write into the shipped content. The link
        // target is made absolute since a relative one would be resolved from the temporary
        // folder.
        for (const auto& entry : fs::directory_iterator(ContentDir())) {
            fs::path there = content / entry.path().filename();
            if (entry.is_directory())
                fs::create_directory_symlink(fs::absolute(entry.path()), there);
            else
                fs::copy_file(entry.path(), there);
        }
        nlohmann::json levels = {{"timeToSpawnNextWave", 2},
                                 {"levelLoopStart", 0},
                                 {"levels",
                                  {{{"waves", {Wave("Unit1", 2)}}},
                                   {{"waves", {Wave("Unit1", 3), Wave("UnitMelee", 2)}}}}}};
        WriteText(content / "levels.json", levels.dump(1));
    }

    // Both arguments are pasted in as raw JSON, so an empty knobs text gives an empty list. The
    // counter gives each goal its own file, curve0.json and then curve1.json, so an earlier one
    // stays usable.
    fs::path Target(const std::string& secondBand, const std::string& knobs) {
        fs::path file = temp / ("curve" + std::to_string(targets++) + ".json");
        WriteText(file, R"({"profile": {"battle": "mixed", "spend": "sensible", "seeds": 4},
            "levels": [{"levels": 1, "firstAttemptWinRate": [0.9, 1]},
                       {"levels": 2, "firstAttemptWinRate": )" +
                            secondBand + "}], \"knobs\": [" + knobs + "]}");
        return file;
    }

    // The local stream hides the member of the same name, hence this-> when its text is kept. If
    // Tune throws, that line is not reached and the member keeps the previous log.
    int Tune(const fs::path& target, const fs::path& out) {
        TuneOptions options;
        options.target = target;
        options.contentDir = content;
        options.out = out;
        options.budget = 12;
        options.jobs = 4;
        std::ostringstream log;
        int code = talgrove_app::Tune(options, log);
        this->log = log.str();
        return code;
    }

    // Uses the same battle style and number of seeds as the profile in the goal file. The out
    // argument is a name under the temporary folder here, whereas Tune takes a full path.
    int Check(const fs::path& contentDir, const fs::path& target, const std::string& out) {
        SimulateOptions options;
        options.contentDir = contentDir;
        options.target = target;
        options.check = true;
        options.battle = "mixed";
        options.seeds = 4;
        options.jobs = 4;
        options.out = temp / out;
        options.progress = SimulateOptions::Progress::None;
        std::ostringstream log;
        int code = talgrove_app::Simulate(options, log);
        this->log = log.str();
        return code;
    }

    TempDir temp;
    fs::path content;
    int targets = 0;
    std::string log;
};

// Covers level 2 alone, the level whose band the tests move.
const char* kHealthKnob = R"({"knob": "enemyHealth", "levels": 2, "min": 1, "max": 6, "step": 2})";

TEST_F(TunerTest, CheckExitsOneExactlyWhenALevelIsOutsideItsBand) {
    EXPECT_EQ(Check(content, Target("[0.9, 1]", ""), "inside"), 0) << log;
    EXPECT_NE(log.find("every level inside its bands"), std::string::npos) << log;

    // The content is the same as above and only the band has moved: a win rate of 1.000 lies
    // inside 0.9 to 1 but outside 0.2 to 0.7.
    EXPECT_EQ(Check(content, Target("[0.2, 0.7]", ""), "outside"), 1) << log;
    EXPECT_NE(log.find("1 level outside\n  level 2: first-attempt win rate 1.000 outside "
                       "0.20-0.70"),
              std::string::npos)
        << log;
    // The chart draws the bands behind the bars.
    EXPECT_NE(ReadText(temp / "outside" / "report.gnuplot").find("set object rect"),
              std::string::npos);
}

TEST_F(TunerTest, TheTunerReachesTheBandTheSameWayTwiceAndNeverWritesTheContent) {
    std::string levelsBefore = ReadText(content / "levels.json");
    fs::path target = Target("[0.2, 0.7]", kHealthKnob);
    // The two runs share the goal and the content but write to separate folders, so their results
    // can be compared file by file.
    ASSERT_EQ(Tune(target, temp / "first"), 0) << log;
    ASSERT_EQ(Tune(target, temp / "second"), 0) << log;

    // The tuner puts its changed levels into its output folder; the content it was given must stay
    // the same to the byte.
    EXPECT_EQ(ReadText(content / "levels.json"), levelsBefore);
    EXPECT_EQ(ReadText(temp / "first" / "tune.csv"), ReadText(temp / "second" / "tune.csv"));
    EXPECT_EQ(ReadText(temp / "first" / "content" / "levels.json"),
              ReadText(temp / "second" / "content" / "levels.json"));
    EXPECT_TRUE(fs::exists(temp / "first" / "best" / "report.gnuplot"));
    // The tuned content meets the target when simulated afresh.
    EXPECT_EQ(Check(temp / "first" / "content", target, "tuned"), 0) << log;
}

TEST_F(TunerTest, RefusesATargetWithoutKnobsAndAnOutputInsideTheContent) {
    // A goal with a band but no knobs leaves the tuner nothing to adjust.
    EXPECT_THROW(Tune(Target("[0.2, 0.7]", ""), temp / "out"), TuneError);
    try {
        Tune(Target("[0.2, 0.7]", kHealthKnob), content / "tuning");
        FAIL() << "tuned into the content folder";
    } catch (const TuneError& error) {
        EXPECT_NE(std::string(error.what()).find("lies inside the content folder"),
                  std::string::npos)
            << error.what();
    }
    // The refusal has to come before any output folder is created.
    EXPECT_FALSE(fs::exists(content / "tuning"));
}

}  // namespace
