/*
 * Shows the export button only where GameServices offers an export, and runs that export on a
 * click. The services must be set before Start, which makes the choice once.
 */
#include "game/services/ExportDataButton.h"

#include "game/services/GameServices.h"

namespace Talgrove {

void ExportDataButton::Awake() {
    _button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
}

void ExportDataButton::Start() {
    if (!GameServices::Of(world()).exportData) {
        gameObject().SetActive(false);
        return;
    }
    if (_button)
        _button->onClick.AddListener([this] {
            // Looked up again at the click, since the services can be replaced after Start.
            if (auto& exportData = GameServices::Of(world()).exportData) exportData();
        });
}

}  // namespace Talgrove
