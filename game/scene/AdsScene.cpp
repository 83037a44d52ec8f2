/*
 * Reads the ads' settings and screen, then builds from them the manager object and a separate
 * canvas that holds the simulated ad. LoadAdsContent, or at least LoadAdsUi, has to run first,
 * because BuildAds throws without a screen. The widget names checked while loading are the ones
 * BuildAds later looks up, so the two must change together.
 */
#include "game/scene/AdsScene.h"

#include <stdexcept>

#include "game/data/Content.h"
#include "game/foundation/UIRotator.h"
#include "game/scene/UiBuilder.h"
#include "game/services/AdOverlay.h"
#include "game/services/AdsManager.h"

namespace Talgrove {

using engine::World;

namespace {
// Above the screens and the fader: an ad covers everything.
constexpr int kAdCanvasOrder = 2000;
}  // namespace

AdsContent LoadAdsContent(const std::filesystem::path& contentDir) {
    auto reader = ContentReader::Open(contentDir / "ads.json");
    AdsContent content;
    double offset = reader.Number(reader.root(), "adsTimerOffset", "root");
    // Zero passes; the check is made on the double, before it is narrowed to float.
    if (offset < 0) reader.Fail("adsTimerOffset", "cannot be negative");
    content.adsTimerOffset = static_cast<float>(offset);
    content.ui = LoadAdsUi(contentDir);
    return content;
}

std::shared_ptr<const SceneKit::UiScreen> LoadAdsUi(const std::filesystem::path& contentDir) {
    static constexpr SceneKit::WidgetNeed kNeeds[] = {
        {"overlay", "adBanner", SceneKit::WidgetKind::Image},
        {"overlay", "adPanel", SceneKit::WidgetKind::Image},
        {"overlay", "adCountdown", SceneKit::WidgetKind::Label},
        {"overlay", "adCloseButton", SceneKit::WidgetKind::Button},
    };
    return SceneKit::LoadUiScreen(contentDir, "ads", kNeeds);
}

Ads::AdsManager& BuildAds(World& world, const AdsContent& content,
                          const AdsProductSettings& product) {
    // Checked before any object is created, so this throw leaves the world as it was.
    if (!content.ui) throw std::invalid_argument("BuildAds: no ads screen; read it with LoadAdsUi");
    const SceneKit::UiScreen& ui = *content.ui;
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
    SceneKit::BuiltWidgets built = SceneKit::Build(world, ui, "overlay", &canvas);
    // The overlay is on the canvas object itself and the widgets are its children, so the names
    // are resolved once here and the overlay needs no search.
    overlay.adPanel = &built.Object("adPanel");
    overlay.countdownText = &built.Label("adCountdown");
    overlay.closeButton = &built.Button("adCloseButton");
    overlay.bannerStrip = &built.Rect("adBanner");
    return manager;
}

engine::Template<engine::Transform> AdLoadingImage(float size) {
    // The size is captured by value, since the template may be instantiated long after this call
    // has returned.
    return {"adLoadingImage", [size](World& world) -> engine::Transform& {
                auto& object = world.CreateUIObject("adLoadingImage");
                auto& rect = SceneKit::Rect(object);
                rect.setSizeDelta({size, size});
                auto& image = object.AddComponent<engine::Image>();
                image.sprite = "icon_timer";
                // The picture is shown on a button, so it must not take the taps itself.
                image.raycastTarget = false;
                object.AddComponent<HCTalgroveCore::UIRotator>().rotationSpeed = 180;
                return object.transform();
            }};
}

}  // namespace Talgrove
