#include "game/foundation/UIHider.h"

#include <algorithm>
#include <limits>

#include "game/foundation/MathHelper.h"

namespace Talgrove::HCTalgroveCore {

void UIHider::Awake() {
    _canvasGroup = GetComponent<engine::CanvasGroup>();
    // A showTime of 0 gives an infinite speed: the transition ends in one step.
    Begin(showTime < 0.f ? std::numeric_limits<float>::max() : 1.f / showTime);
}

void UIHider::Apply() {
    if (!_canvasGroup) return;
    float s = MathHelper::SmoothStep(std::clamp(1.f - hideProgress(), 0.f, 1.f));
    _canvasGroup->alpha = s * showAlpha + (1.f - s) * hideAlpha;
    // Input follows the target state, so a hiding element stops taking taps at once.
    _canvasGroup->interactable = !isHidden;
    _canvasGroup->blocksRaycasts = !isHidden;
}

}  // namespace Talgrove::HCTalgroveCore
