#pragma once
#include <cstdint>
#include <utility>

#include "engine/Ref.h"
#include "engine/UI.h"

namespace Talgrove {

// A request to fly an amount of soft or hard currency from a screen
// rectangle (its world position) to that currency's wallet display.
struct CoinsInfo {
    std::uint32_t Amount = 0;
    engine::Ref<engine::RectTransform> Position;
    bool IsHardValue = false;

    CoinsInfo(std::uint32_t amount, engine::Ref<engine::RectTransform> position, bool isHardValue)
        : Amount(amount), Position(std::move(position)), IsHardValue(isHardValue) {}
};

// One batch of coin icons, filled by ClaimCoins::CalculateAmount: every coin
// carries ValuePerCoin, the last one Remainder on top.
struct Coins {
    std::int32_t CoinsToSpawn = 0;
    std::uint32_t ValuePerCoin = 0;
    std::uint32_t Remainder = 0;
};

}  // namespace Talgrove
