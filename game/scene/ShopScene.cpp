#include "game/scene/ShopScene.h"

#include <stdexcept>

#include "game/meta/ClaimCoins.h"
#include "game/meta/CoinsManager.h"
#include "game/meta/HardCurrencyManager.h"
#include "game/scene/UiBuilder.h"
#include "game/services/ConsumableItem.h"
#include "game/services/IAPManager.h"
#include "game/services/InApp.h"
#include "game/services/ShopPackButton.h"

namespace Talgrove {

using engine::World;

namespace {

constexpr SceneKit::WidgetNeed kNeeds[] = {
    {"packs", "shopPacks", SceneKit::WidgetKind::Node},
    {"pack", "pack", SceneKit::WidgetKind::Button},
    {"pack", "flightStart", SceneKit::WidgetKind::Node},
    {"pack", "title", SceneKit::WidgetKind::Label},
    {"pack", "icon", SceneKit::WidgetKind::Image},
    {"pack", "amount", SceneKit::WidgetKind::Label},
    {"pack", "price", SceneKit::WidgetKind::Label},
};

// One pack card: the whole card is the button; the coins fly from it.
engine::Template<IAPButtonCustom> PackCard(std::shared_ptr<const SceneKit::UiScreen> ui) {
    return {"pack", [ui](World& world) -> IAPButtonCustom& {
                SceneKit::BuiltWidgets built = SceneKit::Build(world, *ui, "pack", nullptr);
                auto& card = built.Root().AddComponent<ShopPackButton>();
                // The grid pins the card by its corner; the coins start from its middle.
                card.buttonPosition = &built.Rect("flightStart");
                card.titleTextMesh = &built.Label("title");
                card.iconImage = &built.Image("icon");
                card.amountTextMesh = &built.Label("amount");
                card.priceTextMesh = &built.Label("price");
                return card;
            }};
}

// The reward claim's flight carries a bought pack to its wallet; a scene
// without one lands the coins at once.
void FlyCoins(World& world, const PurchaseFlight& flight) {
    if (auto* claim = world.FindObjectOfType<ClaimCoins>()) {
        claim->SpawnCoins(CoinsInfo(flight.amount, flight.from, flight.isHardValue));
        return;
    }
    if (flight.isHardValue) {
        if (auto* wallet = HardCurrencyManager::Instance(world)) wallet->AddCurrency(flight.amount);
    } else if (auto* wallet = CoinsManager::Instance(world)) {
        wallet->AddCurrency(flight.amount);
    }
}

}  // namespace

std::shared_ptr<const SceneKit::UiScreen> LoadShopUi(const std::filesystem::path& contentDir) {
    return SceneKit::LoadUiScreen(contentDir, "shop", kNeeds);
}

IAPManager& BuildShop(World& world, const std::filesystem::path& contentDir,
                      HCTalgroveCore::UIElement& shop,
                      std::shared_ptr<const SceneKit::UiScreen> ui) {
    if (!ui) throw std::invalid_argument("BuildShop: no shop screen; read it with LoadShopUi");
    auto& shopRect = static_cast<engine::RectTransform&>(shop.transform());
    // Between the screen's title under the menu bar and the tabs at the bottom.
    auto& packs = SceneKit::Build(world, *ui, "packs", &shopRect).Root();
    packs.AddComponent<InApp>();

    auto& manager = world.CreateObject("IAPManager").AddComponent<IAPManager>();
    manager.iapButton = PackCard(ui);
    manager.iapContainer = &packs.transform();
    manager.consumableItems = LoadConsumableItems(contentDir);
    manager.shopScreen = &shopRect;
    manager.flyCoins = [&world](const PurchaseFlight& flight) { FlyCoins(world, flight); };
    return manager;
}

}  // namespace Talgrove
