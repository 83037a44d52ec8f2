#pragma once
#include <filesystem>
#include <memory>

#include "engine/World.h"
#include "game/foundation/UIElement.h"
#include "game/scene/UiBuilder.h"

namespace Talgrove {

class IAPManager;

// The store: the purchase manager with the packs of <contentDir>/store.json
// and, inside the shop screen, the grid its pack cards are made in. The
// bottom tabs and the menu bar lead out of the shop. A bad store.json
// throws ContentError.
// The cards and the grid come from ui (content/ui/shop.json, not null).
IAPManager& BuildShop(engine::World& world, const std::filesystem::path& contentDir,
                      HCTalgroveCore::UIElement& shop,
                      std::shared_ptr<const SceneKit::UiScreen> ui);

// Reads and checks content/ui/shop.json.
std::shared_ptr<const SceneKit::UiScreen> LoadShopUi(const std::filesystem::path& contentDir);

}  // namespace Talgrove
