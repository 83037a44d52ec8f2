#pragma once
#include <string>
#include "engine/Event.h"
#include "game/foundation/GameContext.h"

#include "engine/World.h"
#include "platform/Ads.h"

namespace Talgrove::Ads {

// The one object that talks to the ad service: shows the banner, keeps one
// interstitial and one rewarded ad loaded, retrying failed loads with a
// growing delay, and shows them on request. Survives scene reloads.
class AdsManager : public engine::Behaviour {
public:
    static AdsManager* Instance(const engine::World& world) {
        return Talgrove::GameContext::Of(world).Instance<AdsManager>();
    }

    // Product settings (ad unit ids, SDK key): never logged.
    std::string interAd;
    std::string rewardedAd;
    std::string bannerAd;
    std::string sdkKey;
    // Designer data: what the interstitial cool-down restarts from, seconds.
    float adsTimerOffset = 0;

    // The first level index (0 = first level) that may show interstitials.
    static constexpr int kInterstitialFirstLevel = 3;
    static constexpr int kMaxRetryExponent = 6;

    bool IsRewardedReady() const;
    void ShowRewardedAd();
    bool IsInterstitialReady() const;
    void ShowInterstitial();

    int InterstitialLoadAttempt() const { return _interstitialLoadAttempt; }
    int RewardedLoadAttempt() const { return _rewardedLoadAttempt; }
    float AdsTimer() const { return _adsTimer; }
    // A full-screen ad is up: from its displayed event to its hidden one.
    bool IsAdOnScreen() const { return _adOnScreen; }
    // Seconds before the retry after a failed load, n = failures before it.
    static float RetryDelay(int failuresBefore);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void InitializeAds();
    void OnSdkInitializedEvent(const platform::SdkConfiguration& configuration);
    void Subscribe();
    void Unsubscribe();
    void LoadInterstitial();
    void LoadRewardedAd();
    engine::Routine LoadAfter(float seconds, void (AdsManager::*load)());
    platform::AdMediation* Service() const { return _service; }

    void OnInterstitialLoadedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    void OnInterstitialLoadFailedEvent(const std::string& adUnitId,
                                       const platform::AdErrorInfo& errorInfo);
    void OnInterstitialDisplayedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    void OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId,
                                              const platform::AdErrorInfo& errorInfo,
                                              const platform::AdInfo& adInfo);
    void OnInterstitialClickedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    void OnInterstitialHiddenEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);

    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    void OnRewardedAdLoadFailedEvent(const std::string& adUnitId,
                                     const platform::AdErrorInfo& errorInfo);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId,
                                          const platform::AdErrorInfo& errorInfo,
                                          const platform::AdInfo& adInfo);
    void OnRewardedAdClickedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    void OnRewardedAdHiddenEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId,
                                         const platform::AdReward& reward,
                                         const platform::AdInfo& adInfo);

    platform::AdMediation* _service = nullptr;  // the service this manager initialised
    bool _subscribed = false;
    int _interstitialLoadAttempt = 0;
    int _rewardedLoadAttempt = 0;
    float _adsTimer = 0;
    bool _adOnScreen = false;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _onSdkInitializedEvent;
    engine::Connection _onInterstitialLoadedEvent;
    engine::Connection _onInterstitialLoadFailedEvent;
    engine::Connection _onInterstitialDisplayedEvent;
    engine::Connection _onInterstitialClickedEvent;
    engine::Connection _onInterstitialHiddenEvent;
    engine::Connection _onInterstitialAdFailedToDisplayEvent;
    engine::Connection _onRewardedAdLoadedEvent;
    engine::Connection _onRewardedAdLoadFailedEvent;
    engine::Connection _onRewardedAdDisplayedEvent;
    engine::Connection _onRewardedAdClickedEvent;
    engine::Connection _onRewardedAdRevenuePaidEvent;
    engine::Connection _onRewardedAdHiddenEvent;
    engine::Connection _onRewardedAdFailedToDisplayEvent;
    engine::Connection _onRewardedAdReceivedRewardEvent;
};

}  // namespace Talgrove::Ads
