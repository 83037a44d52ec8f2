/*
 * Stands in for an ad SDK by appending requests to a call log instead of showing ads. The log
 * keeps call order, which Count and Ops let a caller check. Nothing answers a load or show by
 * itself: the caller plays the SDK's part with the Raise methods, which fire the matching event on
 * the interstitial or rewarded event set. The two ready flags link both halves, since RaiseLoaded
 * sets one and the show call clears it.
 */
#include "platform/RecordingAds.h"

#include <algorithm>
#include <sstream>

namespace platform {

// Copies the unit id out of its view, so an entry stays valid after the caller's string is gone.
void RecordingAdMediation::Record(std::string op, std::string_view adUnitId, std::string detail) {
    calls.push_back({std::move(op), std::string(adUnitId), std::move(detail)});
}

// The key is kept only in sdkKey; the log entry shows that a key was set, not which one.
void RecordingAdMediation::SetSdkKey(std::string_view key) {
    sdkKey = std::string(key);
    Record("set_sdk_key", "");
}

void RecordingAdMediation::InitializeSdk() {
    Record("initialize", "");
}

void RecordingAdMediation::CreateBanner(std::string_view adUnitId, BannerPosition position) {
    Record("create_banner", adUnitId,
           position == BannerPosition::BottomCenter ? "bottom_center" : "top_center");
}

// The detail holds the four channels in r,g,b,a order, joined by commas without spaces, so a check
// must compare against that exact text.
void RecordingAdMediation::SetBannerBackgroundColor(std::string_view adUnitId,
                                                    engine::Color color) {
    std::ostringstream text;
    text << color.r << ',' << color.g << ',' << color.b << ',' << color.a;
    Record("set_banner_background_color", adUnitId, text.str());
}

void RecordingAdMediation::ShowBanner(std::string_view adUnitId) {
    Record("show_banner", adUnitId);
}
void RecordingAdMediation::HideBanner(std::string_view adUnitId) {
    Record("hide_banner", adUnitId);
}

void RecordingAdMediation::LoadInterstitial(std::string_view adUnitId) {
    Record("load_interstitial", adUnitId);
}

// Uses up the loaded ad: the flag stays false until the next RaiseLoaded. The flag is not
// consulted first, so a show without a load is logged as well. The last argument is ignored and
// leaves no trace in the log.
void RecordingAdMediation::ShowInterstitial(std::string_view adUnitId, std::string_view placement,
                                            std::string_view) {
    interstitialReady = false;
    Record("show_interstitial", adUnitId, std::string(placement));
}

void RecordingAdMediation::LoadRewardedAd(std::string_view adUnitId) {
    Record("load_rewarded", adUnitId);
}

void RecordingAdMediation::ShowRewardedAd(std::string_view adUnitId, std::string_view placement,
                                          std::string_view) {
    rewardedReady = false;
    Record("show_rewarded", adUnitId, std::string(placement));
}

// Matches the whole op name. Two loads and one show of an interstitial give 2 for
// "load_interstitial" and 0 for "load".
int RecordingAdMediation::Count(std::string_view op) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const AdCall& call) { return call.op == op; }));
}

std::vector<std::string> RecordingAdMediation::Ops() const {
    std::vector<std::string> ops;
    for (const auto& call : calls) ops.push_back(call.op);
    return ops;
}

// Formats other than Rewarded fall through to the interstitial events, the same split that InfoFor
// and RaiseLoaded use.
FullscreenAdEvents& RecordingAdMediation::EventsOf(AdFormat format) {
    if (format == AdFormat::Rewarded) return Rewarded;
    return Interstitial;
}

namespace {
AdInfo InfoFor(AdFormat format, const std::string& unit) {
    AdInfo info;
    info.adUnitId = unit;
    info.format = format == AdFormat::Rewarded ? "REWARDED" : "INTER";
    info.networkName = "recording";
    return info;
}
}  // namespace

// The flag is set before the event fires, so a handler that checks readiness, or shows the ad at
// once, already sees it as loaded.
void RecordingAdMediation::RaiseLoaded(AdFormat format, const std::string& adUnitId) {
    (format == AdFormat::Rewarded ? rewardedReady : interstitialReady) = true;
    EventsOf(format).OnAdLoadedEvent.Invoke(adUnitId, InfoFor(format, adUnitId));
}

// Leaves the ready flag as it was, and hands over a fixed code and message.
void RecordingAdMediation::RaiseLoadFailed(AdFormat format, const std::string& adUnitId) {
    EventsOf(format).OnAdLoadFailedEvent.Invoke(adUnitId, {204, "No fill"});
}

void RecordingAdMediation::RaiseDisplayed(AdFormat format, const std::string& adUnitId) {
    EventsOf(format).OnAdDisplayedEvent.Invoke(adUnitId, InfoFor(format, adUnitId));
}

void RecordingAdMediation::RaiseDisplayFailed(AdFormat format, const std::string& adUnitId) {
    EventsOf(format).OnAdDisplayFailedEvent.Invoke(adUnitId, {-1, "Ad failed to display"},
                                                   InfoFor(format, adUnitId));
}

void RecordingAdMediation::RaiseHidden(AdFormat format, const std::string& adUnitId) {
    EventsOf(format).OnAdHiddenEvent.Invoke(adUnitId, InfoFor(format, adUnitId));
}

// Takes no format because the reward event is raised on the rewarded set alone. It does not raise
// hidden; a full viewing needs RaiseHidden as a separate call.
void RecordingAdMediation::RaiseReward(const std::string& adUnitId) {
    Rewarded.OnAdReceivedRewardEvent.Invoke(adUnitId, AdReward{"reward", 1},
                                            InfoFor(AdFormat::Rewarded, adUnitId));
}

}  // namespace platform
