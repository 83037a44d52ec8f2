#include "game/services/DefeatInterstitial.h"

#include "game/flow/GameManager.h"
#include "game/services/AdsManager.h"

namespace Talgrove::Ads {

using Managers::GameManager;
using Managers::GameState;

void DefeatInterstitial::OnEnable() {
    GameManager::OnAfterStateChanged.Add(this,
                                         &DefeatInterstitial::GameManagerOnOnAfterStateChanged);
}

void DefeatInterstitial::OnDisable() {
    GameManager::OnAfterStateChanged.Remove(this,
                                            &DefeatInterstitial::GameManagerOnOnAfterStateChanged);
}

void DefeatInterstitial::GameManagerOnOnAfterStateChanged(GameState state) {
    if (state != GameState::Defeat) return;
    StartCoroutine(ShowAfterDelay());
}

engine::Routine DefeatInterstitial::ShowAfterDelay() {
    co_await engine::WaitForSecondsRealtime{delay};
    // A claim in the meantime leaves the defeat behind: no ad over the next screen.
    auto* manager = GameManager::Instance();
    if (!manager || manager->State() != GameState::Defeat) co_return;
    if (auto* ads = AdsManager::Instance()) ads->ShowInterstitial();
}

}  // namespace Talgrove::Ads
