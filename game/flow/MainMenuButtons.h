#pragma once
#include "engine/Event.h"
#include "engine/World.h"
#include "game/data/Enums.h"

namespace Talgrove {

// A bottom-bar tab: switches the game to one state and marks itself while
// that state is current. Others drive its lock overlay and its badge.
class MainMenuButtons : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> selectedObject;
    engine::Ref<engine::GameObject> lockedObject;
    engine::Ref<engine::GameObject> notificationObject;
    // None marks a tab that stays locked.
    Managers::GameState changeStateTo = Managers::GameState::None;

    void LockButton();
    void UnlockButton();
    void SetNotificationActive(bool isActive);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void GameManagerOnOnAfterStateChanged(Managers::GameState state);

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _gameManagerOnOnAfterStateChanged;
};

}  // namespace Talgrove
