#include "GameApp.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "DataExport.h"
#include "SdlAudio.h"
#include "engine/Debug.h"
#include "engine/SpriteRegistry.h"
#include "game/services/GameServices.h"
#include "platform/LocalAds.h"
#include "platform/LocalNotifications.h"
#include "platform/LocalStore.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/SilentAudio.h"

namespace talgrove_app {
namespace {

// The JSON number as an int entry, or none: an unsigned number past the int
// range must not wrap into a negative one.
std::optional<int> WholeInt(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return static_cast<int>(number);
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
            return static_cast<int>(number);
    }
    return std::nullopt;
}

}  // namespace

void WriteStoreJson(const std::filesystem::path& file, engine::PreferenceStore& prefs) {
    std::ifstream in(file, std::ios::binary);
    if (!in || std::filesystem::is_directory(file))
        throw StartupError("store keys " + file.string() + ": cannot be read");
    auto keys = nlohmann::json::parse(in, nullptr, false);
    if (!keys.is_object())
        throw StartupError("store keys " + file.string() + ": not a JSON object");
    for (const auto& [key, value] : keys.items()) {
        if (value.is_string())
            prefs.SetString(key, value.get<std::string>());
        else if (auto number = WholeInt(value))
            prefs.SetInt(key, *number);
        else
            throw StartupError("store keys " + file.string() + ": \"" + key +
                               "\" must be a text or a whole number");
    }
}

std::shared_ptr<const Talgrove::GameContent> LoadAppContent(
    const std::filesystem::path& contentDir) {
    auto content = std::make_shared<Talgrove::GameContent>();
    // Three kinds of failure are caught here and leave as StartupError, so callers have one type
    // to handle.
    try {
        *content = Talgrove::LoadGameContent(contentDir);
        platform::Settings settings;
        // An absent setting becomes an empty text, so these fields are filled whether or not the
        // user configured them.
        content->product.attributionDevKey = settings.Get("attribution.dev_key").value_or("");
        content->product.attributionAppId = settings.Get("attribution.app_id").value_or("");
        auto& ads = content->product.ads;
        ads.sdkKey = settings.Get("ads.sdk_key").value_or("");
        ads.interstitialUnit = settings.Get("ads.interstitial_unit").value_or("");
        ads.rewardedUnit = settings.Get("ads.rewarded_unit").value_or("");
        ads.bannerUnit = settings.Get("ads.banner_unit").value_or("");
    } catch (const Talgrove::ContentError& failure) {
        throw StartupError(failure.what());
    } catch (const platform::SettingsError& failure) {
        throw StartupError(failure.what());
    } catch (const nlohmann::json::exception& failure) {
        // A reader that took a value of the wrong kind: still one line, not an abort.
        throw StartupError("content " + contentDir.string() + ": " + failure.what());
    }
    engine::LoadSpriteSizes(contentDir / "sprites");
    return content;
}

namespace {

// The flag wins, then the setting; scripts and tests run headless and use
// the designer tools, so that is where they are on unless turned off.
bool DeveloperMode(const AppOptions& options, const platform::Settings& settings) {
    if (options.developerMode) return *options.developerMode;
    if (auto value = settings.Get("dev.panel")) {
        if (*value == "true" || *value == "1") return true;
        if (*value == "false" || *value == "0") return false;
        settings.Fail("dev.panel", "\"dev.panel\" must be true or false");
    }
    return options.headless;
}

// The store in memory when the caller brings one (the simulator), else the file.
std::unique_ptr<engine::PreferenceStore> OpenPrefs(const AppOptions& options,
                                                   const std::filesystem::path& dataDir) {
    if (options.memoryPrefs) {
        auto memory = std::make_unique<engine::MemoryPreferenceStore>();
        for (const auto& [key, entry] : *options.memoryPrefs) {
            if (entry.kind == engine::PrefKind::Int)
                memory->SetInt(key, entry.value);
            else
                memory->SetString(key, entry.text);
        }
        return memory;
    }
    std::filesystem::path prefsFile =
        options.prefsFile.empty() ? dataDir / "prefs.sqlite" : options.prefsFile;
    try {
        return std::make_unique<engine::SqlitePreferenceStore>(prefsFile, options.prefsStore);
    } catch (const engine::PreferenceStoreError& failure) {
        throw StartupError(failure.what());
    }
}

}  // namespace

