#pragma once
#include "engine/Event.h"
#include "engine/World.h"
#include "game/data/Enums.h"

namespace Talgrove::Ads {

// Scene wiring of the interstitial (placement Lose): every defeat asks the
// ads manager for one once the defeat screen has been seen for a moment;
// its gate lets it through from the fourth level on and when the cool-down
// has run out.
class DefeatInterstitial : public engine::Behaviour {
public:
    // Real seconds the defeat screen stays in view before the ad.
    float delay = 2;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void GameManagerOnOnAfterStateChanged(Managers::GameState state);
    engine::Routine ShowAfterDelay();

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _gameManagerOnOnAfterStateChanged;
};

}  // namespace Talgrove::Ads
