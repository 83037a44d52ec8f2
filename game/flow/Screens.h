#pragma once
#include "engine/Event.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace Talgrove::UI {

// The three menu buttons: upgrades, battle field, level map.
class MainMenuUI : public engine::Behaviour {
public:
    engine::Ref<engine::Button> upgradeMenuButton;
    engine::Ref<engine::Button> battleButton;
    engine::Ref<engine::Button> levelMapButton;

protected:
    void Start() override;
};

class VictoryScreen : public engine::Behaviour {
public:
    engine::Ref<engine::Button> nextLevelButton;
};

class DefeatScreen : public engine::Behaviour {
public:
    engine::Ref<engine::Button> restartLevelButton;
};

// Marks the in-battle interface.
class InGameUI : public engine::Behaviour {};

}  // namespace Talgrove::UI

namespace Talgrove {

// The start-battle button.
class StartGameUI : public engine::Behaviour {
public:
    engine::Ref<engine::Button> startGameButton;

protected:
    void Start() override;
};

// Writes "v." and the application version into the text on its object.
class VersionVisual : public engine::Behaviour {
protected:
    void Start() override;
};

// Marks a bottom-bar button.
class MenuBottomButtonUI : public engine::Behaviour {};

// Base of visuals that redraw when the epoch changes.
class UIVisualUpdate : public engine::Behaviour {
public:
    virtual void UpdateVisual() = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _updateVisual;
};

}  // namespace Talgrove
