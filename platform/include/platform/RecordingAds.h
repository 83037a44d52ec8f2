#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Ads.h"

namespace platform {

// op: "set_sdk_key", "initialize", "create_banner", "set_banner_background_color",
// "show_banner", "hide_banner", "load_interstitial", "show_interstitial",
// "load_rewarded", "show_rewarded". detail: the banner position
// ("bottom_center"), the colour ("r,g,b,a") or the placement of a show.
struct AdCall {
    std::string op;
    std::string adUnitId;
    std::string detail;

    friend bool operator==(const AdCall&, const AdCall&) = default;
};

// A test double: records every call; readiness is what the test sets, and
// the test raises the events by hand (the Raise helpers are shortcuts).
// A show uses up the ready ad of its kind.
class RecordingAdMediation final : public AdMediation {
public:
    std::vector<AdCall> calls;
    std::string sdkKey;  // in memory only
    bool interstitialReady = false;
    bool rewardedReady = false;

    void SetSdkKey(std::string_view key) override;
    void InitializeSdk() override;
    void CreateBanner(std::string_view adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(std::string_view adUnitId, engine::Color color) override;
    void ShowBanner(std::string_view adUnitId) override;
    void HideBanner(std::string_view adUnitId) override;
    void LoadInterstitial(std::string_view adUnitId) override;
    bool IsInterstitialReady(std::string_view) const override { return interstitialReady; }
    void ShowInterstitial(std::string_view adUnitId, std::string_view placement,
                          std::string_view customData) override;
    void LoadRewardedAd(std::string_view adUnitId) override;
    bool IsRewardedAdReady(std::string_view) const override { return rewardedReady; }
    void ShowRewardedAd(std::string_view adUnitId, std::string_view placement,
                        std::string_view customData) override;

    // Calls with this op.
    int Count(std::string_view op) const;
    // The ops in order.
    std::vector<std::string> Ops() const;
    void Clear() { calls.clear(); }

    void RaiseInitialized() { OnSdkInitializedEvent.Invoke(SdkConfiguration{}); }
    // Loaded makes the kind ready first, as a real load would.
    void RaiseLoaded(AdFormat format, const std::string& adUnitId);
    void RaiseLoadFailed(AdFormat format, const std::string& adUnitId);
    void RaiseDisplayed(AdFormat format, const std::string& adUnitId);
    void RaiseDisplayFailed(AdFormat format, const std::string& adUnitId);
    void RaiseHidden(AdFormat format, const std::string& adUnitId);
    void RaiseReward(const std::string& adUnitId);

private:
    FullscreenAdEvents& EventsOf(AdFormat format);
    void Record(std::string op, std::string_view adUnitId, std::string detail = "");
};

}  // namespace platform
