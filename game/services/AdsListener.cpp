#include "game/services/AdsListener.h"

#include "engine/Debug.h"
#include "game/services/AdsManager.h"
#include "game/services/CustomAnalytics.h"
#include "game/services/GameServices.h"

namespace Talgrove::Ads {

void AdsListener::Start() {
    _objects.clear();
    _service = GameServices::Current().ads;
    if (_service) {
        auto& rewarded = _service->Rewarded;
        rewarded.OnAdReceivedRewardEvent.Add(this, &AdsListener::OnRewardedAdReceivedRewardEvent);
        rewarded.OnAdLoadedEvent.Add(this, &AdsListener::RewardedOnOnAdLoadedEvent);
        rewarded.OnAdHiddenEvent.Add(this, &AdsListener::RewardedOnOnAdHiddenEvent);
        rewarded.OnAdDisplayFailedEvent.Add(this, &AdsListener::RewardedOnOnAdDisplayFailedEvent);
    }
    if (auto* button = rvButton.get()) {
        engine::Ref<AdsListener> self(this);
        button->onClick.AddListener([self] {
            if (AdsListener* listener = self.get()) listener->OnClick();
        });
    }
    for (engine::Transform* child : transform().children())
        _objects.emplace_back(&child->gameObject());
    CheckAvailability();
}

void AdsListener::OnDestroy() {
    if (!_service) return;
    auto& rewarded = _service->Rewarded;
    rewarded.OnAdReceivedRewardEvent.Remove(this, &AdsListener::OnRewardedAdReceivedRewardEvent);
    rewarded.OnAdLoadedEvent.Remove(this, &AdsListener::RewardedOnOnAdLoadedEvent);
    rewarded.OnAdHiddenEvent.Remove(this, &AdsListener::RewardedOnOnAdHiddenEvent);
    rewarded.OnAdDisplayFailedEvent.Remove(this, &AdsListener::RewardedOnOnAdDisplayFailedEvent);
    _service = nullptr;
}

void AdsListener::CheckAvailability() {
    engine::Debug::Log("Checking for revard");
    auto* manager = AdsManager::Instance();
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
    for (const auto& object : _objects)
        if (engine::GameObject* part = object.get()) part->SetActive(true);
    if (engine::GameObject* image = _loadingImage.get()) world().Destroy(*image);
    _loadingImage.reset();
}

void AdsListener::OnClick() {
    auto* manager = AdsManager::Instance();
    if (!manager || !manager->IsRewardedReady()) return;
    // Set before the show: a failure raised inside it clears the flag again.
    _isTrigger = true;
    manager->ShowRewardedAd();
    if (auto* analytics = CustomAnalytics::Analytics())
        analytics->AdsStarted(AdsType::rewarded, placementType);
}

void AdsListener::OnRewardedAdReceivedRewardEvent(const std::string&, const platform::AdReward&,
                                                  const platform::AdInfo&) {
    if (!_isTrigger) {
        CheckAvailability();
        return;
    }
    receiveRewardEvent.Invoke();
    _isTrigger = false;
    if (auto* analytics = CustomAnalytics::Analytics())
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
