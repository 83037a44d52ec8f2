#pragma once
#include "engine/UI.h"
#include "engine/World.h"
#include "game/foundation/GameContext.h"
#include "game/meta/UIExp.h"

namespace Talgrove {

// Plays the orb flight from an upgrade control to the evolution bar; the
// point itself was already stored by the caller.
class ClaimExp : public engine::Behaviour {
public:
    static ClaimExp* Instance(const engine::World& world) {
        return Talgrove::GameContext::Of(world).Instance<ClaimExp>();
    }

    engine::Ref<engine::RectTransform> expDestination;
    engine::Template<UIExp> expTemplate;
    int expSpawnAmountMax = 5;
    float coinsCircleRadius = 100;

    void SpawnCoins(engine::RectTransform& position);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Routine AnimateCoins();

    engine::Ref<engine::RectTransform> _coinsSpawnPosition;
};

}  // namespace Talgrove
