/*
 * Tests the loader of the booster settings and the shipped values that pass through it. The
 * fixture keeps one document that loads and writes variants of it to boosters.json in a temporary
 * directory, so a case can differ by a single fault and be judged by the text of the ContentError
 * it raises. The other tests turn to the shipped content: one counts the boosters granted by the
 * waves, and one builds the game scene and compares the rectangles of its interface objects by
 * name.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameTestWorld.h"
#include "ShippedContent.h"
#include "TempDir.h"
#include "game/data/Content.h"
#include "game/scene/BoosterScene.h"
#include "game/scene/GameScene.h"
#include "platform/RecordingAds.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace Talgrove;

class BoosterContentTest : public ::testing::Test {
protected:
    // Only froze carries rewardedAd here. Meteor and currency leave it out, so the values test
    // also shows that an absent flag reads as false.
    static json Good() {
        return json::parse(R"({
            "buttonSize": 170, "hideTime": 0.3,
            "spawnPoints": {"other": [-130, 420], "currency": [-130, 225]},
            "froze": {"boosterTimer": 5, "rewardedAd": true},
            "meteor": {"radius": 2, "fallTime": 1.5, "path": [[10, 12], [4, 0], [-4, 0]]},
            "currency": {"multiplier": 10}
        })");
    }
    // The message of the load's failure, or "" when it loads.
    std::string Failure(const json& document) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before LoadFailure opens the file.
        std::ofstream(dir / "boosters.json") << document.dump();
        return LoadFailure();
    }
    // Loads whatever boosters.json holds at the moment, which lets a test write broken text or
    // remove the file first. Only a ContentError becomes text; another exception escapes and fails
    // the test.
    std::string LoadFailure() {
        try {
            LoadBoosterContent(dir);
        } catch (const ContentError& error) {
            return error.what();
        }
        return "";
    }

    // Must stay above dir, which is initialised from its path: members are built in the order they
    // are declared.
    testing_support::TempDir temp;
    fs::path dir = temp.Path();
};

TEST_F(BoosterContentTest, ReadsEveryValue) {
    std::ofstream(dir / "boosters.json") << Good().dump();
    BoosterContent content = LoadBoosterContent(dir);
    EXPECT_EQ(content.buttonSize, 170);
    // 0.3 has no exact float, so this check allows a tiny rounding difference. The fall time of
    // 1.5 is exact and can use plain equality.
    EXPECT_FLOAT_EQ(content.hideTime, 0.3f);
    EXPECT_EQ(content.otherSpawnPoint, glm::vec2(-130, 420));
    EXPECT_EQ(content.currencySpawnPoint, glm::vec2(-130, 225));
    EXPECT_EQ(content.boosterTimer, 5);
    EXPECT_TRUE(content.frozeRewardedAd);
    EXPECT_FALSE(content.meteorRewardedAd);
    EXPECT_FALSE(content.currencyRewardedAd);
    EXPECT_EQ(content.meteor.radius, 2);
    EXPECT_EQ(content.meteor.fallTime, 1.5f);
    EXPECT_EQ(content.meteor.path, (std::vector<glm::vec2>{{10, 12}, {4, 0}, {-4, 0}}));
    EXPECT_EQ(content.multiplier, 10);
}

TEST_F(BoosterContentTest, AFaultNamesTheFileAndTheEntry) {
    struct Case {
        const char* pointer;
        json value;
        const char* expected;
    };
    // Each pointer names the one entry to replace, and the message must name it in dotted form:
    // /meteor/path becomes meteor.path. A bad element adds its index counted from zero, so [[1,
    // 2], [3]] is reported at meteor.path[1].
    const Case cases[] = {
        {"/froze/boosterTimer", 0, "froze.boosterTimer: must be above 0"},
        {"/froze/boosterTimer", "5", "froze.boosterTimer: expected a number"},
        {"/meteor/radius", -1, "meteor.radius: must be above 0"},
        {"/meteor/fallTime", 0, "meteor.fallTime: must be above 0"},
        {"/meteor/path", json::parse("[[1, 2]]"), "meteor.path: needs at least two points"},
        {"/meteor/path", json::parse("[[1, 2], [3]]"), "meteor.path[1]: expected a point [x, y]"},
        {"/currency/multiplier", -0.5, "currency.multiplier: cannot be negative"},
        {"/spawnPoints/other", json::parse("[1, 2, 3]"),
         "spawnPoints.other: expected a point [x, y]"},
        {"/hideTime", 0, "hideTime: must be above 0"},
    };
    for (const Case& c : cases) {
        // A new valid document for each case, so one case's fault cannot hide the next one's.
        json document = Good();
        document[json::json_pointer(c.pointer)] = c.value;
        std::string failure = Failure(document);
        EXPECT_NE(failure.find("boosters.json"), std::string::npos) << failure;
        EXPECT_NE(failure.find(c.expected), std::string::npos) << failure;
    }
    json missing = Good();
    missing.erase("froze");
    // A missing entry is reported under its parent, and the top level of the document is called
    // root.
    EXPECT_NE(Failure(missing).find("root.froze: missing"), std::string::npos);
    // Written as raw text because dump() would always give well-formed JSON.
    std::ofstream(dir / "boosters.json") << "{\"buttonSize\": ";
    EXPECT_NE(LoadFailure().find("not valid JSON"), std::string::npos);
    fs::remove(dir / "boosters.json");
    EXPECT_NE(LoadFailure().find("cannot be read"), std::string::npos);
}

TEST(ShippedBoosterContent, LoadsAndTheLevelsGrantBothWaveBoosters) {
    EXPECT_NO_THROW(LoadBoosterContent(testing_support::ShippedContent()));
    LevelsContent levels = LoadLevels(testing_support::ShippedContent());
    int meteors = 0, freezes = 0;
    for (int level = 0; level < levels.waves->GetLevelsAmount(); ++level)
        for (int wave = 0; wave < levels.waves->WavesCount(level); ++wave) {
            Boosters booster = levels.waves->GetBoosterOnWave(level, wave);
            // Waves grant only these two; a currency wave would show nothing.
            EXPECT_NE(booster, Boosters::Currency) << level << "/" << wave;
            // The comparison counts as 0 or 1, so a wave adds to at most one of the two totals.
            meteors += booster == Boosters::Meteor;
            freezes += booster == Boosters::Froze;
        }
    EXPECT_GT(meteors, 0);
    EXPECT_GT(freezes, 0);
}

// The booster buttons sit in free space of the battle screen.
TEST(BoosterScene, TheSpawnPointsAreOnScreenClearOfTheBattleInterface) {
    // Declared before the world so that it is destroyed after it; the services hold only its
    // address.
    platform::RecordingAdMediation ads;
    testing_support::GameTestWorld t;
    GameServices::Of(t.world).ads = &ads;
    auto content =
        std::make_shared<GameContent>(LoadGameContent(testing_support::ShippedContent()));
    RegisterGameScene(t.world, content);
    t.world.LoadScene(0);
    t.Step();

    const engine::Rect screen{0, 0, 1080, 1920};
    // Takes the last object with the name. An unknown name fails the test but yields a default
    // rectangle instead of a null access. The cast requires that the name belongs to an interface
    // object, whose transform is a RectTransform.
    auto rectOf = [&](const std::string& name) {
        engine::GameObject* object = nullptr;
        // Buy buttons of locked units are inactive but keep their place.
        for (engine::GameObject* candidate : t.world.Objects())
            if (candidate->name() == name) object = candidate;
        EXPECT_NE(object, nullptr) << name;
        return object ? static_cast<engine::RectTransform&>(object->transform()).WorldRect()
                      : engine::Rect{};
    };
    // The comparisons are strict, so rectangles that only share an edge do not overlap: 0 to 10
    // and 10 to 20 count as apart.
    auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    };
    for (const char* point : {"boosterSpawnPoint", "currencyBoosterSpawnPoint"}) {
        engine::Rect at = rectOf(point);
        EXPECT_GT(at.width, 0) << point;
        EXPECT_GE(at.x, screen.x) << point;
        EXPECT_LE(at.x + at.width, screen.width) << point;
        EXPECT_GE(at.y, screen.y) << point;
        EXPECT_LE(at.y + at.height, screen.height) << point;
        // Half of 1080 is 540. The left edge is what is compared, so the whole rectangle lies in
        // the right half.
        EXPECT_GE(at.x, screen.width / 2) << point << " stands on the right side";
        for (const char* other : {"levelPanel", "coinsCollected", "currencyPanel", "unit1Button",
                                  "unit2Button", "unit3Button", "versionText"})
            EXPECT_FALSE(overlap(at, rectOf(other))) << point << " covers " << other;
    }
    // The loop compares the points with other objects only, so the pair needs its own check.
    EXPECT_FALSE(overlap(rectOf("boosterSpawnPoint"), rectOf("currencyBoosterSpawnPoint")));
}

}  // namespace
