/*
 * Reports game moments to the analytics services that GameServices holds for the world. A report
 * builds its fields once, converts them to the form each service takes (typed parameters, plain
 * text or the fields themselves), sends them, and in most cases ends with Flush. Ad reports choose
 * their services one by one, level start and finish go to attribution alone, and the gameplay
 * reports share SendToThree. The services must be set before Awake, because Services throws
 * without them.
 */
#include "game/services/CustomAnalytics.h"

#include <ctime>
#include <stdexcept>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "game/flow/LevelManager.h"
#include "game/meta/EpochController.h"
#include "game/services/GameServices.h"

namespace Talgrove::Ads {
namespace {

using platform::AdAction;
using platform::AdKind;
using platform::AnalyticsFields;
using platform::Parameter;
using platform::TextFields;

// Reports count levels from 1 while LevelManager's number is one lower: a CurrentLevel of 0 is
// sent as 1.
std::int64_t ShownLevel(engine::World& world) {
    return Managers::LevelManager::Instance(world)->CurrentLevel() + 1;
}

std::string EpochName(engine::World& world) {
    return std::string(ToString(EpochController::Instance(world)->GetCurrentEpoch()));
}

std::vector<Parameter> AsParameters(const AnalyticsFields& fields) {
    std::vector<Parameter> parameters;
    for (const auto& [name, value] : fields) parameters.push_back({name, value});
    return parameters;
}

// Attribution events carry text only, so each value is rendered here; the order of the fields is
// kept.
TextFields AsText(const AnalyticsFields& fields) {
    TextFields text;
    for (const auto& [name, value] : fields) text.emplace_back(name, platform::RenderValue(value));
    return text;
}

}  // namespace

// The result has 19 characters, for example "05.03.2024 09:07:00", so it fits the buffer with its
// closing zero. localtime_r fills the caller's own struct, where localtime would share a static
// one.
std::string CustomAnalytics::FormatEventTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%d.%m.%Y %H:%M:%S", &local);
    return buffer;
}

// Looked up on each call instead of cached, so a report uses whatever GameServices holds at that
// moment. With no services set it throws, and the report sends nothing.
platform::AnalyticsServices& CustomAnalytics::Services() const {
    auto* services = GameServices::Of(world()).analytics;
    if (!services) throw std::logic_error("CustomAnalytics: no analytics services were set");
    return *services;
}

// Only the metrics service is told to send its buffer; the other services get no such call.
// Reports call this last, after their metrics event has been handed over.
void CustomAnalytics::Flush() const {
    Services().metrics->SendEventsBuffer();
}

void CustomAnalytics::Awake() {
    if (!Analytics(world()))
        GameContext::Of(world()).SetInstance(this);
    else
        world().Destroy(gameObject());
    InitializeAppEvents();
    InitializeAttribution();
    auto& services = Services();
    // The social service may already be running, so it is asked first; the design service is
    // initialised without such a check.
    if (!services.social->IsInitialized()) services.social->Initialize();
    services.design->Initialize();
    world().DontDestroyOnLoad(gameObject());
}

// The dependency check answers through a callback that may run after this behaviour is gone. It
// therefore holds a reference and looks up the owner before writing to it. The appEvents pointer
// is captured raw, so the analytics services must outlive the check. Until the status is
// Available, HasApp stays false; any other status is only logged.
void CustomAnalytics::InitializeAppEvents() {
    engine::Ref<CustomAnalytics> self(this);
    auto* appEvents = Services().appEvents.get();
    appEvents->CheckAndFixDependenciesAsync([self, appEvents](platform::DependencyStatus status) {
        if (status == platform::DependencyStatus::Available) {
            if (CustomAnalytics* owner = self.get()) {
                owner->_app = appEvents->DefaultApp();
                owner->_hasApp = true;
            }
        } else {
            engine::Debug::LogError("Could not resolve all app event dependencies: " +
                                    std::string(platform::ToString(status)));
        }
    });
}

void CustomAnalytics::InitializeAttribution() {
    auto& attribution = *Services().attribution;
    // Start comes after Initialize, which hands over the key and app id it runs with.
    attribution.Initialize(devKeyAttribution, appIdAttribution);
    attribution.Start();
}

void CustomAnalytics::AdsStarted(AdsType type, PlacementType placementType) {
    // The branch below treats every value other than rewarded as an interstitial, so the type is
    // checked before anything is sent.
    RequireDefined(type, "type");
    auto& s = Services();
    std::string placement(ToString(placementType));
    // Read once, so every service gets the same event_time for this ad.
    std::string time = FormatEventTime(GameServices::Of(world()).Now());
    if (type == AdsType::rewarded) {
        // The placement is part of the design event's name, so each placement is counted as an
        // event of its own there.
        s.design->DesignEvent("rv_start_" + placement);
        s.design->AdEvent(AdAction::Show, AdKind::RewardedVideo, "", placement);
        AnalyticsFields fields{{"event_time", time}, {"Level", ShownLevel(world())}};
        s.attribution->SendEvent("rv_start", AsText(fields));
        s.appEvents->LogEvent("rv_start", AsParameters(fields));
        s.metrics->ReportEvent("rv_start", fields);
    } else {
        // An interstitial start goes to the design and app event services only, and carries no
        // level; the placement reaches just the ad event.
        s.design->DesignEvent("inter_start");
        s.design->AdEvent(AdAction::Show, AdKind::Interstitial, "", placement);
        s.appEvents->LogEvent("inter_start", {{"event_time", time}});
    }
    Flush();
}

