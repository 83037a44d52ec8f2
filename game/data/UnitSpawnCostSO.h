#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "game/data/Enums.h"

namespace Talgrove {

struct UnitSpawnCost {
    UnitType Type = UnitType::Unit1;
    std::uint32_t cost = 0;
};

struct UnitsSpawnCostEpoch {
    Epoch epoch = Epoch::Cave;
    std::vector<UnitSpawnCost> UnitCosts;

    // A missing or repeated type is a data error (std::out_of_range / std::invalid_argument).
    std::uint32_t GetCostByType(UnitType type) const;

private:
    mutable std::map<UnitType, std::uint32_t> _lookAt;
};

// Battle-currency prices of the unit types, per epoch.
struct UnitSpawnCostSO {
    std::vector<UnitsSpawnCostEpoch> UnitsSpawnCost;

    // The price in an epoch; the maps are built on first use.
    std::uint32_t GetSpawnCost(Epoch epoch, UnitType type) const;

private:
    mutable std::map<Epoch, const UnitsSpawnCostEpoch*> _lookAt;
};

}  // namespace Talgrove
