/*
 * Pulses a rectangle's scale in a loop while isBouncing is set, and holds it at 1 otherwise.
 * Update advances a progress value from 0 to 1 and maps it through a smooth bump.
 */
#include "game/foundation/UIBouncer.h"

#include <algorithm>

#include "engine/Time.h"
#include "game/foundation/MathHelper.h"

namespace Talgrove::HCTalgroveCore {

void UIBouncer::Awake() {
    _rectTransform = GetComponent<engine::RectTransform>();
    // Read once here, so a later change of bounceTime has no effect; zero or less gives speed 0
    // and a still element.
    _bounceSpeed = bounceTime > 0.f ? 1.f / bounceTime : 0.f;
}

void UIBouncer::Update() {
    if (!isBouncing) {
        _isGrowing = true;
        _bounceProgress = 0.f;
        if (_rectTransform) _rectTransform->setLocalScale(glm::vec3(1.f));
        return;
    }
    float dt = useUnscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    if (_isGrowing) {
        _bounceProgress += dt * _bounceSpeed;
        if (_bounceProgress > 1.f) {
            _bounceProgress = 0.f;
            _isGrowing = false;
        }
    } else {
        // Progress is already 0 here, so the rest phase lasts one frame.
        _bounceProgress -= dt * _bounceSpeed;
        if (_bounceProgress < 0.f) {
            _bounceProgress = 0.f;
            _isGrowing = true;
        }
    }
    if (!_rectTransform) return;
    glm::vec3 scale(1.f);
    if (_isGrowing) {
        // The bump fills the first three quarters of the progress: 0 gives x = 1 and scale 1,
        // 0.375 gives x = 0.5 and the peak, and from 0.75 on x stays 0.
        float x = std::clamp(((1.f - _bounceProgress) - 0.25f) / 0.75f, 0.f, 1.f);
        scale *= 1.f + bounceKoef * MathHelper::LerpInvParabolaSmooth(x);
    }
    _rectTransform->setLocalScale(scale);
}

}  // namespace Talgrove::HCTalgroveCore
