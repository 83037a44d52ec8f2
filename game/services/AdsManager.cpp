/*
 * Keeps an interstitial, a rewarded ad and a banner supplied across scenes. Awake makes the first
 * copy the lasting instance and starts the SDK; the initialized event connects the ad handlers,
 * shows the banner and requests the first loads. From then on a show, close or failed display
 * requests the next ad, and a failed load retries after a growing delay. _adsTimer holds back
 * interstitials only: Update counts it down, and shows of both formats affect it.
 */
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
void ReportAvailable(engine::World& world, AdsType type, bool available) {
    if (auto* analytics = CustomAnalytics::Analytics(world))
        analytics->AdsAvailable(type, PlacementType::None, available);
}
}  // namespace

// Doubles with each failure in a row: 0 earlier failures give 2 seconds, 1 gives 4, 2 gives 8,
// until the exponent reaches kMaxRetryExponent and the delay stays flat.
float AdsManager::RetryDelay(int failuresBefore) {
    return std::ldexp(1.f, std::min(failuresBefore + 1, kMaxRetryExponent));
}

void AdsManager::Awake() {
    // Must come before SetInstance: whoever registered first stays, and a later copy destroys its
    // whole object without setting up the service again.
    if (Instance(world())) {
        world().Destroy(gameObject());
        return;
    }
    GameContext::Of(world()).SetInstance(this);
    InitializeAds();
    world().DontDestroyOnLoad(gameObject());
}

void AdsManager::InitializeAds() {
    // Starts the cool-down at launch, so the first interstitial has to wait it out as well.
    _adsTimer = adsTimerOffset;
    _service = GameServices::Of(world()).ads;
    if (!_service) {
        engine::Debug::LogWarning("AdsManager: no ad service is installed; ads are off");
        return;
    }
    // The key has to be in place before the SDK starts.
    _service->SetSdkKey(sdkKey);
    _service->InitializeSdk();
    _onSdkInitializedEvent =
        _service->OnSdkInitializedEvent.Connect(this, &AdsManager::OnSdkInitializedEvent);
}

void AdsManager::OnSdkInitializedEvent(const platform::SdkConfiguration&) {
    // Handlers go in before the loads below so that their results are heard. The flag keeps a
    // repeated event from connecting them again.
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
    _onInterstitialLoadedEvent =
        inter.OnAdLoadedEvent.Connect(this, &AdsManager::OnInterstitialLoadedEvent);
    _onInterstitialLoadFailedEvent =
        inter.OnAdLoadFailedEvent.Connect(this, &AdsManager::OnInterstitialLoadFailedEvent);
    _onInterstitialDisplayedEvent =
        inter.OnAdDisplayedEvent.Connect(this, &AdsManager::OnInterstitialDisplayedEvent);
    _onInterstitialClickedEvent =
        inter.OnAdClickedEvent.Connect(this, &AdsManager::OnInterstitialClickedEvent);
    _onInterstitialHiddenEvent =
        inter.OnAdHiddenEvent.Connect(this, &AdsManager::OnInterstitialHiddenEvent);
    _onInterstitialAdFailedToDisplayEvent = inter.OnAdDisplayFailedEvent.Connect(
        this, &AdsManager::OnInterstitialAdFailedToDisplayEvent);
    auto& rewarded = _service->Rewarded;
    _onRewardedAdLoadedEvent =
        rewarded.OnAdLoadedEvent.Connect(this, &AdsManager::OnRewardedAdLoadedEvent);
    _onRewardedAdLoadFailedEvent =
        rewarded.OnAdLoadFailedEvent.Connect(this, &AdsManager::OnRewardedAdLoadFailedEvent);
    _onRewardedAdDisplayedEvent =
        rewarded.OnAdDisplayedEvent.Connect(this, &AdsManager::OnRewardedAdDisplayedEvent);
    _onRewardedAdClickedEvent =
        rewarded.OnAdClickedEvent.Connect(this, &AdsManager::OnRewardedAdClickedEvent);
    _onRewardedAdRevenuePaidEvent =
        rewarded.OnAdRevenuePaidEvent.Connect(this, &AdsManager::OnRewardedAdRevenuePaidEvent);
    _onRewardedAdHiddenEvent =
        rewarded.OnAdHiddenEvent.Connect(this, &AdsManager::OnRewardedAdHiddenEvent);
    _onRewardedAdFailedToDisplayEvent = rewarded.OnAdDisplayFailedEvent.Connect(
        this, &AdsManager::OnRewardedAdFailedToDisplayEvent);
    _onRewardedAdReceivedRewardEvent = rewarded.OnAdReceivedRewardEvent.Connect(
        this, &AdsManager::OnRewardedAdReceivedRewardEvent);
}

