/*
 * Creates boosters in answer to wave and game state events. A wave's booster is remembered in
 * _currentActiveBooster so that the next OnWaveSpawned can hide it. A saved count of defeats,
 * raised by Defeat and zeroed by Victory, decides whether a battle opens with the currency
 * booster.
 */
#include "game/battle/BoosterController.h"

#include "game/battle/WaveController.h"
#include "game/flow/GameManager.h"

namespace Talgrove {

using Managers::GameManager;
using Managers::GameState;

void BoosterController::Awake() {
    // Made before the subscriptions in OnEnable, because the state handler uses the count without
    // a null check.
    _defeatedLevelCount = std::make_unique<HCTalgroveCore::SavableValue<int>>(
        "defeatLevelCount", 0, HCTalgroveCore::UsableCount);
}

void BoosterController::OnEnable() {
    _waveControllerOnOnWaveSpawned = WaveController::OnWaveSpawned(world()).Connect(
        this, &BoosterController::WaveControllerOnOnWaveSpawned);
    _waveControllerOnOnWaveHaveBooster = WaveController::OnWaveHaveBooster(world()).Connect(
        this, &BoosterController::WaveControllerOnOnWaveHaveBooster);
    _gameManagerOnOnAfterStateChanged = GameManager::OnAfterStateChanged(world()).Connect(
        this, &BoosterController::GameManagerOnOnAfterStateChanged);
}

void BoosterController::OnDisable() {
    _waveControllerOnOnWaveSpawned.Disconnect();
    _waveControllerOnOnWaveHaveBooster.Disconnect();
    _gameManagerOnOnAfterStateChanged.Disconnect();
}

void BoosterController::WaveControllerOnOnWaveSpawned() {
    // One still hiding is hidden again, which changes nothing.
    if (Booster* active = _currentActiveBooster.get()) active->Hide();
}

void BoosterController::WaveControllerOnOnWaveHaveBooster(Boosters booster) {
    RequireDefined(booster, "booster");
    const engine::Template<Booster>* made = nullptr;
    if (booster == Boosters::Meteor) made = &meteorBooster;
    if (booster == Boosters::Froze) made = &frozeBooster;
    // Other kinds create nothing and leave the remembered booster as it was.
    if (!made) return;
    // An OnWaveSpawned raised after this hides the new booster, so a wave's grant has to follow
    // its own spawn event.
    _currentActiveBooster = &world().Instantiate(*made, otherSpawnPoint.get());
}

void BoosterController::GameManagerOnOnAfterStateChanged(GameState state) {
    switch (state) {
        case GameState::Game:
            // Not remembered: no wave hides it.
            if (_defeatedLevelCount->Value() > 1)
                world().Instantiate(currencyBooster, currencySpawnPoint.get());
            break;
        case GameState::Victory:
            _defeatedLevelCount->SetValue(0);
            break;
        case GameState::Defeat:
            _defeatedLevelCount->SetValue(HCTalgroveCore::CountUp(_defeatedLevelCount->Value()));
            break;
        default:
            break;
    }
}

}  // namespace Talgrove
