/*
 * Flips the camera shake setting on a click and swaps the two indicators to match.
 */
#include "game/services/ScreenShakeButton.h"

#include "engine/Prefs.h"
#include "game/foundation/CameraShake.h"

namespace Talgrove {

void ScreenShakeButton::Awake() {
    _button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
}

void ScreenShakeButton::Start() {
    // Nothing is stored until the player chooses: absent means on.
    Show(CameraShake::Enabled(world().prefs()));
    if (_button) _button->onClick.AddListener([this] { SwitchShake(); });
}

void ScreenShakeButton::SwitchShake() {
    // The state is read back from the prefs, with no copy kept here, so a click flips what is
    // stored even if it was changed elsewhere.
    bool enabled = !CameraShake::Enabled(world().prefs());
    world().prefs().SetInt(CameraShake::kSettingKey, enabled ? 1 : 0);
    Show(enabled);
}

void ScreenShakeButton::Show(bool enabled) {
    if (on) on->gameObject().SetActive(enabled);
    if (off) off->gameObject().SetActive(!enabled);
}

}  // namespace Talgrove
