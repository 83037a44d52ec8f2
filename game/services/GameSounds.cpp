/*
 * Plays sounds in answer to state changes, unit deaths and button clicks, all through
 * SoundManager. A state change first gives new buttons their tap sound, then starts or stops the
 * music and plays a result jingle. The music is tracked by the code SoundManager returns, with 0
 * meaning none.
 */
#include "game/services/GameSounds.h"

#include "game/battle/Unit.h"
#include "game/flow/GameManager.h"
#include "game/services/SoundManager.h"

namespace Talgrove {

using Managers::GameManager;
using Managers::GameState;
using Managers::SoundManager;

void GameSounds::OnEnable() {
    _gameManagerOnOnAfterStateChanged = GameManager::OnAfterStateChanged(world()).Connect(
        this, &GameSounds::GameManagerOnOnAfterStateChanged);
    _unitOnOnAnyUnitDead =
        Units::Unit::OnAnyUnitDead(world()).Connect(this, &GameSounds::UnitOnOnAnyUnitDead);
}

void GameSounds::Start() {
    HookButtons();
}

// Can be called repeatedly: a button already in the map is skipped, so it never gets a second tap
// listener.
void GameSounds::HookButtons() {
    engine::Ref<GameSounds> self(this);
    for (engine::Button* button : world().FindObjectsOfType<engine::Button>(true)) {
        // A new address gets an empty reference here, which differs from the button and so leads
        // on to the hooking.
        auto& known = _hooked[button];
        if (known == button) continue;
        known = engine::Ref<engine::Button>(button);
        button->onClick.AddListener([self] {
            // The click may come after this behaviour is gone, hence the check; tapClip is read at
            // the click, so a later change of clip takes effect.
            if (self) self->Play(self->tapClip);
        });
    }
}

void GameSounds::GameManagerOnOnAfterStateChanged(GameState state) {
    // Buttons made since (the shop's packs) get their sound before they can be seen.
    HookButtons();
    switch (state) {
        case GameState::Game:
            StartMusic();
            break;
        case GameState::Victory:
            StopMusic();
            Play(victoryClip);
            break;
        case GameState::Defeat:
            StopMusic();
            Play(defeatClip);
            break;
        default:
            // Every state but Game is without music, including any state added later.
            StopMusic();
            break;
    }
}

void GameSounds::UnitOnOnAnyUnitDead(Units::Unit*) {
    Play(hitClip);
}

void GameSounds::Play(const platform::AudioClipPtr& clip) {
    auto* manager = SoundManager::Instance(world());
    if (manager && clip) manager->PlaySound(clip, soundVolume);
}

void GameSounds::StartMusic() {
    auto* manager = SoundManager::Instance(world());
    if (!manager || !musicClip) return;
    // Asking for the battle again keeps the loop going rather than stacking a second.
    if (_musicCode != 0 && manager->IsClipPlaying(_musicCode)) return;
    _musicCode = manager->PlayMusic(musicClip, musicVolume);
}

void GameSounds::StopMusic() {
    if (_musicCode == 0) return;
    // The code is cleared even when the sound manager is already gone, so the next StartMusic
    // begins afresh.
    if (auto* manager = SoundManager::Instance(world())) manager->StopPlayingClip(_musicCode);
    _musicCode = 0;
}

void GameSounds::OnDisable() {
    _gameManagerOnOnAfterStateChanged.Disconnect();
    _unitOnOnAnyUnitDead.Disconnect();
}

}  // namespace Talgrove
