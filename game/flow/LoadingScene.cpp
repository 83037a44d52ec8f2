/*
 * Starts loading the scene whose index is the current level and holds its activation for
 * secondsToLoad, which makes that time a minimum even when loading finishes sooner.
 */
#include "game/flow/LoadingScene.h"

#include "game/flow/LevelManager.h"

namespace Talgrove::System {

void LoadingScene::Start() {
    StartCoroutine(Load());
}

engine::Routine LoadingScene::Load() {
    auto operation = engine::SceneManager::LoadSceneAsync(
        Managers::LevelManager::Instance(world())->CurrentLevel());
    operation.setAllowSceneActivation(false);
    co_await engine::WaitForSeconds(secondsToLoad);
    operation.setAllowSceneActivation(true);
}

}  // namespace Talgrove::System