void AdsManager::Unsubscribe() {
    // Connected in InitializeAds, before _subscribed is set, so it is dropped even if the SDK
    // never reported ready.
    _onSdkInitializedEvent.Disconnect();
    if (!_subscribed) return;
    _subscribed = false;
    _onInterstitialLoadedEvent.Disconnect();
    _onInterstitialLoadFailedEvent.Disconnect();
    _onInterstitialDisplayedEvent.Disconnect();
    _onInterstitialClickedEvent.Disconnect();
    _onInterstitialHiddenEvent.Disconnect();
    _onInterstitialAdFailedToDisplayEvent.Disconnect();
    _onRewardedAdLoadedEvent.Disconnect();
    _onRewardedAdLoadFailedEvent.Disconnect();
    _onRewardedAdDisplayedEvent.Disconnect();
    _onRewardedAdClickedEvent.Disconnect();
    _onRewardedAdRevenuePaidEvent.Disconnect();
    _onRewardedAdHiddenEvent.Disconnect();
    _onRewardedAdFailedToDisplayEvent.Disconnect();
    _onRewardedAdReceivedRewardEvent.Disconnect();
}

void AdsManager::OnDestroy() {
    if (_service) Unsubscribe();
    // With the pointer cleared, the null checks in Update, the loads and the readiness tests turn
    // later calls into no-ops.
    _service = nullptr;
}

void AdsManager::Update() {
    // A copy from a reloaded scene may run one frame before it goes.
    if (Instance(world()) != this) return;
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

// One coroutine serves both formats; the member pointer picks which load runs once the delay is
// over.
engine::Routine AdsManager::LoadAfter(float seconds, void (AdsManager::*load)()) {
    // Real time: a paused game must not stop the retries.
    co_await engine::WaitForSecondsRealtime(seconds);
    (this->*load)();
}

// No service counts as not ready, so ShowRewardedAd can use _service unchecked after this test.
bool AdsManager::IsRewardedReady() const {
    return _service && _service->IsRewardedAdReady(rewardedAd);
}

bool AdsManager::IsInterstitialReady() const {
    return _service && _service->IsInterstitialReady(interAd);
}

void AdsManager::ShowRewardedAd() {
    if (!IsRewardedReady()) {
        ReportAvailable(world(), AdsType::rewarded, false);
        return;
    }
    ReportAvailable(world(), AdsType::rewarded, true);
    _service->ShowRewardedAd(rewardedAd, "", "");
    // A rewarded ad restarts the interstitial cool-down too, so an interstitial does not follow
    // right behind it.
    _adsTimer = adsTimerOffset;
    LoadRewardedAd();
}

void AdsManager::ShowInterstitial() {
    // Cool-down and level are tested before readiness, so a call they turn away reports nothing to
    // analytics.
    if (_adsTimer > 0) return;
    auto* levels = Managers::LevelManager::Instance(world());
    if (!levels || levels->CurrentLevel() < kInterstitialFirstLevel) return;
    if (!IsInterstitialReady()) {
        ReportAvailable(world(), AdsType::interstitial, false);
        return;
    }
    ReportAvailable(world(), AdsType::interstitial, true);
    if (auto* analytics = CustomAnalytics::Analytics(world()))
        analytics->AdsStarted(AdsType::interstitial, PlacementType::Lose);
    // Closed before the show: a failure raised inside the show must find it set.
    _adsTimer = std::numeric_limits<float>::infinity();
    // The infinite timer survives Update, since infinity minus a step is still infinity; it turns
    // finite again in the hidden or failed-display handler, or after a rewarded show.
    _service->ShowInterstitial(interAd, "", "");
    LoadInterstitial();
}

void AdsManager::OnInterstitialLoadedEvent(const std::string&, const platform::AdInfo&) {
    // A success ends the streak, so the next failure starts again from the shortest delay.
    _interstitialLoadAttempt = 0;
}

void AdsManager::OnInterstitialLoadFailedEvent(const std::string&, const platform::AdErrorInfo&) {
    // The delay is taken before the count goes up: the third failure in a row passes 2 and waits 8
    // seconds, if the cap allows.
    float delay = RetryDelay(_interstitialLoadAttempt);
    ++_interstitialLoadAttempt;
    StartCoroutine(LoadAfter(delay, &AdsManager::LoadInterstitial));
}

void AdsManager::OnInterstitialDisplayedEvent(const std::string&, const platform::AdInfo&) {
    // One flag serves both formats; their hidden and failed-display handlers clear it.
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
    // The cool-down counts from the close, not from the show, so time spent in the ad is not part
    // of it.
    _adsTimer = adsTimerOffset;
}

void AdsManager::OnRewardedAdLoadedEvent(const std::string&, const platform::AdInfo&) {
    _rewardedLoadAttempt = 0;
}

void AdsManager::OnRewardedAdLoadFailedEvent(const std::string&, const platform::AdErrorInfo&) {
    // Counted apart from interstitial failures, so trouble with one format does not lengthen the
    // other's retries.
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
    // _adsTimer is left alone, unlike in the interstitial case: a rewarded show never sets it to
    // infinity, so there is no gate to reopen.
    _adOnScreen = false;
    LoadRewardedAd();
}

void AdsManager::OnRewardedAdHiddenEvent(const std::string&, const platform::AdInfo&) {
    _adOnScreen = false;
    LoadRewardedAd();
}

// Runs at payout, not at close, so for an ad closed without a reward this class leaves the time
// scale as it was.
void AdsManager::OnRewardedAdReceivedRewardEvent(const std::string&, const platform::AdReward&,
                                                 const platform::AdInfo&) {
    // Back to the battle's own speed (double speed stays double).
    engine::Time::setTimeScale(UI::BattleSpeed::RunningTimeScale(world()));
}

}  // namespace Talgrove::Ads
