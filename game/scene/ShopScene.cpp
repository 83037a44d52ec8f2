#include "scene/ShopScene.h"

#include "meta/ClaimCoins.h"
#include "meta/CoinsManager.h"
#include "meta/HardCurrencyManager.h"
#include "scene/GridLayout.h"
#include "scene/UiKit.h"
#include "services/ConsumableItem.h"
#include "services/IAPManager.h"
#include "services/InApp.h"
#include "services/ShopPackButton.h"

namespace Talgrove {

using engine::Color;
using engine::World;
using SceneKit::Label;
using SceneKit::Panel;
using SceneKit::Place;

namespace {

const Color kCardColor = Color::Hex(0x5a4a26);
const Color kPriceColor = Color::Hex(0x3aa655);
const Color kGold = Color::Hex(0xffd45a);
const glm::vec2 kCardSize{470, 350};

// One pack card: the whole card is the button; the coins fly from it.
engine::Template<IAPButtonCustom> PackCard() {
    return {"pack", [](World& world) -> IAPButtonCustom& {
                auto& root = world.CreateUIObject("pack");
                SceneKit::Rect(root).setSizeDelta(kCardSize);
                auto& back = root.AddComponent<engine::Image>();
                back.color = kCardColor;
                back.sprite = "panel";
                root.AddComponent<engine::Button>();
                auto& card = root.AddComponent<ShopPackButton>();
                engine::Transform& at = root.transform();
                // The grid pins the card by its corner; the coins start from its middle.
                card.buttonPosition = &SceneKit::Rect(SceneKit::Node(
                    world, "flightStart", at, Place::At({0.5f, 0.5f}, {0, 0}, {0, 0})));
                card.titleTextMesh = &Label(
                    world, "title", at, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -16}, {-30, 60}}, "", 36);
                auto& icon = Panel(world, "icon", at, Place::At({0.5f, 0.5f}, {0, 42}, {100, 100}),
                                   Color::White());
                icon.raycastTarget = false;
                icon.preserveAspect = true;
                card.iconImage = &icon;
                auto& amount = Label(world, "amount", at,
                                     Place::At({0.5f, 0.5f}, {0, -55}, {430, 64}), "", 52, kGold);
                amount.bold = true;
                card.amountTextMesh = &amount;
                auto& strip =
                    Panel(world, "priceStrip", at, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 16}, {-40, 70}},
                          kPriceColor, "panel");
                strip.raycastTarget = false;
                auto& price = Label(world, "price", strip.transform(), Place::Fill(), "", 44);
                price.bold = true;
                card.priceTextMesh = &price;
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
        if (auto* wallet = HardCurrencyManager::Instance()) wallet->AddCurrency(flight.amount);
    } else if (auto* wallet = CoinsManager::Instance()) {
        wallet->AddCurrency(flight.amount);
    }
}

}  // namespace

IAPManager& BuildShop(World& world, const std::filesystem::path& contentDir,
                      HCTalgroveCore::UIElement& shop) {
    auto& shopRect = static_cast<engine::RectTransform&>(shop.transform());
    // Between the screen's title under the menu bar and the tabs at the bottom.
    auto& packs = SceneKit::Node(world, "shopPacks", shopRect,
                                 {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -40}, {-80, -810}});
    packs.AddComponent<InApp>();
    auto& grid = packs.AddComponent<SceneKit::GridLayout>();
    grid.columns = 2;
    grid.cellSize = kCardSize;
    grid.spacing = {60, 30};

    auto& manager = world.CreateObject("IAPManager").AddComponent<IAPManager>();
    manager.iapButton = PackCard();
    manager.iapContainer = &packs.transform();
    manager.consumableItems = LoadConsumableItems(contentDir);
    manager.shopScreen = &shopRect;
    manager.flyCoins = [&world](const PurchaseFlight& flight) { FlyCoins(world, flight); };
    return manager;
}

}  // namespace Talgrove
