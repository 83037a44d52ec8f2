/*
 * Runs the shop's purchases. Start hands the pack ids to the store, OnInitialized builds a button
 * for each pack the store knows, and a press starts a purchase there. The store is driven by Tick
 * in Update; a completed purchase arrives in ProcessPurchase, which credits the wallet and starts
 * the coin flight. The manager is the store's listener until OnDestroy detaches it.
 */
#include "game/services/IAPManager.h"

#include <sstream>

#include "engine/Debug.h"
#include "engine/Time.h"
#include "game/meta/CoinsManager.h"
#include "game/meta/HardCurrencyManager.h"
#include "game/services/GameServices.h"

namespace Talgrove {

using engine::Debug;

void IAPManager::Awake() {
    GameContext::Of(world()).SetInstance(this);
}

// The packs must be in consumableItems by now, since the product list is built once, here. Without
// a store the later steps do nothing: Update returns early and presses are only logged.
void IAPManager::Start() {
    platform::ConfigurationBuilder builder;
    for (const auto& item : consumableItems)
        builder.AddProduct(item.ID, platform::ProductType::Consumable);
    _store = GameServices::Of(world()).store;
    if (!_store) {
        Debug::Log("Store: no store service; the shop stays empty");
        return;
    }
    _store->Initialize(*this, builder);
}

void IAPManager::Update() {
    if (!_store) return;
    // A start may redeliver thousands of pending purchases: their credits
    // are kept in one commit, not one commit (and one wait for the disk) each.
    engine::PrefsBatch batch(world().prefs());
    _store->Tick(engine::Time::unscaledDeltaTime());
    // Keeps what the tick wrote after the last OnPurchasesProcessed, if anything.
    batch.Commit();
}

void IAPManager::OnPurchasesProcessed() {
    // The credits are kept before the store forgets the purchases that paid them.
    world().prefs().CommitBatch();
}

void IAPManager::OnDestroy() {
    // The store holds a reference to this listener and is not owned here, so it must let go before
    // the manager disappears.
    if (_store) _store->Detach(*this);
    _store = nullptr;
    m_StoreController = nullptr;
}

void IAPManager::OnInitialized(platform::StoreController& controller) {
    Debug::Log("Success");
    m_StoreController = &controller;
    for (const auto& item : consumableItems) {
        const platform::Product* product = controller.WithId(item.ID);
        if (!product) {
            Debug::Log("Product ID: " + item.ID + " not found in store.");
            // The pack gets no button but stays in consumableItems, so a purchase of it that is
            // still delivered is credited.
            continue;
        }
        const auto& metadata = product->metadata;
        Debug::Log("Product ID: " + item.ID + ", Price: " + metadata.localizedPriceString + " " +
                   metadata.isoCurrencyCode);
        auto& button = world().Instantiate(iapButton, iapContainer.get());
        button.Setup(item, metadata.localizedPriceString);
        _iapButtons.emplace_back(button);
    }
}

void IAPManager::Consumable_Btn_Pressed(const std::string& ID) {
    // The controller is set only by OnInitialized, so a press before that, or after a failed
    // start, is logged and dropped.
    if (!m_StoreController) {
        Debug::Log("Purchase of " + ID + " not started: the store is not initialised");
        return;
    }
    // This only begins the purchase; nothing is credited until ProcessPurchase is called. The
    // lookup below serves the log alone.
    m_StoreController->InitiatePurchase(ID);
    if (const platform::Product* product = m_StoreController->WithId(ID)) {
        std::ostringstream price;
        price << product->metadata.localizedPrice;
        Debug::Log(price.str());
    }
}

platform::PurchaseProcessingResult IAPManager::ProcessPurchase(
    const platform::PurchaseEvent& purchase) {
    const std::string& id = purchase.purchasedProduct.id;
    Debug::Log("Purchase Complete " + id);
    // Every pack with this id is credited, not only the first.
    for (const auto& item : consumableItems)
        if (item.ID == id) Credit(item);
    return platform::PurchaseProcessingResult::Complete;
}

// The wallet's SafeAddCurrency comes first, before anything to do with the flight. AddCurrency is
// the second half: it runs here only when no flyCoins handler is wired, otherwise it is left to
// the flight. A pack of 500 passes 500 to each step.
void IAPManager::Credit(const ConsumableItem& item) {
    if (item.isHC) {
        if (auto* wallet = HardCurrencyManager::Instance(world()))
            wallet->SafeAddCurrency(item.amount);
    } else {
        if (auto* wallet = CoinsManager::Instance(world())) wallet->SafeAddCurrency(item.amount);
    }
    PurchaseFlight flight{item.amount, FlightStart(item.ID), item.isHC};
    if (flyCoins) {
        flyCoins(flight);
        return;
    }
    // No flight wired: the coins land at once, as the last coin would.
    if (item.isHC) {
        if (auto* wallet = HardCurrencyManager::Instance(world())) wallet->AddCurrency(item.amount);
    } else {
        if (auto* wallet = CoinsManager::Instance(world())) wallet->AddCurrency(item.amount);
    }
}

// Takes the first live button with this id; references to destroyed buttons are skipped. The
// result can be null, so a flyCoins handler has to cope with a flight that has no start.
engine::RectTransform* IAPManager::FlightStart(const std::string& productId) {
    for (const auto& button : _iapButtons)
        if (button && button->ID() == productId) return button->ButtonPosition();
    // A pack bought without a button (delivered before the catalogue, or
    // missing from it) still needs a start for its coins.
    return ShopCentre();
}

engine::RectTransform* IAPManager::ShopCentre() {
    // The marker is made once and reused; if it was destroyed with its screen, the reference is
    // empty and a new one is built.
    if (_shopCentre) return _shopCentre.get();
    engine::Transform* screen =
        shopScreen ? static_cast<engine::Transform*>(shopScreen.get()) : iapContainer.get();
    // With neither a shop screen nor a container there is nothing to centre on.
    if (!screen) return nullptr;
    auto& marker = world().CreateUIObject("PurchaseFlightStart", screen);
    auto& rect = static_cast<engine::RectTransform&>(marker.transform());
    // Anchors and pivot at one half with no offset put the marker in the middle of its parent at
    // any size, and the zero size makes it a mere point.
    rect.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.setPivot({0.5f, 0.5f});
    rect.setAnchoredPosition({0, 0});
    rect.setSizeDelta({0, 0});
    world().Release(marker);
    _shopCentre = engine::Ref<engine::RectTransform>(rect);
    return &rect;
}

// m_StoreController stays null after this, so no buttons are built and presses are refused.
void IAPManager::OnInitializeFailed(platform::InitializationFailureReason reason,
                                    const std::optional<std::string>& message) {
    std::string line = "Initialize failed " + std::string(platform::ToString(reason));
    if (message) line += " " + *message;
    Debug::Log(line);
}

// Logging is enough: credits are given only in ProcessPurchase, so a failed purchase leaves
// nothing to take back.
void IAPManager::OnPurchaseFailed(const platform::Product& product,
                                  platform::PurchaseFailureReason reason) {
    Debug::Log("Purchase failed " + platform::ToString(product) + " " +
               std::string(platform::ToString(reason)));
}

}  // namespace Talgrove
