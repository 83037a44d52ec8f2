/*
 * Turns the shop's enumerations and products into text and collects the products to request. Each
 * enumeration is converted by a switch that throws std::out_of_range for a value it does not list.
 */
#include <stdexcept>

#include "platform/Store.h"

namespace platform {

// Returns the builder itself so that calls can be chained. Repeated ids are accepted here; the
// stores drop them when they build their product lists.
ConfigurationBuilder& ConfigurationBuilder::AddProduct(std::string id, ProductType type) {
    _products.push_back({std::move(id), type});
    return *this;
}

std::string_view ToString(ProductType type) {
    switch (type) {
        case ProductType::Consumable:
            return "Consumable";
        case ProductType::NonConsumable:
            return "NonConsumable";
        case ProductType::Subscription:
            return "Subscription";
    }
    // With no default label in the switch, a compiler that checks enum switches can point out a
    // newly added enumerator. Until it has a case, such a value ends up here.
    throw std::out_of_range("type");
}

std::string_view ToString(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable:
            return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown:
            return "AppNotKnown";
    }
    throw std::out_of_range("reason");
}

std::string_view ToString(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction:
            return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown:
            return "Unknown";
    }
    throw std::out_of_range("reason");
}

// Shows the id alone, so two purchases of one product print the same even when their transactions
// differ.
std::string ToString(const Product& product) {
    return "Product(" + product.id + ")";
}

}  // namespace platform
