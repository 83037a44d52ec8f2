/*
 * Ties one button to the rewarded ad events of a shared service. Start subscribes, collects the
 * child objects and checks readiness; a click asks AdsManager for the show, and the reward, hidden
 * or failed event then settles it. Listeners on the same service hear the same events, so
 * _isTrigger marks the one whose click started the ad.
 */
#include "game/services/AdsListener.h"

#include "engine/Debug.h"
#include "game/services/AdsManager.h"
#include "game/services/CustomAnalytics.h"
#include "game/services/GameServices.h"

namespace Talgrove::Ads {

void AdsListener::Start() {
    _objects.clear();
    _service = GameServices::Of(world()).ads;
    if (_service) {
        auto& rewarded = _service->Rewarded;
        _onRewardedAdReceivedRewardEvent = rewarded.OnAdReceivedRewardEvent.Connect(
            this, &AdsListener::OnRewardedAdReceivedRewardEvent);
        _rewardedOnOnAdLoadedEvent =
            rewarded.OnAdLoadedEvent.Connect(this, &AdsListener::RewardedOnOnAdLoadedEvent);
        _rewardedOnOnAdHiddenEvent =
            rewarded.OnAdHiddenEvent.Connect(this, &AdsListener::RewardedOnOnAdHiddenEvent);
        _rewardedOnOnAdDisplayFailedEvent = rewarded.OnAdDisplayFailedEvent.Connect(
            this, &AdsListener::RewardedOnOnAdDisplayFailedEvent);
    }
    if (auto* button = rvButton.get()) {
        engine::Ref<AdsListener> self(this);
        // The handle is tested at each click, rather than capturing a bare this, in case the
        // listener is gone by then.
        button->onClick.AddListener([self] {
            if (AdsListener* listener = self.get()) listener->OnClick();
        });
    }
    // Collected before the check below, which hides these parts and may add the loading image
    // under the same transform; the image thus stays out of the list.
    for (engine::Transform* child : transform().children())
        _objects.emplace_back(&child->gameObject());
    CheckAvailability();
}

void AdsListener::OnDestroy() {
    if (!_service) return;
    _onRewardedAdReceivedRewardEvent.Disconnect();
    _rewardedOnOnAdLoadedEvent.Disconnect();
    _rewardedOnOnAdHiddenEvent.Disconnect();
    _rewardedOnOnAdDisplayFailedEvent.Disconnect();
    _service = nullptr;
}

void AdsListener::CheckAvailability() {
    engine::Debug::Log("Checking for revard");
    auto* manager = AdsManager::Instance(world());
    // A missing manager counts as not ready, so the parts are hidden then too.
    if (manager && manager->IsRewardedReady()) return;
    engine::Debug::Log("Ads manager finded");
    if (loadingImageObject)
        _loadingImage = &world().Instantiate(loadingImageObject, &transform()).gameObject();
    engine::Debug::Log("Loading image created");
    for (const auto& object : _objects)
        if (engine::GameObject* part = object.get()) part->SetActive(false);
    engine::Debug::Log("Objects hided");
}

void AdsListener::RewardedOnOnAdLoadedEvent(const std::string&, const platform::AdInfo&) {
    // Undoes CheckAvailability. It also runs when nothing was hidden; the image handle may then be
    // null, hence the test.
    for (const auto& object : _objects)
        if (engine::GameObject* part = object.get()) part->SetActive(true);
    if (engine::GameObject* image = _loadingImage.get()) world().Destroy(*image);
    _loadingImage.reset();
}

void AdsListener::OnClick() {
    auto* manager = AdsManager::Instance(world());
    if (!manager || !manager->IsRewardedReady()) return;
    // Set before the show: a failure raised inside it clears the flag again.
    _isTrigger = true;
    manager->ShowRewardedAd();
    if (auto* analytics = CustomAnalytics::Analytics(world()))
        analytics->AdsStarted(AdsType::rewarded, placementType);
}

void AdsListener::OnRewardedAdReceivedRewardEvent(const std::string&, const platform::AdReward&,
                                                  const platform::AdInfo&) {
    // This payout belongs to an ad started elsewhere, which may have used up the loaded one, so
    // readiness is checked anew.
    if (!_isTrigger) {
        CheckAvailability();
        return;
    }
    // Callbacks run while IsTriggered() is still true; the flag drops after them, so a later
    // payout event does not pay here without a new click.
    receiveRewardEvent.Invoke();
    _isTrigger = false;
    if (auto* analytics = CustomAnalytics::Analytics(world()))
        analytics->AdsWatched(AdsType::rewarded, placementType);
}

// An ad that closes or fails without paying ends this listener's claim, so
// the next ad, started elsewhere, does not pay here too.
void AdsListener::RewardedOnOnAdHiddenEvent(const std::string&, const platform::AdInfo&) {
    _isTrigger = false;
}

void AdsListener::RewardedOnOnAdDisplayFailedEvent(const std::string&, const platform::AdErrorInfo&,
                                                   const platform::AdInfo&) {
    _isTrigger = false;
}

}  // namespace Talgrove::Ads
