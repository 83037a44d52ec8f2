#pragma once
#include <memory>

#include "engine/Event.h"
#include "engine/World.h"
#include "game/data/Enums.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/SavableValue.h"

namespace Talgrove {

// Holds and stores the army's epoch; it only moves forward, one step per
// evolution, and stops at the last epoch.
class EpochController : public engine::Behaviour {
public:
    static engine::Event<>& OnEpochChanged(engine::World& world);
    static EpochController* Instance(const engine::World& world) {
        return Talgrove::GameContext::Of(world).Instance<EpochController>();
    }

    Epoch currentEpoch = Epoch::Cave;

    // Advances one epoch and announces it; in the last epoch nothing happens.
    // Stores the next epoch while the army stays in this one until the
    // evolution plays, so a game ended in between keeps the advance.
    void StoreNextEpoch();
    void UpgradeEpoch();
    Epoch GetCurrentEpoch() const { return currentEpoch; }
    Epoch GetNextEpoch() const;
    bool IsLastEpoch() const { return currentEpoch == Epoch::Future; }

protected:
    void Awake() override;

private:
    bool ChangeEpoch();

    std::unique_ptr<HCTalgroveCore::SavableValue<int>> _currentEpochIndex;
};

}  // namespace Talgrove
