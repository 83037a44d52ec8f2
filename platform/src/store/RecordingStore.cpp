/*
 * Records what is asked of a shop as lines of text in calls and answers nothing by itself. The
 * code driving it decides when the listener hears back, through CompleteInitialize,
 * FailInitialize, DeliverPurchase and FailPurchase. Initialize must come first, since those four
 * throw std::logic_error while no listener is attached.
 */
#include "platform/RecordingStore.h"

#include <stdexcept>

#include "CatalogueController.h"

namespace platform {

// Purchases and confirmations are only written down. No result follows until the driving code
// calls DeliverPurchase or FailPurchase.
class RecordingStore::Controller final : public CatalogueController {
public:
    Controller(RecordingStore& store, std::vector<Product> products)
        : CatalogueController(std::move(products)), _store(store) {}

    void InitiatePurchase(std::string_view productId) override {
        _store.calls.push_back("purchase " + std::string(productId));
    }
    void ConfirmPendingPurchase(const Product& product) override {
        _store.calls.push_back("confirm_pending " + product.id);
    }

private:
    RecordingStore& _store;
};

RecordingStore::RecordingStore() = default;
RecordingStore::~RecordingStore() = default;

// Ids are recorded as requested, repeats included: asking for a and b records "initialize a,b". An
// empty request records the word with its trailing space.
void RecordingStore::Initialize(StoreListener& listener, const ConfigurationBuilder& builder) {
    _listener = &listener;
    _asked.clear();
    std::string call = "initialize ";
    for (const auto& definition : builder.Products()) {
        if (!_asked.empty()) call += ",";
        call += definition.id;
        _asked.push_back(definition.id);
    }
    calls.push_back(call);
}

void RecordingStore::Detach(StoreListener& listener) {
    if (_listener != &listener) return;
    _listener = nullptr;
    calls.push_back("detach");
}

// Builds the product list in the order of the request, taking each id once and leaving out ids the
// catalogue lacks. The catalogue is read now, so it may still be filled after Initialize.
void RecordingStore::CompleteInitialize() {
    if (!_listener) throw std::logic_error("CompleteInitialize: no listener");
    std::vector<Product> products;
    for (const auto& id : _asked) {
        bool listed = false;
        for (const auto& product : products) listed = listed || product.id == id;
        if (listed) continue;
        for (const auto& product : catalogue)
            if (product.id == id) {
                products.push_back(product);
                break;
            }
    }
    _controller = std::make_unique<Controller>(*this, std::move(products));
    _listener->OnInitialized(*_controller);
}

void RecordingStore::FailInitialize(InitializationFailureReason reason,
                                    std::optional<std::string> message) {
    if (!_listener) throw std::logic_error("FailInitialize: no listener");
    _listener->OnInitializeFailed(reason, message);
}

// Returns a copy. An unknown id gives a product marked as not available to purchase instead of an
// error, so results can be sent for it too.
Product RecordingStore::Lookup(std::string_view productId) const {
    for (const auto& product : catalogue)
        if (product.id == productId) return product;
    Product unknown;
    unknown.id = std::string(productId);
    unknown.availableToPurchase = false;
    return unknown;
}

// Each delivery gets a new transaction number, even for the same product. The listener's verdict
// goes back to the caller; a purchase left pending is not stored or offered again here.
PurchaseProcessingResult RecordingStore::DeliverPurchase(std::string_view productId) {
    if (!_listener) throw std::logic_error("DeliverPurchase: no listener");
    Product product = Lookup(productId);
    product.transactionId = "recorded-" + std::to_string(++_transactions);
    return _listener->ProcessPurchase(PurchaseEvent{product});
}

void RecordingStore::FailPurchase(std::string_view productId, PurchaseFailureReason reason) {
    if (!_listener) throw std::logic_error("FailPurchase: no listener");
    _listener->OnPurchaseFailed(Lookup(productId), reason);
}

// Picks the recorded purchases out of calls, in order: "purchase a" yields "a". Searching
// backwards from position 0 matches the prefix only at the very start of a line.
std::vector<std::string> RecordingStore::Purchases() const {
    std::vector<std::string> ids;
    const std::string prefix = "purchase ";
    for (const auto& call : calls)
        if (call.rfind(prefix, 0) == 0) ids.push_back(call.substr(prefix.size()));
    return ids;
}

// Fills in only the id and price details; the other fields keep their defaults.
Product RecordingStore::MakeProduct(std::string id, std::string priceText, std::string currencyCode,
                                    double price) {
    Product product;
    product.id = std::move(id);
    product.metadata.localizedPriceString = std::move(priceText);
    product.metadata.isoCurrencyCode = std::move(currencyCode);
    product.metadata.localizedPrice = price;
    return product;
}

}  // namespace platform
