/*
 * Keeps the vibration setting in the prefs as 1 or 0 and shows it with two indicators.
 */
#include "game/services/VibrationButton.h"

#include "engine/Prefs.h"

namespace Talgrove {

void VibrationButton::Awake() {
    _button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    auto& prefs = world().prefs();
    // Stored on first use because the reads fall back to 0, which would mean off.
    if (!prefs.HasKey("vibration")) prefs.SetInt("vibration", 1);
}

void VibrationButton::Start() {
    // Only the matching indicator is switched on and the other is left as the scene has it; a
    // click sets both.
    if (world().prefs().GetInt("vibration", 0) != 0) {
        if (on) on->gameObject().SetActive(true);
    } else {
        if (off) off->gameObject().SetActive(true);
    }
    if (_button) _button->onClick.AddListener([this] { SwitchVibro(); });
}

void VibrationButton::SwitchVibro() {
    auto& prefs = world().prefs();
    bool wasOn = prefs.GetInt("vibration", 0) != 0;
    if (off) off->gameObject().SetActive(wasOn);
    if (on) on->gameObject().SetActive(!wasOn);
    prefs.SetInt("vibration", wasOn ? 0 : 1);
}

}  // namespace Talgrove
