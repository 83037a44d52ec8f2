/*
 * Plays an ad network in memory: loads end after a set delay, fills and display failures come from
 * a seeded random generator, and one fullscreen ad at a time runs a countdown. Load requests and
 * SDK initialization only leave state behind; Tick carries them out and raises their events, so
 * nothing arrives until it is called. Showing an ad raises its events inside the call itself. An
 * ad ends through Close, reached from Tick when ads close themselves or from CloseAd, and each
 * show needs a fresh load.
 */
#include "platform/LocalAds.h"

#include "engine/Random.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {

// Floats summed frame by frame fall short of a whole second by a hair.
constexpr double kTimeSlack = 1e-4;

}  // namespace

AdSettings ReadAdSettings(const Settings& settings) {
    AdSettings ads;
    constexpr double kLong = 3600;
    ads.fill = settings.Number("ads.fill", ads.fill, 0, 1, "a number from 0 to 1");
    ads.loadSeconds = settings.Number("ads.load_seconds", ads.loadSeconds, 0, kLong,
                                      "a number of seconds from 0 to 3600");
    ads.displayFailureRate = settings.Number("ads.display_failure_rate", ads.displayFailureRate, 0,
                                             1, "a number from 0 to 1");
    ads.rewardedSeconds = settings.Number("ads.rewarded_seconds", ads.rewardedSeconds, 0, kLong,
                                          "a number of seconds from 0 to 3600");
    ads.interstitialSeconds = settings.Number("ads.interstitial_seconds", ads.interstitialSeconds,
                                              0, kLong, "a number of seconds from 0 to 3600");
    // Read as a double, which holds each 32-bit unsigned value exactly. The upper bound is the
    // largest number the cast below can store.
    double seed = settings.Number("ads.seed", ads.seed, 0, 4294967295.0,
                                  "a whole number from 0 to 4294967295");
    // The range check lets fractions through, so they are caught here: floor(1.5) is 1, which
    // differs from 1.5.
    if (seed != std::floor(seed))
        settings.Fail("ads.seed", "\"ads.seed\" must be a whole number from 0 to 4294967295");
    ads.seed = static_cast<std::uint32_t>(seed);
    return ads;
}

// Seeding from the settings makes a run repeatable: the same seed and the same order of calls give
// the same fills and failures.
SimulatedAdMediation::SimulatedAdMediation(AdSettings settings, bool closesItself,
                                           std::string networkName)
    : _settings(settings),
      _closesItself(closesItself),
      _networkName(std::move(networkName)),
      _random(settings.seed) {}

// Keeps only whether a key was given, not its text.
void SimulatedAdMediation::SetSdkKey(std::string_view sdkKey) {
    _sdkKeyGiven = !sdkKey.empty();
}

// Only notes the request; the next Tick raises the event, so a caller can still subscribe after
// this call. Further requests after that change nothing, because Tick initializes once.
void SimulatedAdMediation::InitializeSdk() {
    _initializeRequested = true;
}

void SimulatedAdMediation::CreateBanner(std::string_view adUnitId, BannerPosition position) {
    BannerView view;
    view.adUnitId = std::string(adUnitId);
    view.position = position;
    // Creating a banner again for the same unit replaces the entry, so its earlier color and
    // visibility fall back to the defaults of BannerView.
    _banners[std::string(adUnitId)] = view;
}

void SimulatedAdMediation::SetBannerBackgroundColor(std::string_view adUnitId,
                                                    engine::Color color) {
    // A unit that was never created is ignored here, as it is when showing and hiding.
    if (auto it = _banners.find(adUnitId); it != _banners.end()) it->second.background = color;
}

void SimulatedAdMediation::ShowBanner(std::string_view adUnitId) {
    if (auto it = _banners.find(adUnitId); it != _banners.end()) it->second.visible = true;
}

void SimulatedAdMediation::HideBanner(std::string_view adUnitId) {
    if (auto it = _banners.find(adUnitId); it != _banners.end()) it->second.visible = false;
}