// Reports whether an ad could be offered, with the same three fields for all four services.
// IsSuccess becomes the text "success" or "not_available", so dashboards filter on those words,
// not on a flag.
void CustomAnalytics::AdsAvailable(AdsType type, PlacementType placementType, bool IsSuccess) {
    auto& s = Services();
    AnalyticsFields fields{{"ad_type", std::string(ToString(type))},
                           {"placement", std::string(ToString(placementType))},
                           {"result", std::string(IsSuccess ? "success" : "not_available")}};
    s.appEvents->LogEvent("video_ads_available", AsParameters(fields));
    s.attribution->SendEvent("video_ads_available", AsText(fields));
    s.design->DesignEvent("video_ads_available", fields, false);
    s.metrics->ReportEvent("video_ads_available", fields);
    Flush();
}

void CustomAnalytics::AdsWatched(AdsType type, PlacementType placementType) {
    auto& s = Services();
    std::string placement(ToString(placementType));
    // As in AdsStarted, anything but rewarded counts as an interstitial.
    AdKind kind = type == AdsType::rewarded ? AdKind::RewardedVideo : AdKind::Interstitial;
    s.design->AdEvent(AdAction::RewardReceived, kind, "", placement);
    s.attribution->SendEvent("rv_watched",
                             {{"ad_type", std::string(ToString(type))}, {"placement", placement}});
    // The metrics service has always received this moment under "rv_start".
    s.metrics->ReportEvent("rv_start");
    s.appEvents->LogEvent("ad_watched");
    Flush();
}

// Sends LevelManager's own number, without the 1 that ShownLevel adds: a level reported here as
// "4" appears as Level 5 in the other reports. It goes to attribution alone and needs no Flush.
void CustomAnalytics::LevelStart() {
    Services().attribution->SendEvent(
        "level_start",
        {{"level", std::to_string(Managers::LevelManager::Instance(world())->CurrentLevel())}});
}

void CustomAnalytics::LevelFinish(bool isFailed) {
    Services().attribution->SendEvent(
        "level_finished",
        {{"level", std::to_string(Managers::LevelManager::Instance(world())->CurrentLevel())},
         {"victory", isFailed ? "True" : "False"}});
}

namespace {
// The common path of the gameplay reports; attribution is not part of it. The app event service
// takes its own name because it can differ from the one design and metrics share. Flushing is left
// to the caller.
void SendToThree(platform::AnalyticsServices& s, std::string_view appEventName,
                 std::string_view designName, const AnalyticsFields& fields) {
    s.appEvents->LogEvent(appEventName, AsParameters(fields));
    s.design->DesignEvent(designName, fields, false);
    s.metrics->ReportEvent(designName, fields);
}
}  // namespace

void CustomAnalytics::BoosterUsed(Boosters boosters) {
    AnalyticsFields fields{{"event_time", FormatEventTime(GameServices::Of(world()).Now())},
                           {"version", engine::Application::version()},
                           {"BoosterType", std::string(ToString(boosters))},
                           {"Level", ShownLevel(world())}};
    SendToThree(Services(), "Booster", "Booster", fields);
    Flush();
}

void CustomAnalytics::CoinsX2() {
    AnalyticsFields fields{{"event_time", FormatEventTime(GameServices::Of(world()).Now())},
                           {"version", engine::Application::version()},
                           {"Level", ShownLevel(world())}};
    // The one report here whose two names differ: "Coins" for app events, "Coins2x" for design and
    // metrics.
    SendToThree(Services(), "Coins", "Coins2x", fields);
    Flush();
}

void CustomAnalytics::LevelFailed() {
    // LevelAttempts is widened to the 64-bit type that ShownLevel also returns; the braces make
    // the compiler refuse a conversion that could lose digits.
    AnalyticsFields fields{
        {"event_time", FormatEventTime(GameServices::Of(world()).Now())},
        {"version", engine::Application::version()},
        {"Level", ShownLevel(world())},
        {"LevelAttempts",
         std::int64_t{Managers::LevelManager::Instance(world())->LevelAttempts()}}};
    SendToThree(Services(), "Defeat", "Defeat", fields);
    Flush();
}

void CustomAnalytics::LevelCompleted() {
    AnalyticsFields fields{
        {"event_time", FormatEventTime(GameServices::Of(world()).Now())},
        {"version", engine::Application::version()},
        {"Level", ShownLevel(world())},
        {"LevelsCompletedAmount",
         std::int64_t{Managers::LevelManager::Instance(world())->TotalLevels()}}};
    SendToThree(Services(), "Victory", "Victory", fields);
    Flush();
}

// Upgrades are reported with the current epoch in place of the level. The stat is copied into a
// string because the caller's view need not outlive the call.
void CustomAnalytics::UnitUpgrade(UnitType type, std::string_view stat) {
    AnalyticsFields fields{{"event_time", FormatEventTime(GameServices::Of(world()).Now())},
                           {"version", engine::Application::version()},
                           {"Unit", std::string(ToString(type))},
                           {"Stat", std::string(stat)},
                           {"Epoch", EpochName(world())}};
    SendToThree(Services(), "UnitUpgrade", "UnitUpgrade", fields);
    Flush();
}

// The structure's own name serves as the event name, so a new enum value starts a new event in all
// three services. The parameter type is written with its namespace because inside the class the
// plain name means this method.
void CustomAnalytics::StructureUpgrade(Talgrove::StructureUpgrade structureType) {
    std::string name(ToString(structureType));
    AnalyticsFields fields{{"event_time", FormatEventTime(GameServices::Of(world()).Now())},
                           {"version", engine::Application::version()},
                           {"Epoch", EpochName(world())}};
    SendToThree(Services(), name, name, fields);
    Flush();
}

}  // namespace Talgrove::Ads
