/*
 * Drives the in-game shop from the store's answers through to the credited balances, using a
 * recording store whose replies the tests trigger by hand. The fixture builds a canvas, a shop
 * rectangle, a button container, the shop manager and two currency managers, then holds them back
 * until Open releases them and runs one frame. From there a test completes or fails the
 * initialisation, delivers purchases and reads back the buttons, log lines, balances and recorded
 * coin flights. The closing tests leave the fixture: one compares the shipped packs with the
 * sandbox catalogue, the other runs a file-backed store over a SQLite preference store.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameTestWorld.h"
#include "ShippedContent.h"
#include "TempDir.h"
#include "engine/Debug.h"
#include "engine/Prefs.h"
#include "game/meta/CoinsManager.h"
#include "game/meta/HardCurrencyManager.h"
#include "game/services/ConsumableItem.h"
#include "game/services/IAPButtonCustom.h"
#include "game/services/IAPManager.h"
#include "platform/LocalStore.h"
#include "platform/RecordingStore.h"

namespace {

using platform::RecordingStore;
using Talgrove::CoinsManager;
using Talgrove::ConsumableItem;
using Talgrove::HardCurrencyManager;
using Talgrove::IAPButtonCustom;
using Talgrove::IAPManager;
using Talgrove::PurchaseFlight;

// A shop button as a scene would build it: a button with price, amount and
// icon children; the flight starts at its own rectangle.
engine::Template<IAPButtonCustom> ButtonTemplate() {
    // The template carries a builder instead of a finished object, so each button made from it
    // gets its own root, children and components in the world passed in.
    return {"IAPButton", [](engine::World& world) -> IAPButtonCustom& {
                auto& root = world.CreateUIObject("IAPButton");
                root.AddComponent<engine::Image>();
                root.AddComponent<engine::Button>();
                auto& custom = root.AddComponent<IAPButtonCustom>();
                // The cast relies on CreateUIObject giving its objects a RectTransform. The tests
                // later compare a flight's start with this same pointer.
                custom.buttonPosition = static_cast<engine::RectTransform*>(&root.transform());
                custom.priceTextMesh =
                    &world.CreateUIObject("price", &root.transform()).AddComponent<engine::Text>();
                custom.amountTextMesh =
                    &world.CreateUIObject("amount", &root.transform()).AddComponent<engine::Text>();
                custom.iconImage =
                    &world.CreateUIObject("icon", &root.transform()).AddComponent<engine::Image>();
                return custom;
            }};
}

// Builds one shop entry; hard picks the gem balance over the coin balance. The icon matters only
// to tests that read the button's sprite, so it has a default.
ConsumableItem Pack(std::string id, bool hard, std::uint32_t amount, std::string icon = "coin") {
    ConsumableItem item;
    // Name copies the id before the next line moves it away; in the opposite order Name would be
    // read from a moved-from string.
    item.Name = id;
    item.ID = std::move(id);
    item.isHC = hard;
    item.amount = amount;
    item.Icon = std::move(icon);
    return item;
}

// Shared scene for the shop tests. The members below depend on their order: each reference is made
// from t, and each child object from the parent declared above it.
struct ShopTest : ::testing::Test {
    RecordingStore store;  // outlives the world, whose manager detaches from it
    testing_support::GameTestWorld t;
    // Coin flights in the order the manager asked for them. Nothing animates here, so a recorded
    // flight never lands and a hard balance waiting for its coins stays where it was.
    std::vector<PurchaseFlight> flights;
    // Number of soft currency announcements since Open returned.
    int softAnnounces = 0;

    engine::GameObject& canvas = t.world.CreateUIObject("Canvas");
    engine::GameObject& shop = t.world.CreateUIObject("shop", &canvas.transform());
    engine::GameObject& container = t.world.CreateUIObject("container", &shop.transform());
    IAPManager& manager = t.world.CreateObject("IAPManager").AddComponent<IAPManager>();
    CoinsManager& coins = t.world.CreateObject("Coins").AddComponent<CoinsManager>();
    HardCurrencyManager& gems = t.world.CreateObject("Gems").AddComponent<HardCurrencyManager>();

    ShopTest() {
        // Of is read into a local copy, so the changed store pointer takes effect only through
        // Set. Starting from the current services keeps the others the test world provides.
        auto services = Talgrove::GameServices::Of(t.world);
        services.store = &store;
        Talgrove::GameServices::Set(t.world, services);
        canvas.AddComponent<engine::Canvas>();
        auto& shopRect = static_cast<engine::RectTransform&>(shop.transform());
        // With anchors and pivot at the lower left corner, position and size are plain
        // coordinates: the shop covers x 100 to 900 and y 200 to 1400. The shop centre test
        // depends on these numbers.
        shopRect.setAnchors({0, 0}, {0, 0});
        shopRect.setPivot({0, 0});
        shopRect.setAnchoredPosition({100, 200});
        shopRect.setSizeDelta({800, 1200});
        manager.iapButton = ButtonTemplate();
        manager.iapContainer = &container.transform();
        manager.shopScreen = &shopRect;
        // The catalogue order differs on purpose from the order of the packs in the button test,
        // so that test can tell which of the two decides the button order.
        store.catalogue = {RecordingStore::MakeProduct("coins.small", "$0.99", "USD", 0.99),
                           RecordingStore::MakeProduct("gems.big", "4,99 €", "EUR", 4.99),
                           RecordingStore::MakeProduct("coins.big", "$9.99", "USD", 9.99)};
        // The handler captures this, so it must be gone before the fixture is. The key made of
        // this and 1 is what the destructor uses to find it again.
        CoinsManager::MoneyChangedEvent(t.world).Add(engine::HandlerKey::Tagged(this, 1),
                                                     [this](std::uint32_t) { ++softAnnounces; });
    }
    // A destructor body runs before the members are destroyed, so the world and its event still
    // exist when the handler is removed.
    ~ShopTest() override {
        CoinsManager::MoneyChangedEvent(t.world).Remove(engine::HandlerKey::Tagged(this, 1));
    }

    // Releases the scene and runs its first frame, as a scene load does.
    void Open(std::vector<ConsumableItem> items, bool recordFlights = true) {
        // The packs and the flight callback are set before the objects are released, because the
        // manager sends its pack ids to the store in its first frame.
        manager.consumableItems = std::move(items);
        if (recordFlights)
            manager.flyCoins = [this](const PurchaseFlight& flight) { flights.push_back(flight); };
        t.world.Release(canvas);
        t.world.Release(manager.gameObject());
        t.world.Release(coins.gameObject());
        t.world.Release(gems.gameObject());
        t.Step();
        // Announcements made while the managers start are dropped, so the tests count only those
        // caused by purchases.
        softAnnounces = 0;
    }
    // Product ids of the buttons in the manager's order, which lets a test check selection and
    // order in one comparison.
    std::vector<std::string> ButtonIds() const {
        std::vector<std::string> ids;
        for (const auto& button : manager.Buttons()) ids.push_back(button->ID());
        return ids;
    }
};

TEST_F(ShopTest, AsksForEveryPackAndBuildsButtonsInListOrderSkippingUnknownProducts) {
    Open({Pack("coins.big", false, 15000), Pack("missing", false, 10),
          Pack("gems.big", true, 500, "gem"), Pack("coins.small", false, 1000)});
    // The single call names all four packs, including the one the catalogue lacks: the manager
    // cannot know what is sold until the store replies.
    ASSERT_EQ(store.calls,
              (std::vector<std::string>{"initialize coins.big,missing,gems.big,coins.small"}));
    EXPECT_TRUE(manager.Buttons().empty());  // nothing before the store answers

    // Cleared so that the exact comparison below sees only what the store's answer logs.
    engine::Debug::Clear();
    store.CompleteInitialize();
    // The list order wins over the catalogue order, and the unknown product leaves no gap:
    // gems.big is third in the list but second among the buttons.
    EXPECT_EQ(ButtonIds(), (std::vector<std::string>{"coins.big", "gems.big", "coins.small"}));
    EXPECT_EQ(engine::Debug::Lines(),
              (std::vector<std::string>{"Success", "Product ID: coins.big, Price: $9.99 USD",
                                        "Product ID: missing not found in store.",
                                        "Product ID: gems.big, Price: 4,99 € EUR",
                                        "Product ID: coins.small, Price: $0.99 USD"}));
    const IAPButtonCustom& gemsButton = *manager.Buttons()[1];
    // The button shows the store's localised price text unchanged, while the log line above adds
    // the currency code after it: "4,99 €" becomes "4,99 € EUR".
    EXPECT_EQ(gemsButton.priceTextMesh->text, "4,99 €");
    EXPECT_EQ(gemsButton.amountTextMesh->text, "500");
    EXPECT_EQ(gemsButton.iconImage->sprite, "gem");
    EXPECT_EQ(gemsButton.transform().parent(), &container.transform());

    t.Step(3);
    EXPECT_GT(store.ticked, 0);  // the manager drives the store every frame
}

TEST_F(ShopTest, AButtonClickStartsThePurchaseOfItsProduct) {
    Open({Pack("coins.small", false, 1000), Pack("coins.big", false, 15000)});
    store.CompleteInitialize();
    engine::Debug::Clear();
    // Goes through the button's own click event, so the link from button to manager is tested
    // along with the purchase call.
    manager.Buttons()[1]->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(store.Purchases(), (std::vector<std::string>{"coins.big"}));
    // The click logs the numeric price 9.99, not the display text "$9.99".
    EXPECT_EQ(engine::Debug::Lines(), (std::vector<std::string>{"9.99"}));
}

TEST_F(ShopTest, AHardPackCreditsTheStoredBalanceAndFliesFromItsButton) {
    Open({Pack("coins.small", false, 1000), Pack("gems.big", true, 500, "gem")});
    store.CompleteInitialize();
    // Read before the delivery so that the check holds for whatever balance the manager started
    // with.
    std::uint32_t storedBefore = gems.Stored();
    engine::Debug::Clear();

    EXPECT_EQ(store.DeliverPurchase("gems.big"), platform::PurchaseProcessingResult::Complete);
    EXPECT_EQ(engine::Debug::Lines(), (std::vector<std::string>{"Purchase Complete gems.big"}));
    // The stored amount rises at delivery, before any coin lands, so the purchase does not depend
    // on the flight finishing. Only the shown balance, checked next, waits for it.
    EXPECT_EQ(gems.Stored(), storedBefore + 500);
    EXPECT_EQ(gems.Currency(), 0u);  // the landing coins raise the balance
    // Asserted, not expected, because the lines below index the vector.
    ASSERT_EQ(flights.size(), 1u);
    EXPECT_EQ(flights[0].amount, 500u);
    EXPECT_TRUE(flights[0].isHardValue);
    // Pointer comparison: the flight must start at the rectangle of the second button, the one
    // selling gems.big, and not merely at an equal position.
    EXPECT_EQ(flights[0].from.get(), manager.Buttons()[1]->ButtonPosition());
    EXPECT_EQ(softAnnounces, 0);
}

// Ids need not be unique in the pack list. One delivery credits each entry with that id, here 1000
// and then 250, while the button lookup stops at the first match, so both flights leave from
// button 0.
TEST_F(ShopTest, TwoPacksWithOneIdAreBothCreditedFromTheFirstButton) {
    Open({Pack("coins.small", false, 1000), Pack("coins.small", false, 250)});
    store.CompleteInitialize();
    ASSERT_EQ(manager.Buttons().size(), 2u);

    store.DeliverPurchase("coins.small");
    ASSERT_EQ(flights.size(), 2u);
    EXPECT_EQ(flights[0].amount, 1000u);
    EXPECT_EQ(flights[1].amount, 250u);
    for (const auto& flight : flights) {
        EXPECT_FALSE(flight.isHardValue);
        EXPECT_EQ(flight.from.get(), manager.Buttons()[0]->ButtonPosition());
    }
    EXPECT_EQ(softAnnounces, 2);  // one credit announce per pack
}

TEST_F(ShopTest, WithoutAFlightWiredTheCoinsLandAtOnce) {
    // The false leaves flyCoins unset. With nobody to carry the coins, the manager has to raise
    // the shown balances itself, the hard one included.
    Open({Pack("coins.small", false, 1000), Pack("gems.big", true, 500)}, false);
    store.CompleteInitialize();
    store.DeliverPurchase("coins.small");
    store.DeliverPurchase("gems.big");
    EXPECT_EQ(coins.Currency(), 1000u);
    EXPECT_EQ(gems.Currency(), 500u);
    EXPECT_EQ(gems.Stored(), 500u);
    // The soft balance is saved as decimal text, so the expected value is a string.
    EXPECT_EQ(t.prefs.GetString("coinsSave"), "1000");
}

TEST_F(ShopTest, APurchaseWithoutAButtonIsCreditedAndFliesFromTheShopCentre) {
    // "gems.extra" is sold by the game but missing from the catalogue, so it
    // has no button; a purchase of it arrives anyway (an earlier pending one).
    Open({Pack("coins.small", false, 1000), Pack("gems.extra", true, 80)});
    store.CompleteInitialize();
    ASSERT_EQ(ButtonIds(), (std::vector<std::string>{"coins.small"}));

    std::uint32_t storedBefore = gems.Stored();
    store.DeliverPurchase("gems.extra");
    EXPECT_EQ(gems.Stored(), storedBefore + 80);
    ASSERT_EQ(flights.size(), 1u);
    // Stops the test here if no start was given, since the next line dereferences it.
    ASSERT_NE(flights[0].from, nullptr);
    glm::vec3 start = flights[0].from->position();
    glm::vec2 centre = static_cast<engine::RectTransform&>(shop.transform()).WorldRect().center();
    EXPECT_NEAR(start.x, centre.x, 1e-3);
    EXPECT_NEAR(start.y, centre.y, 1e-3);
    // Pins the centre to fixed numbers, so the two checks above cannot agree on a wrong rectangle:
    // 100 + 800 / 2 is 500 and 200 + 1200 / 2 is 800.
    EXPECT_FLOAT_EQ(centre.x, 500);
    EXPECT_FLOAT_EQ(centre.y, 800);
}

// The store may deliver before it has answered the initialisation. Crediting therefore works from
// the pack list and not from the buttons, and the flight starts from a transform placed directly
// under the shop.
TEST_F(ShopTest, APurchaseDeliveredBeforeTheCatalogueAlsoFliesFromTheShopCentre) {
    Open({Pack("coins.small", false, 1000)});
    store.DeliverPurchase("coins.small");  // no buttons exist yet
    ASSERT_EQ(flights.size(), 1u);
    EXPECT_EQ(flights[0].amount, 1000u);
    ASSERT_NE(flights[0].from, nullptr);
    EXPECT_EQ(flights[0].from->parent(), &shop.transform());
    EXPECT_EQ(softAnnounces, 1);
}

// CompleteInitialize is not called here, so the manager has no catalogue from start to end. Both
// failure cases go to the same manager one after the other.
TEST_F(ShopTest, FailuresAreLoggedAndCreditNothing) {
    Open({Pack("coins.small", false, 1000)});
    struct InitCase {
        platform::InitializationFailureReason reason;
        // Optional because a failure may come with a reason alone; the log line then ends after
        // the reason, with no trailing space.
        std::optional<std::string> message;
        std::string line;
    };
    const InitCase cases[] = {
        {platform::InitializationFailureReason::PurchasingUnavailable, std::nullopt,
         "Initialize failed PurchasingUnavailable"},
        {platform::InitializationFailureReason::AppNotKnown, "no such app",
         "Initialize failed AppNotKnown no such app"},
    };
    for (const auto& c : cases) {
        engine::Debug::Clear();
        store.FailInitialize(c.reason, c.message);
        EXPECT_EQ(engine::Debug::Lines(), (std::vector<std::string>{c.line}));
    }
    EXPECT_TRUE(manager.Buttons().empty());

    engine::Debug::Clear();
    store.FailPurchase("coins.small", platform::PurchaseFailureReason::PaymentDeclined);
    EXPECT_EQ(engine::Debug::Lines(),
              (std::vector<std::string>{"Purchase failed Product(coins.small) PaymentDeclined"}));
    EXPECT_TRUE(flights.empty());
    EXPECT_EQ(softAnnounces, 0);
    EXPECT_EQ(coins.Currency(), 0u);

    // Without a catalogue a click cannot start a purchase.
    manager.Consumable_Btn_Pressed("coins.small");
    EXPECT_TRUE(store.Purchases().empty());
}

// The store outlives the scene, so a manager that stayed registered would leave it a listener
// pointing at a destroyed object. The check follows a step, after the removal has been carried
// out.
TEST_F(ShopTest, RemovingTheManagerDetachesItFromTheStore) {
    Open({Pack("coins.small", false, 1000)});
    t.world.Destroy(manager.gameObject());
    t.Step();
    EXPECT_EQ(store.calls.back(), "detach");
    EXPECT_EQ(store.Listener(), nullptr);
}

// Ties the shipped pack list to the sandbox catalogue: a pack whose id is absent there would get
// no button. It also requires a nonzero amount in each pack.
TEST(ShopContent, EveryPackOfTheContentIsSoldByTheSandboxStore) {
    std::filesystem::path content = testing_support::ShippedContent();
    auto items = Talgrove::LoadConsumableItems(content);
    auto catalogue = platform::DefaultSandboxCatalogue();
    ASSERT_FALSE(items.empty());
    // Set by the packs met in the loop, so the content must hold at least one pack of each
    // currency.
    bool hard = false, soft = false;
    for (const auto& item : items) {
        bool sold = false;
        for (const auto& product : catalogue) sold = sold || product.id == item.ID;
        EXPECT_TRUE(sold) << item.ID;
        EXPECT_GT(item.amount, 0u) << item.ID;
        (item.isHC ? hard : soft) = true;
    }
    EXPECT_TRUE(hard && soft);
}

}  // namespace

// Purchases left pending by earlier runs are credited at start in one commit,
// not one commit each (a long list took minutes), and a batch dropped by a
// failure keeps nothing of it.
TEST(PendingPurchasesTest, ManyPendingPurchasesAreCreditedInOneCommitBeforeTheFileForgetsThem) {
    testing_support::TempDir dir;
    constexpr int kPending = 3000;
    int commits = 0;
    // Text of the pending file as it stood at each commit, which reveals the order of the two
    // writes.
    std::vector<std::string> pendingAtCommit;
    platform::LocalStoreOptions options;
    options.catalogue = {{"coins.small", "$0.99", "USD", 0.99, "Coins", ""}};
    options.confirmSeconds = 0;
    options.pendingFile = dir.Path() / "store_pending.json";
    engine::SqliteStoreOptions storeOptions;
    // Runs after each commit of the preference store. Reading the pending file at that moment
    // shows whether it was emptied before or after the credit was saved.
    storeOptions.afterCommit = [&] {
        ++commits;
        pendingAtCommit.push_back(testing_support::ReadText(options.pendingFile));
    };
    engine::SqlitePreferenceStore prefs(dir.Path() / "prefs.sqlite", storeOptions);
    auto listed = nlohmann::json::array();
    // Each entry has its own transaction id, t-0 to t-2999, so these are 3000 purchases of one
    // product and not repeats of a single purchase.
    for (int i = 0; i < kPending; ++i)
        listed.push_back({{"product", "coins.small"}, {"transaction", "t-" + std::to_string(i)}});
    // The list is on disk before the store is constructed, as an earlier run would leave it.
    testing_support::WriteText(options.pendingFile, listed.dump());
    platform::LocalStore store(options);

    testing_support::GameTestWorld t;
    // Replaces the preferences of the test world, so the credits go to the SQLite file whose
    // commits are counted.
    t.world.setPrefs(prefs);
    auto services = Talgrove::GameServices::Of(t.world);
    services.store = &store;
    Talgrove::GameServices::Set(t.world, services);
    auto& canvas = t.world.CreateUIObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& container = t.world.CreateUIObject("container", &canvas.transform());
    auto& manager = t.world.CreateObject("IAPManager").AddComponent<IAPManager>();
    auto& coins = t.world.CreateObject("Coins").AddComponent<CoinsManager>();
    // No flight callback is wired, so the credits land without one. At 10 coins each, the 3000
    // purchases come to 30000.
    manager.consumableItems = {Pack("coins.small", false, 10)};
    manager.iapButton = ButtonTemplate();
    manager.iapContainer = &container.transform();
    t.world.Release(canvas);
    t.world.Release(manager.gameObject());
    t.world.Release(coins.gameObject());
    // Taken just before the first frame, so commits made during the setup are not counted.
    int before = commits;
    t.Step(3);

    EXPECT_EQ(prefs.GetString("coinsSave"), std::to_string(10 * kPending));
    EXPECT_EQ(nlohmann::json::parse(testing_support::ReadText(options.pendingFile)),
              nlohmann::json::array());
    // Asserted because the next check reads the last snapshot, which exists only if a commit
    // happened. The order it proves matters: emptying the file first would lose the purchases if
    // the program ended between the two writes.
    ASSERT_EQ(commits - before, 1);
    // The one commit came while the file still listed every purchase.
    EXPECT_EQ(nlohmann::json::parse(pendingAtCommit.back()).size(), std::size_t{kPending});
    // A second connection reads the balance back from the file, so the value cannot come from
    // memory held by the first store.
    engine::SqlitePreferenceStore reopened(dir.Path() / "prefs.sqlite");
    EXPECT_EQ(reopened.GetString("coinsSave"), std::to_string(10 * kPending));
}
