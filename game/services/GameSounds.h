#pragma once
#include <map>
#include "engine/Event.h"

#include "engine/UI.h"
#include "engine/World.h"
#include "game/data/Enums.h"
#include "platform/Audio.h"

namespace Talgrove::Units {
class Unit;
}

namespace Talgrove {

// Puts the game's clips on its events through the sound manager: a tap on
// every button, a hit when a unit falls, the jingles of the result states
// and the music loop while a battle runs. Missing clips stay silent.
class GameSounds : public engine::Behaviour {
public:
    platform::AudioClipPtr tapClip;
    platform::AudioClipPtr hitClip;
    platform::AudioClipPtr victoryClip;
    platform::AudioClipPtr defeatClip;
    platform::AudioClipPtr musicClip;
    float soundVolume = 1;
    float musicVolume = 0.6f;

    // Gives every button of the scene that has none yet its tap sound.
    void HookButtons();
    // The sound manager's code of the music, 0 while none plays.
    int MusicCode() const { return _musicCode; }

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void GameManagerOnOnAfterStateChanged(Managers::GameState state);
    void UnitOnOnAnyUnitDead(Units::Unit* unit);
    void Play(const platform::AudioClipPtr& clip);
    void StartMusic();
    void StopMusic();

    // By address, with a reference that tells a reused address apart.
    std::map<const engine::Button*, engine::Ref<engine::Button>> _hooked;
    int _musicCode = 0;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _gameManagerOnOnAfterStateChanged;
    engine::Connection _unitOnOnAnyUnitDead;
};

}  // namespace Talgrove
