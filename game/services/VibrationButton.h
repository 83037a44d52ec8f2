#pragma once
#include "engine/UI.h"
#include "engine/World.h"

namespace Talgrove {

// The settings button that flips the vibration switch and shows its state.
class VibrationButton : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> on;
    engine::Ref<engine::Transform> off;

    void SwitchVibro();

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Ref<engine::Button> _button;
};

}  // namespace Talgrove
