/*
 * Builds the shop from the shipped content in a test world and checks its cards, purchases and
 * reward flight against a recording store. The fixture sets up the services, canvas and wallets. A
 * test then calls Open, which builds the shop and lets the store finish initialising, and works
 * through taps and deliveries. The tests share one item list, read from the same content as the
 * shop, so their expected values follow that content. Anything a test adds to the canvas goes in
 * before Open, because Open releases the canvas.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GameTestWorld.h"
#include "ShippedContent.h"
#include "game/foundation/UIHider.h"
#include "game/meta/ClaimCoins.h"
#include "game/meta/CoinsManager.h"
#include "game/meta/HardCurrencyManager.h"
#include "game/meta/UICoin.h"
#include "game/scene/ShopScene.h"
#include "game/services/ConsumableItem.h"
#include "game/services/IAPManager.h"
#include "platform/RecordingStore.h"

namespace {

using platform::RecordingStore;
using Talgrove::ClaimCoins;
using Talgrove::CoinsManager;
using Talgrove::HardCurrencyManager;
using Talgrove::IAPManager;
using Talgrove::UICoin;

// A coin that flies fast enough to land within a few frames.
engine::Template<UICoin> FastCoin(bool hard) {
    // The factory captures hard by value because the template runs it after FastCoin has returned.
    return {"coin", [hard](engine::World& world) -> UICoin& {
                auto& coin = world.CreateUIObject("coin").AddComponent<UICoin>();
                coin.isHardValue = hard;
                coin.speed = 1e6f;
                return coin;
            }};
}

// The shop of the shipped store.json on a canvas with both wallets, sold by
// a recording store that lists every pack, in an order of its own.
struct ShopSceneTest : ::testing::Test {
    RecordingStore store;  // outlives the world, whose manager detaches from it
    testing_support::GameTestWorld t;
    // Read through the game's own loader, so order, prices and amounts are compared with content
    // and not with copies typed into the test.
    std::vector<Talgrove::ConsumableItem> items =
        Talgrove::LoadConsumableItems(testing_support::ShippedContent());

    engine::GameObject& canvas = t.world.CreateUIObject("Canvas");
    engine::GameObject& shopObject = t.world.CreateUIObject("shop", &canvas.transform());
    Talgrove::HCTalgroveCore::UIHider& shop =
        shopObject.AddComponent<Talgrove::HCTalgroveCore::UIHider>();
    CoinsManager& coins = t.world.CreateObject("Coins").AddComponent<CoinsManager>();
    HardCurrencyManager& gems = t.world.CreateObject("Gems").AddComponent<HardCurrencyManager>();
    IAPManager* manager = nullptr;

    // The store has to be in the world's services before Open builds the shop, so the constructor
    // installs it and fills its catalogue first.
    ShopSceneTest() {
        auto services = Talgrove::GameServices::Of(t.world);
        services.store = &store;
        Talgrove::GameServices::Set(t.world, services);
        canvas.AddComponent<engine::Canvas>();
        shopObject.AddComponent<engine::CanvasGroup>();
        static_cast<engine::RectTransform&>(shopObject.transform()).Stretch();
        shop.showDelay = 0;
        // The catalogue is filled backwards, so a shop that laid its cards out in catalogue order
        // would fail the order test. The price text is "P" plus the ID, which differs for each ID
        // and so shows whether a card took another pack's price.
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            store.catalogue.push_back(
                RecordingStore::MakeProduct(it->ID, "P" + it->ID, "EUR", it->price));
    }

    // The store finishes initialising after the shop's first frame, so the prices reach a shop
    // that already exists. manager is null until this has run.
    void Open() {
        manager = &Talgrove::BuildShop(t.world, testing_support::ShippedContent(), shop,
                                       Talgrove::LoadShopUi(testing_support::ShippedContent()));
        t.world.Release(canvas);
        t.world.Release(coins.gameObject());
        t.world.Release(gems.gameObject());
        t.world.Release(manager->gameObject());
        t.Step();
        store.CompleteInitialize();
        t.Step();  // the cards take their names on their first frame
    }

    engine::Button& Pack(const std::string& id) {
        auto* object = t.world.FindObject("pack_" + id);
        EXPECT_NE(object, nullptr) << id;
        return *object->GetComponent<engine::Button>();
    }
    std::string TextOf(engine::Button& button, const std::string& child) {
        auto* found = button.transform().Find(child);
        if (!found) return "<none>";
        if (auto* text = found->gameObject().GetComponent<engine::Text>()) return text->text;
        // The price sits on its strip.
        if (auto* inner = found->Find("price"))
            return inner->gameObject().GetComponent<engine::Text>()->text;
        return "<none>";
    }
};

TEST_F(ShopSceneTest, CardsFollowTheStoreFileInItsOrderAndShowTheStoresPrices) {
    // With a single pack the order checks below would hold for nothing.
    ASSERT_GE(items.size(), 2u);
    Open();
    ASSERT_EQ(manager->Buttons().size(), items.size());
    auto* grid = t.world.FindObject("shopPacks");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->transform().childCount(), static_cast<int>(items.size()));
    // Start values beyond the layout: the first card's top differs from 1e9, so it takes the
    // new-row branch and passes by lying below it.
    float lastTop = 1e9f, lastLeft = -1e9f;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        auto& card = grid->transform().GetChild(static_cast<int>(i))->gameObject();
        EXPECT_EQ(card.name(), "pack_" + item.ID);
        auto& button = *card.GetComponent<engine::Button>();
        EXPECT_EQ(TextOf(button, "priceStrip"), "P" + item.ID);
        EXPECT_EQ(TextOf(button, "amount"), std::to_string(item.amount));
        EXPECT_EQ(TextOf(button, "title"), item.Name);
        // Reading order on screen: left to right, then down.
        auto rect = static_cast<engine::RectTransform&>(card.transform()).WorldRect();
        // The top edge is y plus height, with y growing upwards. Cards of one row must share
        // exactly the same top, as the comparison has no tolerance; a card with another top must
        // be lower than the one before it.
        bool sameRow = rect.y + rect.height == lastTop;
        EXPECT_TRUE(sameRow ? rect.x > lastLeft : rect.y + rect.height < lastTop) << item.ID;
        lastTop = rect.y + rect.height;
        lastLeft = rect.x;
    }
}

TEST_F(ShopSceneTest, TappingACardBuysItsPackAndTheDeliveryCreditsItsWallet) {
    Open();
    // Running totals for the two wallets. Checking both after each delivery also catches an amount
    // that went to the wrong one.
    std::uint32_t soft = 0, hard = 0;
    for (const auto& item : items) {
        t.Tap(Pack(item.ID));
        ASSERT_EQ(store.Purchases().back(), item.ID);
        // Complete tells the store that the purchase is finished with; the wallets are read one
        // frame later.
        EXPECT_EQ(store.DeliverPurchase(item.ID), platform::PurchaseProcessingResult::Complete);
        t.Step();
        (item.isHC ? hard : soft) += item.amount;
        EXPECT_EQ(coins.Currency(), soft) << item.ID;
        EXPECT_EQ(gems.Currency(), hard) << item.ID;
    }
    EXPECT_EQ(store.Purchases().size(), items.size());
    // The saves hold the totals as decimal text, so they are compared as strings.
    EXPECT_EQ(t.prefs.GetString("coinsSave"), std::to_string(soft));
    EXPECT_EQ(t.prefs.GetString("hardCurrencySave"), std::to_string(hard));
}

TEST_F(ShopSceneTest, WithTheRewardFlightInTheSceneTheBoughtCoinsFlyFromTheirCard) {
    auto& layer = t.world.CreateUIObject("claimCoins", &canvas.transform());
    auto& claim = layer.AddComponent<ClaimCoins>();
    claim.coinsTemplate = FastCoin(false);
    claim.hardValueTemplate = FastCoin(true);
    claim.coinsSpawnAmountMax = 5;
    // With no spread the coins start exactly at the centre of the card, which the position check
    // below relies on.
    claim.coinsCircleRadius = 0;
    Open();
    // Ends on the last hard currency pack of the list. If there is none, the first pack stays
    // chosen and the assertion after the loop stops the test.
    const auto* pack = &items.front();
    for (const auto& item : items)
        if (item.isHC) pack = &item;
    ASSERT_TRUE(pack->isHC);

    auto& card = Pack(pack->ID);
    t.Tap(card);
    store.DeliverPurchase(pack->ID);
    // Credited in the store at once; the display waits for the coins.
    EXPECT_EQ(t.prefs.GetString("hardCurrencySave"), std::to_string(pack->amount));
    // No frame runs between the delivery and these checks, so the coins are still at their start
    // and the displayed amount is still zero.
    EXPECT_EQ(gems.Currency(), 0u);
    EXPECT_EQ(claim.CoinsCount(), 5);
    auto* coin = layer.GetComponentInChildren<UICoin>();
    ASSERT_NE(coin, nullptr);
    auto centre = static_cast<engine::RectTransform&>(card.transform()).WorldRect().center();
    EXPECT_NEAR(coin->transform().position().x, centre.x, 0.5f);
    EXPECT_NEAR(coin->transform().position().y, centre.y, 0.5f);

    // One second is ample at the speed FastCoin sets. Once the coins are gone, the display has
    // caught up with the saved amount.
    t.Run(1);
    EXPECT_EQ(claim.CoinsCount(), 0);
    EXPECT_EQ(gems.Currency(), pack->amount);
}

}  // namespace
