#pragma once
#include <string>
#include <string_view>

#include "engine/Color.h"
#include "engine/Event.h"

// The ad-mediation service the game shows its ads through, shaped after the
// calls the game makes. Every call and every event runs on the game-loop
// thread.
namespace platform {

struct AdInfo {
    std::string adUnitId;
    std::string format;  // "INTER", "REWARDED" or "BANNER"
    std::string networkName;
    std::string placement;
    double revenue = 0;
};

struct AdErrorInfo {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

struct SdkConfiguration {
    bool simulated = false;  // the service only stands in for a real network
};

enum class BannerPosition { TopCenter, BottomCenter };

// The events of one full-screen kind (interstitial or rewarded). Every
// subscriber of an event is called.
struct FullscreenAdEvents {
    engine::Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
    engine::Event<const std::string&, const AdErrorInfo&> OnAdLoadFailedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdDisplayedEvent;
    engine::Event<const std::string&, const AdErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdClickedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdHiddenEvent;
};

// A rewarded ad raises its reward before it is hidden.
struct RewardedAdEvents : FullscreenAdEvents {
    engine::Event<const std::string&, const AdReward&, const AdInfo&> OnAdReceivedRewardEvent;
};

class AdMediation {
public:
    virtual ~AdMediation() = default;

    // Before InitializeSdk. The key is a secret: never logged.
    virtual void SetSdkKey(std::string_view sdkKey) = 0;
    // Raises OnSdkInitializedEvent once, later, never inside this call.
    virtual void InitializeSdk() = 0;

    virtual void CreateBanner(std::string_view adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(std::string_view adUnitId, engine::Color color) = 0;
    virtual void ShowBanner(std::string_view adUnitId) = 0;
    virtual void HideBanner(std::string_view adUnitId) = 0;

    // Loads raise loaded or load failed later, never inside the call.
    virtual void LoadInterstitial(std::string_view adUnitId) = 0;
    virtual bool IsInterstitialReady(std::string_view adUnitId) const = 0;
    // Raises displayed or display failed, then hidden once the ad closes.
    virtual void ShowInterstitial(std::string_view adUnitId, std::string_view placement,
                                  std::string_view customData) = 0;

    virtual void LoadRewardedAd(std::string_view adUnitId) = 0;
    virtual bool IsRewardedAdReady(std::string_view adUnitId) const = 0;
    // As ShowInterstitial; a watched ad raises the reward before hidden.
    virtual void ShowRewardedAd(std::string_view adUnitId, std::string_view placement,
                                std::string_view customData) = 0;

    // Advances a simulated service by real (unscaled) seconds; the game calls
    // it every frame. A real network runs on its own and ignores it.
    virtual void Tick(float unscaledSeconds) { (void)unscaledSeconds; }

    engine::Event<const SdkConfiguration&> OnSdkInitializedEvent;
    FullscreenAdEvents Interstitial;
    RewardedAdEvents Rewarded;
};

enum class AdFormat { Interstitial, Rewarded };

// The full-screen ad a simulated service is showing.
struct ShownAd {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    float length = 0;        // seconds
    float secondsLeft = 0;   // counts down to 0 in real time
    bool closable = false;   // the close control is offered
    bool completed = false;  // watched to the end; a rewarded ad pays when closed
};

struct BannerView {
    std::string adUnitId;
    BannerPosition position = BannerPosition::BottomCenter;
    engine::Color background = engine::Color::Clear();
    bool visible = false;
};

// What a simulated service puts on screen, for the game to draw: platform
// code draws nothing itself.
class AdScreen {
public:
    virtual ~AdScreen() = default;
    // The ad on screen, or null.
    virtual const ShownAd* Showing() const = 0;
    // The banner that is shown, or null.
    virtual const BannerView* VisibleBanner() const = 0;
    // The player closes the ad on screen: a rewarded ad pays only when its
    // countdown has finished; then it is hidden. Nothing when none shows.
    virtual void CloseAd() = 0;
};

}  // namespace platform
