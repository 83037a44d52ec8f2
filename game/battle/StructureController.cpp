/*
 * Listens for unlock events while enabled and activates the objects that belong to the unlocked
 * kind.
 */
#include "game/battle/StructureController.h"

#include "game/battle/StructureUpgradeHandler.h"

namespace Talgrove {

void StructureController::OnEnable() {
    _structureUpgradeHandlerOnOnStructureUnlocked =
        StructureUpgradeHandler::OnStructureUnlocked(world()).Connect(
            this, &StructureController::StructureUpgradeHandlerOnOnStructureUnlocked);
}

void StructureController::OnDisable() {
    _structureUpgradeHandlerOnOnStructureUnlocked.Disconnect();
}

void StructureController::StructureUpgradeHandlerOnOnStructureUnlocked(StructureUpgrade obj) {
    switch (obj) {
        case StructureUpgrade::Income:
            // Income has no object here to activate, but it is a valid kind and must not fall
            // through to the check below.
            return;
        case StructureUpgrade::Fence:
            if (fence) fence->gameObject().SetActive(true);
            return;
        case StructureUpgrade::Turrets:
            for (const auto& tower : towers)
                if (tower) tower->gameObject().SetActive(true);
            return;
    }
    // Each case returns, so only a value outside the three named kinds gets here.
    RequireDefined(obj, "obj");
}

}  // namespace Talgrove
