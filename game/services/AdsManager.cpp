#include "game/services/AdsManager.h"

#include "game/flow/BattleSpeed.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Debug.h"
#include "engine/Time.h"
#include "game/flow/LevelManager.h"
#include "game/services/CustomAnalytics.h"
#include "game/services/GameServices.h"

namespace Talgrove::Ads {

namespace {
void ReportAvailable(AdsType type, bool available) {
    if (auto* analytics = CustomAnalytics::Analytics())
        analytics->AdsAvailable(type, PlacementType::None, available);
}
}  // namespace

float AdsManager::RetryDelay(int failuresBefore) {
    return std::ldexp(1.f, std::min(failuresBefore + 1, kMaxRetryExponent));
}

void AdsManager::Awake() {
    if (_instance) {
        world().Destroy(gameObject());
        return;
    }
    _instance = engine::Ref<AdsManager>(this);
    InitializeAds();
    world().DontDestroyOnLoad(gameObject());
}

void AdsManager::InitializeAds() {
    _adsTimer = adsTimerOffset;
    _service = GameServices::Current().ads;
    if (!_service) {
        engine::Debug::LogWarning("AdsManager: no ad service is installed; ads are off");
        return;
    }
    _service->SetSdkKey(sdkKey);
    _service->InitializeSdk();
    _service->OnSdkInitializedEvent.Add(this, &AdsManager::OnSdkInitializedEvent);
}

void AdsManager::OnSdkInitializedEvent(const platform::SdkConfiguration&) {
    if (!_subscribed) Subscribe();
    _service->CreateBanner(bannerAd, platform::BannerPosition::BottomCenter);
    _service->SetBannerBackgroundColor(bannerAd, engine::Color::Clear());
    _service->ShowBanner(bannerAd);
    LoadInterstitial();
    LoadRewardedAd();
}

void AdsManager::Subscribe() {
    _subscribed = true;
    auto& inter = _service->Interstitial;
    inter.OnAdLoadedEvent.Add(this, &AdsManager::OnInterstitialLoadedEvent);
    inter.OnAdLoadFailedEvent.Add(this, &AdsManager::OnInterstitialLoadFailedEvent);
    inter.OnAdDisplayedEvent.Add(this, &AdsManager::OnInterstitialDisplayedEvent);
    inter.OnAdClickedEvent.Add(this, &AdsManager::OnInterstitialClickedEvent);
    inter.OnAdHiddenEvent.Add(this, &AdsManager::OnInterstitialHiddenEvent);
    inter.OnAdDisplayFailedEvent.Add(this, &AdsManager::OnInterstitialAdFailedToDisplayEvent);
    auto& rewarded = _service->Rewarded;
    rewarded.OnAdLoadedEvent.Add(this, &AdsManager::OnRewardedAdLoadedEvent);
    rewarded.OnAdLoadFailedEvent.Add(this, &AdsManager::OnRewardedAdLoadFailedEvent);
    rewarded.OnAdDisplayedEvent.Add(this, &AdsManager::OnRewardedAdDisplayedEvent);
    rewarded.OnAdClickedEvent.Add(this, &AdsManager::OnRewardedAdClickedEvent);
    rewarded.OnAdRevenuePaidEvent.Add(this, &AdsManager::OnRewardedAdRevenuePaidEvent);
    rewarded.OnAdHiddenEvent.Add(this, &AdsManager::OnRewardedAdHiddenEvent);
    rewarded.OnAdDisplayFailedEvent.Add(this, &AdsManager::OnRewardedAdFailedToDisplayEvent);
    rewarded.OnAdReceivedRewardEvent.Add(this, &AdsManager::OnRewardedAdReceivedRewardEvent);
}

void AdsManager::Unsubscribe() {
    _service->OnSdkInitializedEvent.Remove(this, &AdsManager::OnSdkInitializedEvent);
    if (!_subscribed) return;
    _subscribed = false;
    auto& inter = _service->Interstitial;
    inter.OnAdLoadedEvent.Remove(this, &AdsManager::OnInterstitialLoadedEvent);
    inter.OnAdLoadFailedEvent.Remove(this, &AdsManager::OnInterstitialLoadFailedEvent);
    inter.OnAdDisplayedEvent.Remove(this, &AdsManager::OnInterstitialDisplayedEvent);
    inter.OnAdClickedEvent.Remove(this, &AdsManager::OnInterstitialClickedEvent);
    inter.OnAdHiddenEvent.Remove(this, &AdsManager::OnInterstitialHiddenEvent);
    inter.OnAdDisplayFailedEvent.Remove(this, &AdsManager::OnInterstitialAdFailedToDisplayEvent);
    auto& rewarded = _service->Rewarded;
    rewarded.OnAdLoadedEvent.Remove(this, &AdsManager::OnRewardedAdLoadedEvent);
    rewarded.OnAdLoadFailedEvent.Remove(this, &AdsManager::OnRewardedAdLoadFailedEvent);
    rewarded.OnAdDisplayedEvent.Remove(this, &AdsManager::OnRewardedAdDisplayedEvent);
    rewarded.OnAdClickedEvent.Remove(this, &AdsManager::OnRewardedAdClickedEvent);
    rewarded.OnAdRevenuePaidEvent.Remove(this, &AdsManager::OnRewardedAdRevenuePaidEvent);
    rewarded.OnAdHiddenEvent.Remove(this, &AdsManager::OnRewardedAdHiddenEvent);
    rewarded.OnAdDisplayFailedEvent.Remove(this, &AdsManager::OnRewardedAdFailedToDisplayEvent);
    rewarded.OnAdReceivedRewardEvent.Remove(this, &AdsManager::OnRewardedAdReceivedRewardEvent);
}

void AdsManager::OnDestroy() {
    if (_service) Unsubscribe();
    _service = nullptr;
}

void AdsManager::Update() {
    // A copy from a reloaded scene may run one frame before it goes.
    if (_instance.get() != this) return;
    float step = engine::Time::unscaledDeltaTime();
    // Real time, so a paused game (time scale 0) still lets the cool-down run out.
    if (_adsTimer > 0) _adsTimer = std::max(0.f, _adsTimer - step);
    if (_service) _service->Tick(step);
}

void AdsManager::LoadInterstitial() {
    if (_service) _service->LoadInterstitial(interAd);
}

void AdsManager::LoadRewardedAd() {
    if (_service) _service->LoadRewardedAd(rewardedAd);
}

engine::Routine AdsManager::LoadAfter(float seconds, void (AdsManager::*load)()) {
    // Real time: a paused game must not stop the retries.
    co_await engine::WaitForSecondsRealtime(seconds);
    (this->*load)();
}

bool AdsManager::IsRewardedReady() const {
    return _service && _service->IsRewardedAdReady(rewardedAd);
}

bool AdsManager::IsInterstitialReady() const {
    return _service && _service->IsInterstitialReady(interAd);
}

void AdsManager::ShowRewardedAd() {
    if (!IsRewardedReady()) {
        ReportAvailable(AdsType::rewarded, false);
        return;
    }
    ReportAvailable(AdsType::rewarded, true);
    _service->ShowRewardedAd(rewardedAd, "", "");
    _adsTimer = adsTimerOffset;
    LoadRewardedAd();
}

void AdsManager::ShowInterstitial() {
    if (_adsTimer > 0) return;
    auto* levels = Managers::LevelManager::Instance();
    if (!levels || levels->CurrentLevel() < kInterstitialFirstLevel) return;
    if (!IsInterstitialReady()) {
        ReportAvailable(AdsType::interstitial, false);
        return;
    }
    ReportAvailable(AdsType::interstitial, true);
    if (auto* analytics = CustomAnalytics::Analytics())
        analytics->AdsStarted(AdsType::interstitial, PlacementType::Lose);
    // Closed before the show: a failure raised inside the show must find it set.
    _adsTimer = std::numeric_limits<float>::infinity();
    _service->ShowInterstitial(interAd, "", "");
    LoadInterstitial();
}

void AdsManager::OnInterstitialLoadedEvent(const std::string&, const platform::AdInfo&) {
    _interstitialLoadAttempt = 0;
}

void AdsManager::OnInterstitialLoadFailedEvent(const std::string&, const platform::AdErrorInfo&) {
    float delay = RetryDelay(_interstitialLoadAttempt);
    ++_interstitialLoadAttempt;
    StartCoroutine(LoadAfter(delay, &AdsManager::LoadInterstitial));
}

void AdsManager::OnInterstitialDisplayedEvent(const std::string&, const platform::AdInfo&) {
    _adOnScreen = true;
}
void AdsManager::OnInterstitialClickedEvent(const std::string&, const platform::AdInfo&) {}

void AdsManager::OnInterstitialAdFailedToDisplayEvent(const std::string&,
                                                      const platform::AdErrorInfo&,
                                                      const platform::AdInfo&) {
    _adOnScreen = false;
    // No hidden event follows a failed show; without this the gate stays shut for good.
    _adsTimer = adsTimerOffset;
    LoadInterstitial();
}

void AdsManager::OnInterstitialHiddenEvent(const std::string&, const platform::AdInfo&) {
    _adOnScreen = false;
    LoadInterstitial();
    _adsTimer = adsTimerOffset;
}

void AdsManager::OnRewardedAdLoadedEvent(const std::string&, const platform::AdInfo&) {
    _rewardedLoadAttempt = 0;
}

void AdsManager::OnRewardedAdLoadFailedEvent(const std::string&, const platform::AdErrorInfo&) {
    float delay = RetryDelay(_rewardedLoadAttempt);
    ++_rewardedLoadAttempt;
    StartCoroutine(LoadAfter(delay, &AdsManager::LoadRewardedAd));
}

void AdsManager::OnRewardedAdDisplayedEvent(const std::string&, const platform::AdInfo&) {
    _adOnScreen = true;
}
void AdsManager::OnRewardedAdClickedEvent(const std::string&, const platform::AdInfo&) {}
void AdsManager::OnRewardedAdRevenuePaidEvent(const std::string&, const platform::AdInfo&) {}

void AdsManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const platform::AdErrorInfo&,
                                                  const platform::AdInfo&) {
    _adOnScreen = false;
    LoadRewardedAd();
}

void AdsManager::OnRewardedAdHiddenEvent(const std::string&, const platform::AdInfo&) {
    _adOnScreen = false;
    LoadRewardedAd();
}

void AdsManager::OnRewardedAdReceivedRewardEvent(const std::string&, const platform::AdReward&,
                                                 const platform::AdInfo&) {
    // Back to the battle's own speed (double speed stays double).
    engine::Time::setTimeScale(UI::BattleSpeed::RunningTimeScale());
}

}  // namespace Talgrove::Ads
