#include "game/services/ExportDataButton.h"

#include "game/services/GameServices.h"

namespace Talgrove {

void ExportDataButton::Awake() {
    _button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
}

void ExportDataButton::Start() {
    if (!GameServices::Current().exportData) {
        gameObject().SetActive(false);
        return;
    }
    if (_button)
        _button->onClick.AddListener([] {
            if (auto& exportData = GameServices::Current().exportData) exportData();
        });
}

}  // namespace Talgrove
