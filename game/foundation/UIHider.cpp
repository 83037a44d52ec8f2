#include "foundation/UIHider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Time.h"
#include "foundation/MathHelper.h"

namespace Talgrove::HCTalgroveCore {

void UIHider::Awake() {
    _canvasGroup = GetComponent<engine::CanvasGroup>();
    // A showTime of 0 gives an infinite speed: the transition ends in one step.
    _alphaChangeSpeed = showTime < 0.f ? std::numeric_limits<float>::max() : 1.f / showTime;
    if (isHidden) HideInstantly();
}

void UIHider::Update() {
    float dt = useUnscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    // The delay always runs on game time, so a paused game holds it.
    _showDelayTimer += engine::Time::deltaTime();
    if (_showDelayTimer <= showDelay) return;
    // fmin/fmax land on the bound when an infinite speed meets dt = 0 (NaN).
    if (isHidden)
        _currentAlpha = std::fmin(_currentAlpha + dt * _alphaChangeSpeed, 1.f);
    else
        _currentAlpha = std::fmax(_currentAlpha - dt * _alphaChangeSpeed, 0.f);
    Apply();
}

void UIHider::Show() {
    isHidden = false;
}
void UIHider::Hide() {
    isHidden = true;
}

void UIHider::ShowInstantly() {
    isHidden = false;
    _currentAlpha = 0.f;
    Apply();
}

void UIHider::HideInstantly() {
    isHidden = true;
    _currentAlpha = 1.f;
    Apply();
}

void UIHider::Apply() {
    if (!_canvasGroup) return;
    float s = MathHelper::SmoothStep(std::clamp(1.f - _currentAlpha, 0.f, 1.f));
    _canvasGroup->alpha = s * showAlpha + (1.f - s) * hideAlpha;
    // Input follows the target state, so a hiding element stops taking taps at once.
    _canvasGroup->interactable = !isHidden;
    _canvasGroup->blocksRaycasts = !isHidden;
}

}  // namespace Talgrove::HCTalgroveCore
