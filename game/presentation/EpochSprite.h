#pragma once
#include <string>

#include "game/data/Enums.h"

namespace Talgrove {

// The picture a scene sprite shows in one epoch.
struct EpochSprite {
    Talgrove::Epoch Epoch = Talgrove::Epoch::Cave;
    std::string Sprite;
};

}  // namespace Talgrove
