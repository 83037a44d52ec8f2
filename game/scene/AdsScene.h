#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/World.h"
#include "game/scene/UiBuilder.h"

namespace Talgrove {

namespace Ads {
class AdsManager;
}

// The ad product settings (secrets, from the user's settings, never the repo).
struct AdsProductSettings {
    std::string sdkKey;
    std::string interstitialUnit;
    std::string rewardedUnit;
    std::string bannerUnit;
};

// The ads' designer data, from ads.json.
struct AdsContent {
    float adsTimerOffset = 60;
    // The overlay's widgets, content/ui/ads.json; BuildAds needs them.
    std::shared_ptr<const SceneKit::UiScreen> ui;
};

// Reads and checks content/ui/ads.json.
std::shared_ptr<const SceneKit::UiScreen> LoadAdsUi(const std::filesystem::path& contentDir);

// Reads <contentDir>/ads.json and content/ui/ads.json; a bad file throws ContentError.
AdsContent LoadAdsContent(const std::filesystem::path& contentDir);

// The ads manager and the overlay that draws a simulated ad on its own
// canvas above everything (unreleased, like the rest of the scene).
Ads::AdsManager& BuildAds(engine::World& world, const AdsContent& content,
                          const AdsProductSettings& product);

// The loading indicator a rewarded-ad button shows while no ad is ready.
engine::Template<engine::Transform> AdLoadingImage(float size = 90);

}  // namespace Talgrove
