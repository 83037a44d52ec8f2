#pragma once
#include <vector>
#include "engine/Event.h"
#include "game/foundation/GameContext.h"

#include "engine/UI.h"
#include "engine/World.h"
#include "game/data/Enums.h"

namespace Talgrove::Spawners {
class UnitSpawner;
}

namespace Talgrove::UI {

// The battle's pause: the pause button, Escape (and a phone's back key) or
// the window losing focus freeze the battle (time scale 0), lower the music
// and hold the sound effects, and show the pause panel. Resume gives back
// the time scale that was in force, whatever set it (a tutorial freeze,
// double speed). Give up, once confirmed, lets the base fall.
class PauseMenu : public engine::Behaviour {
public:
    static PauseMenu* Instance(const engine::World& world) {
        return Talgrove::GameContext::Of(world).Instance<PauseMenu>();
    }
    // Whether a battle waits behind the pause panel.
    static bool GamePaused(engine::World& world) {
        auto* menu = Instance(world);
        return menu && menu->_paused;
    }

    engine::Ref<engine::GameObject> panel;  // inactive while the battle runs
    // The give-up question: a child of the panel, drawn over its window.
    engine::Ref<engine::GameObject> confirmation;
    engine::Ref<engine::Button> pauseButton;
    engine::Ref<engine::Button> resumeButton;
    engine::Ref<engine::Button> giveUpButton;
    engine::Ref<engine::Button> giveUpConfirmButton;
    engine::Ref<engine::Button> giveUpCancelButton;
    engine::Ref<Spawners::UnitSpawner> playerBase;
    // The music plays on at this share of its volume while paused.
    float pausedMusicLevel = 0.3f;

    bool IsPaused() const { return _paused; }
    bool IsAskingToGiveUp() const { return _asking; }
    // Only a running battle pauses: not a result screen, not under an ad.
    bool CanPause() const;
    void Pause();
    void Resume();
    void AskToGiveUp();
    void CancelGiveUp();
    void GiveUp();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void GameManagerOnOnAfterStateChanged(Managers::GameState state);
    void Close(bool restoreTime);
    void EndPause();

    bool _paused = false;
    bool _asking = false;
    float _timeScaleBefore = 1;
    std::vector<int> _heldSounds;
    bool _hadFocus = true;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _gameManagerOnOnAfterStateChanged;
};

}  // namespace Talgrove::UI
