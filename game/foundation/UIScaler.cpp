#include "foundation/UIScaler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Time.h"
#include "foundation/MathHelper.h"

namespace Talgrove::HCTalgroveCore {

void UIScaler::Awake() {
    _rectTransform = GetComponent<engine::RectTransform>();
    _showSpeed = showTime > 0.f ? 1.f / showTime : std::numeric_limits<float>::max();
    if (isHidden) HideInstantly();
}

void UIScaler::Update() {
    float dt = useUnscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    // The delay always runs on game time, so a paused game holds it.
    _showDelayTimer += engine::Time::deltaTime();
    if (_showDelayTimer <= showDelay) return;
    if (isHidden)
        _showProgress = std::fmin(_showProgress + dt * _showSpeed, 1.f);
    else
        _showProgress = std::fmax(_showProgress - dt * _showSpeed, 0.f);
    Apply();
}

void UIScaler::Show() {
    isHidden = false;
}
void UIScaler::Hide() {
    isHidden = true;
}

void UIScaler::ShowInstantly() {
    isHidden = false;
    _showProgress = 0.f;
    Apply();
}

void UIScaler::HideInstantly() {
    isHidden = true;
    _showProgress = 1.f;
    Apply();
}

void UIScaler::Apply() {
    if (!_rectTransform) return;
    float t = std::clamp(1.f - _showProgress, 0.f, 1.f);
    float s = MathHelper::SmoothStep(t);
    glm::vec3 scale = s * maxScale + (1.f - s) * minScale;
    if (!isHidden) {
        // The bump is 0 at both ends, so the shown scale is exactly maxScale.
        float bump = MathHelper::LerpInvParabolaSmooth(std::clamp((t - 0.25f) / 0.75f, 0.f, 1.f));
        scale *= 1.f + bounceKoef * bump;
    }
    _rectTransform->setLocalScale(scale);
}

}  // namespace Talgrove::HCTalgroveCore
