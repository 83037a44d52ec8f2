#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/Settings.h"
#include "platform/Store.h"

// The desktop store: a sandbox catalogue that answers like a real store,
// later and sometimes with a refusal, without any money involved.
namespace platform {

struct SandboxProduct {
    std::string id;
    std::string priceText;     // shown as is
    std::string currencyCode;  // ISO 4217
    double price = 0;
    std::string title;
    std::string description;
};

struct LocalStoreOptions {
    std::vector<SandboxProduct> catalogue;
    // Game seconds from the purchase call to its confirmation or refusal.
    double confirmSeconds = 1.5;
    // Share of purchases refused with PaymentDeclined, 0 to 1.
    double failureRate = 0;
    // Makes every initialisation fail with PurchasingUnavailable.
    bool unavailable = false;
    std::uint32_t seed = 1;
    // Purchases confirmed but not yet credited, kept across runs; empty:
    // kept in memory only.
    std::filesystem::path pendingFile;
};

// A few coin and gem packs priced in US dollars.
std::vector<SandboxProduct> DefaultSandboxCatalogue();

// Reads a catalogue: a JSON array of objects with "id", "price_text",
// "currency" and "price", and optional "title" and "description". Throws
// SettingsError naming `source` (empty: the settings file `file`), then
// `where` and the entry at fault.
std::vector<SandboxProduct> ParseSandboxCatalogue(const std::string& jsonText,
                                                  const std::filesystem::path& file,
                                                  const std::string& where,
                                                  const std::string& source = "");

// The options from settings: "store.products" (a catalogue as JSON text) or
// "store.catalog_file" (a catalogue file, relative to the settings file's
// folder), else the default catalogue; "store.confirm_seconds",
// "store.failure_rate" (0 to 1), "store.unavailable" (true/false) and
// "store.seed". Pending purchases go to <dataDir>/store_pending.json.
// Throws SettingsError naming the key or file at fault.
LocalStoreOptions LocalStoreOptionsFrom(const Settings& settings,
                                        const std::filesystem::path& dataDir);

class LocalStore final : public StoreService {
public:
    // Reads the pending file when there is one; a damaged one is reported
    // with one warning and set aside.
    explicit LocalStore(LocalStoreOptions options);
    ~LocalStore() override;

    void Initialize(StoreListener& listener, const ConfigurationBuilder& builder) override;
    void Detach(StoreListener& listener) override;
    void Tick(double seconds) override;

    // Purchases confirmed and not yet credited, by product id.
    std::vector<std::string> PendingProductIds() const;

private:
    class Controller;
    // A callback due at a game time.
    struct Answer {
        enum class Kind { Initialized, InitializeFailed, Purchased, PurchaseFailed };
        double at = 0;
        Kind kind = Kind::Initialized;
        std::string productId;
        std::string message;
        PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
        bool endsPurchase = false;  // the answer to the purchase in flight
    };
    struct Pending {
        std::string productId;
        std::string transactionId;
    };

    void Queue(Answer answer);
    void Deliver(const Answer& answer);
    void DeliverPurchase(const std::string& productId, const std::string& transactionId);
    void RedeliverPending();
    void StartPurchase(std::string_view productId);
    void ConfirmPending(const Product& product);
    void LoadPending();
    void SavePending() const;
    const SandboxProduct* Find(std::string_view id) const;
    Product MakeProduct(const std::string& id) const;

    LocalStoreOptions _options;
    // Kept until the next answer, so a controller handed out stays valid.
    std::unique_ptr<Controller> _controller;
    std::vector<Product> _askedProducts;
    StoreListener* _listener = nullptr;
    bool _initialized = false;
    std::vector<Answer> _answers;
    std::vector<Pending> _pending;
    std::optional<std::string> _purchaseInFlight;
    double _now = 0;
    std::uint64_t _nextTransaction = 1;
    std::mt19937 _random;
};

}  // namespace platform
