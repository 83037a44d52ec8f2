#pragma once
#include <string>

#include "game/data/Enums.h"

namespace Talgrove {

// A unit's pictures on the screens in one epoch.
struct EpochUnitUI {
    UnitType Type = UnitType::Unit1;
    std::string Icon;
    // Shown while the unit is hidden or locked.
    std::string HidedIcon;
    // The unit's name in this epoch, on its card and its buy button.
    std::string Name;
};

}  // namespace Talgrove