// Returns the first visible banner in map order, even if several are visible, or null if none is.
// The pointer leads into _banners, so it follows later changes to that banner.
const BannerView* SimulatedAdMediation::VisibleBanner() const {
    for (const auto& [unit, view] : _banners)
        if (view.visible) return &view;
    return nullptr;
}

void SimulatedAdMediation::LoadInterstitial(std::string_view adUnitId) {
    Load(AdFormat::Interstitial, adUnitId);
}
bool SimulatedAdMediation::IsInterstitialReady(std::string_view adUnitId) const {
    return Ready(AdFormat::Interstitial, adUnitId);
}
void SimulatedAdMediation::ShowInterstitial(std::string_view adUnitId, std::string_view placement,
                                            std::string_view) {
    Show(AdFormat::Interstitial, adUnitId, placement);
}
void SimulatedAdMediation::LoadRewardedAd(std::string_view adUnitId) {
    Load(AdFormat::Rewarded, adUnitId);
}
bool SimulatedAdMediation::IsRewardedAdReady(std::string_view adUnitId) const {
    return Ready(AdFormat::Rewarded, adUnitId);
}
void SimulatedAdMediation::ShowRewardedAd(std::string_view adUnitId, std::string_view placement,
                                          std::string_view) {
    Show(AdFormat::Rewarded, adUnitId, placement);
}

FullscreenAdEvents& SimulatedAdMediation::EventsOf(AdFormat format) {
    if (format == AdFormat::Rewarded) return Rewarded;
    return Interstitial;
}

AdInfo SimulatedAdMediation::InfoOf(AdFormat format, std::string_view adUnitId,
                                    std::string_view placement) const {
    AdInfo info;
    info.adUnitId = std::string(adUnitId);
    info.format = format == AdFormat::Rewarded ? "REWARDED" : "INTER";
    info.networkName = _networkName;
    info.placement = std::string(placement);
    return info;
}

void SimulatedAdMediation::Load(AdFormat format, std::string_view adUnitId) {
    // The first load for a unit creates its slot. A slot that already holds an ad stays ready
    // while the new request runs, and the outcome then replaces that state.
    Slot& slot = SlotsOf(format)[std::string(adUnitId)];
    // A request already on its way answers for this one too.
    if (slot.loading) return;
    slot.loading = true;
    // Even with a delay of 0 the result waits for the next Tick, so load events are not raised
    // inside the load call.
    slot.loadLeft = _settings.loadSeconds;
}

bool SimulatedAdMediation::Ready(AdFormat format, std::string_view adUnitId) const {
    const Slots& slots = SlotsOf(format);
    // Looks up without inserting, so asking about an unknown unit leaves no slot behind.
    auto it = slots.find(adUnitId);
    return it != slots.end() && it->second.loaded;
}

void SimulatedAdMediation::Show(AdFormat format, std::string_view adUnitId,
                                std::string_view placement) {
    auto& events = EventsOf(format);
    std::string unit(adUnitId);
    AdInfo info = InfoOf(format, adUnitId, placement);
    // This refusal comes before the slot is touched, so a loaded ad stays loaded and can be shown
    // once the current one has closed.
    if (_showing) {
        events.OnAdDisplayFailedEvent.Invoke(unit, {kAnotherAdShowing, "Another ad is showing"},
                                             info);
        return;
    }
    if (!Ready(format, adUnitId)) {
        events.OnAdDisplayFailedEvent.Invoke(unit, {kNotReady, "Ad not ready"}, info);
        return;
    }
    SlotsOf(format)[unit].loaded = false;  // a shown ad is used up
    // Rolled after the ad is marked as used, so a failed display also needs a new load before the
    // next try.
    if (Roll(_settings.displayFailureRate)) {
        events.OnAdDisplayFailedEvent.Invoke(unit, {kDisplayFailed, "Ad failed to display"}, info);
        return;
    }
    ShownAd ad;
    ad.format = format;
    ad.adUnitId = unit;
    ad.length = static_cast<float>(format == AdFormat::Rewarded ? _settings.rewardedSeconds
                                                                : _settings.interstitialSeconds);
    ad.secondsLeft = ad.length;
    // Skipping a rewarded ad is allowed; it forfeits the reward.
    ad.closable = format == AdFormat::Rewarded;
    // Set before the events go out: a handler that tries to show another ad must already find this
    // one on screen.
    _showing = ad;
    _showingPlacement = std::string(placement);
    events.OnAdDisplayedEvent.Invoke(unit, info);
    events.OnAdRevenuePaidEvent.Invoke(unit, info);
}

