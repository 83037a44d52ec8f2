#pragma once
#include <cstdint>
#include <vector>

namespace Talgrove {

// Prices of a structure kind: the unlock, then entry L to go from level L to L + 1.
struct CostSO {
    std::uint32_t UnlockCost = 0;
    std::vector<std::uint32_t> Costs;

    // Callers stay below MaxLevel().
    std::uint32_t GetCost(int level) const { return Costs.at(static_cast<std::size_t>(level)); }
    int MaxLevel() const { return static_cast<int>(Costs.size()); }
};

// A stat by structure level: DefaultValue at level 0, then values from
// level 1 on; levels past the table keep its last value.
struct FloatListValuesSO {
    float DefaultValue = 0;
    std::vector<float> values;

    float GetValue(int level) const;
};

}  // namespace Talgrove
