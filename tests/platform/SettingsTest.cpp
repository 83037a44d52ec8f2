/*
 * Checks how a setting is looked up and how a bad one is refused: values sit in a JSON file under
 * dotted keys, environment variables override them, and bad input ends in a SettingsError. Each
 * test hands Settings a path in a temporary folder and a FakeEnv map in place of the process
 * environment. The constructor reads the file, so a test has to write it first. A malformed file
 * is refused right there, while the range and kind of a single value are judged later, by
 * ReadAdSettings and LocalStoreOptionsFrom.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "TempDir.h"
#include "platform/LocalAds.h"
#include "platform/LocalStore.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

namespace {

namespace fs = std::filesystem;
using platform::Settings;
using platform::SettingsError;
using testing_support::TempDir;
using testing_support::WriteText;

// The returned function owns its map, so it can outlive the braces it was built from. A name that
// is absent gives nullopt, but one set to "" gives an empty string; treating that as unset is left
// to Settings.
platform::Environment FakeEnv(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(Settings, EnvironmentWinsOverTheFile) {
    TempDir dir;
    fs::path file = dir.Path() / "settings.json";
    // The file mixes both spellings of a key, nested objects and a flat "ads.sdk_key", and Get has
    // to find either by its dotted name.
    WriteText(file, R"({
        "attribution": {"dev_key": "file-key", "app_id": "file-id"},
        "ads.sdk_key": "file-sdk",
        "store": {"coins_price": 199, "sandbox": true}
    })");
    // The three variables cover a value that overrides the file, an empty one that must not, and a
    // key the file lacks.
    Settings settings(file, FakeEnv({{"TALGROVE_ATTRIBUTION_DEV_KEY", "env-key"},
                                     {"TALGROVE_ADS_SDK_KEY", ""},
                                     {"TALGROVE_STORE_REGION", "eu"}}));
    EXPECT_EQ(settings.Get("attribution.dev_key"), "env-key");
    EXPECT_EQ(settings.Get("attribution.app_id"), "file-id");
    EXPECT_EQ(settings.Get("ads.sdk_key"), "file-sdk") << "an empty variable counts as unset";
    EXPECT_EQ(settings.Get("store.region"), "eu") << "the environment alone is enough";
    // Numbers and booleans come back as their JSON text, because Get yields strings whatever the
    // type in the file.
    EXPECT_EQ(settings.Get("store.coins_price"), "199");
    EXPECT_EQ(settings.Get("store.sandbox"), "true");
    EXPECT_EQ(settings.Get("store"), std::nullopt) << "an object is not a value";
    EXPECT_EQ(settings.Get("absent.key"), std::nullopt);
}

// A file that does not exist is no error, unlike one that exists and cannot be parsed.
TEST(Settings, MissingFileMeansOnlyTheEnvironment) {
    TempDir dir;
    Settings settings(dir.Path() / "none.json",
                      FakeEnv({{"TALGROVE_ATTRIBUTION_APP_ID", "env-id"}}));
    EXPECT_EQ(settings.Get("attribution.app_id"), "env-id");
    EXPECT_EQ(settings.Get("attribution.dev_key"), std::nullopt);
}

TEST(Settings, BadFileNamesThePathAndNeverTheValue) {
    struct Case {
        const char* name;
        const char* text;
        const char* reason;
    };
    // Every text holds "Secret-9x7" somewhere, so a message that quotes its input is caught. In
    // the last case both spellings of one key carry the same value and are still refused: the
    // clash is in the key, not in the values.
    const Case cases[] = {
        {"truncated", R"({"attribution": {"dev_key": "Secret-9x7)", "not valid JSON (line 1"},
        {"second line", "{\n  \"attribution.dev_key\": Secret-9x7\n}", "line 2"},
        {"array root", R"(["Secret-9x7"])", "must hold a JSON object"},
        {"array value", R"({"ads": {"sdk_key": ["Secret-9x7"]}})", "\"ads.sdk_key\" must be"},
        {"null value", R"({"ads.sdk_key": null, "x": "Secret-9x7"})", "\"ads.sdk_key\" must be"},
        {"given twice", R"({"ads.sdk_key": "Secret-9x7", "ads": {"sdk_key": "Secret-9x7"}})",
         "given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::path file = dir.Path() / "settings.json";
        WriteText(file, c.text);
        try {
            // The constructor itself must throw; no Get is needed to bring the error out.
            Settings settings(file, FakeEnv({}));
            ADD_FAILURE() << "accepted a bad file";
        } catch (const SettingsError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
            // Looking for the first part of the value also catches a message that quotes only a
            // piece of it.
            EXPECT_EQ(message.find("Secret"), std::string::npos) << message;
        }
    }
}

// Dots and hyphens both turn into underscores, so keys that differ only in those characters would
// share one variable.
TEST(Settings, KeysMapToEnvironmentNames) {
    EXPECT_EQ(Settings::EnvName("attribution.dev_key"), "TALGROVE_ATTRIBUTION_DEV_KEY");
    EXPECT_EQ(Settings::EnvName("attribution.app_id"), "TALGROVE_ATTRIBUTION_APP_ID");
    EXPECT_EQ(Settings::EnvName("ads.sdk_key"), "TALGROVE_ADS_SDK_KEY");
    EXPECT_EQ(Settings::EnvName("store.products.coins-100"), "TALGROVE_STORE_PRODUCTS_COINS_100");
}

TEST(Settings, DefaultFileFollowsXdgConfigHome) {
    TempDir dir;
    WriteText(dir.Path() / "talgrove" / "settings.json", R"({"ads": {"sdk_key": "k"}})");
    Settings settings(FakeEnv({{"XDG_CONFIG_HOME", dir.Path().string()}}));
    EXPECT_EQ(settings.File(), dir.Path() / "talgrove" / "settings.json");
    EXPECT_EQ(settings.Get("ads.sdk_key"), "k");
}

// The third case sets a relative data folder and an empty config folder; both count as unset and
// fall back to HOME.
TEST(Paths, XdgFoldersOrHomeFallbacks) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* dataDir;
        const char* settingsFile;
    };
    const Case cases[] = {
        {{{"HOME", "/home/p"}},
         "/home/p/.local/share/talgrove",
         "/home/p/.config/talgrove/settings.json"},
        {{{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/data"}, {"XDG_CONFIG_HOME", "/conf"}},
         "/data/talgrove",
         "/conf/talgrove/settings.json"},
        {{{"HOME", "/home/p"}, {"XDG_DATA_HOME", "rel"}, {"XDG_CONFIG_HOME", ""}},
         "/home/p/.local/share/talgrove",
         "/home/p/.config/talgrove/settings.json"},
    };
    for (const Case& c : cases) {
        auto env = FakeEnv(c.env);
        EXPECT_EQ(platform::DefaultDataDir(env), fs::path(c.dataDir));
        EXPECT_EQ(Settings::DefaultFile(env), fs::path(c.settingsFile));
    }
}

}  // namespace

namespace {

struct SourceCase {
    const char* what;
    std::map<std::string, std::string> env;
    const char* file;
    const char* message;  // where the bad value came from ("FILE": the settings file), the rule
};

// A bad value is named with where it came from: the variable that set it, not
// a settings file that may not even hold the key; the rule is the same.
TEST(Settings, ABadValueIsNamedWithItsSourceAndJudgedByOneRule) {
    TempDir dir;
    fs::path file = dir.Path() / "settings.json";
    // Several values are near misses: "1,5" must not be read as 1, "{}" is valid JSON but no list,
    // and a seed of 1.5 lies within the range but is not whole.
    const SourceCase cases[] = {
        {"a fill from the environment",
         {{"TALGROVE_ADS_FILL", "5"}},
         "{}",
         "environment variable TALGROVE_ADS_FILL: \"ads.fill\" must be a number from 0 to 1"},
        {"the environment over a good file",
         {{"TALGROVE_STORE_FAILURE_RATE", "2"}},
         R"({"store": {"failure_rate": 0.5}})",
         "environment variable TALGROVE_STORE_FAILURE_RATE: \"store.failure_rate\" must be a "
         "number from 0 to 1"},
        {"a decimal comma",
         {{"TALGROVE_ADS_LOAD_SECONDS", "1,5"}},
         "{}",
         "environment variable TALGROVE_ADS_LOAD_SECONDS: \"ads.load_seconds\" must be a number "
         "of seconds from 0 to 3600"},
        {"a flag from the environment",
         {{"TALGROVE_STORE_UNAVAILABLE", "yes"}},
         "{}",
         "environment variable TALGROVE_STORE_UNAVAILABLE: \"store.unavailable\" must be true or "
         "false"},
        {"a products list from the environment",
         {{"TALGROVE_STORE_PRODUCTS", "{}"}},
         "{}",
         "environment variable TALGROVE_STORE_PRODUCTS: \"store.products\" must be a JSON list"},
        {"a fill from the file",
         {},
         R"({"ads": {"fill": 5}})",
         "FILE: \"ads.fill\" must be a number from 0 to 1"},
        {"a fractional store seed from the file",
         {},
         R"({"store": {"seed": 1.5}})",
         "FILE: \"store.seed\" must be a whole number from 0 to 4294967295"},
    };
    for (const auto& c : cases) {
        WriteText(file, c.file);
        // Built outside the try block, so these values must pass the constructor and be refused by
        // the two readers below.
        Settings settings(file, FakeEnv(c.env));
        std::string expected = c.message;
        // The path is known only at run time, so a leading "FILE" is swapped for it: "FILE: ..."
        // becomes "settings file <path>: ...".
        if (expected.rfind("FILE", 0) == 0)
            expected.replace(0, 4, "settings file " + file.string());
        try {
            platform::ReadAdSettings(settings);
            platform::LocalStoreOptionsFrom(settings, dir.Path());
            ADD_FAILURE() << c.what << ": taken";
        } catch (const SettingsError& error) {
            // Only the start of the message is compared, so it may go on after the rule.
            EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected)
                << c.what << ": " << error.what();
        }
    }
}

}  // namespace
