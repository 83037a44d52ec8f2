/*
 * Turns each announced game state into a set of shown and hidden interface elements. The upgrade
 * menu, upgrade meta menu, start button, shop and level map form one group: each state that opens
 * one of them hides the other four, whichever was open before. Battle and result screens are
 * switched apart from that group.
 */
#include "game/flow/UIController.h"

#include "game/flow/GameManager.h"
#include "game/services/VibrationManager.h"

namespace Talgrove::UI {

using Managers::GameState;

namespace {
using Element = UIController::Element;
// Used before the animated Show, which the menu, battle and result screens go through; the group
// of five is switched with ShowNow and HideNow alone.
void Activate(const Element& e) {
    e->gameObject().SetActive(true);
}
void Show(const Element& e) {
    e->Show();
}
void Hide(const Element& e) {
    e->Hide();
}
void ShowNow(const Element& e) {
    e->ShowInstantly();
}
void HideNow(const Element& e) {
    e->HideInstantly();
}
}  // namespace

void UIController::OnEnable() {
    _onGameStateChange = Managers::GameManager::OnAfterStateChanged(world()).Connect(
        this, &UIController::OnGameStateChange);
}
void UIController::OnDisable() {
    _onGameStateChange.Disconnect();
}

void UIController::OnGameStateChange(GameState gameState) {
    RequireDefined(gameState, "gameState");
    switch (gameState) {
        case GameState::None:
        case GameState::LoadingMainMenu:
            break;
        case GameState::MainMenu:
            Activate(mainMenu);
            Show(mainMenu);
            break;
        case GameState::UpgradeMenu:
            // An element added to this group needs a HideNow in the other states of the group, or
            // it stays on screen when the player changes tabs.
            ShowNow(upgradeMenu);
            HideNow(upgradeMetaMenu);
            HideNow(startBattleButton);
            HideNow(shop);
            HideNow(levelMap);
            break;
        case GameState::SettingsMenu:
            // The panel's dimmer covers the screen below; the menu's bars stay
            // where they are, so the screen keeps its frame under the panel.
            break;
        // The battle field has no panel of its own here: its state is the start button shown with
        // the other four hidden.
        case GameState::GameField:
            HideNow(upgradeMenu);
            HideNow(levelMap);
            HideNow(upgradeMetaMenu);
            ShowNow(startBattleButton);
            HideNow(shop);
            break;
        case GameState::Game:
            // Of the group only the start button is hidden, since a battle started from GameField
            // finds the other four hidden already. The main menu goes as well, and no result state
            // brings it back.
            HideNow(startBattleButton);
            HideNow(mainMenu);
            Activate(mainGame);
            Show(mainGame);
            break;
        case GameState::Victory:
            Hide(mainGame);
            // No case hides this screen or the defeat screen again; they go when LevelManager
            // reloads the scene.
            Activate(victoryScreen);
            Show(victoryScreen);
            Vibrate(world(), platform::HapticKind::MediumImpact);
            break;
        case GameState::Defeat:
            Hide(mainGame);
            Activate(defeatScreen);
            Show(defeatScreen);
            Vibrate(world(), platform::HapticKind::MediumImpact);
            break;
        case GameState::LevelMap:
            HideNow(upgradeMetaMenu);
            HideNow(upgradeMenu);
            HideNow(startBattleButton);
            // The shop would otherwise cover the map (and take its taps).
            HideNow(shop);
            ShowNow(levelMap);
            break;
        case GameState::UpgradeMetaMenu:
            ShowNow(upgradeMetaMenu);
            HideNow(shop);
            HideNow(upgradeMenu);
            HideNow(startBattleButton);
            HideNow(levelMap);
            break;
        case GameState::Shop:
            ShowNow(shop);
            HideNow(upgradeMetaMenu);
            HideNow(upgradeMenu);
            HideNow(startBattleButton);
            HideNow(levelMap);
            break;
    }
}

}  // namespace Talgrove::UI
