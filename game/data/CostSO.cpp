/*
 * Looks up a stat by level: with three values, level 1 gives values[0] and level 5 still gives
 * values[2].
 */
#include "game/data/CostSO.h"

#include <algorithm>
#include <stdexcept>

namespace Talgrove {

float FloatListValuesSO::GetValue(int level) const {
    if (level - 1 < 0) return DefaultValue;
    // On an empty list size() - 1 would wrap around and the clamp below would let any index
    // through.
    if (values.empty()) throw std::out_of_range("FloatListValuesSO: no values past the default");
    auto index = std::min<std::size_t>(static_cast<std::size_t>(level - 1), values.size() - 1);
    return values[index];
}

}  // namespace Talgrove
