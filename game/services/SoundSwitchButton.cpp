/*
 * Shows one of the sound manager's two switches and flips it on a click. The kind field picks
 * which switch is read and written, and the manager holds the value, so the button keeps no state
 * of its own.
 */
#include "game/services/SoundSwitchButton.h"

#include "game/services/SoundManager.h"

namespace Talgrove {

using Managers::SoundManager;

namespace {
bool Read(const SoundManager& manager, SoundSwitchButton::Switch kind) {
    return kind == SoundSwitchButton::Switch::Music ? manager.MusicEnable() : manager.SoundEnable();
}
}  // namespace

void SoundSwitchButton::Awake() {
    _button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
}

void SoundSwitchButton::Start() {
    // The manager reads its switches when it wakes, which is before any start.
    if (auto* manager = SoundManager::Instance(world())) Show(Read(*manager, kind));
    if (_button) _button->onClick.AddListener([this] { Flip(); });
}

void SoundSwitchButton::Flip() {
    auto* manager = SoundManager::Instance(world());
    // Without a manager a click changes neither a setting nor the indicators.
    if (!manager) return;
    bool value = !Read(*manager, kind);
    if (kind == Switch::Music)
        manager->SetMusicEnable(value);
    else
        manager->SetSoundEnable(value);
    Show(value);
}

void SoundSwitchButton::Show(bool isOn) {
    if (on) on->gameObject().SetActive(isOn);
    // Either indicator may be left unset.
    if (off) off->gameObject().SetActive(!isOn);
}

}  // namespace Talgrove
