#pragma once
#include "engine/Event.h"
#include "engine/World.h"
#include "game/data/Enums.h"
#include "game/foundation/UIElement.h"

namespace Talgrove::UI {

// Shows and hides the nine screen elements by the game state.
class UIController : public engine::Behaviour {
public:
    using Element = engine::Ref<HCTalgroveCore::UIElement>;
    Element upgradeMenu;
    Element upgradeMetaMenu;
    Element startBattleButton;
    Element mainMenu;
    Element mainGame;
    Element victoryScreen;
    Element defeatScreen;
    Element levelMap;
    Element shop;

    void OnGameStateChange(Managers::GameState gameState);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _onGameStateChange;
};

}  // namespace Talgrove::UI
