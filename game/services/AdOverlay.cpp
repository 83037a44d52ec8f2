/*
 * Copies the ad service's state into UI objects by polling: every Update asks for a shown ad and a
 * visible banner, then toggles the panel and strip and refreshes text, button state and anchors.
 * Only the close click travels back to the service.
 */
#include "game/services/AdOverlay.h"

#include <cmath>

#include "game/services/GameServices.h"

namespace Talgrove::Ads {

namespace {
void Show(engine::GameObject* object, bool shown) {
    // Skips the call when the state already matches, since Update comes here every frame; a null
    // object is ignored.
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}
}  // namespace

platform::AdScreen* AdOverlay::Screen() {
    platform::AdMediation* ads = GameServices::Of(world()).ads;
    if (ads != _screenOf) {
        _screenOf = ads;
        _screen = dynamic_cast<platform::AdScreen*>(ads);
    }
    return _screen;
}

std::string AdOverlay::CountdownText(const platform::ShownAd& ad) {
    // Rounds up, so 2.1 seconds left reads 3 and the number reaches 0 only when no time is left.
    int seconds = static_cast<int>(std::ceil(ad.secondsLeft));
    if (ad.format == platform::AdFormat::Rewarded)
        return ad.completed || seconds <= 0 ? "Reward earned"
                                            : "Reward in " + std::to_string(seconds);
    return ad.completed || seconds <= 0 ? "" : std::to_string(seconds);
}

void AdOverlay::Start() {
    if (auto* button = closeButton.get())
        button->onClick.AddListener([w = &world()] {
            // The service is looked up at click time, so one swapped in after Start still gets the
            // close.
            if (auto* screen = dynamic_cast<platform::AdScreen*>(GameServices::Of(*w).ads))
                screen->CloseAd();
        });
}

void AdOverlay::Update() {
    platform::AdScreen* screen = Screen();
    const platform::ShownAd* ad = screen ? screen->Showing() : nullptr;
    Show(adPanel.get(), ad != nullptr);
    if (ad) {
        if (auto* text = countdownText.get()) text->text = CountdownText(*ad);
        // The close control is always there; it works once the ad may be closed.
        if (auto* button = closeButton.get()) button->interactable = ad->closable;
    }
    const platform::BannerView* banner = screen ? screen->VisibleBanner() : nullptr;
    if (auto* strip = bannerStrip.get()) {
        Show(&strip->gameObject(), banner != nullptr);
        if (banner) {
            // 1 is the top edge, 0 the bottom: a top banner gets anchors (0,1) to (1,1) and pivot
            // (0.5,1).
            float edge = banner->position == platform::BannerPosition::TopCenter ? 1.f : 0.f;
            // Only real moves mark the strip changed (a move resets every
            // kept UI rectangle).
            if (strip->anchorMin() != glm::vec2(0, edge) ||
                strip->anchorMax() != glm::vec2(1, edge))
                strip->setAnchors({0, edge}, {1, edge});
            if (strip->pivot() != glm::vec2(0.5f, edge)) strip->setPivot({0.5f, edge});
        }
    }
}

}  // namespace Talgrove::Ads
