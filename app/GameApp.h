#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Prefs.h"
#include "engine/World.h"
#include "game/scene/GameScene.h"
#include "platform/Ads.h"
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/DataFolderLock.h"
#include "platform/Haptics.h"
#include "platform/LocalAds.h"
#include "platform/LocalStore.h"
#include "platform/Notifications.h"
#include "platform/Store.h"

namespace talgrove_app {

struct AppOptions {
    bool headless = false;
    std::filesystem::path dataDir;          // empty: the user's data folder
    std::filesystem::path prefsFile;        // empty: <data>/prefs.sqlite
    engine::SqliteStoreOptions prefsStore;  // how the preference file is kept (journal, flush)
    std::filesystem::path contentDir;       // empty: next to the binary or the source tree
    std::filesystem::path executableDir;
    std::optional<std::uint32_t> seed;
    float step = 1.f / 60.f;
    std::optional<double> seconds;
    std::optional<long> frames;
    std::filesystem::path script;
    std::filesystem::path logFile;
    // Content read once beforehand (LoadAppContent), shared by every world
    // built from it; none: read from the content folder.
    std::shared_ptr<const Talgrove::GameContent> content;
    // Set: the world plays on an in-memory store that starts with these
    // entries, and no preference file is opened.
    std::optional<engine::PrefMap> memoryPrefs;
    // A JSON object of keys written into the store before the game starts:
    // a text is stored as a text entry, a whole number as an int entry.
    std::filesystem::path storeJson;
    // A replay brings the settings it was recorded with; then the user's
    // settings are not read. The pending-purchases file stays in the data folder.
    std::optional<platform::AdSettings> adSettings;
    std::optional<platform::LocalStoreOptions> storeOptions;
    // Ads wait for the player's close control (the window's way); empty:
    // they do unless headless.
    std::optional<bool> adsWaitForClose;
    // The front end's way to hand the player a file of what the game keeps
    // (the web page's download); none: the settings panel offers no export.
    std::function<void()> exportData;
    // The front end's haptics (the web page's vibration); none: the log's.
    std::shared_ptr<platform::Haptics> haptics;
    // --dev / --no-dev; unset: the setting "dev.panel", else on only headless.
    std::optional<bool> developerMode;
    // False: the services keep what they would write (analytics, the
    // notification schedule, pending purchases) in memory, and nothing is
    // written under dataDir; with memoryPrefs the run writes no file at all.
    bool writeFiles = true;
};

// Every entry of a store, in key order.
using StoreEntries = std::vector<std::pair<std::string, engine::PrefEntry>>;

// A start-up failure the player must see: a store or content file that
// cannot be used. The message names the file.
class StartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the keys of the JSON object in the file into the store (--store-json):
// a text as a text entry, a whole number of the int range as an int entry.
// Throws StartupError naming the file and the key at fault.
void WriteStoreJson(const std::filesystem::path& file, engine::PreferenceStore& prefs);

// The content of a folder with the product settings filled in, as GameApp
// reads it; the sprite sizes are read along with it. Throws StartupError.
std::shared_ptr<const Talgrove::GameContent> LoadAppContent(
    const std::filesystem::path& contentDir);

// The game put together: store, services, content, world, the game scene.
class GameApp {
public:
    explicit GameApp(const AppOptions& options);
    ~GameApp();

    engine::World& world() { return *world_; }
    engine::PreferenceStore& prefs() { return *prefs_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    const std::filesystem::path& contentDir() const { return contentDir_; }
    bool developerMode() const { return developerMode_; }
    // What the run started from, as a replay records it.
    std::uint32_t seed() const { return seed_; }
    const StoreEntries& startingStore() const { return startingStore_; }
    const std::optional<std::string>& startingPendingPurchases() const { return startingPending_; }
    const platform::AdSettings& adSettings() const { return adSettings_; }
    const platform::LocalStoreOptions& storeOptions() const { return storeOptions_; }
    bool adsWaitForClose() const { return adsWaitForClose_; }
    // Closes the store after the last frame; the world's objects go first.
    void Shutdown();

private:
    std::filesystem::path dataDir_;
    // Held for the whole run, so it outlives every file the services write.
    std::unique_ptr<platform::DataFolderLock> dataLock_;
    std::filesystem::path contentDir_;
    std::uint32_t seed_ = engine::RandomSource::kDefaultSeed;
    StoreEntries startingStore_;
    std::optional<std::string> startingPending_;
    platform::AdSettings adSettings_;
    platform::LocalStoreOptions storeOptions_;
    bool adsWaitForClose_ = false;
    std::unique_ptr<engine::PreferenceStore> prefs_;
    std::shared_ptr<platform::Haptics> haptics_;
    std::unique_ptr<platform::AnalyticsServices> analytics_;
    std::unique_ptr<platform::StoreService> store_;
    std::unique_ptr<platform::NotificationService> notifications_;
    std::unique_ptr<platform::PermissionService> permissions_;
    std::unique_ptr<platform::AudioService> audio_;
    std::unique_ptr<platform::AdMediation> ads_;
    std::shared_ptr<const Talgrove::GameContent> content_;
    std::unique_ptr<engine::World> world_;
    int logSink_ = 0;
    bool developerMode_ = false;
};

}  // namespace talgrove_app
