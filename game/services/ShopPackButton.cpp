/*
 * Names a pack card after its product, looking the title up in the IAP manager's pack list.
 */
#include "game/services/ShopPackButton.h"

#include "game/services/IAPManager.h"

namespace Talgrove {

void ShopPackButton::Start() {
    // A card without an ID keeps its object name and its title.
    if (ID().empty()) return;
    gameObject().setName("pack_" + ID());
    auto* manager = IAPManager::Instance(world());
    if (!titleTextMesh || !manager) return;
    for (const auto& item : manager->consumableItems)
        if (item.ID == ID()) {
            titleTextMesh->text = item.Name;
            return;
        }
}

}  // namespace Talgrove
