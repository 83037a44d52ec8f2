/*
 * Stores the game state and runs each change through fixed steps: the before event, the new state,
 * analytics, the after event, the log line. Listeners of the first event therefore still read the
 * old State(), those of the second the new one. The events belong to the world, not to the
 * manager.
 */
#include "game/flow/GameManager.h"

#include <string>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "game/foundation/GameContext.h"
#include "game/services/CustomAnalytics.h"

namespace Talgrove::Managers {

void GameManager::Start() {
    engine::Screen::setSleepTimeout(engine::Screen::NeverSleep);
    engine::Application::setTargetFrameRate(60);
    // A state chosen before Start is kept; LevelManager can request LevelMap right after a scene
    // load.
    if (_state == GameState::None) ChangeState(GameState::GameField);
}

void GameManager::ChangeState(GameState newState) {
    OnBeforeStateChanged(world()).Invoke(newState);
    _state = newState;
    RequireDefined(newState, "newState");
    auto* analytics = Ads::CustomAnalytics::Analytics(world());
    // Without analytics the switch gets None and lands in default, so no case uses the null
    // pointer.
    switch (analytics ? newState : GameState::None) {
        case GameState::Game:
            analytics->LevelStart();
            break;
        case GameState::Victory:
            analytics->LevelFinish(true);
            break;
        case GameState::Defeat:
            analytics->LevelFinish(false);
            break;
        default:
            break;
    }
    // A listener may call ChangeState itself; that inner change then runs to its end before this
    // one goes on to the remaining steps.
    OnAfterStateChanged(world()).Invoke(newState);
    engine::Debug::Log("<color=green>New state: " + std::string(ToString(newState)) + "</color>");
}

}  // namespace Talgrove::Managers

namespace Talgrove::Managers {
namespace {
// GameManager's events, one set per world.
struct GameManagerEvents {
    engine::Event<GameState> OnBeforeStateChanged;
    engine::Event<GameState> OnAfterStateChanged;
};
}  // namespace

engine::Event<GameState>& GameManager::OnBeforeStateChanged(engine::World& world) {
    return GameContext::Of(world).Get<GameManagerEvents>().OnBeforeStateChanged;
}
engine::Event<GameState>& GameManager::OnAfterStateChanged(engine::World& world) {
    return GameContext::Of(world).Get<GameManagerEvents>().OnAfterStateChanged;
}

}  // namespace Talgrove::Managers
