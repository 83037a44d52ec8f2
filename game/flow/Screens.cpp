/*
 * Connects menu buttons to state requests, fills in the version text and redraws epoch visuals on
 * the epoch event. The clicks change no screen themselves; they go through GameManager, whose
 * state events the other screens follow.
 */
#include "game/flow/Screens.h"

#include "engine/Application.h"
#include "game/flow/GameManager.h"
#include "game/meta/EpochController.h"
#include "game/services/VibrationManager.h"

namespace Talgrove::UI {

using Managers::GameManager;
using Managers::GameState;

namespace {
void RequestOnClick(engine::Button& button, GameState state) {
    // The manager is looked up at each click, not when the button is wired.
    button.onClick.AddListener(
        [w = &button.world(), state] { GameManager::Instance(*w)->ChangeState(state); });
}
}  // namespace

void MainMenuUI::Start() {
    // A missing button ends the wiring of the ones after it.
    if (!upgradeMenuButton) return;
    RequestOnClick(*upgradeMenuButton, GameState::UpgradeMenu);
    if (!battleButton) return;
    RequestOnClick(*battleButton, GameState::GameField);
    if (!levelMapButton) return;
    RequestOnClick(*levelMapButton, GameState::LevelMap);
}

}  // namespace Talgrove::UI

namespace Talgrove {

void StartGameUI::Start() {
    if (!startGameButton) return;
    startGameButton->onClick.AddListener([w = &world()] {
        Vibrate(*w, platform::HapticKind::LightImpact);
        Managers::GameManager::Instance(*w)->ChangeState(Managers::GameState::Game);
    });
}

void VersionVisual::Start() {
    if (auto* text = GetComponent<engine::Text>())
        text->text = "v." + engine::Application::version();
}

// The signal calls the derived class's UpdateVisual through the virtual method. Enabling draws
// nothing by itself, and epoch changes made while disabled are not replayed, so a derived class
// has to see to its first drawing.
void UIVisualUpdate::OnEnable() {
    _updateVisual =
        EpochController::OnEpochChanged(world()).Connect(this, &UIVisualUpdate::UpdateVisual);
}
void UIVisualUpdate::OnDisable() {
    _updateVisual.Disconnect();
}

}  // namespace Talgrove
