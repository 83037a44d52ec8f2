/*
 * Exercises LocalStore, a sandbox shop driven by game time, the settings that configure it, and
 * RecordingStore, which a test drives by hand. A run starts with Initialize, whose answer arrives
 * at a later Tick and hands the listener a StoreController; purchases begin through that
 * controller and are confirmed or refused at further ticks. The listener's answer decides what
 * follows: Complete finishes a purchase, while Pending keeps it in the store, and in the pending
 * file if one is set. Listener turns the callbacks into lines, so tests compare order as well as
 * content.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/LocalStore.h"
#include "platform/RecordingStore.h"

namespace {

using namespace platform;
using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WriteText;

// Writes every callback as one line and answers purchases as told.
class Listener final : public StoreListener {
public:
    std::vector<std::string> events;
    // Null until OnInitialized runs, so tests let the store answer before they use it. The
    // listener does not own it.
    StoreController* controller = nullptr;
    PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;

    void OnInitialized(StoreController& c) override {
        controller = &c;
        std::string line = "initialized";
        // Follows the order of AllProducts, so the line also shows how the store ordered its
        // products, for example "initialized gems=2,49 €/EUR coins=$0.99/USD".
        for (const auto& p : c.AllProducts())
            line += " " + p.id + "=" + p.metadata.localizedPriceString + "/" +
                    p.metadata.isoCurrencyCode;
        events.push_back(line);
    }
    void OnInitializeFailed(InitializationFailureReason reason,
                            const std::optional<std::string>& message) override {
        events.push_back("init_failed " + std::string(ToString(reason)) +
                         (message ? " (" + *message + ")" : ""));
    }
    PurchaseProcessingResult ProcessPurchase(const PurchaseEvent& purchase) override {
        events.push_back("purchased " + purchase.purchasedProduct.id);
        // Kept for ConfirmPendingPurchase, as the event line leaves the transaction id out.
        lastTransaction = purchase.purchasedProduct.transactionId;
        return answer;
    }
    void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override {
        events.push_back("failed " + product.id + " " + std::string(ToString(reason)));
    }
    std::string lastTransaction;
};

// Two products in two currencies, a delay of 1.5 game seconds and, unless told otherwise, no
// declined purchases. pendingFile is left alone, so tests that need one set it themselves.
LocalStoreOptions Options(double failureRate = 0) {
    LocalStoreOptions options;
    options.catalogue = {{"coins", "$0.99", "USD", 0.99, "Coins", ""},
                         {"gems", "2,49 €", "EUR", 2.49, "Gems", ""}};
    options.confirmSeconds = 1.5;
    options.failureRate = failureRate;
    return options;
}

// Keeps the ids in the order given, which the initialisation tests rely on.
ConfigurationBuilder Asking(std::initializer_list<const char*> ids) {
    ConfigurationBuilder builder;
    for (const char* id : ids) builder.AddProduct(id, ProductType::Consumable);
    return builder;
}

TEST(LocalStore, AnswersInitialisationOnTheNextTickWithTheKnownProductsInAskedOrder) {
    LocalStore store(Options());
    Listener listener;
    store.Initialize(listener, Asking({"gems", "unknown", "coins"}));
    // Nothing may arrive inside Initialize itself. A Tick of zero seconds is enough for the
    // answer, since it waits for the next tick and not for time to pass.
    EXPECT_TRUE(listener.events.empty());
    store.Tick(0);
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"initialized gems=2,49 €/EUR coins=$0.99/USD"}));
    ASSERT_NE(listener.controller, nullptr);
    // An id missing from the catalogue is left out without failing the initialisation, and looking
    // it up gives null.
    EXPECT_EQ(listener.controller->WithId("unknown"), nullptr);
    EXPECT_DOUBLE_EQ(listener.controller->WithId("gems")->metadata.localizedPrice, 2.49);
}

TEST(LocalStore, APurchaseIsConfirmedOnceItsDelayHasPassedInGameTime) {
    LocalStore store(Options());
    Listener listener;
    store.Initialize(listener, Asking({"coins"}));
    store.Tick(0);
    listener.controller->InitiatePurchase("coins");
    // 1.0 is short of the 1.5 second delay, so the one event is still "initialized". The next 0.5
    // brings the sum to exactly 1.5, which must count as elapsed; these values are exact in
    // binary, so rounding cannot blur the limit.
    store.Tick(1.0);
    EXPECT_EQ(listener.events.size(), 1u);
    store.Tick(0.5);
    EXPECT_EQ(listener.events.back(), "purchased coins");
    EXPECT_FALSE(listener.lastTransaction.empty());
    EXPECT_TRUE(store.PendingProductIds().empty());
}

TEST(LocalStore, RefusalsNameTheirReason) {
    struct Case {
        const char* name;
        std::function<void(LocalStore&, Listener&)> act;
        std::string last;
    };
    const Case cases[] = {
        {"while a new initialisation is unanswered",
         [](LocalStore& store, Listener& listener) {
             // The controller stays usable after a second Initialize, but purchases are refused
             // until that is answered. The refusal must come after the new "initialized" line, or
             // it would not be the last event.
             StoreController& old = *listener.controller;
             store.Initialize(listener, Asking({"coins"}));
             old.InitiatePurchase("coins");
         },
         "failed coins PurchasingUnavailable"},
        {"unknown product",
         [](LocalStore&, Listener& listener) { listener.controller->InitiatePurchase("nothing"); },
         "failed nothing ProductUnavailable"},
        {"second while one is in flight",
         [](LocalStore&, Listener& listener) {
             listener.controller->InitiatePurchase("coins");
             listener.controller->InitiatePurchase("gems");
         },
         "failed gems ExistingPurchasePending"},
    };
    for (const auto& c : cases) {
        LocalStore store(Options());
        Listener listener;
        store.Initialize(listener, Asking({"coins", "gems"}));
        store.Tick(0);
        c.act(store, listener);
        // Delivers the refusals without letting the 1.5 seconds pass, so the coins purchase of the
        // last case is still in flight and cannot add an event.
        store.Tick(0);
        EXPECT_EQ(listener.events.back(), c.last) << c.name;
    }
}

TEST(LocalStore, AFailureRateOfOneDeclinesEveryPurchaseAfterItsDelay) {
    LocalStore store(Options(1.0));
    Listener listener;
    store.Initialize(listener, Asking({"coins"}));
    store.Tick(0);
    // The delay starts from zero again in each round: 1.0 alone is too short, and 1.5 in total
    // brings the refusal. The 4 events at the end are one initialisation and three refusals.
    for (int i = 0; i < 3; ++i) {
        listener.controller->InitiatePurchase("coins");
        store.Tick(1.0);
        store.Tick(0.5);
        EXPECT_EQ(listener.events.back(), "failed coins PaymentDeclined");
    }
    EXPECT_EQ(listener.events.size(), 4u);  // the next purchase may start after a refusal
}

TEST(LocalStore, APurchaseLeftPendingIsKeptInItsFileAndRedeliveredAfterTheNextInitialisation) {
    TempDir dir;
    auto options = Options();
    options.pendingFile = dir.Path() / "store_pending.json";
    {
        // The inner scope ends the first store as a restart would, so the file alone carries the
        // purchase over.
        LocalStore store(options);
        Listener listener;
        listener.answer = PurchaseProcessingResult::Pending;
        store.Initialize(listener, Asking({"coins", "gems"}));
        store.Tick(0);
        listener.controller->InitiatePurchase("gems");
        store.Tick(2);
        EXPECT_EQ(store.PendingProductIds(), (std::vector<std::string>{"gems"}));
    }
    auto saved = nlohmann::json::parse(ReadText(options.pendingFile));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["product"], "gems");

    // The new listener answers Complete by default, so the redelivered purchase leaves the list.
    // It follows "initialized" in the same tick and needs no new InitiatePurchase.
    LocalStore restarted(options);
    Listener listener;
    restarted.Initialize(listener, Asking({"coins", "gems"}));
    restarted.Tick(0);
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"initialized coins=$0.99/USD gems=2,49 €/EUR",
                                        "purchased gems"}));
    EXPECT_TRUE(restarted.PendingProductIds().empty());
    // The file stays, holding an empty array, instead of being deleted.
    EXPECT_EQ(nlohmann::json::parse(ReadText(options.pendingFile)), nlohmann::json::array());
}

// A damaged file may list one transaction many times: it is credited once, and
// a long file of them is delivered without a pass over the list per entry.
TEST(LocalStore, APendingTransactionListedTwiceIsCreditedOnce) {
    TempDir dir;
    auto options = Options();
    options.pendingFile = dir.Path() / "store_pending.json";
    auto listed = nlohmann::json::array();
    for (int i = 0; i < 3; ++i)
        listed.push_back({{"product", "gems"}, {"transaction", "sandbox-7"}});
    listed.push_back({{"product", "coins"}, {"transaction", "sandbox-8"}});
    for (int i = 0; i < 50000; ++i)
        listed.push_back({{"product", "coins"}, {"transaction", "sandbox-9"}});
    // These are 50004 entries but just three transactions: sandbox-7, sandbox-8 and sandbox-9. The
    // two coins lines expected below show that duplicates are recognised by transaction id and not
    // by product.
    WriteText(options.pendingFile, listed.dump());

    LocalStore store(options);
    Listener listener;
    store.Initialize(listener, Asking({"coins", "gems"}));
    store.Tick(0);
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"initialized coins=$0.99/USD gems=2,49 €/EUR",
                                        "purchased gems", "purchased coins", "purchased coins"}));
    EXPECT_TRUE(store.PendingProductIds().empty());
    EXPECT_EQ(nlohmann::json::parse(ReadText(options.pendingFile)), nlohmann::json::array());
}

TEST(LocalStore, APurchaseConfirmedAfterTheListenerLeftWaitsAsPending) {
    LocalStore store(Options());
    Listener first;
    store.Initialize(first, Asking({"coins"}));
    store.Tick(0);
    first.controller->InitiatePurchase("coins");
    // Leaving does not cancel the purchase in flight. The store still confirms it at the next
    // tick, but with no listener to answer, it is kept as pending.
    store.Detach(first);
    store.Tick(2);
    EXPECT_EQ(first.events.size(), 1u);
    EXPECT_EQ(store.PendingProductIds(), (std::vector<std::string>{"coins"}));

    Listener second;
    // With Pending the redelivered purchase stays in the store, which leaves it to the explicit
    // confirmation below to clear it.
    second.answer = PurchaseProcessingResult::Pending;
    store.Initialize(second, Asking({"coins"}));
    store.Tick(0);
    EXPECT_EQ(second.events.back(), "purchased coins");
    // Just the id and the transaction id are set, so these two have to be enough to find the
    // purchase.
    Product bought;
    bought.id = "coins";
    bought.transactionId = second.lastTransaction;
    second.controller->ConfirmPendingPurchase(bought);
    EXPECT_TRUE(store.PendingProductIds().empty());
}

TEST(LocalStore, InitialisationFailuresAreAnsweredToo) {
    auto unavailable = Options();
    unavailable.unavailable = true;
    struct Case {
        LocalStoreOptions options;
        std::string event;
    };
    const Case cases[] = {
        {unavailable, "init_failed PurchasingUnavailable (the sandbox store is set unavailable)"},
        {Options(), "init_failed NoProductsAvailable"},
    };
    for (const auto& c : cases) {
        LocalStore store(c.options);
        Listener listener;
        // A bare braced list has no type and cannot be an operand of ?:, hence the spelled-out
        // initializer_list. "coins" is in the catalogue, so the first case fails for being
        // unavailable and not for lack of products; "x" is not, which leaves nothing to offer.
        store.Initialize(listener,
                         Asking(c.options.unavailable ? std::initializer_list<const char*>{"coins"}
                                                      : std::initializer_list<const char*>{"x"}));
        store.Tick(0);
        EXPECT_EQ(listener.events, (std::vector<std::string>{c.event}));
    }
}

TEST(LocalStoreSettings, CatalogueAndKnobsComeFromSettings) {
    TempDir dir;
    auto settingsFile = dir.Path() / "settings.json";
    // The settings name this file by a relative path. dir is both the settings folder and the data
    // folder here, so the test does not tell which of them the path is resolved against.
    WriteText(dir.Path() / "packs.json",
              R"([{"id": "a", "price_text": "¥120", "currency": "JPY", "price": 120}])");
    WriteText(settingsFile, R"({"store": {"catalog_file": "packs.json", "failure_rate": 0.25,
                                          "confirm_seconds": 3, "unavailable": false}})");
    Settings settings(settingsFile, [](const std::string&) { return std::nullopt; });
    auto options = LocalStoreOptionsFrom(settings, dir.Path());
    ASSERT_EQ(options.catalogue.size(), 1u);
    EXPECT_EQ(options.catalogue[0].priceText, "¥120");
    EXPECT_EQ(options.catalogue[0].currencyCode, "JPY");
    EXPECT_DOUBLE_EQ(options.failureRate, 0.25);
    EXPECT_DOUBLE_EQ(options.confirmSeconds, 3);
    EXPECT_EQ(options.pendingFile, dir.Path() / "store_pending.json");

    // The products may also be given inline, for example from the environment.
    Settings inline_(
        dir.Path() / "none.json", [](const std::string& name) -> std::optional<std::string> {
            // The key store.products maps to this name, and its value is the JSON array as text,
            // with the same fields as the catalogue file.
            if (name == "TALGROVE_STORE_PRODUCTS")
                return R"([{"id": "b", "price_text": "$1", "currency": "USD", "price": 1}])";
            return std::nullopt;
        });
    EXPECT_EQ(LocalStoreOptionsFrom(inline_, dir.Path()).catalogue[0].id, "b");

    // With neither file nor environment, the default catalogue and a failure rate of 0 apply.
    Settings nothing(dir.Path() / "none.json", [](const std::string&) { return std::nullopt; });
    auto defaults = LocalStoreOptionsFrom(nothing, dir.Path());
    EXPECT_EQ(defaults.catalogue.size(), DefaultSandboxCatalogue().size());
    EXPECT_DOUBLE_EQ(defaults.failureRate, 0);
}

TEST(LocalStoreSettings, UnusableValuesNameTheirKey) {
    struct Case {
        const char* env;
        const char* value;
        const char* mentions;
    };
    // 1.5 is a number but not an accepted rate, and "yes" is not taken as a boolean. The last
    // entry lacks price_text, and the message has to lead to the element: the quoted key, then
    // index and field.
    const Case cases[] = {
        {"TALGROVE_STORE_FAILURE_RATE", "1.5", "store.failure_rate"},
        {"TALGROVE_STORE_FAILURE_RATE", "often", "store.failure_rate"},
        {"TALGROVE_STORE_UNAVAILABLE", "yes", "store.unavailable"},
        {"TALGROVE_STORE_PRODUCTS", "{}", "store.products"},
        {"TALGROVE_STORE_PRODUCTS", R"([{"id": "a", "currency": "USD", "price": 1}])",
         "store.products\"[0].price_text"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        Settings settings(dir.Path() / "none.json",
                          [&](const std::string& name) -> std::optional<std::string> {
                              if (name == c.env) return std::string(c.value);
                              return std::nullopt;
                          });
        try {
            LocalStoreOptionsFrom(settings, dir.Path());
            ADD_FAILURE() << c.env << "=" << c.value << " was accepted";
        } catch (const SettingsError& error) {
            EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos)
                << error.what();
        }
    }
}

TEST(RecordingStore, RecordsCallsAndListsOnlyAskedProductsItKnows) {
    RecordingStore store;
    store.catalogue = {RecordingStore::MakeProduct("a", "$1", "USD", 1),
                       RecordingStore::MakeProduct("b", "$2", "USD", 2)};
    Listener listener;
    // RecordingStore answers when told, so CompleteInitialize takes the place of a tick. Products
    // come in asked order, b before a, although the catalogue lists a first.
    store.Initialize(listener, Asking({"b", "z", "a"}));
    store.CompleteInitialize();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"initialized b=$2/USD a=$1/USD"}));
    listener.controller->InitiatePurchase("a");
    EXPECT_EQ(store.DeliverPurchase("a"), PurchaseProcessingResult::Complete);
    // z is not in the catalogue, yet the failure still reaches the listener, so a test can send
    // refusals for products the store does not know.
    store.FailPurchase("z", PurchaseFailureReason::UserCancelled);
    store.Detach(listener);
    // calls holds what was asked of the store, including the unknown z, but not the deliveries the
    // test made.
    EXPECT_EQ(store.calls, (std::vector<std::string>{"initialize b,z,a", "purchase a", "detach"}));
    EXPECT_EQ(listener.events.back(), "failed z UserCancelled");
    EXPECT_EQ(store.Listener(), nullptr);
}

TEST(StoreNames, ReasonsByNameAndOutOfRangeValuesRejected) {
    EXPECT_EQ(ToString(PurchaseFailureReason::ExistingPurchasePending), "ExistingPurchasePending");
    EXPECT_EQ(ToString(InitializationFailureReason::NoProductsAvailable), "NoProductsAvailable");
    Product product;
    product.id = "talgrove.coins.small";
    EXPECT_EQ(ToString(product), "Product(talgrove.coins.small)");
    // A value outside the enumeration has to throw instead of giving an empty or made-up name.
    EXPECT_THROW(ToString(static_cast<PurchaseFailureReason>(42)), std::out_of_range);
    EXPECT_THROW(ToString(static_cast<InitializationFailureReason>(42)), std::out_of_range);
}

}  // namespace
