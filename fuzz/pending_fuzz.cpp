// The store's pending file: read at start, redelivered once the store is up.
#include "FuzzSupport.h"
#include "platform/LocalStore.h"

namespace {

// Completes the first, third and fifth purchase delivered and leaves the second and fourth
// pending. The count starts at zero for each input, so the answers do not depend on inputs run
// before.
class Listener final : public platform::StoreListener {
public:
    int credited = 0;
    void OnInitialized(platform::StoreController&) override {}
    void OnInitializeFailed(platform::InitializationFailureReason,
                            const std::optional<std::string>&) override {}
    platform::PurchaseProcessingResult ProcessPurchase(const platform::PurchaseEvent&) override {
        // Every other one waits, so the file is written back with what is left.
        return ++credited % 2 ? platform::PurchaseProcessingResult::Complete
                              : platform::PurchaseProcessingResult::Pending;
    }
    void OnPurchaseFailed(const platform::Product&, platform::PurchaseFailureReason) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fuzz_support;
    platform::LocalStoreOptions options;
    options.catalogue = {{"coins", "$0.99", "USD", 0.99, "Coins", ""},
                         {"gems", "2,49 €", "EUR", 2.49, "Gems", ""}};
    // Written before the store is built, so the input is in place whenever the store reads it.
    options.pendingFile = WriteInput("store_pending.json", Text(data, size));
    std::error_code error;
    // Scratch outlives a single input, so a file of this name left by an earlier one is removed
    // first. If there is none, remove reports no error.
    fs::remove(Scratch() / "store_pending.json.damaged", error);
    platform::LocalStore store(options);
    Listener listener;
    platform::ConfigurationBuilder builder;
    // These ids match the catalogue entries above.
    builder.AddProduct("coins", platform::ProductType::Consumable);
    builder.AddProduct("gems", platform::ProductType::Consumable);
    store.Initialize(listener, builder);
    store.Tick(0);
    (void)store.PendingProductIds();
    ForgetLog();
    return 0;
}
