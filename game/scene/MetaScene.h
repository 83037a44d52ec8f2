#pragma once
#include <filesystem>
#include <memory>

#include "engine/World.h"
#include "game/battle/BattleSummary.h"
#include "game/data/UnitsContent.h"
#include "game/foundation/UIElement.h"
#include "game/meta/MetaContent.h"
#include "game/scene/UiBuilder.h"

namespace Talgrove {

class StructureController;
class UpgradeUnitsListener;
class ArtifactsController;
class ForGD;

// The screen elements of the game scene the between-battles game goes on.
struct MetaScreens {
    engine::Transform& canvas;
    HCTalgroveCore::UIElement& upgradeMenu;
    HCTalgroveCore::UIElement& upgradeMetaMenu;
    HCTalgroveCore::UIElement& mainMenu;
    std::shared_ptr<const SceneKit::UiScreen> ui;  // content/ui/meta.json
    // The units' stats, which the cards show; none shows only the upgrades.
    const UnitsContent* unitStats = nullptr;
};

// What the battlefield builder wires to its own objects: the fence and the
// towers to the structure controller; the base reads the other two.
struct MetaSceneParts {
    StructureController* structures = nullptr;
    UpgradeUnitsListener* unitUpgrades = nullptr;
    ArtifactsController* artifacts = nullptr;
    ForGD* development = nullptr;
    // Where the claim's coins land (BuildClaim).
    engine::RectTransform* coinsWalletIcon = nullptr;
    engine::RectTransform* hardCurrencyWalletIcon = nullptr;
    // The cards a defeat's next step is chosen from.
    std::vector<BattleSummary::UnitCardRefs> unitCards;
    std::vector<BattleSummary::StructureCardRefs> structureCards;
};

// Builds the wallets, the unit cards, the structure panel, the evolution
// bar, the artifact screen with its chest, the bottom tabs and, in
// developer mode only, the development panel. Call it after the screens, so
// its bars draw on top.
// Reads and checks content/ui/meta.json against what the code below wires.
std::shared_ptr<const SceneKit::UiScreen> LoadMetaUi(const std::filesystem::path& contentDir);

MetaSceneParts BuildMetaScene(engine::World& world, const MetaContent& content,
                              const MetaScreens& screens);

}  // namespace Talgrove
