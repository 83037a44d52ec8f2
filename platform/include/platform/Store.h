#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The in-app purchase service, shaped after the calls the game makes: a
// catalogue of products with prices in the player's currency, purchases that
// are confirmed or refused later, and purchases left pending until the game
// has credited them. Every call and callback runs on the game-loop thread.
namespace platform {

enum class ProductType { Consumable, NonConsumable, Subscription };

// What the store says about a product, in the player's locale.
struct ProductMetadata {
    std::string localizedPriceString;  // "$0.99"
    std::string isoCurrencyCode;       // "USD"
    double localizedPrice = 0;         // 0.99
    std::string localizedTitle;
    std::string localizedDescription;
};

struct Product {
    std::string id;
    ProductType type = ProductType::Consumable;
    ProductMetadata metadata;
    bool availableToPurchase = true;
    std::string transactionId;  // set on a delivered purchase
};

// The products a game asks the store for, in the order added.
class ConfigurationBuilder {
public:
    struct Definition {
        std::string id;
        ProductType type = ProductType::Consumable;
    };
    ConfigurationBuilder& AddProduct(std::string id, ProductType type);
    const std::vector<Definition>& Products() const { return _products; }

private:
    std::vector<Definition> _products;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};

// Complete finishes the transaction; Pending keeps it for a later delivery.
enum class PurchaseProcessingResult { Complete = 0, Pending = 1 };

struct PurchaseEvent {
    const Product& purchasedProduct;
};

// Member names, e.g. "PaymentDeclined"; std::out_of_range("reason") or
// ("type") for a value outside the enumeration.
std::string_view ToString(ProductType type);
std::string_view ToString(InitializationFailureReason reason);
std::string_view ToString(PurchaseFailureReason reason);
// The product's text form in logs: "Product(talgrove.coins.small)".
std::string ToString(const Product& product);

// Handed to the listener once the catalogue is known.
class StoreController {
public:
    virtual ~StoreController() = default;
    // The asked-for products the store knows, in the order they were asked for.
    virtual const std::vector<Product>& AllProducts() const = 0;
    // None when the store does not know the id.
    virtual const Product* WithId(std::string_view id) const = 0;
    // Answered later with ProcessPurchase or OnPurchaseFailed.
    virtual void InitiatePurchase(std::string_view productId) = 0;
    // Finishes a purchase the listener answered with Pending.
    virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized(StoreController& controller) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason,
                                    const std::optional<std::string>& message) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEvent& purchase) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
    // After a run of redelivered purchases and before the store forgets the
    // ones answered Complete: what they credited must be durable by now.
    virtual void OnPurchasesProcessed() {}
};

class StoreService {
public:
    virtual ~StoreService() = default;
    // Answered later with OnInitialized or OnInitializeFailed; after
    // OnInitialized, purchases still pending are delivered again. A second
    // call replaces the listener and the catalogue.
    virtual void Initialize(StoreListener& listener, const ConfigurationBuilder& builder) = 0;
    // The listener goes away: nothing more reaches it, and purchases that
    // are confirmed meanwhile wait, pending, for the next Initialize.
    virtual void Detach(StoreListener& listener) = 0;
    // Delivers the answers that are due; the game calls it every frame with
    // the unscaled frame time, so sandbox delays follow game time.
    virtual void Tick(double seconds) = 0;
};

}  // namespace platform
