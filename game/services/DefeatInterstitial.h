#pragma once
#include "data/Enums.h"
#include "engine/World.h"

namespace Talgrove::Ads {

// Scene wiring of the interstitial (placement Lose): every defeat asks the
// ads manager for one; its gate lets it through from the fourth level on
// and when the cool-down has run out.
class DefeatInterstitial : public engine::Behaviour {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void GameManagerOnOnAfterStateChanged(Managers::GameState state);
};

}  // namespace Talgrove::Ads
