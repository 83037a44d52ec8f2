#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "platform/Ads.h"
#include "platform/Settings.h"

// Ad services that run on this machine: they load, fail and show ads by
// their settings, so a player (or a script) sees the whole ad flow, back-off
// included, without a network.
namespace platform {

struct AdSettings {
    double fill = 1;                 // probability that a load succeeds
    double loadSeconds = 1;          // time from a load request to its result
    double displayFailureRate = 0;   // probability that showing a ready ad fails
    double rewardedSeconds = 5;      // length of a rewarded ad
    double interstitialSeconds = 5;  // length of an interstitial
    std::uint32_t seed = 1;
};

// "ads.fill", "ads.load_seconds", "ads.display_failure_rate",
// "ads.rewarded_seconds", "ads.interstitial_seconds", "ads.seed"; absent keys
// keep the defaults. A value that is not a number in range throws
// SettingsError naming the key, never the value.
AdSettings ReadAdSettings(const Settings& settings);

// Both stand-ins below. Loads resolve after loadSeconds of Tick time; an ad
// on screen counts down in Tick time. The SDK key is only noted as given.
class SimulatedAdMediation : public AdMediation, public AdScreen {
public:
    void SetSdkKey(std::string_view sdkKey) override;
    void InitializeSdk() override;

    void CreateBanner(std::string_view adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(std::string_view adUnitId, engine::Color color) override;
    void ShowBanner(std::string_view adUnitId) override;
    void HideBanner(std::string_view adUnitId) override;

    void LoadInterstitial(std::string_view adUnitId) override;
    bool IsInterstitialReady(std::string_view adUnitId) const override;
    void ShowInterstitial(std::string_view adUnitId, std::string_view placement,
                          std::string_view customData) override;
    void LoadRewardedAd(std::string_view adUnitId) override;
    bool IsRewardedAdReady(std::string_view adUnitId) const override;
    void ShowRewardedAd(std::string_view adUnitId, std::string_view placement,
                        std::string_view customData) override;

    void Tick(float unscaledSeconds) override;

    const ShownAd* Showing() const override { return _showing ? &*_showing : nullptr; }
    const BannerView* VisibleBanner() const override;
    void CloseAd() override;

    const AdSettings& settings() const { return _settings; }
    bool SdkKeyGiven() const { return _sdkKeyGiven; }
    bool IsInitialized() const { return _initialized; }

    static constexpr int kNoFill = 204;
    static constexpr int kNotReady = -24;
    static constexpr int kAnotherAdShowing = -23;
    static constexpr int kDisplayFailed = -1;

protected:
    // closesItself: the ad closes when its countdown ends (nobody taps).
    SimulatedAdMediation(AdSettings settings, bool closesItself, std::string networkName);

private:
    struct Slot {
        bool loaded = false;
        bool loading = false;
        double loadLeft = 0;
    };
    using Slots = std::map<std::string, Slot, std::less<>>;

    Slots& SlotsOf(AdFormat format) {
        return format == AdFormat::Rewarded ? _rewarded : _interstitials;
    }
    const Slots& SlotsOf(AdFormat format) const {
        return format == AdFormat::Rewarded ? _rewarded : _interstitials;
    }
    FullscreenAdEvents& EventsOf(AdFormat format);
    AdInfo InfoOf(AdFormat format, std::string_view adUnitId, std::string_view placement) const;
    void Load(AdFormat format, std::string_view adUnitId);
    bool Ready(AdFormat format, std::string_view adUnitId) const;
    void Show(AdFormat format, std::string_view adUnitId, std::string_view placement);
    void ResolveLoads(double seconds);
    void Close();
    bool Roll(double probability);

    AdSettings _settings;
    bool _closesItself;
    std::string _networkName;
    bool _sdkKeyGiven = false;
    bool _initializeRequested = false;
    bool _initialized = false;
    Slots _interstitials;
    Slots _rewarded;
    std::optional<ShownAd> _showing;
    std::string _showingPlacement;
    std::map<std::string, BannerView, std::less<>> _banners;
    std::mt19937 _random;
};

// The window's service: an ad stays on screen until the player closes it.
// A rewarded ad may be closed at any time and pays only once its countdown
// has finished; an interstitial can be closed once its countdown has ended.
class LocalAdMediation final : public SimulatedAdMediation {
public:
    explicit LocalAdMediation(AdSettings settings = {})
        : SimulatedAdMediation(settings, false, "local") {}
};

// The headless runner's service: an ad completes after its length of
// simulated time and closes itself; a rewarded ad pays out.
class HeadlessAdMediation final : public SimulatedAdMediation {
public:
    explicit HeadlessAdMediation(AdSettings settings = {})
        : SimulatedAdMediation(settings, true, "headless") {}
};

}  // namespace platform
