#pragma once
#include "engine/UI.h"
#include "engine/World.h"

namespace Talgrove {

// The settings panel's button that hands the player a file of what the game
// keeps, where the front end can give one (the web page's download); where
// it cannot, the button is not shown.
class ExportDataButton : public engine::Behaviour {
protected:
    void Awake() override;
    void Start() override;

private:
    engine::Ref<engine::Button> _button;
};

}  // namespace Talgrove
