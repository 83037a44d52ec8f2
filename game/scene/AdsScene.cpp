#include "scene/AdsScene.h"

#include "data/Content.h"
#include "foundation/UIRotator.h"
#include "scene/UiKit.h"
#include "services/AdOverlay.h"
#include "services/AdsManager.h"

namespace Talgrove {

using engine::Color;
using engine::World;
using SceneKit::Place;

namespace {
// Above the screens and the fader: an ad covers everything.
constexpr int kAdCanvasOrder = 2000;
constexpr float kBannerHeight = 100;
}  // namespace

AdsContent LoadAdsContent(const std::filesystem::path& contentDir) {
    auto reader = ContentReader::Open(contentDir / "ads.json");
    AdsContent content;
    double offset = reader.Number(reader.root(), "adsTimerOffset", "root");
    if (offset < 0) reader.Fail("adsTimerOffset", "cannot be negative");
    content.adsTimerOffset = static_cast<float>(offset);
    return content;
}

Ads::AdsManager& BuildAds(World& world, const AdsContent& content, const AdsProductSettings& product) {
    auto& manager = world.CreateObject("AdsManager").AddComponent<Ads::AdsManager>();
    manager.sdkKey = product.sdkKey;
    manager.interAd = product.interstitialUnit;
    manager.rewardedAd = product.rewardedUnit;
    manager.bannerAd = product.bannerUnit;
    manager.adsTimerOffset = content.adsTimerOffset;

    auto& canvasObject = world.CreateUIObject("AdCanvas");
    canvasObject.AddComponent<engine::Canvas>().sortingOrder = kAdCanvasOrder;
    auto& overlay = canvasObject.AddComponent<Ads::AdOverlay>();
    auto& canvas = canvasObject.transform();

    auto& strip = SceneKit::Panel(world, "adBanner", canvas,
                                  {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kBannerHeight}},
                                  Color{0.12f, 0.12f, 0.16f, 0.92f});
    strip.raycastTarget = false;  // a stand-in: taps go to the game below
    SceneKit::Label(world, "adBannerText", strip.transform(), Place::Fill(), "Ad banner", 40,
                    Color{1, 1, 1, 0.8f});
    strip.gameObject().SetActive(false);

    auto& panel = SceneKit::Panel(world, "adPanel", canvas, Place::Fill(), Color{0.04f, 0.04f, 0.07f, 0.97f});
    auto& title = SceneKit::Label(world, "adTitle", panel.transform(), Place::At({0.5f, 0.5f}, {0, 220}, {900, 220}),
                                  "Ad", 160);
    title.bold = true;
    auto& countdown = SceneKit::Label(world, "adCountdown", panel.transform(),
                                      Place::At({0.5f, 0.5f}, {0, 0}, {900, 120}), "", 64);
    auto& close = SceneKit::MakeButton(world, "adCloseButton", panel.transform(),
                                       Place::At({1, 1}, {-110, -110}, {150, 150}), "", Color::White(), "icon_close");
    panel.gameObject().SetActive(false);

    overlay.adPanel = &panel.gameObject();
    overlay.countdownText = &countdown;
    overlay.closeButton = &close;
    overlay.bannerStrip = &strip.rectTransform();
    return manager;
}

engine::Template<engine::Transform> AdLoadingImage(float size) {
    return {"adLoadingImage", [size](World& world) -> engine::Transform& {
                auto& object = world.CreateUIObject("adLoadingImage");
                auto& rect = SceneKit::Rect(object);
                rect.setSizeDelta({size, size});
                auto& image = object.AddComponent<engine::Image>();
                image.sprite = "icon_timer";
                image.raycastTarget = false;
                object.AddComponent<HCTalgroveCore::UIRotator>().rotationSpeed = 180;
                return object.transform();
            }};
}

}  // namespace Talgrove
