#pragma once
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/data/Enums.h"
#include "platform/Ads.h"

namespace Talgrove::Ads {

// Behind every button that offers a rewarded ad: hides the button's parts
// while no ad is ready (a loading image stands in), starts the ad on click
// and fires the reward when the ad it started pays out.
class AdsListener : public engine::Behaviour {
public:
    engine::Ref<engine::Button> rvButton;
    PlacementType placementType = PlacementType::None;
    engine::Callbacks receiveRewardEvent;
    engine::Template<engine::Transform> loadingImageObject;

    bool IsTriggered() const { return _isTrigger; }
    engine::GameObject* LoadingImage() const { return _loadingImage.get(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void CheckAvailability();
    void OnClick();
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId,
                                         const platform::AdReward& reward,
                                         const platform::AdInfo& adInfo);
    void RewardedOnOnAdLoadedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    void RewardedOnOnAdHiddenEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    void RewardedOnOnAdDisplayFailedEvent(const std::string& adUnitId,
                                          const platform::AdErrorInfo& errorInfo,
                                          const platform::AdInfo& adInfo);

    std::vector<engine::Ref<engine::GameObject>> _objects;
    engine::Ref<engine::GameObject> _loadingImage;
    bool _isTrigger = false;
    platform::AdMediation* _service = nullptr;  // the service subscribed to
private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _onRewardedAdReceivedRewardEvent;
    engine::Connection _rewardedOnOnAdLoadedEvent;
    engine::Connection _rewardedOnOnAdHiddenEvent;
    engine::Connection _rewardedOnOnAdDisplayFailedEvent;
};

}  // namespace Talgrove::Ads
