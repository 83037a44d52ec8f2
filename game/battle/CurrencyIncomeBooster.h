#pragma once
#include <cstdint>

#include "game/battle/Booster.h"

namespace Talgrove {

// Grants multiplier seconds' worth of battle income at once.
class CurrencyIncomeBooster : public Booster {
public:
    float multiplier = 10;

    // At the current income rate, truncated.
    std::uint32_t Amount() const;
    void UseBooster() override;

protected:
    void Start() override;
};

}  // namespace Talgrove
