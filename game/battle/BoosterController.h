#pragma once
#include <memory>

#include "engine/Event.h"
#include "engine/World.h"
#include "game/battle/Booster.h"
#include "game/data/Enums.h"
#include "game/foundation/SavableValue.h"

namespace Talgrove {

// Offers the boosters: the one a wave grants, until the next wave starts,
// and the currency booster at the start of a battle after two or more
// defeats in a row.
class BoosterController : public engine::Behaviour {
public:
    engine::Template<Booster> meteorBooster;
    engine::Template<Booster> currencyBooster;
    engine::Template<Booster> frozeBooster;
    engine::Ref<engine::Transform> currencySpawnPoint;
    engine::Ref<engine::Transform> otherSpawnPoint;

    int DefeatedLevelCount() const {
        return _defeatedLevelCount ? _defeatedLevelCount->Value() : 0;
    }
    Booster* CurrentActiveBooster() const { return _currentActiveBooster.get(); }

    void WaveControllerOnOnWaveSpawned();
    void WaveControllerOnOnWaveHaveBooster(Boosters booster);
    void GameManagerOnOnAfterStateChanged(Managers::GameState state);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::unique_ptr<HCTalgroveCore::SavableValue<int>> _defeatedLevelCount;
    engine::Ref<Booster> _currentActiveBooster;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _waveControllerOnOnWaveSpawned;
    engine::Connection _waveControllerOnOnWaveHaveBooster;
    engine::Connection _gameManagerOnOnAfterStateChanged;
};

}  // namespace Talgrove
