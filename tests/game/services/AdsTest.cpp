/*
 * Drives the ads manager and the reward listeners against a recording mediation service that notes
 * the calls it gets and raises its events when a test asks. The fixture registers a scene with
 * analytics, levels and ads; Start loads it, reports the service ready and empties the records, so
 * a test counts its own calls. Time passes through Run and Step, often with the game paused, since
 * cool-downs and retries run in real time. The listener tests add two reward buttons that share
 * one rewarded ad and check which of them gets the reward.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameTestWorld.h"
#include "ShippedContent.h"
#include "TestButton.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/scene/AdsScene.h"
#include "game/scene/UiKit.h"
#include "game/services/AdsListener.h"
#include "game/services/AdsManager.h"
#include "game/services/CustomAnalytics.h"
#include "platform/RecordingAds.h"

namespace {

using platform::AdFormat;
using Talgrove::PlacementType;
using Talgrove::Ads::AdsListener;
using Talgrove::Ads::AdsManager;
using Talgrove::Managers::LevelManager;
using Talgrove::SceneKit::Place;
using V = std::vector<std::string>;

// The interstitial cool-down in seconds, handed to BuildAds as the scene's setting.
constexpr float kOffset = 30;

// One game scene (build index 0) with the analytics entry, the level
// manager and the ads manager; tests add listeners on a canvas.
struct AdsTest : ::testing::Test {
    platform::RecordingAdMediation ads;  // outlives the world, as in the game
    testing_support::GameTestWorld t;
    // Counts how often the scene was built, which lets a test prove that a reload really took
    // place.
    int builds = 0;

    AdsTest() {
        // Set before a scene is loaded, because the scene's ads manager talks to the service as
        // soon as the scene is up.
        Talgrove::GameServices::Of(t.world).ads = &ads;
        // Runs again at each load of scene 0, so a reload creates a second set of these objects
        // beside those that survived.
        t.world.RegisterScene(0, "Game", [this](engine::World& w) {
            ++builds;
            w.CreateObject("CustomAnalytics").AddComponent<Talgrove::Ads::CustomAnalytics>();
            auto& levels = w.CreateObject("LevelManager").AddComponent<LevelManager>();
            // Ten levels, so the stored levels the tests use, up to 7, all exist.
            levels.levels = std::make_shared<Talgrove::WavesSO>(std::vector<Talgrove::Level>(10));
            // The key and unit names are made-up words; the tests compare recorded calls with them
            // to see that the right unit was used.
            Talgrove::AdsProductSettings product{"test-sdk-key", "inter-unit", "rewarded-unit",
                                                 "banner-unit"};
            Talgrove::BuildAds(w, {kOffset, Talgrove::LoadAdsUi(testing_support::ShippedContent())},
                               product);
        });
    }

    // Builds the scene at a stored level, lets the service report it is ready.
    void Start(int level = 0) {
        // The level is saved as text and before the load, so the level manager finds it when the
        // scene comes up.
        t.prefs.SetString("Level", std::to_string(level));
        t.world.LoadScene(0);
        ads.RaiseInitialized();
        t.Step();
        // Drops the start-up calls, among them the first load of both ad kinds. A count of 1 later
        // on therefore means one call since Start.
        ads.Clear();
        t.record.Clear();
    }
    // Looks the instance up at each call instead of keeping a reference, so it also holds after a
    // reload.
    AdsManager& Manager() { return *AdsManager::Instance(t.world); }
    // Runs a tenth of a second past the cool-down to stay clear of the exact end.
    void CoolDown() { t.Run(kOffset + 0.1); }

    // Gives "op name" for the entries of one service and leaves out the buffer flushes. An entry
    // without a name keeps the blank, which is why "ad_event " appears with a trailing space
    // below.
    V AnalyticsNames(const std::string& service) const {
        V names;
        for (const auto& entry : t.record.ForService(service))
            if (entry.op != "send_events_buffer") names.push_back(entry.op + " " + entry.name);
        return names;
    }
};

TEST_F(AdsTest, InitialisesTheServiceThenShowsTheBannerAndLoadsBothKinds) {
    t.world.LoadScene(0);
    // Before the service reports ready, the key and the start call are the whole traffic; the
    // banner and the loads must wait for that report.
    EXPECT_EQ(ads.Ops(), (V{"set_sdk_key", "initialize"}));
    EXPECT_EQ(ads.sdkKey, "test-sdk-key");
    EXPECT_FLOAT_EQ(Manager().AdsTimer(), kOffset);
    ads.Clear();
    ads.RaiseInitialized();
    // The whole list is compared, so order counts: the banner is created before its background is
    // set and it is shown, and the two loads follow.
    EXPECT_EQ(ads.calls, (std::vector<platform::AdCall>{
                             {"create_banner", "banner-unit", "bottom_center"},
                             {"set_banner_background_color", "banner-unit", "0,0,0,0"},
                             {"show_banner", "banner-unit", ""},
                             {"load_interstitial", "inter-unit", ""},
                             {"load_rewarded", "rewarded-unit", ""}}));
}

TEST_F(AdsTest, SurvivesReloadsWithItsRetriesAndTheCopyStaysQuiet) {
    Start();
    // Kept to compare addresses after the reload: the same object must still be the instance, not
    // an equal new one.
    AdsManager* first = &Manager();
    ads.RaiseLoadFailed(AdFormat::Rewarded, "rewarded-unit");  // retry due in 2 s
    // One of the retry's two seconds passes before the reload and the rest after it.
    t.Run(1);
    t.world.LoadSceneAsync(0);
    t.Step(2);
    // Shows that the scene was built a second time. Otherwise the checks below would hold without
    // a reload.
    ASSERT_EQ(builds, 2);
    EXPECT_EQ(&Manager(), first);
    EXPECT_EQ(t.world.FindObjectsOfType<AdsManager>().size(), 1u)
        << "the scene's copy removed itself";
    // Counted since Start, so zero means that the new copy did not start the service again.
    EXPECT_EQ(ads.Count("initialize"), 0);
    // Together with the second before the reload this makes at least 2.1 s, just past the retry's
    // 2 s.
    t.Run(1.1);
    EXPECT_EQ(ads.Count("load_rewarded"), 1) << "the retry survived the reload";
    // Still subscribed once: one failure, one retry.
    ads.RaiseLoadFailed(AdFormat::Rewarded, "rewarded-unit");
    // The second failure in a row waits 4 s. If the manager were subscribed twice, the one event
    // would count as two failures and the number of loads would not match.
    t.Run(4.1);
    EXPECT_EQ(ads.Count("load_rewarded"), 2);
}

// 2, 4, 8, 16, 32, 64, then 64 s; a success starts again at 2 s. Real time:
// the game may be paused while it waits.
TEST_F(AdsTest, FailedLoadsRetryWithDoublingDelaysResetBySuccess) {
    // The two kinds keep separate counters, so the same sequence is run for both. attempts is a
    // pointer to the getter of that kind's counter.
    struct Kind {
        AdFormat format;
        const char* unit;
        const char* load;
        int (AdsManager::*attempts)() const;
    };
    const Kind kinds[] = {
        {AdFormat::Interstitial, "inter-unit", "load_interstitial",
         &AdsManager::InterstitialLoadAttempt},
        {AdFormat::Rewarded, "rewarded-unit", "load_rewarded", &AdsManager::RewardedLoadAttempt},
    };
    Start();
    // Stops scaled time, so a retry that waited on game time would not come at all.
    t.world.time().timeScale = 0;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.load);
        // Looks at the load count 0.1 s before and 0.1 s after the expected moment. For the 8 s
        // retry that is nothing new at 7.9 s and one more load at 8.1 s.
        auto failThenExpectRetryAfter = [&](double delay) {
            int before = ads.Count(kind.load);
            ads.RaiseLoadFailed(kind.format, kind.unit);
            t.Run(delay - 0.1);
            EXPECT_EQ(ads.Count(kind.load), before) << "too early for the " << delay << " s retry";
            t.Run(0.2);
            EXPECT_EQ(ads.Count(kind.load), before + 1) << "the " << delay << " s retry";
        };
        // Seven failures in a row: the delay doubles up to 64 and stays there, while the attempt
        // counter goes on to 7.
        for (double delay : {2, 4, 8, 16, 32, 64, 64}) failThenExpectRetryAfter(delay);
        EXPECT_EQ((Manager().*kind.attempts)(), 7);
        ads.RaiseLoaded(kind.format, kind.unit);
        EXPECT_EQ((Manager().*kind.attempts)(), 0);
        // Two failures after the reset show that the doubling starts afresh as well: 2 s and then
        // 4 s, not 64 s again.
        failThenExpectRetryAfter(2);
        failThenExpectRetryAfter(4);
        ads.RaiseLoaded(kind.format, kind.unit);
    }
}

TEST_F(AdsTest, TheInterstitialCoolDownRunsOutInRealTime) {
    // Level 5 is past the level gate, so the cool-down is what decides here.
    Start(5);
    ads.interstitialReady = true;
    t.world.time().timeScale = 0;  // a paused game
    Manager().ShowInterstitial();
    EXPECT_EQ(ads.Count("show_interstitial"), 0) << "the cool-down starts full";
    // 29.5 s of 30 have gone, so the request is still refused; the 0.6 s further down bring it to
    // 30.1.
    t.Run(kOffset - 0.5);
    Manager().ShowInterstitial();
    EXPECT_EQ(ads.Count("show_interstitial"), 0);
    t.Run(0.6);
    // The timer stops at zero and does not run on below it.
    EXPECT_FLOAT_EQ(Manager().AdsTimer(), 0);
    Manager().ShowInterstitial();
    // The next ad is requested right after the show, without waiting for this one to close.
    EXPECT_EQ(ads.Ops(), (V{"show_interstitial", "load_interstitial"}));

    // While it is on screen nothing else starts, however long it stays.
    t.record.Clear();
    // An ad is ready again, so a refusal below must come from the one on screen and not from
    // having nothing to show.
    ads.interstitialReady = true;
    t.Run(100);
    Manager().ShowInterstitial();
    EXPECT_EQ(ads.Count("show_interstitial"), 1);
    EXPECT_TRUE(t.record.entries.empty());
    // While the ad is up the timer is infinite, so no amount of waiting can open the gate.
    EXPECT_TRUE(std::isinf(Manager().AdsTimer()));

    // Closing it restarts the cool-down, which runs out again.
    ads.RaiseHidden(AdFormat::Interstitial, "inter-unit");
    EXPECT_FLOAT_EQ(Manager().AdsTimer(), kOffset);
    // One load came with the show and one with the closing.
    EXPECT_EQ(ads.Count("load_interstitial"), 2);
    CoolDown();
    Manager().ShowInterstitial();
    EXPECT_EQ(ads.Count("show_interstitial"), 2);
}

TEST_F(AdsTest, AnInterstitialThatFailsToShowDoesNotShutTheGateForGood) {
    Start(5);
    CoolDown();
    ads.interstitialReady = true;
    Manager().ShowInterstitial();
    // No closing event follows a failed display, so the failure itself has to bring the timer back
    // from infinity to the full cool-down.
    ads.RaiseDisplayFailed(AdFormat::Interstitial, "inter-unit");
    EXPECT_FLOAT_EQ(Manager().AdsTimer(), kOffset);
    EXPECT_EQ(ads.Count("load_interstitial"), 2) << "the show's own load and the failure's";
    CoolDown();
    ads.interstitialReady = true;
    Manager().ShowInterstitial();
    EXPECT_EQ(ads.Count("show_interstitial"), 2);
}

// The gate reads the current level (saved as text) and opens from index 3.
struct GateTest : AdsTest, ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(GateTest, TheLevelGateOpensFromTheFourthLevel) {
    auto [level, opens] = GetParam();
    // Stores the level under test; the assertion below then confirms that the manager really
    // stands on it before the gate is judged.
    Start(level);
    ASSERT_EQ(LevelManager::Instance(t.world)->CurrentLevel(), level);
    // With the cool-down over and an ad ready, the level is the one condition that differs between
    // the cases.
    CoolDown();
    ads.interstitialReady = true;
    Manager().ShowInterstitial();
    EXPECT_EQ(ads.Count("show_interstitial"), opens ? 1 : 0);
    if (!opens) {
        EXPECT_TRUE(t.record.entries.empty()) << "a refused request reports nothing";
    }
}

// Levels 2 and 3 lie on either side of the opening; 0 and 7 show that it holds further away.
INSTANTIATE_TEST_SUITE_P(Levels, GateTest,
                         ::testing::Values(std::pair{0, false}, std::pair{2, false},
                                           std::pair{3, true}, std::pair{7, true}));

TEST_F(AdsTest, EachRequestIsReportedToAnalytics) {
    // No ad is marked ready, so both requests below get past the gate and find nothing to show.
    Start(5);
    CoolDown();
    Manager().ShowRewardedAd();
    Manager().ShowInterstitial();
    const std::string unavailable = "{ad_type=rewarded, placement=None, result=not_available}";
    // One request reaches the four analytics services in this order and ends with a flush of the
    // metrics buffer, which makes five entries, ten for the two requests.
    EXPECT_EQ(
        t.record.Described(),
        (V{"app_events.log_event video_ads_available " + unavailable,
           "attribution.send_event video_ads_available " + unavailable,
           "design.design_event video_ads_available " + unavailable,
           "metrics.report_event video_ads_available " + unavailable, "metrics.send_events_buffer",
           "app_events.log_event video_ads_available {ad_type=interstitial, placement=None, "
           "result=not_available}",
           "attribution.send_event video_ads_available {ad_type=interstitial, placement=None, "
           "result=not_available}",
           "design.design_event video_ads_available {ad_type=interstitial, placement=None, "
           "result=not_available}",
           "metrics.report_event video_ads_available {ad_type=interstitial, placement=None, "
           "result=not_available}",
           "metrics.send_events_buffer"}));
    // With nothing ready the service is not asked to show anything. No load is requested either.
    EXPECT_TRUE(ads.calls.empty());

    t.record.Clear();
    ads.interstitialReady = true;
    // Goes through without another wait because the request that found no ad left the timer at
    // zero.
    Manager().ShowInterstitial();
    ASSERT_EQ(AnalyticsNames("design"),
              (V{"design_event video_ads_available", "design_event inter_start", "ad_event "}));
    // The indices follow the order in which the events list their parameters: in the availability
    // event ad_type and placement come first and result is index 2.
    EXPECT_EQ(t.record.ForService("design")[2].params[3].text, "Lose");
    EXPECT_EQ(t.record.ForService("design")[0].params[2].text, "success");

    t.record.Clear();
    ads.rewardedReady = true;
    Manager().ShowRewardedAd();
    // A show requested directly from the manager reports its availability and no start; the
    // rv_start events in the listener test below come with a tap on an offer.
    EXPECT_EQ(AnalyticsNames("design"), V{"design_event video_ads_available"});
    // The calls were not cleared between the two shows, so the list holds both, each followed by
    // the load of its kind.
    EXPECT_EQ(ads.Ops(),
              (V{"show_interstitial", "load_interstitial", "show_rewarded", "load_rewarded"}));
    // The interstitial was not closed in this test, so the timer goes from infinity to the full
    // cool-down here.
    EXPECT_FLOAT_EQ(Manager().AdsTimer(), kOffset) << "a rewarded show restarts the cool-down";
}

TEST_F(AdsTest, AReceivedRewardSetsTheTimeScaleBackToOne) {
    Start();
    t.world.time().timeScale = 0;
    // Raised without a listener in the scene, so it is the manager that sets the time scale.
    ads.RaiseReward("rewarded-unit");
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 1);
}

TEST_F(AdsTest, AnAdIsOnScreenFromItsDisplayToItsHidingOrFailure) {
    Start();
    using Raise = void (platform::RecordingAdMediation::*)(AdFormat, const std::string&);
    struct Case {
        AdFormat format;
        const char* unit;
        Raise end;
    };
    // Both kinds with both endings. The loop shares one manager, so the first check of a turn also
    // confirms that the turn before left nothing on screen.
    const Case cases[] = {
        {AdFormat::Interstitial, "inter-unit", &platform::RecordingAdMediation::RaiseHidden},
        {AdFormat::Interstitial, "inter-unit", &platform::RecordingAdMediation::RaiseDisplayFailed},
        {AdFormat::Rewarded, "rewarded-unit", &platform::RecordingAdMediation::RaiseHidden},
        {AdFormat::Rewarded, "rewarded-unit", &platform::RecordingAdMediation::RaiseDisplayFailed},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Manager().IsAdOnScreen());
        ads.RaiseDisplayed(c.format, c.unit);
        EXPECT_TRUE(Manager().IsAdOnScreen());
        (ads.*c.end)(c.format, c.unit);
        EXPECT_FALSE(Manager().IsAdOnScreen());
    }
}

// Two reward buttons on one canvas, each a listener holding its button.
struct ListenerTest : AdsTest {
    engine::GameObject* canvas = nullptr;
    // The pointers belong to objects under the canvas and are good for as long as it lives;
    // rewards counts how often the listener paid out.
    struct Offer {
        AdsListener* listener = nullptr;
        engine::Button* button = nullptr;
        int rewards = 0;
    };
    Offer x2, meteor;

    // The listener sits on the holder and the button is a child of it, so the button can be hidden
    // while the listener stays active and goes on hearing ad events.
    void AddOffer(Offer& offer, const std::string& name, PlacementType placement, float x) {
        auto& holder = Talgrove::SceneKit::Node(t.world, name, canvas->transform(),
                                                Place::At({0.5f, 0.5f}, {x, 0}, {300, 150}));
        offer.button = &testing_support::MakeButton(t.world, name + "Button", holder.transform(),
                                                    Place::Fill());
        offer.listener = &holder.AddComponent<AdsListener>();
        offer.listener->rvButton = offer.button;
        offer.listener->placementType = placement;
        offer.listener->loadingImageObject = Talgrove::AdLoadingImage();
        // Captures the offer by reference, so it must outlive the listener. The offers are members
        // of the fixture and not locals for that reason.
        offer.listener->receiveRewardEvent.AddListener([&offer] { ++offer.rewards; });
    }
    void Open(bool adReady) {
        // Set before the listeners wake up, since they decide on their first frame whether to show
        // the button or the loading image.
        ads.rewardedReady = adReady;
        canvas = &t.world.CreateUIObject("canvas");
        canvas->AddComponent<engine::Canvas>();
        // The offers are 300 wide and centred at -300 and 300, so they cover -450 to -150 and 150
        // to 450. They do not overlap, and a tap reaches one button.
        AddOffer(x2, "x2", PlacementType::CoinsX2, -300);
        AddOffer(meteor, "meteor", PlacementType::Meteor, 300);
        t.world.Release(*canvas);
        t.Step();
        t.record.Clear();
    }
    // Asks for the state within the hierarchy, so a button under a hidden parent counts as hidden
    // too.
    static bool ButtonShown(const Offer& offer) {
        return offer.button->gameObject().activeInHierarchy();
    }
    // The loading image exists just while the listener waits, so its presence serves as the sign
    // of waiting.
    static bool Waiting(const Offer& offer) { return offer.listener->LoadingImage() != nullptr; }
};

TEST_F(ListenerTest, HidesItsButtonBehindALoadingImageUntilAnyRewardedAdLoads) {
    Start();
    Open(false);
    for (const Offer* offer : {&x2, &meteor}) {
        EXPECT_FALSE(ButtonShown(*offer));
        ASSERT_TRUE(Waiting(*offer));
        EXPECT_TRUE(
            offer->listener->LoadingImage()->transform().IsChildOf(offer->listener->transform()));
    }
    // The reference turns null when its object is destroyed. That makes it possible to check below
    // that the image was removed and not merely hidden.
    engine::Ref<engine::GameObject> image = x2.listener->LoadingImage();
    t.Tap(*x2.button);
    EXPECT_EQ(ads.Count("show_rewarded"), 0) << "a hidden button takes no tap";

    // One load event frees both listeners, whichever of them will use the ad.
    ads.RaiseLoaded(AdFormat::Rewarded, "rewarded-unit");
    t.Step();
    for (const Offer* offer : {&x2, &meteor}) {
        EXPECT_TRUE(ButtonShown(*offer));
        EXPECT_FALSE(Waiting(*offer));
    }
    EXPECT_EQ(image, nullptr) << "the loading image is removed";
    // The log texts are compared letter for letter, so their spelling here must match what the
    // code writes.
    EXPECT_TRUE(engine::Debug::Contains("Checking for revard"));
    EXPECT_TRUE(engine::Debug::Contains("Objects hided"));
}

TEST_F(ListenerTest, OnlyTheListenerThatStartedTheAdIsRewarded) {
    Start();
    Open(true);
    EXPECT_TRUE(ButtonShown(x2));
    EXPECT_FALSE(Waiting(x2));
    // Pauses the game, so the check for a time scale of 1 after the reward means something.
    t.world.time().timeScale = 0;

    t.Tap(*x2.button);
    ASSERT_FALSE(ads.calls.empty());
    // Start emptied the calls and building the offers added none before this one, so the show
    // comes first.
    EXPECT_EQ(ads.calls[0], (platform::AdCall{"show_rewarded", "rewarded-unit", ""}));
    // The tap marks just the tapped listener. That mark decides who is paid, because the reward
    // event itself names the ad unit and no placement.
    EXPECT_TRUE(x2.listener->IsTriggered());
    EXPECT_FALSE(meteor.listener->IsTriggered());
    EXPECT_EQ(AnalyticsNames("design"), (V{"design_event video_ads_available",
                                           "design_event rv_start_CoinsX2", "ad_event "}));
    // The first of the two entries is the availability event. The second reports Level=1 for the
    // stored level 0, as levels are counted from one in analytics.
    ASSERT_EQ(t.record.ForService("attribution").size(), 2u);
    EXPECT_EQ(t.record.ForService("attribution")[1].Describe(),
              "attribution.send_event rv_start {event_time=04.03.2026 05:06:07, Level=1}");

    t.record.Clear();
    ads.RaiseReward("rewarded-unit");
    EXPECT_EQ(x2.rewards, 1);
    EXPECT_EQ(meteor.rewards, 0);
    // The mark is cleared with the payment, so a later reward does not pay this offer again.
    EXPECT_FALSE(x2.listener->IsTriggered());
    EXPECT_TRUE(Waiting(meteor)) << "the other one checks again; the next ad is still loading";
    EXPECT_FALSE(ButtonShown(meteor));
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 1);
    // The complete list in its order, all of it for placement CoinsX2. An entry caused by the
    // other listener would make the comparison fail.
    EXPECT_EQ(t.record.Described(),
              (V{"design.ad_event {action=RewardReceived, kind=RewardedVideo, network=, "
                 "placement=CoinsX2}",
                 "attribution.send_event rv_watched {ad_type=rewarded, placement=CoinsX2}",
                 "metrics.report_event rv_start", "app_events.log_event ad_watched",
                 "metrics.send_events_buffer"}));
}

// An ad that ends without paying must not leave its listener waiting for
// the next ad's reward, which another button started.
TEST_F(ListenerTest, AnAdEndedWithoutRewardLeavesNoClaimBehind) {
    // Both ways an ad can end without a reward, given as the member function that raises the
    // event.
    const std::pair<const char*,
                    void (platform::RecordingAdMediation::*)(AdFormat, const std::string&)>
        endings[] = {{"closed early", &platform::RecordingAdMediation::RaiseHidden},
                     {"failed to show", &platform::RecordingAdMediation::RaiseDisplayFailed}};
    Start();
    for (auto [name, end] : endings) {
        SCOPED_TRACE(name);
        // Builds a new canvas with new listeners for each ending, so nothing is carried over from
        // the turn before.
        Open(true);
        t.Tap(*x2.button);
        (ads.*end)(AdFormat::Rewarded, "rewarded-unit");
        EXPECT_FALSE(x2.listener->IsTriggered());
        // Makes sure the second offer's button is on show again before it is tapped, as a listener
        // may be waiting for an ad after the first one ended.
        ads.RaiseLoaded(AdFormat::Rewarded, "rewarded-unit");
        t.Tap(*meteor.button);
        ads.RaiseReward("rewarded-unit");
        // The reward belongs to the second tap. Had the first listener kept its mark, it would
        // have been paid as well.
        EXPECT_EQ(meteor.rewards, 1);
        EXPECT_EQ(x2.rewards, 0);
        t.world.Destroy(*canvas);
        // The step lets the destruction finish before the next turn builds its canvas.
        t.Step();
        // Drops the pointers to the destroyed objects and sets the reward counters back to zero,
        // which the exact counts in the next turn need.
        x2 = meteor = Offer{};
    }
}

TEST_F(ListenerTest, StopsListeningWhenDestroyed) {
    Start();
    Open(true);
    // Compared as a difference, because the event can have other subscribers than the two offers.
    std::size_t before = ads.Rewarded.OnAdReceivedRewardEvent.Count();
    t.world.Destroy(*canvas);
    t.Step();
    // One subscription fewer for each of the two listeners.
    EXPECT_EQ(ads.Rewarded.OnAdReceivedRewardEvent.Count(), before - 2);
    // A subscription left behind would call into a destroyed listener here.
    EXPECT_NO_THROW(ads.RaiseReward("rewarded-unit"));
}

}  // namespace
