/*
 * Turns the hide progress kept by UITransition into a scale between minScale and maxScale, with an
 * overshoot while showing.
 */
#include "game/foundation/UIScaler.h"

#include <algorithm>
#include <limits>

#include "game/foundation/MathHelper.h"

namespace Talgrove::HCTalgroveCore {

void UIScaler::Awake() {
    _rectTransform = GetComponent<engine::RectTransform>();
    // Begin comes after the lookup, because an element that starts hidden is drawn at once through
    // _rectTransform.
    Begin(showTime > 0.f ? 1.f / showTime : std::numeric_limits<float>::max());
}

void UIScaler::Apply() {
    if (!_rectTransform) return;
    float t = std::clamp(1.f - hideProgress(), 0.f, 1.f);
    float s = MathHelper::SmoothStep(t);
    glm::vec3 scale = s * maxScale + (1.f - s) * minScale;
    // The overshoot starts once t passes 0.25; at t = 0.625 the bump's input is 0.5.
    if (!isHidden) {
        // The bump is 0 at both ends, so the shown scale is exactly maxScale.
        float bump = MathHelper::LerpInvParabolaSmooth(std::clamp((t - 0.25f) / 0.75f, 0.f, 1.f));
        scale *= 1.f + bounceKoef * bump;
    }
    _rectTransform->setLocalScale(scale);
}

}  // namespace Talgrove::HCTalgroveCore
