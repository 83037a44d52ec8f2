#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/data/Content.h"
#include "game/data/CostSO.h"
#include "game/data/Enums.h"
#include "game/meta/ArtifactsSO.h"
#include "game/meta/UnitCostsInfoSO.h"
#include "game/meta/UnitUpgradesSO.h"

namespace Talgrove {

struct StructureOffer {
    StructureUpgrade kind = StructureUpgrade::Income;
    std::string title;
    bool unlockedByDefault = false;
    std::shared_ptr<const CostSO> costs;
};

struct UnitCard {
    UnitType type = UnitType::Unit1;
    std::string title;
    bool unlockedByDefault = false;
    std::shared_ptr<const UnitCostsInfoSO> costs;
};

// The orb flight of an evolution point.
// What the evolution says, with "{name}" places the code fills.
struct EvolutionTexts {
    std::string bar = "{points}/{max}  Next: {epoch}";
    std::string barLast = "{points}/{max}";
    std::string warning = "This upgrade starts the {epoch} age";
    std::string revealTitle = "The {epoch} age begins";
    std::string revealBody = "Your army has evolved. Units must be unlocked and upgraded again.";
};

struct OrbFlight {
    int orbs = 5;
    float scatterRadius = 120;
    float spreadSpeed = 8;
    float moveSpeed = 2400;
    float rest = 0.15f;
};

// Everything the between-battles game is priced and tuned with, from meta.json.
struct MetaContent {
    std::vector<StructureOffer> structures;  // in kind order
    std::vector<UnitCard> units;             // the cards, in type order
    std::shared_ptr<const UnitUpgradesSO> unitUpgrades;
    std::shared_ptr<const ArtifactsSO> artifacts;
    std::uint32_t chestCost = 100;
    int maxEvolutionPoints = 40;
    OrbFlight orbFlight;
    EvolutionTexts evolutionTexts;
};

// Reads and checks meta.json; a fault stops start-up with a ContentError
// naming the file and the entry.
MetaContent LoadMetaContent(const std::filesystem::path& contentDir);
MetaContent ReadMetaContent(const ContentReader& reader);

}  // namespace Talgrove
