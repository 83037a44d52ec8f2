/*
 * Drives the ad mediations by hand and checks which events they raise, in what order, and how
 * settings shape the outcome. EventLog subscribes to one mediation and turns what it hears into
 * short strings; a test then calls Load, Tick, Show or CloseAd and compares the result of Take
 * with the expected list. Time is passed in through Tick, so an ad of several seconds plays out
 * without waiting. The settings tests feed ReadAdSettings from a fake environment, and the last
 * test checks the recording mediation, which raises events when told to.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/LocalAds.h"
#include "platform/RecordingAds.h"
#include "platform/Settings.h"

namespace {

using platform::AdFormat;
using platform::AdSettings;
using platform::HeadlessAdMediation;
using platform::LocalAdMediation;
using platform::SimulatedAdMediation;
using V = std::vector<std::string>;

// Every event of both kinds, as "<kind>.<event>", in the order raised.
struct EventLog {
    V events;

    // Subscribes to the SDK event and to both ad kinds. The handlers hold this, so a log has to
    // stay at one address and must outlive the last event raised; the tests declare it right after
    // the mediation and use both in the same scope.
    explicit EventLog(platform::AdMediation& ads) {
        // The tag separates the handlers of one log. Tags 1 to 6 serve both ad kinds, which works
        // because each kind has its own event objects.
        auto key = [this](std::uintptr_t tag) { return engine::HandlerKey::Tagged(this, tag); };
        ads.OnSdkInitializedEvent.Add(
            key(0), [this](const platform::SdkConfiguration&) { Add("sdk", "initialized"); });
        Watch(ads.Interstitial, "inter", key);
        Watch(ads.Rewarded, "rewarded", key);
        // Added outside Watch because the reward is followed for the rewarded kind alone.
        ads.Rewarded.OnAdReceivedRewardEvent.Add(
            key(99),
            [this](const std::string&, const platform::AdReward& reward, const platform::AdInfo&) {
                Add("rewarded", "reward " + std::to_string(reward.amount));
            });
    }
    // Registers the six events the two kinds share. The lambdas copy kind, since the parameter is
    // gone by the time an event is raised; capturing it by reference would leave them reading a
    // dead string.
    template <class Key>
    void Watch(platform::FullscreenAdEvents& e, std::string kind, Key key) {
        using platform::AdErrorInfo;
        using platform::AdInfo;
        e.OnAdLoadedEvent.Add(
            key(1), [=, this](const std::string&, const AdInfo&) { Add(kind, "loaded"); });
        e.OnAdLoadFailedEvent.Add(key(2), [=, this](const std::string&, const AdErrorInfo& error) {
            Add(kind, "load_failed " + std::to_string(error.code));
        });
        e.OnAdDisplayedEvent.Add(
            key(3), [=, this](const std::string&, const AdInfo&) { Add(kind, "displayed"); });
        e.OnAdDisplayFailedEvent.Add(
            key(4), [=, this](const std::string&, const AdErrorInfo& error, const AdInfo&) {
                Add(kind, "display_failed " + std::to_string(error.code));
            });
        e.OnAdRevenuePaidEvent.Add(
            key(5), [=, this](const std::string&, const AdInfo&) { Add(kind, "revenue"); });
        e.OnAdHiddenEvent.Add(
            key(6), [=, this](const std::string&, const AdInfo&) { Add(kind, "hidden"); });
    }
    void Add(const std::string& kind, const std::string& what) {
        events.push_back(kind + "." + what);
    }
    // Hands over the events and leaves the list empty, so each check sees just what was raised
    // since the previous Take. A bare call, as after Show in the close test, drops events that are
    // of no interest there.
    V Take() { return std::exchange(events, {}); }
};

// Short times that all differ (1, 5 and 3 seconds), so using the wrong one shows up in a test.
// Fill, failure rate and seed keep their defaults.
AdSettings Quick() {
    AdSettings settings;
    settings.loadSeconds = 1;
    settings.rewardedSeconds = 5;
    settings.interstitialSeconds = 3;
    return settings;
}

// Load, Show and Ready let one table of cases cover both kinds. They share the id "unit", so it is
// the format that selects the ad.
void Load(SimulatedAdMediation& ads, AdFormat format) {
    if (format == AdFormat::Rewarded)
        ads.LoadRewardedAd("unit");
    else
        ads.LoadInterstitial("unit");
}
void Show(SimulatedAdMediation& ads, AdFormat format) {
    if (format == AdFormat::Rewarded)
        ads.ShowRewardedAd("unit", "", "");
    else
        ads.ShowInterstitial("unit", "", "");
}
bool Ready(const SimulatedAdMediation& ads, AdFormat format) {
    return format == AdFormat::Rewarded ? ads.IsRewardedAdReady("unit")
                                        : ads.IsInterstitialReady("unit");
}

// Runs each kind through load, show and end on the headless mediation, where the ad finishes by
// itself once its length has been ticked away and nobody has to close it.
TEST(HeadlessAds, AnAdCompletesAfterItsLengthAndARewardedOnePays) {
    struct Case {
        AdFormat format;
        float length;
        std::string kind;
        V atTheEnd;
    };
    const Case cases[] = {
        {AdFormat::Rewarded, 5, "rewarded", {"rewarded.reward 1", "rewarded.hidden"}},
        {AdFormat::Interstitial, 3, "inter", {"inter.hidden"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        HeadlessAdMediation ads(Quick());
        EventLog log(ads);
        Load(ads, c.format);
        EXPECT_TRUE(log.Take().empty()) << "a load never answers inside the call";
        // Two halves add up to exactly 1, the load time, with no rounding. After the first the
        // request is still open; the second answers it.
        ads.Tick(0.5f);
        EXPECT_FALSE(Ready(ads, c.format));
        ads.Tick(0.5f);
        EXPECT_EQ(log.Take(), V{c.kind + ".loaded"});
        ASSERT_TRUE(Ready(ads, c.format));

        Show(ads, c.format);
        // Both events come from inside the Show call, before any further tick.
        EXPECT_EQ(log.Take(), (V{c.kind + ".displayed", c.kind + ".revenue"}));
        EXPECT_FALSE(Ready(ads, c.format)) << "the shown ad is used up";
        // Stops the test here if no ad is up, because the lines below read through the pointer.
        ASSERT_NE(ads.Showing(), nullptr);
        EXPECT_FLOAT_EQ(ads.Showing()->secondsLeft, c.length);
        // Stops 0.1 s short of the end in ten equal steps: 0.49 s each for the 5 s ad, 0.29 s for
        // the 3 s one. Adding floats drifts a little, hence the tolerance in the check of the
        // rest.
        for (int i = 0; i < 10; ++i) ads.Tick((c.length - 0.1f) / 10);
        EXPECT_TRUE(log.Take().empty()) << "still " << ads.Showing()->secondsLeft << " s to go";
        EXPECT_NEAR(ads.Showing()->secondsLeft, 0.1f, 1e-3f);
        ads.Tick(0.1f);
        // For a rewarded ad the order counts: the reward comes before the hidden event.
        EXPECT_EQ(log.Take(), c.atTheEnd);
        EXPECT_EQ(ads.Showing(), nullptr);
    }
}

// The local mediation keeps a finished ad on screen until CloseAd. A rewarded ad may be closed
// early at the cost of its reward; an interstitial can't be closed before its time is up.
TEST(LocalAds, AnAdStaysUntilClosedAndARewardPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* name;
        AdFormat format;
        float watched;  // seconds on screen before the close
        bool closable;
        V onClose;
    };
    const Case cases[] = {
        {"rewarded skipped", AdFormat::Rewarded, 2, true, {"rewarded.hidden"}},
        {"rewarded watched",
         AdFormat::Rewarded,
         15,
         true,
         {"rewarded.reward 1", "rewarded.hidden"}},
        {"interstitial early", AdFormat::Interstitial, 2, false, {}},
        {"interstitial over", AdFormat::Interstitial, 13, true, {"inter.hidden"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalAdMediation ads(Quick());
        EventLog log(ads);
        Load(ads, c.format);
        ads.Tick(1);
        Show(ads, c.format);
        log.Take();
        // Four equal steps, so 15 s is ticked as 3.75 s at a time and runs well past the 5 s
        // length. The ad must survive that, with its reward still unpaid until the close.
        for (int i = 0; i < 4; ++i) ads.Tick(c.watched / 4);
        ASSERT_NE(ads.Showing(), nullptr) << "the window's ad waits for the player";
        // At 2 s the rewarded ad, 5 s long, can already be closed, while the interstitial, 3 s
        // long, can't.
        EXPECT_EQ(ads.Showing()->closable, c.closable);
        EXPECT_TRUE(log.Take().empty());
        ads.CloseAd();
        EXPECT_EQ(log.Take(), c.onClose);
        // A close that isn't allowed yet does nothing: no event is raised and the ad stays up.
        EXPECT_EQ(ads.Showing() == nullptr, c.closable);
    }
}

// Covers three setups in turn: no ad to be had, an ad that loads but fails to display, and two ads
// competing for the screen.
TEST(LocalAds, FillAndFailureSettingsDecideLoadsAndShows) {
    AdSettings noFill = Quick();
    // With a fill of 0 no request gets an ad, so the outcome doesn't hang on chance. The failure
    // rate of 1 further down does the same for displays.
    noFill.fill = 0;
    LocalAdMediation empty(noFill);
    EventLog emptyLog(empty);
    empty.LoadRewardedAd("unit");
    empty.LoadRewardedAd("unit");  // answered by the request already on its way
    empty.Tick(1);
    // Two load calls made before the tick share one request and so give one answer, not two.
    EXPECT_EQ(emptyLog.Take(), V{"rewarded.load_failed 204"});
    EXPECT_FALSE(empty.IsRewardedAdReady("unit"));
    // Showing without a loaded ad is reported as an event, inside the call, and doesn't throw.
    empty.ShowRewardedAd("unit", "", "");
    EXPECT_EQ(emptyLog.Take(), V{"rewarded.display_failed -24"});

    AdSettings failing = Quick();
    failing.displayFailureRate = 1;
    LocalAdMediation broken(failing);
    EventLog brokenLog(broken);
    broken.LoadInterstitial("unit");
    broken.Tick(1);
    broken.ShowInterstitial("unit", "", "");
    EXPECT_EQ(brokenLog.Take(), (V{"inter.loaded", "inter.display_failed -1"}));
    // The failed display has used up the loaded ad, so another attempt needs a new load.
    EXPECT_FALSE(broken.IsInterstitialReady("unit"));
    EXPECT_EQ(broken.Showing(), nullptr);

    // One ad at a time; the kinds keep separate slots even for one unit id.
    LocalAdMediation busy(Quick());
    EventLog busyLog(busy);
    busy.LoadInterstitial("unit");
    busy.LoadRewardedAd("unit");
    busy.Tick(1);
    busy.ShowRewardedAd("unit", "", "");
    busy.ShowInterstitial("unit", "", "");
    // Both loads are answered in the one tick, in the order requested. The rewarded ad then holds
    // the screen and the interstitial is refused, which costs the rewarded ad nothing.
    EXPECT_EQ(busyLog.Take(), (V{"inter.loaded", "rewarded.loaded", "rewarded.displayed",
                                 "rewarded.revenue", "inter.display_failed -23"}));
}

// Checks that initialisation is answered on a tick and not inside the call, then walks a banner
// through its states: created, shown, hidden.
TEST(LocalAds, InitialisesOnceOnTheNextTickAndShowsTheBanner) {
    LocalAdMediation ads;
    EventLog log(ads);
    ads.SetSdkKey("secret");
    ads.InitializeSdk();
    EXPECT_TRUE(log.Take().empty());
    // No time needs to pass for the answer, just a tick. The second tick proves it isn't repeated.
    ads.Tick(0);
    ads.Tick(0);
    EXPECT_EQ(log.Take(), V{"sdk.initialized"});
    EXPECT_TRUE(ads.SdkKeyGiven());

    EXPECT_EQ(ads.VisibleBanner(), nullptr);
    ads.ShowBanner("banner");  // not created: nothing to show
    EXPECT_EQ(ads.VisibleBanner(), nullptr);
    ads.CreateBanner("banner", platform::BannerPosition::BottomCenter);
    ads.SetBannerBackgroundColor("banner", engine::Color::Clear());
    // Creating and colouring a banner leaves it hidden; it takes ShowBanner after CreateBanner to
    // make it visible.
    EXPECT_EQ(ads.VisibleBanner(), nullptr);
    ads.ShowBanner("banner");
    ASSERT_NE(ads.VisibleBanner(), nullptr);
    EXPECT_EQ(ads.VisibleBanner()->adUnitId, "banner");
    EXPECT_EQ(ads.VisibleBanner()->background, engine::Color::Clear());
    ads.HideBanner("banner");
    EXPECT_EQ(ads.VisibleBanner(), nullptr);
}

// The returned function owns the map, so it stays usable after this call ends. A name that isn't
// in the map gives nullopt, which means unset and differs from an empty value.
platform::Environment FakeEnv(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(AdSettings, ReadFromSettingsWithDefaults) {
    // The file path isn't meant to exist, so each value comes from the fake environment or from
    // the defaults.
    platform::Settings settings("/nonexistent/talgrove/settings.json",
                                FakeEnv({{"TALGROVE_ADS_FILL", "0.25"},
                                         {"TALGROVE_ADS_LOAD_SECONDS", "3"},
                                         {"TALGROVE_ADS_SEED", "7"}}));
    AdSettings ads = platform::ReadAdSettings(settings);
    EXPECT_DOUBLE_EQ(ads.fill, 0.25);
    EXPECT_DOUBLE_EQ(ads.loadSeconds, 3);
    EXPECT_EQ(ads.seed, 7u);
    // Neither of these two was set, so they are compared with a fresh AdSettings; changing a
    // default won't break the test.
    EXPECT_DOUBLE_EQ(ads.displayFailureRate, AdSettings{}.displayFailureRate);
    EXPECT_DOUBLE_EQ(ads.rewardedSeconds, AdSettings{}.rewardedSeconds);
}

// Each case breaks one rule: a fill above 1, text that is no number, a negative time, characters
// left over after the number, a nan, and a seed that isn't whole.
TEST(AdSettings, BadValuesNameTheKeyNeverTheValue) {
    const std::pair<const char*, const char*> cases[] = {
        {"TALGROVE_ADS_FILL", "1.5"},
        {"TALGROVE_ADS_FILL", "lots"},
        {"TALGROVE_ADS_LOAD_SECONDS", "-1"},
        {"TALGROVE_ADS_DISPLAY_FAILURE_RATE", "0.5x"},
        {"TALGROVE_ADS_REWARDED_SECONDS", "nan"},
        {"TALGROVE_ADS_SEED", "1.5"},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        platform::Settings settings("/nonexistent/talgrove/settings.json",
                                    FakeEnv({{name, value}}));
        try {
            platform::ReadAdSettings(settings);
            // Records the failure but lets the loop go on, so one accepted value doesn't hide the
            // others.
            ADD_FAILURE() << "accepted " << value;
        } catch (const platform::SettingsError& error) {
            std::string message = error.what();
            // The message must name the settings key, quoted and starting with ads., even though
            // the value came in through an environment variable, and must not repeat the value.
            EXPECT_NE(message.find("\"ads."), std::string::npos) << message;
            EXPECT_EQ(message.find(value), std::string::npos) << message;
        }
    }
}

// The recording mediation notes each call with its arguments as text and keeps silent until a
// Raise method is used.
TEST(RecordingAds, RecordsCallsAndRaisesWhatTheTestAsks) {
    platform::RecordingAdMediation ads;
    EventLog log(ads);
    ads.SetSdkKey("key");
    ads.InitializeSdk();
    ads.CreateBanner("b", platform::BannerPosition::BottomCenter);
    ads.SetBannerBackgroundColor("b", engine::Color::Clear());
    ads.ShowBanner("b");
    ads.LoadRewardedAd("r");
    EXPECT_EQ(ads.calls,
              (std::vector<platform::AdCall>{{"set_sdk_key", "", ""},
                                             {"initialize", "", ""},
                                             {"create_banner", "b", "bottom_center"},
                                             {"set_banner_background_color", "b", "0,0,0,0"},
                                             {"show_banner", "b", ""},
                                             {"load_rewarded", "r", ""}}));
    EXPECT_EQ(ads.sdkKey, "key");
    EXPECT_TRUE(log.Take().empty()) << "nothing is raised by itself";

    ads.RaiseLoaded(AdFormat::Rewarded, "r");
    EXPECT_TRUE(ads.IsRewardedAdReady("r"));
    ads.ShowRewardedAd("r", "", "");
    // Showing uses up the ready ad but raises no event, which is why the list below has no
    // displayed or revenue entry.
    EXPECT_FALSE(ads.IsRewardedAdReady("r"));
    ads.RaiseReward("r");
    ads.RaiseHidden(AdFormat::Rewarded, "r");
    EXPECT_EQ(log.Take(), (V{"rewarded.loaded", "rewarded.reward 1", "rewarded.hidden"}));
    EXPECT_EQ(ads.Count("show_rewarded"), 1);
}

}  // namespace
