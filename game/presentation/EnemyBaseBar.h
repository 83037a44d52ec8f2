#pragma once
#include "engine/Event.h"
#include "engine/World.h"
#include "game/data/Enums.h"

namespace Talgrove::Units {
class HPBar;
class Unit;
}  // namespace Talgrove::Units

namespace Talgrove::Core {

// The enemy base's bar: the share of the level's enemies still standing,
// full from the start of the battle, like the player's base beside it.
class EnemyBaseBar : public engine::Behaviour {
public:
    engine::Ref<Units::HPBar> bar;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void GameManagerOnOnAfterStateChanged(Managers::GameState state);
    void UnitOnOnAnyUnitDead(Units::Unit* unit);

    int _enemiesLeft = 0;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _unitOnOnAnyUnitDead;
    engine::Connection _gameManagerOnOnAfterStateChanged;
};

}  // namespace Talgrove::Core
