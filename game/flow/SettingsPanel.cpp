#include "game/flow/SettingsPanel.h"

#include "game/flow/GameManager.h"

namespace Talgrove::UI {

using Managers::GameManager;
using Managers::GameState;

namespace {
void RequestOnClick(engine::Button& button, GameState state) {
    button.onClick.AddListener([state] {
        if (auto* manager = GameManager::Instance()) manager->ChangeState(state);
    });
}
}  // namespace

void SettingsPanel::OnEnable() {
    GameManager::OnAfterStateChanged.Add(this, &SettingsPanel::GameManagerOnOnAfterStateChanged);
}

void SettingsPanel::Start() {
    if (openButton) RequestOnClick(*openButton, GameState::SettingsMenu);
    if (closeButton) RequestOnClick(*closeButton, GameState::GameField);
}

void SettingsPanel::GameManagerOnOnAfterStateChanged(GameState state) {
    if (state == GameState::SettingsMenu) {
        if (_isOpen || !panel) return;
        _isOpen = true;
        panel->gameObject().SetActive(true);
        panel->Show();
        return;
    }
    if (!_isOpen) return;
    _isOpen = false;
    if (panel) panel->Hide();
    // A battle keeps the menu hidden; the reload after it builds a new one.
    bool battle =
        state == GameState::Game || state == GameState::Victory || state == GameState::Defeat;
    if (mainMenu && !battle) mainMenu->ShowInstantly();
}

void SettingsPanel::OnDisable() {
    GameManager::OnAfterStateChanged.Remove(this, &SettingsPanel::GameManagerOnOnAfterStateChanged);
}

}  // namespace Talgrove::UI
