/*
 * Fills a shop button from its pack and binds its click to IAPManager. Call Setup once per button,
 * as each call adds another listener.
 */
#include "game/services/IAPButtonCustom.h"

#include "game/services/IAPManager.h"

namespace Talgrove {

void IAPButtonCustom::Setup(const ConsumableItem& item, const std::string& price) {
    _id = item.ID;
    if (priceTextMesh) priceTextMesh->text = price;
    if (iconImage) iconImage->sprite = item.Icon;
    if (amountTextMesh) amountTextMesh->text = std::to_string(item.amount);
    if (auto* button = gameObject().GetComponentInChildren<engine::Button>()) {
        // Captures the id and the world, not this button, and finds the manager at the click.
        button->onClick.AddListener([w = &world(), id = _id] {
            if (auto* manager = IAPManager::Instance(*w)) manager->Consumable_Btn_Pressed(id);
        });
    }
}

}  // namespace Talgrove
