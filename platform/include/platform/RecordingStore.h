#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Store.h"

// A store for tests: it records the calls and answers only when the test
// says so, synchronously.
namespace platform {

class RecordingStore final : public StoreService {
public:
    RecordingStore();
    ~RecordingStore() override;

    // What the store lists; products the game asks for and that are not
    // here are unknown to it.
    std::vector<Product> catalogue;

    // "initialize a,b", "detach", "purchase a", "confirm_pending a"; ticks
    // are only counted.
    std::vector<std::string> calls;
    double ticked = 0;

    void Initialize(StoreListener& listener, const ConfigurationBuilder& builder) override;
    void Detach(StoreListener& listener) override;
    void Tick(double seconds) override { ticked += seconds; }

    // Answers the last Initialize: OnInitialized with the asked-for products
    // the catalogue has, in the order asked for.
    void CompleteInitialize();
    void FailInitialize(InitializationFailureReason reason,
                        std::optional<std::string> message = std::nullopt);
    // A purchase confirmed by the store, known to the catalogue or not.
    PurchaseProcessingResult DeliverPurchase(std::string_view productId);
    void FailPurchase(std::string_view productId, PurchaseFailureReason reason);

    StoreListener* Listener() const { return _listener; }
    // Product ids of InitiatePurchase calls, in order.
    std::vector<std::string> Purchases() const;

    // A product with a price text and currency, for a catalogue.
    static Product MakeProduct(std::string id, std::string priceText, std::string currencyCode,
                               double price);

private:
    class Controller;
    Product Lookup(std::string_view productId) const;

    StoreListener* _listener = nullptr;
    std::vector<std::string> _asked;
    std::unique_ptr<Controller> _controller;
    int _transactions = 0;
};

}  // namespace platform
