#pragma once
#include "engine/UI.h"
#include "engine/World.h"

namespace Talgrove {

// The settings button that turns the camera shake on and off and shows its
// state; the choice is stored under the shake's own key (CameraShake).
class ScreenShakeButton : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> on;
    engine::Ref<engine::Transform> off;

    void SwitchShake();

protected:
    void Awake() override;
    void Start() override;

private:
    void Show(bool enabled);

    engine::Ref<engine::Button> _button;
};

}  // namespace Talgrove