// Runs initialization, then loads, then the countdown. An ad that a load handler shows during this
// call is counted down by the same seconds.
void SimulatedAdMediation::Tick(float unscaledSeconds) {
    // Negative time counts as zero, so a countdown can't grow.
    double seconds = std::max(0.f, unscaledSeconds);
    if (_initializeRequested && !_initialized) {
        _initialized = true;
        SdkConfiguration configuration;
        configuration.simulated = true;
        OnSdkInitializedEvent.Invoke(configuration);
    }
    ResolveLoads(seconds);
    // A completed ad that doesn't close itself stays on screen, and blocks other ads, until
    // CloseAd is called.
    if (_showing && !_showing->completed) {
        _showing->secondsLeft = static_cast<float>(std::max(0.0, _showing->secondsLeft - seconds));
        // A rest of 0.00005 seconds counts as finished, while 0.001 waits for another tick.
        if (_showing->secondsLeft <= kTimeSlack) {
            _showing->secondsLeft = 0;
            _showing->completed = true;
            _showing->closable = true;
            // Close empties _showing, so nothing after this may read it.
            if (_closesItself) Close();
        }
    }
}

void SimulatedAdMediation::ResolveLoads(double seconds) {
    // Carries its own copy of the unit and outcome, so handlers that change the slots don't alter
    // what is still to be reported.
    struct Result {
        AdFormat format;
        std::string unit;
        bool loaded;
    };
    std::vector<Result> results;
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        for (auto& [unit, slot] : SlotsOf(format)) {
            if (!slot.loading) continue;
            // With a delay of 1.5 and ticks of 0.5 the rest goes 1.0, 0.5, 0, and the third tick
            // settles the load.
            slot.loadLeft -= seconds;
            if (slot.loadLeft > kTimeSlack) continue;
            slot.loading = false;
            slot.loaded = Roll(_settings.fill);
            results.push_back({format, unit, slot.loaded});
        }
    }
    // Raised after the walk: handlers may request loads again.
    for (const auto& result : results) {
        auto& events = EventsOf(result.format);
        if (result.loaded)
            events.OnAdLoadedEvent.Invoke(result.unit, InfoOf(result.format, result.unit, ""));
        else
            events.OnAdLoadFailedEvent.Invoke(result.unit, {kNoFill, "No fill"});
    }
}

void SimulatedAdMediation::CloseAd() {
    // Does nothing when no ad is showing or when an interstitial is still counting down.
    if (_showing && _showing->closable) Close();
}

// Needs an ad in _showing. The ad is copied and cleared before any event, so a handler may show
// the next one at once; the info is built first because that would overwrite _showingPlacement.
void SimulatedAdMediation::Close() {
    ShownAd ad = *_showing;
    _showing.reset();
    AdInfo info = InfoOf(ad.format, ad.adUnitId, _showingPlacement);
    // The reward comes before the hidden event. A rewarded ad closed early has not completed, so
    // it raises only the hidden event.
    if (ad.format == AdFormat::Rewarded && ad.completed)
        Rewarded.OnAdReceivedRewardEvent.Invoke(ad.adUnitId, AdReward{"reward", 1}, info);
    EventsOf(ad.format).OnAdHiddenEvent.Invoke(ad.adUnitId, info);
}

// Certain outcomes are answered without drawing, so they don't shift the random sequence. For 0.3,
// a draw of 0.25 succeeds and a draw of 0.3 fails.
bool SimulatedAdMediation::Roll(double probability) {
    if (probability <= 0) return false;
    if (probability >= 1) return true;
    return engine::UniformReal(_random, 0, 1) < probability;
}

}  // namespace platform
