#pragma once
#include <cstdint>

#include "engine/Color.h"
#include "game/data/Enums.h"

namespace Talgrove {

// One coloured background band of the level map, bottom to top.
struct EpochLevelSettings {
    Talgrove::Epoch Epoch = Talgrove::Epoch::Cave;
    engine::Color Color = engine::Color::White();
    std::int32_t levelsAmount = 0;  // levels the band spans
};

}  // namespace Talgrove
