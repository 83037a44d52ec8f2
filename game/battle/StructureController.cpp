#include "game/battle/StructureController.h"

#include "game/battle/StructureUpgradeHandler.h"

namespace Talgrove {

void StructureController::OnEnable() {
    StructureUpgradeHandler::OnStructureUnlocked.Add(
        this, &StructureController::StructureUpgradeHandlerOnOnStructureUnlocked);
}

void StructureController::OnDisable() {
    StructureUpgradeHandler::OnStructureUnlocked.Remove(
        this, &StructureController::StructureUpgradeHandlerOnOnStructureUnlocked);
}

void StructureController::StructureUpgradeHandlerOnOnStructureUnlocked(StructureUpgrade obj) {
    switch (obj) {
        case StructureUpgrade::Income:
            return;
        case StructureUpgrade::Fence:
            if (fence) fence->gameObject().SetActive(true);
            return;
        case StructureUpgrade::Turrets:
            for (const auto& tower : towers)
                if (tower) tower->gameObject().SetActive(true);
            return;
    }
    RequireDefined(obj, "obj");
}

}  // namespace Talgrove
