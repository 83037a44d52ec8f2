#pragma once
#include "engine/Event.h"
#include "engine/World.h"
#include "game/data/Enums.h"
#include "game/foundation/Singletons.h"

namespace Talgrove::Managers {

// Holds the one game state and announces every change.
class GameManager : public HCTalgroveCore::StaticInstance<GameManager> {
public:
    static engine::Event<GameState>& OnBeforeStateChanged(engine::World& world);
    static engine::Event<GameState>& OnAfterStateChanged(engine::World& world);

    GameState State() const { return _state; }
    // Carried out at once; requesting the current state runs every step again.
    void ChangeState(GameState newState);

protected:
    void Start() override;

private:
    GameState _state = GameState::None;
};

}  // namespace Talgrove::Managers
