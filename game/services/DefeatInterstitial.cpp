/*
 * Offers an interstitial after a defeat. The state change to Defeat starts a coroutine, which
 * waits, checks that the game is still in Defeat and only then asks AdsManager; whether an ad
 * appears is decided there.
 */
#include "game/services/DefeatInterstitial.h"

#include "game/flow/GameManager.h"
#include "game/services/AdsManager.h"

namespace Talgrove::Ads {

using Managers::GameManager;
using Managers::GameState;

void DefeatInterstitial::OnEnable() {
    _gameManagerOnOnAfterStateChanged = GameManager::OnAfterStateChanged(world()).Connect(
        this, &DefeatInterstitial::GameManagerOnOnAfterStateChanged);
}

void DefeatInterstitial::OnDisable() {
    _gameManagerOnOnAfterStateChanged.Disconnect();
}

void DefeatInterstitial::GameManagerOnOnAfterStateChanged(GameState state) {
    if (state != GameState::Defeat) return;
    StartCoroutine(ShowAfterDelay());
}

engine::Routine DefeatInterstitial::ShowAfterDelay() {
    // Real time, so a changed or stopped time scale does not stretch the wait.
    co_await engine::WaitForSecondsRealtime{delay};
    // A claim in the meantime leaves the defeat behind: no ad over the next screen.
    auto* manager = GameManager::Instance(world());
    if (!manager || manager->State() != GameState::Defeat) co_return;
    if (auto* ads = AdsManager::Instance(world())) ads->ShowInterstitial();
}

}  // namespace Talgrove::Ads
