#pragma once
#include "engine/UI.h"
#include "engine/World.h"

namespace Talgrove {

// A settings button that flips one of the sound manager's saved switches,
// sound effects or music, and shows its state.
class SoundSwitchButton : public engine::Behaviour {
public:
    enum class Switch { Sound, Music };

    Switch kind = Switch::Sound;
    // Indicators: the one matching the switch is shown; both start hidden.
    engine::Ref<engine::Transform> on;
    engine::Ref<engine::Transform> off;

    void Flip();

protected:
    void Awake() override;
    void Start() override;

private:
    void Show(bool isOn);

    engine::Ref<engine::Button> _button;
};

}  // namespace Talgrove
