#pragma once
#include <cstdint>
#include <vector>

#include "game/data/Enums.h"

namespace Talgrove {

// A unit's prices in one epoch: the unlock, then entry i to raise a stat
// from level i to i + 1 (both stats share the table).
struct CostInfo {
    Talgrove::Epoch Epoch = Talgrove::Epoch::Cave;
    std::uint32_t UnlockCost = 0;
    std::vector<std::uint32_t> Costs;

    std::uint32_t GetCost(int level) const { return Costs.at(static_cast<std::size_t>(level)); }
    int MaxLevel() const { return static_cast<int>(Costs.size()); }
};

// One unit type's prices, a row per epoch.
struct UnitCostsInfoSO {
    std::vector<CostInfo> Costs;

    // The first row of the epoch; none when there is no such row.
    const CostInfo* GetCosts(Talgrove::Epoch epoch) const {
        for (const CostInfo& row : Costs)
            if (row.Epoch == epoch) return &row;
        return nullptr;
    }
};

}  // namespace Talgrove
