/*
 * Opens and closes the settings panel purely from state changes: the two buttons only request
 * SettingsMenu or GameField, and the handler does the showing and hiding. Leaving by another
 * route, such as a tab, therefore closes the panel as well.
 */
#include "game/flow/SettingsPanel.h"

#include "game/flow/GameManager.h"

namespace Talgrove::UI {

using Managers::GameManager;
using Managers::GameState;

namespace {
void RequestOnClick(engine::Button& button, GameState state) {
    button.onClick.AddListener([w = &button.world(), state] {
        if (auto* manager = GameManager::Instance(*w)) manager->ChangeState(state);
    });
}
}  // namespace

void SettingsPanel::OnEnable() {
    _gameManagerOnOnAfterStateChanged = GameManager::OnAfterStateChanged(world()).Connect(
        this, &SettingsPanel::GameManagerOnOnAfterStateChanged);
}

void SettingsPanel::Start() {
    if (openButton) RequestOnClick(*openButton, GameState::SettingsMenu);
    if (closeButton) RequestOnClick(*closeButton, GameState::GameField);
}

void SettingsPanel::GameManagerOnOnAfterStateChanged(GameState state) {
    if (state == GameState::SettingsMenu) {
        // Requesting the current state announces it again, so an open panel is not shown twice.
        // Without a panel _isOpen stays false, and leaving the state then does not touch the menu.
        if (_isOpen || !panel) return;
        _isOpen = true;
        panel->gameObject().SetActive(true);
        panel->Show();
        return;
    }
    // Changes between other states stop here, so the main menu is brought back only when the panel
    // closes.
    if (!_isOpen) return;
    _isOpen = false;
    if (panel) panel->Hide();
    // A battle keeps the menu hidden; the reload after it builds a new one.
    bool battle =
        state == GameState::Game || state == GameState::Victory || state == GameState::Defeat;
    if (mainMenu && !battle) mainMenu->ShowInstantly();
}

void SettingsPanel::OnDisable() {
    _gameManagerOnOnAfterStateChanged.Disconnect();
}

}  // namespace Talgrove::UI