GameApp::GameApp(const AppOptions& options) {
    namespace fs = std::filesystem;
    dataDir_ = options.dataDir.empty() ? platform::DefaultDataDir() : options.dataDir;
    std::error_code error;
    if (options.writeFiles) fs::create_directories(dataDir_, error);
    if (error) throw StartupError("data folder " + dataDir_.string() + ": " + error.message());
    // Where the services write; empty: they keep it in memory. A game that
    // writes nothing there needs no lock on the folder.
    const fs::path serviceDir = options.writeFiles ? dataDir_ : fs::path();
    try {
        if (options.writeFiles) dataLock_ = std::make_unique<platform::DataFolderLock>(dataDir_);
    } catch (const std::runtime_error& failure) {
        throw StartupError(failure.what());
    }

    if (!options.logFile.empty()) {
        auto log = std::make_shared<std::ofstream>(options.logFile, std::ios::app);
        if (!*log)
            throw StartupError("log file " + options.logFile.string() + ": cannot be written");
        logSink_ = engine::Debug::AddSink([log](engine::LogLevel, std::string_view line) {
            *log << line << '\n';
            log->flush();
        });
    }

    prefs_ = OpenPrefs(options, dataDir_);

    try {
        if (!options.storeJson.empty()) WriteStoreJson(options.storeJson, *prefs_);
    } catch (const engine::PreferenceStoreError& failure) {
        throw StartupError(failure.what());
    }

    contentDir_ = options.content
                      ? options.content->dir
                      : Talgrove::FindContentDir(options.contentDir, options.executableDir);
    content_ = options.content ? options.content : LoadAppContent(contentDir_);
    try {
        // A replay brings the settings that shape play; the user's are not used for them.
        if (!options.adSettings || !options.storeOptions) {
            platform::Settings settings;
            storeOptions_ = platform::LocalStoreOptionsFrom(settings, dataDir_);
            adSettings_ = platform::ReadAdSettings(settings);
        }
        if (options.adSettings) adSettings_ = *options.adSettings;
        if (options.storeOptions) {
            storeOptions_ = *options.storeOptions;
            storeOptions_.pendingFile = dataDir_ / "store_pending.json";
        }
        if (!options.writeFiles) storeOptions_.pendingFile.clear();
        developerMode_ = DeveloperMode(options, platform::Settings());
    } catch (const platform::SettingsError& failure) {
        throw StartupError(failure.what());
    }

    haptics_ = options.haptics ? options.haptics : std::make_shared<platform::LogHaptics>();
    try {
        analytics_ =
            std::make_unique<platform::AnalyticsServices>(platform::MakeLocalAnalytics(serviceDir));
    } catch (const std::runtime_error& failure) {
        throw StartupError(failure.what());
    }
    Talgrove::GameServices services;
    services.haptics = haptics_.get();
    services.analytics = analytics_.get();
    if (!storeOptions_.pendingFile.empty() && fs::exists(storeOptions_.pendingFile, error)) {
        std::ifstream in(storeOptions_.pendingFile, std::ios::binary);
        startingPending_ = std::string(std::istreambuf_iterator<char>(in), {});
    }
    store_ = std::make_unique<platform::LocalStore>(storeOptions_);
    notifications_ = std::make_unique<platform::FileNotificationService>(
        options.writeFiles ? dataDir_ / platform::FileNotificationService::kFileName : fs::path());
    permissions_ = std::make_unique<platform::GrantingPermissionService>();
    if (!options.headless) {
        std::string why;
        audio_ = SdlAudio::Open(&why);
        if (!audio_) engine::Debug::Log("Audio: no sound output (" + why + "); playing silently");
    }
    // Silent sources keep game time, so headless runs stay repeatable.
    if (!audio_)
        audio_ = std::make_unique<platform::SilentAudio>(
            [this] { return world_ ? world_->time().unscaledTime : 0.0; });
    services.store = store_.get();
    services.notifications = notifications_.get();
    services.permissions = permissions_.get();
    services.audio = audio_.get();
    // A window shows each ad until the player closes it; a headless run lets it play out.
    adsWaitForClose_ = options.adsWaitForClose.value_or(!options.headless);
    if (adsWaitForClose_)
        ads_ = std::make_unique<platform::LocalAdMediation>(adSettings_);
    else
        ads_ = std::make_unique<platform::HeadlessAdMediation>(adSettings_);
    services.ads = ads_.get();
    services.developerMode = developerMode_;
    // The desktop's export is a file in the data folder, named in the log.
    services.exportData = options.exportData ? options.exportData : [this] {
        const fs::path file = dataDir_ / kExportFileName;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << ExportData(*prefs_, dataDir_);
        out.close();
        engine::Debug::Log(out ? "Exported to " + file.string()
                               : "Export failed: " + file.string() + " could not be written");
    };

    world_ = std::make_unique<engine::World>();
    Talgrove::GameServices::Set(*world_, services);
    world_->setPrefs(*prefs_);
    world_->application().version = TALGROVE_VERSION;
    seed_ = options.seed.value_or(engine::RandomSource::kDefaultSeed);
    world_->random().Seed(seed_);
    for (const std::string& key : prefs_->Keys())
        if (auto entry = prefs_->Get(key)) startingStore_.emplace_back(key, *entry);
    Talgrove::RegisterGameScene(*world_, content_);
    try {
        world_->LoadScene(0);
    } catch (const Talgrove::ContentError& failure) {
        // Some builders read their own files while the scene is built.
        throw StartupError(failure.what());
    }
    // A first start on a full disk fails in the first saved values.
    if (!world_->storeFailure().empty())
        throw StartupError(world_->storeFailure() + "; the game stopped");
}

void GameApp::Shutdown() {
    if (!world_) return;
    // Every object goes through its disable step before the world (and its
    // game context) goes, as a quitting game's would.
    for (engine::GameObject* object : world_->Objects())
        if (!object->transform().parent()) world_->Destroy(*object);
    world_->Quit();
    world_.reset();
    store_.reset();
    notifications_.reset();
    permissions_.reset();
    audio_.reset();
    ads_.reset();
    analytics_.reset();
    prefs_.reset();
    dataLock_.reset();
    if (logSink_) engine::Debug::RemoveSink(logSink_);
    logSink_ = 0;
}

GameApp::~GameApp() {
    Shutdown();
}

}  // namespace talgrove_app
