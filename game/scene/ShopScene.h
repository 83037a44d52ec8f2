#pragma once
#include <filesystem>

#include "engine/World.h"
#include "foundation/UIElement.h"

namespace Talgrove {

class IAPManager;

// The store: the purchase manager with the packs of <contentDir>/store.json
// and, inside the shop screen, the grid its pack cards are made in. The
// bottom tabs and the menu bar lead out of the shop. A bad store.json
// throws ContentError.
IAPManager& BuildShop(engine::World& world, const std::filesystem::path& contentDir,
                      HCTalgroveCore::UIElement& shop);

}  // namespace Talgrove
