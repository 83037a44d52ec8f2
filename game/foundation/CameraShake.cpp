#include "game/foundation/CameraShake.h"

#include <cmath>

#include "engine/Time.h"

namespace Talgrove {

void CameraShake::Awake() {
    _rest = transform().position();
}

void CameraShake::Shake(float seconds, float strength) {
    if (!Enabled(world().prefs()) || seconds <= 0 || strength <= 0) return;
    float now = IsShaking() ? _strength * _left / _seconds : 0;
    if (now > strength) return;
    _seconds = _left = seconds;
    _strength = strength;
    _elapsed = 0;
}

void CameraShake::Update() {
    if (!IsShaking()) return;
    // Real time: a shake as the battle ends finishes under the result screen too.
    float dt = engine::Time::unscaledDeltaTime();
    _left -= dt;
    _elapsed += dt;
    if (_left <= 0) {
        Settle();
        return;
    }
    // Two swings at unrelated rates, fading out: no pattern the eye follows.
    constexpr float kTurn = 6.2831853f;
    float fade = _strength * _left / _seconds;
    glm::vec3 offset{std::sin(kTurn * frequency * _elapsed),
                     0.7f * std::sin(kTurn * frequency * 1.37f * _elapsed + 0.5f), 0};
    transform().setPosition(_rest + fade * offset);
}

void CameraShake::Settle() {
    _left = 0;
    transform().setPosition(_rest);
}

void CameraShake::OnDisable() {
    if (IsShaking()) Settle();
}

}  // namespace Talgrove
