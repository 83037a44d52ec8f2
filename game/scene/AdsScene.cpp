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

    // The local service's ads are samples of this game: its own art on a card.
    auto& strip = SceneKit::Panel(world, "adBanner", canvas,
                                  {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kBannerHeight}},
                                  Color::Hex(0x14202e));
    strip.raycastTarget = false;  // a stand-in: taps go to the game below
    auto decor = [](engine::Image& image) -> engine::Image& {
        image.raycastTarget = false;
        return image;
    };
    decor(SceneKit::Panel(world, "adBannerPicture", strip.transform(), Place::At({0, 0.5f}, {100, 0}, {160, 90}),
                          Color::White(), "ad_sample"));
    SceneKit::Label(world, "adBannerText", strip.transform(), Place::At({0.5f, 0.5f}, {20, 0}, {560, 80}),
                    "Talgrove: hold the line!", 38)
        .bold = true;
    auto& bannerTag = decor(SceneKit::Panel(world, "adBannerTag", strip.transform(),
                                            Place::At({1, 0.5f}, {-110, 0}, {180, 56}), Color::Hex(0xffd43b), "panel"));
    SceneKit::Label(world, "adBannerTagText", bannerTag.transform(), Place::Fill(), "Sample ad", 28,
                    Color::Hex(0x1e1e2a))
        .bold = true;
    strip.gameObject().SetActive(false);

    auto& panel = SceneKit::Panel(world, "adPanel", canvas, Place::Fill(), Color{0.04f, 0.04f, 0.07f, 0.97f});
    // A plain card: the rounded panel sprite at this size brings the software renderer down.
    auto& card = decor(SceneKit::Panel(world, "adCard", panel.transform(), Place::At({0.5f, 0.5f}, {0, 40}, {920, 1180}),
                                       Color::Hex(0x24324f)));
    auto& tag = decor(SceneKit::Panel(world, "adTag", card.transform(), Place::At({0.5f, 1}, {0, -70}, {300, 76}),
                                      Color::Hex(0xffd43b), "panel"));
    SceneKit::Label(world, "adTagText", tag.transform(), Place::Fill(), "Sample ad", 40, Color::Hex(0x1e1e2a)).bold = true;
    decor(SceneKit::Panel(world, "adPicture", card.transform(), Place::At({0.5f, 1}, {0, -390}, {840, 472}),
                          Color::White(), "ad_sample"));
    auto& title = SceneKit::Label(world, "adTitle", card.transform(), Place::At({0.5f, 0.5f}, {0, -150}, {860, 120}),
                                  "Talgrove", 100);
    title.bold = true;
    SceneKit::Label(world, "adLine", card.transform(), Place::At({0.5f, 0.5f}, {0, -250}, {860, 70}),
                    "Hold the line through eight epochs", 42, Color{1, 1, 1, 0.85f});
    auto& countdown = SceneKit::Label(world, "adCountdown", card.transform(),
                                      Place::At({0.5f, 0}, {0, 110}, {860, 100}), "", 60, Color::Hex(0xffd45a));
    countdown.bold = true;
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
