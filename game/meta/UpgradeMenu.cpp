#include "game/meta/UpgradeMenu.h"

namespace Talgrove {

void UpgradeMenu::Awake() {
    // Only the controls active now; ones revealed later never light the badge.
    for (engine::Button* button : GetComponentsInChildren<engine::Button>())
        _buttons.emplace_back(button);
}

void UpgradeMenu::UpdateNotification() {
    if (!upgradeMenuButton) return;
    bool anyBuyable = false;
    for (const auto& button : _buttons) {
        if (button && button->gameObject().activeInHierarchy() && button->interactable) {
            anyBuyable = true;
            break;
        }
    }
    upgradeMenuButton->SetNotificationActive(anyBuyable);
}

}  // namespace Talgrove
