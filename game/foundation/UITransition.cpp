#include "game/foundation/UITransition.h"

#include <cmath>

#include "engine/Time.h"

namespace Talgrove::HCTalgroveCore {

void UITransition::Begin(float progressPerSecond) {
    _speed = progressPerSecond;
    if (isHidden) HideInstantly();
}

void UITransition::Update() {
    float dt = useUnscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    // The delay always runs on game time, so a paused game holds it.
    _showDelayTimer += engine::Time::deltaTime();
    if (_showDelayTimer <= showDelay) return;
    // fmin/fmax land on the bound when an infinite speed meets dt = 0 (NaN).
    if (isHidden)
        _hideProgress = std::fmin(_hideProgress + dt * _speed, 1.f);
    else
        _hideProgress = std::fmax(_hideProgress - dt * _speed, 0.f);
    Apply();
}

void UITransition::ShowInstantly() {
    isHidden = false;
    _hideProgress = 0.f;
    Apply();
}

void UITransition::HideInstantly() {
    isHidden = true;
    _hideProgress = 1.f;
    Apply();
}

}  // namespace Talgrove::HCTalgroveCore
