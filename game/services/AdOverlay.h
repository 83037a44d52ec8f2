#pragma once
#include <string>

#include "engine/UI.h"
#include "engine/World.h"
#include "platform/Ads.h"

namespace Talgrove::Ads {

// Draws what a simulated ad service shows: a full-screen ad with its
// countdown and close control, and the banner strip. With a service that
// shows nothing itself (a real network, a test double) it stays hidden.
class AdOverlay : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> adPanel;
    engine::Ref<engine::Text> countdownText;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::RectTransform> bannerStrip;

    // "Reward in 3", "Reward earned"; an interstitial shows only its seconds.
    static std::string CountdownText(const platform::ShownAd& ad);

protected:
    void Start() override;
    void Update() override;

private:
    platform::AdScreen* Screen();

    // The ad service last asked and what it shows, so the cast is made once
    // per service, not every frame.
    platform::AdMediation* _screenOf = nullptr;
    platform::AdScreen* _screen = nullptr;
};

}  // namespace Talgrove::Ads
