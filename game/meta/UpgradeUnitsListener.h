#pragma once
#include <memory>
#include <vector>

#include "engine/Event.h"
#include "engine/World.h"
#include "game/data/Enums.h"
#include "game/meta/UnitUpgradesSO.h"

namespace Talgrove {

// The announced stat levels of one unit type; kept in memory only.
class UnitUpgrade {
public:
    UnitType Type = UnitType::Unit1;

    void SetStatLevel(Upgrades upgrade, int level);
    int GetStatLevel(Upgrades upgrade) const;

private:
    int _healthLevel = 0;
    int _attackLevel = 0;
};

// Keeps the levels the unit cards announce and tells the player's base the
// flat increases of each unit type.
class UpgradeUnitsListener : public engine::Behaviour {
public:
    std::shared_ptr<const UnitUpgradesSO> unitUpgradesSO;
    std::vector<UnitUpgrade> units;

    float ReturnStatUpgrade(UnitType type, Upgrades upgrade) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void UnitUpgradeMenuOnOnLevelUpgraded(UnitType type, Upgrades upgrade, int level);

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _unitUpgradeMenuOnOnLevelUpgraded;
};

}  // namespace Talgrove
