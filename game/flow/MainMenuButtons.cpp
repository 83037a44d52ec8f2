/*
 * Wires a tab's button to request its state from GameManager and shows the selected mark whenever
 * the announced state equals that target. The lock and badge methods only switch objects on or
 * off: they neither add nor remove the click listener, so unlocking a tab whose target is None
 * does not make it respond.
 */
#include "game/flow/MainMenuButtons.h"

#include "engine/UI.h"
#include "game/flow/GameManager.h"

namespace Talgrove {

using Managers::GameManager;
using Managers::GameState;

namespace {
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

void MainMenuButtons::LockButton() {
    SetShown(lockedObject, true);
}
void MainMenuButtons::UnlockButton() {
    SetShown(lockedObject, false);
}
void MainMenuButtons::SetNotificationActive(bool isActive) {
    SetShown(notificationObject, isActive);
}

void MainMenuButtons::OnEnable() {
    _gameManagerOnOnAfterStateChanged = GameManager::OnAfterStateChanged(world()).Connect(
        this, &MainMenuButtons::GameManagerOnOnAfterStateChanged);
}

void MainMenuButtons::OnDisable() {
    _gameManagerOnOnAfterStateChanged.Disconnect();
}

void MainMenuButtons::Start() {
    if (changeStateTo == GameState::None) {
        LockButton();
        return;
    }
    auto* button = GetComponentInChildren<engine::Button>();
    if (!button) return;
    GameState target = changeStateTo;
    // The target is copied here, so changing changeStateTo later moves the selected mark but not
    // what a click requests.
    button->onClick.AddListener([w = &world(), target] {
        if (auto* manager = GameManager::Instance(*w)) manager->ChangeState(target);
    });
}

void MainMenuButtons::GameManagerOnOnAfterStateChanged(GameState state) {
    SetShown(selectedObject, state == changeStateTo);
}

}  // namespace Talgrove
