#include "GameApp.h"

#include <fstream>
#include <memory>

#include "engine/Debug.h"
#include "engine/Sprite.h"
#include "platform/LocalAds.h"
#include "platform/LocalNotifications.h"
#include "platform/LocalStore.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/SilentAudio.h"
#include "services/GameServices.h"
#ifdef TALGROVE_HAS_RENDER
#include "SdlAudio.h"
#endif

namespace talgrove_app {

std::shared_ptr<const Talgrove::GameContent> LoadAppContent(const std::filesystem::path& contentDir) {
    auto content = std::make_shared<Talgrove::GameContent>();
    try {
        *content = Talgrove::LoadGameContent(contentDir);
        platform::Settings settings;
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
    }
    engine::LoadSpriteSizes(contentDir / "sprites");
    return content;
}

GameApp::GameApp(const AppOptions& options) {
    namespace fs = std::filesystem;
    dataDir_ = options.dataDir.empty() ? platform::DefaultDataDir() : options.dataDir;
    std::error_code error;
    fs::create_directories(dataDir_, error);
    if (error) throw StartupError("data folder " + dataDir_.string() + ": " + error.message());

    if (!options.logFile.empty()) {
        auto log = std::make_shared<std::ofstream>(options.logFile, std::ios::app);
        if (!*log) throw StartupError("log file " + options.logFile.string() + ": cannot be written");
        logSink_ = engine::Debug::AddSink([log](engine::LogLevel, std::string_view line) {
            *log << line << '\n';
            log->flush();
        });
    }

    if (options.memoryPrefs) {
        auto memory = std::make_unique<engine::MemoryPreferenceStore>();
        for (const auto& [key, entry] : *options.memoryPrefs) {
            if (entry.kind == engine::PrefKind::Int)
                memory->SetInt(key, entry.value);
            else
                memory->SetString(key, entry.text);
        }
        prefs_ = std::move(memory);
    } else {
        fs::path prefsFile = options.prefsFile.empty() ? dataDir_ / "prefs.sqlite" : options.prefsFile;
        try {
            prefs_ = std::make_unique<engine::SqlitePreferenceStore>(prefsFile);
        } catch (const engine::PreferenceStoreError& failure) {
            throw StartupError(failure.what());
        }
    }

    contentDir_ = options.content ? options.content->dir
                                  : Talgrove::FindContentDir(options.contentDir, options.executableDir);
    content_ = options.content ? options.content : LoadAppContent(contentDir_);
    platform::LocalStoreOptions storeOptions;
    platform::AdSettings adSettings;
    try {
        platform::Settings settings;
        storeOptions = platform::LocalStoreOptionsFrom(settings, dataDir_);
        adSettings = platform::ReadAdSettings(settings);
    } catch (const platform::SettingsError& failure) {
        throw StartupError(failure.what());
    }

    haptics_ = std::make_unique<platform::LogHaptics>();
    try {
        analytics_ = std::make_unique<platform::AnalyticsServices>(platform::MakeLocalAnalytics(dataDir_));
    } catch (const std::runtime_error& failure) {
        throw StartupError(failure.what());
    }
    Talgrove::GameServices services;
    services.haptics = haptics_.get();
    services.analytics = analytics_.get();
    store_ = std::make_unique<platform::LocalStore>(std::move(storeOptions));
    notifications_ = std::make_unique<platform::FileNotificationService>(
        dataDir_ / platform::FileNotificationService::kFileName);
    permissions_ = std::make_unique<platform::GrantingPermissionService>();
#ifdef TALGROVE_HAS_RENDER
    if (!options.headless) {
        std::string why;
        audio_ = SdlAudio::Open(&why);
        if (!audio_) engine::Debug::Log("Audio: no sound output (" + why + "); playing silently");
    }
#endif
    // Silent sources keep game time, so headless runs stay repeatable.
    if (!audio_)
        audio_ = std::make_unique<platform::SilentAudio>(
            [this] { return world_ ? world_->time().unscaledTime : 0.0; });
    services.store = store_.get();
    services.notifications = notifications_.get();
    services.permissions = permissions_.get();
    services.audio = audio_.get();
    // A window shows each ad until the player closes it; a headless run lets it play out.
    if (options.headless)
        ads_ = std::make_unique<platform::HeadlessAdMediation>(adSettings);
    else
        ads_ = std::make_unique<platform::LocalAdMediation>(adSettings);
    services.ads = ads_.get();
    Talgrove::GameServices::Set(services);

    world_ = std::make_unique<engine::World>();
    world_->setPrefs(*prefs_);
    world_->application().version = TALGROVE_VERSION;
    if (options.seed) world_->random().Seed(*options.seed);
    Talgrove::RegisterGameScene(*world_, content_);
    try {
        world_->LoadScene(0);
    } catch (const Talgrove::ContentError& failure) {
        // Some builders read their own files while the scene is built.
        throw StartupError(failure.what());
    }
}

void GameApp::Shutdown() {
    if (!world_) return;
    // Every object goes through its disable step, so no static event keeps
    // a handler into an object that the world frees.
    for (engine::GameObject* object : world_->Objects())
        if (!object->transform().parent()) world_->Destroy(*object);
    world_->Quit();
    world_.reset();
    Talgrove::GameServices::Set({});
    store_.reset();
    notifications_.reset();
    permissions_.reset();
    audio_.reset();
    ads_.reset();
    analytics_.reset();
    prefs_.reset();
    if (logSink_) engine::Debug::RemoveSink(logSink_);
    logSink_ = 0;
}

GameApp::~GameApp() { Shutdown(); }

}  // namespace talgrove_app
