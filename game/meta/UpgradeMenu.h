#pragma once
#include <vector>

#include "engine/UI.h"
#include "engine/World.h"
#include "game/flow/MainMenuButtons.h"

namespace Talgrove {

// Lights the upgrade tab's badge while something in the menu can be bought.
class UpgradeMenu : public engine::Behaviour {
public:
    engine::Ref<MainMenuButtons> upgradeMenuButton;

    void UpdateNotification();

protected:
    void Awake() override;

private:
    std::vector<engine::Ref<engine::Button>> _buttons;
};

}  // namespace Talgrove
