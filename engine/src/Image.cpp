/*
 * Limits the fill amount to 0 to 1 and gives an image its sprite's native size on the axes where
 * both anchors coincide; without a sprite the size stays.
 */
#include "engine/Image.h"

#include <algorithm>

#include "engine/SpriteRegistry.h"

namespace engine {

void Image::setFillAmount(float amount) {
    fillAmount = std::clamp(amount, 0.f, 1.f);
}

void Image::SetNativeSize() {
    if (sprite.empty()) return;
    auto& rect = rectTransform();
    glm::vec2 size = SpriteRegistry::Instance().NativeSize(sprite);
    // Stretched axes keep following the parent.
    glm::vec2 delta = rect.sizeDelta();
    if (rect.anchorMin().x == rect.anchorMax().x) delta.x = size.x;
    if (rect.anchorMin().y == rect.anchorMax().y) delta.y = size.y;
    rect.setSizeDelta(delta);
}

}  // namespace engine
