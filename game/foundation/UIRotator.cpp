/*
 * Turns the rectangle about its own z axis by speed times frame time; at 40 degrees per second, a
 * 0.5 s frame gives -20 degrees.
 */
#include "game/foundation/UIRotator.h"

#include "engine/Time.h"

namespace Talgrove::HCTalgroveCore {

void UIRotator::Awake() {
    _rectTransform = GetComponent<engine::RectTransform>();
}

void UIRotator::Update() {
    if (!isRotating || !_rectTransform) return;
    float dt = useUnscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    _rectTransform->Rotate({0.f, 0.f, -rotationSpeed * dt}, engine::Space::Self);
}

}  // namespace Talgrove::HCTalgroveCore
