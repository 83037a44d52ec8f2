#pragma once
#include "engine/Event.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/data/Enums.h"
#include "game/foundation/UIElement.h"

namespace Talgrove::UI {

// Shows the settings panel while the state is SettingsMenu. Entering that
// state hides the main menu and no other state shows it again, so closing
// the panel brings the menu back.
class SettingsPanel : public engine::Behaviour {
public:
    engine::Ref<HCTalgroveCore::UIElement> panel;
    engine::Ref<HCTalgroveCore::UIElement> mainMenu;
    engine::Ref<engine::Button> openButton;
    engine::Ref<engine::Button> closeButton;

    bool IsOpen() const { return _isOpen; }

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void GameManagerOnOnAfterStateChanged(Managers::GameState state);

    bool _isOpen = false;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _gameManagerOnOnAfterStateChanged;
};

}  // namespace Talgrove::UI
