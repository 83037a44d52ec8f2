#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/data/Enums.h"
#include "game/presentation/EpochUnitUI.h"

namespace Talgrove {

// One epoch's screen pictures: the evolution bar's unit and the unit icons.
struct EpochUISO {
    Talgrove::Epoch Epoch = Talgrove::Epoch::Cave;
    std::string UnitEpochSprite;
    std::string UnitNextEpochSpriteHiden;
    std::vector<Talgrove::EpochUnitUI> EpochUnitUI;
    // The epoch's name as the player reads it.
    std::string Name;

    // The first record of the type; none when there is none.
    const Talgrove::EpochUnitUI* GetEpochUnitUI(UnitType type) const;
};

// The catalogues of every epoch, from epoch_ui.json; each epoch must have
// one with an entry for every unit type.
std::vector<std::shared_ptr<const EpochUISO>> LoadEpochUI(const std::filesystem::path& contentDir);

}  // namespace Talgrove
