#pragma once
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/UI.h"

namespace Talgrove::HCTalgroveCore {

// Spins its rectangle clockwise at a constant speed.
class UIRotator : public engine::Behaviour {
public:
    bool isRotating = true;
    float rotationSpeed = 40.f;  // degrees per second
    bool useUnscaledTime = true;

    bool IsRotation() const { return isRotating; }
    void SetIsRotation(bool rotating) { isRotating = rotating; }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::RectTransform> _rectTransform;
};

}  // namespace Talgrove::HCTalgroveCore
