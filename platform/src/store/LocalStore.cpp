/*
 * Runs a sandbox store in place of a real one: purchases succeed or fail by settings, after a
 * delay counted in Tick seconds. LocalStoreOptionsFrom turns the settings into options, with the
 * catalogue given inline, read from a file or built in. Initialize and StartPurchase only queue an
 * Answer; Tick moves the clock and hands the answers that are due to Deliver, which calls the
 * listener. A purchase the listener does not complete joins _pending, which is mirrored in a JSON
 * file, loaded by the constructor and offered again after each successful initialisation.
 */
#include "platform/LocalStore.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "CatalogueController.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"
#include "engine/Random.h"
#include "platform/JsonText.h"

namespace platform {

using nlohmann::json;

// The price stands twice in each row, as the text to show and as a number, so both have to change
// together.
std::vector<SandboxProduct> DefaultSandboxCatalogue() {
    return {
        {"talgrove.coins.small", "$0.99", "USD", 0.99, "Pouch of coins", "1000 coins"},
        {"talgrove.coins.medium", "$4.99", "USD", 4.99, "Chest of coins", "6000 coins"},
        {"talgrove.coins.large", "$9.99", "USD", 9.99, "Vault of coins", "15000 coins"},
        {"talgrove.gems.small", "$1.99", "USD", 1.99, "Handful of gems", "100 gems"},
        {"talgrove.gems.medium", "$4.99", "USD", 4.99, "Sack of gems", "500 gems"},
        {"talgrove.gems.large", "$19.99", "USD", 19.99, "Hoard of gems", "2500 gems"},
    };
}

// Reads the whole list or throws SettingsError at the first bad entry. An empty list passes here;
// Initialize then finds no products and reports failure.
std::vector<SandboxProduct> ParseSandboxCatalogue(const std::string& jsonText,
                                                  const std::filesystem::path& file,
                                                  const std::string& where,
                                                  const std::string& source) {
    const std::string origin = source.empty() ? "settings file " + file.string() : source;
    json root;
    try {
        root = ParseJsonText(jsonText);
    } catch (const JsonTextError& error) {
        throw SettingsError(origin, file, where + " is " + error.what());
    }
    if (!root.is_array())
        throw SettingsError(origin, file, where + " must be a JSON list of products");
    std::vector<SandboxProduct> catalogue;
    for (std::size_t i = 0; i < root.size(); ++i) {
        const json& entry = root[i];
        // The position goes into the error texts: a second entry without a numeric price in a list
        // named "catalogue" gives "catalogue[1].price must be a number".
        std::string at = where + "[" + std::to_string(i) + "]";
        if (!entry.is_object()) throw SettingsError(origin, file, at + " must be an object");
        // A required key must be present and hold a non-empty string. An optional one may be
        // absent or empty, but a value of another type, null included, still throws.
        auto text = [&](const char* key, bool required) -> std::string {
            auto it = entry.find(key);
            if (it == entry.end()) {
                if (required) throw SettingsError(origin, file, at + "." + key + " is missing");
                return {};
            }
            if (!it->is_string() || (required && it->get<std::string>().empty()))
                throw SettingsError(origin, file, at + "." + key + " must be a text");
            return it->get<std::string>();
        };
        SandboxProduct product;
        product.id = text("id", true);
        product.priceText = text("price_text", true);
        product.currencyCode = text("currency", true);
        auto price = entry.find("price");
        if (price == entry.end() || !price->is_number())
            throw SettingsError(origin, file, at + ".price must be a number");
        product.price = price->get<double>();
        product.title = text("title", false);
        product.description = text("description", false);
        // Ids must be unique, since Find returns the first match and a second entry could not be
        // reached.
        for (const auto& known : catalogue)
            if (known.id == product.id)
                throw SettingsError(origin, file, at + ".id \"" + product.id + "\" is given twice");
        catalogue.push_back(std::move(product));
    }
    return catalogue;
}

namespace {

// Rethrows a read failure as a SettingsError that names the file, the same type the parser throws.
std::string ReadFile(const std::filesystem::path& file) {
    try {
        return ReadTextFile(file);
    } catch (const std::runtime_error& error) {
        throw SettingsError(file, error.what());
    }
}

}  // namespace

LocalStoreOptions LocalStoreOptionsFrom(const Settings& settings,
                                        const std::filesystem::path& dataDir) {
    LocalStoreOptions options;
    // The two catalogue settings exclude each other, so giving both is reported instead of one
    // silently winning.
    auto products = settings.Get("store.products");
    auto catalogFile = settings.Get("store.catalog_file");
    if (products && catalogFile)
        settings.Fail("store.products",
                      "\"store.products\" and \"store.catalog_file\" are both given");
    if (products) {
        options.catalogue = ParseSandboxCatalogue(*products, settings.File(), "\"store.products\"",
                                                  settings.Source("store.products"));
    } else if (catalogFile) {
        std::filesystem::path file = *catalogFile;
        // A relative path counts from the settings file's folder, not the working directory:
        // "shop.json" named in /game/settings.json means /game/shop.json.
        if (file.is_relative()) file = settings.File().parent_path() / file;
        options.catalogue = ParseSandboxCatalogue(ReadFile(file), file, "catalogue");
    } else {
        options.catalogue = DefaultSandboxCatalogue();
    }
    options.confirmSeconds = settings.Number("store.confirm_seconds", 1.5, 0, 3600,
                                             "a number of seconds from 0 to 3600");
    options.failureRate = settings.Number("store.failure_rate", 0, 0, 1, "a number from 0 to 1");
    options.unavailable = settings.Flag("store.unavailable", false);
    double seed =
        settings.Number("store.seed", 1, 0, 4294967295.0, "a whole number from 0 to 4294967295");
    // Number yields a double, so a fraction such as 1.5 passes its range and has to be caught
    // here. The upper bound is the largest 32-bit unsigned value, which keeps the cast below in
    // range.
    if (seed != std::floor(seed))
        settings.Fail("store.seed", "\"store.seed\" must be a whole number from 0 to 4294967295");
    options.seed = static_cast<std::uint32_t>(seed);
    options.pendingFile = dataDir / "store_pending.json";
    return options;
}

// The controller handed to the listener. It adds no state of its own beyond a reference to the
// store, which owns it and so outlives it.
class LocalStore::Controller final : public CatalogueController {
public:
    Controller(LocalStore& store, std::vector<Product> products)
        : CatalogueController(std::move(products)), _store(store) {}

    void InitiatePurchase(std::string_view productId) override { _store.StartPurchase(productId); }
    void ConfirmPendingPurchase(const Product& product) override { _store.ConfirmPending(product); }

private:
    LocalStore& _store;
};

// The generator is seeded from _options because the parameter has been moved from by then;
// _options must therefore be declared before _random. Pending purchases load last, as they need
// the file path in _options.
LocalStore::LocalStore(LocalStoreOptions options)
    : _options(std::move(options)), _random(_options.seed) {
    LoadPending();
}

// Defined here, where Controller is a complete type, as deleting one through a unique_ptr
// requires.
LocalStore::~LocalStore() = default;

// The pointer leads into _options.catalogue and holds as long as that vector is not changed.
const SandboxProduct* LocalStore::Find(std::string_view id) const {
    for (const auto& product : _options.catalogue)
        if (product.id == id) return &product;
    return nullptr;
}

// Also serves ids the catalogue lacks, such as a pending purchase of a product since removed: the
// result then has the id alone and is marked not available.
Product LocalStore::MakeProduct(const std::string& id) const {
    Product product;
    product.id = id;
    if (const SandboxProduct* known = Find(id)) {
        product.metadata = {known->priceText, known->currencyCode, known->price, known->title,
                            known->description};
    } else {
        product.availableToPurchase = false;
    }
    return product;
}

// Starts over with this listener, even if another was attached. Nothing is called back from here;
// the outcome arrives in a Tick.
void LocalStore::Initialize(StoreListener& listener, const ConfigurationBuilder& builder) {
    _listener = &listener;
    _initialized = false;
    // Drops the unanswered results of an earlier call so the listener gets one result, for the
    // latest request. Purchase answers stay queued.
    std::erase_if(_answers, [](const Answer& a) {
        return a.kind == Answer::Kind::Initialized || a.kind == Answer::Kind::InitializeFailed;
    });
    std::vector<Product> products;
    for (const auto& definition : builder.Products()) {
        // Ids missing from the catalogue are left out without an error. If an id is defined twice,
        // the first definition and its type win.
        if (!Find(definition.id)) continue;
        bool twice = std::any_of(products.begin(), products.end(),
                                 [&](const Product& p) { return p.id == definition.id; });
        if (twice) continue;
        Product product = MakeProduct(definition.id);
        product.type = definition.type;
        products.push_back(std::move(product));
    }
    Answer answer;
    answer.at = _now;
    // Unavailability is tested first, so it is the reported reason even when no product matched
    // either.
    if (_options.unavailable) {
        answer.kind = Answer::Kind::InitializeFailed;
        answer.message = "the sandbox store is set unavailable";
    } else if (products.empty()) {
        answer.kind = Answer::Kind::InitializeFailed;
    }
    // Kept until Deliver builds the controller from it, since the answer itself does not carry the
    // list.
    _askedProducts = std::move(products);
    Queue(std::move(answer));
}

// A listener that is no longer the current one changes nothing, so a late detach cannot cut off
// its successor. Purchase answers stay queued: a successful one that falls due with no listener is
// stored as pending instead of being lost.
void LocalStore::Detach(StoreListener& listener) {
    if (_listener != &listener) return;
    _listener = nullptr;
    _initialized = false;
    std::erase_if(_answers, [](const Answer& a) {
        return a.kind == Answer::Kind::Initialized || a.kind == Answer::Kind::InitializeFailed;
    });
}

void LocalStore::Queue(Answer answer) {
    _answers.push_back(std::move(answer));
}

void LocalStore::Tick(double seconds) {
    // A negative step counts as zero, so the clock does not run backwards.
    _now += std::max(0.0, seconds);
    // Answers queued while these are delivered wait for a later tick.
    std::vector<Answer> due;
    // Due answers are moved out before any is delivered, because listeners may call back into the
    // store and change _answers, which would invalidate the iterator.
    for (auto it = _answers.begin(); it != _answers.end();) {
        if (it->at <= _now) {
            due.push_back(std::move(*it));
            it = _answers.erase(it);
        } else {
            ++it;
        }
    }
    // Sorts by due time, not queue order: after a long tick, an answer due at 11.5 goes before one
    // due at 12 even if queued later. Equal times keep their queue order.
    std::stable_sort(due.begin(), due.end(),
                     [](const Answer& a, const Answer& b) { return a.at < b.at; });
    for (const Answer& answer : due) Deliver(answer);
}

void LocalStore::Deliver(const Answer& answer) {
    // Cleared before the listener is called, so it can start its next purchase from inside the
    // callback, and cleared even when no listener is attached.
    if (answer.endsPurchase) _purchaseInFlight.reset();
    switch (answer.kind) {
        case Answer::Kind::Initialized:
            if (!_listener) return;
            // Replaces any earlier controller, which ends the life of that controller and of the
            // products it handed out.
            _controller = std::make_unique<Controller>(*this, _askedProducts);
            // Set before OnInitialized, because StartPurchase refuses while it is false and the
            // listener may buy straight from the callback.
            _initialized = true;
            _listener->OnInitialized(*_controller);
            RedeliverPending();
            return;
        case Answer::Kind::InitializeFailed:
            if (!_listener) return;
            if (_options.unavailable)
                _listener->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable,
                                              answer.message);
            else
                _listener->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable,
                                              std::nullopt);
            return;
        case Answer::Kind::Purchased:
            DeliverPurchase(answer.productId, "sandbox-" + std::to_string(_nextTransaction++));
            return;
        case Answer::Kind::PurchaseFailed:
            if (_listener)
                _listener->OnPurchaseFailed(MakeProduct(answer.productId), answer.reason);
            return;
    }
}

// The purchase is finished only if an initialised listener answers Complete. In every other case
// it is recorded and written to the file, to be confirmed by ConfirmPending or offered again by
// RedeliverPending.
void LocalStore::DeliverPurchase(const std::string& productId, const std::string& transactionId) {
    if (_listener && _initialized) {
        Product product = MakeProduct(productId);
        product.transactionId = transactionId;
        if (_listener->ProcessPurchase(PurchaseEvent{product}) ==
            PurchaseProcessingResult::Complete)
            return;
    }
    _pending.push_back({productId, transactionId});
    SavePending();
}

void LocalStore::RedeliverPending() {
    // Works on a copy, because ProcessPurchase may lead to ConfirmPending, which erases from
    // _pending.
    auto pending = _pending;
    std::set<std::string> delivered;
    for (const auto& entry : pending) {
        // Checked on each round, since the listener may detach during the callback.
        if (!_listener) break;
        // A transaction is credited once, however often a damaged file lists it.
        if (delivered.contains(entry.transactionId)) continue;
        Product product = MakeProduct(entry.productId);
        product.transactionId = entry.transactionId;
        if (_listener->ProcessPurchase(PurchaseEvent{product}) !=
            PurchaseProcessingResult::Complete)
            continue;
        delivered.insert(entry.transactionId);
    }
    if (delivered.empty()) return;
    // The listener is told before the entries are dropped. If the program stops in between, they
    // are still in the file and are offered again at the next start.
    if (_listener) _listener->OnPurchasesProcessed();
    // Erases by transaction id, so entries that were not completed stay, as do other purchases of
    // the same product.
    std::erase_if(_pending, [&](const Pending& p) { return delivered.contains(p.transactionId); });
    SavePending();
}

// The answer starts out as an immediate failure and each branch fills in the reason; only the last
// accepts the purchase. Even a refusal is queued and reaches the listener in a Tick, not during
// this call.
void LocalStore::StartPurchase(std::string_view productId) {
    Answer answer;
    answer.at = _now;
    answer.kind = Answer::Kind::PurchaseFailed;
    answer.productId = std::string(productId);
    if (!_initialized) {
        answer.reason = PurchaseFailureReason::PurchasingUnavailable;
    } else if (!_controller || !_controller->WithId(productId)) {
        answer.reason = PurchaseFailureReason::ProductUnavailable;
    } else if (_purchaseInFlight) {
        answer.reason = PurchaseFailureReason::ExistingPurchasePending;
    } else {
        // One accepted purchase runs at a time. Only its answer gets endsPurchase set here, so
        // refusing a second request does not release the first.
        _purchaseInFlight = answer.productId;
        // With confirmSeconds at 1.5, a purchase made at 10.0 is answered by the first tick that
        // reaches 11.5.
        answer.at = _now + _options.confirmSeconds;
        answer.endsPurchase = true;
        // A rate of 0 skips the draw, so the random sequence does not advance. At 0.25, a draw of
        // 0.1 is declined and one of 0.6 goes through.
        if (_options.failureRate > 0 &&
            engine::UniformReal(_random, 0.0, 1.0) < _options.failureRate)
            answer.reason = PurchaseFailureReason::PaymentDeclined;
        else
            answer.kind = Answer::Kind::Purchased;
    }
    Queue(std::move(answer));
}

// Matches by transaction id, or by product id if the product has none; the latter takes the oldest
// matching entry. One entry at most is removed, and without a match the file is not rewritten.
void LocalStore::ConfirmPending(const Product& product) {
    auto matches = [&](const Pending& p) {
        return product.transactionId.empty() ? p.productId == product.id
                                             : p.transactionId == product.transactionId;
    };
    auto it = std::find_if(_pending.begin(), _pending.end(), matches);
    if (it == _pending.end()) return;
    _pending.erase(it);
    SavePending();
}

// An id appears once per pending transaction, so the same product can be listed twice.
std::vector<std::string> LocalStore::PendingProductIds() const {
    std::vector<std::string> ids;
    for (const auto& entry : _pending) ids.push_back(entry.productId);
    return ids;
}

// A missing file means nothing is pending. One that cannot be parsed, or has an entry lacking
// either text, counts as damaged as a whole.
void LocalStore::LoadPending() {
    const auto& file = _options.pendingFile;
    std::error_code error;
    if (file.empty() || !std::filesystem::exists(file, error)) return;
    std::ifstream in(file, std::ios::binary);
    try {
        json root = json::parse(in);
        if (!root.is_array()) throw std::runtime_error("not a list");
        std::set<std::string> seen;
        std::size_t repeats = 0;
        for (const auto& entry : root) {
            Pending pending{entry.at("product").get<std::string>(),
                            entry.at("transaction").get<std::string>()};
            if (seen.insert(pending.transactionId).second)
                _pending.push_back(std::move(pending));
            else
                ++repeats;
        }
        if (repeats)
            engine::Debug::LogWarning("Store: " + file.string() + " listed " +
                                      std::to_string(repeats) +
                                      " transactions more than once; each counts once");
    } catch (const std::exception&) {
        // Entries read before the error are dropped too, so no half-read list remains.
        _pending.clear();
        auto aside = file;
        aside += ".damaged";
        std::filesystem::rename(file, aside, error);
        engine::Debug::LogWarning("Store: " + file.string() + " could not be read; moved aside");
        return;
    }
    // New transactions never repeat a pending one's number.
    for (const auto& entry : _pending) {
        std::uint64_t number = 0;
        const std::string& id = entry.transactionId;
        auto dash = id.rfind('-');
        if (dash == std::string::npos) continue;
        // Takes the digits after the last dash: "sandbox-7" raises the next number to at least 8.
        // Ids without a dash, or with anything but a number after it, are skipped.
        auto [end, failed] = std::from_chars(id.data() + dash + 1, id.data() + id.size(), number);
        if (failed == std::errc() && end == id.data() + id.size())
            _nextTransaction = std::max(_nextTransaction, number + 1);
    }
}

// Writes a temporary file and renames it over the old one, so a write that is cut short leaves the
// previous list in place. Failures are logged, not thrown.
void LocalStore::SavePending() const {
    const auto& file = _options.pendingFile;
    if (file.empty()) return;
    auto root = nlohmann::ordered_json::array();
    for (const auto& entry : _pending)
        root.push_back({{"product", entry.productId}, {"transaction", entry.transactionId}});
    std::error_code error;
    // An error here is not checked, because opening the stream below then fails and is reported.
    std::filesystem::create_directories(file.parent_path(), error);
    auto temporary = file;
    temporary += ".tmp";
    {
        // The inner block closes the stream, and so flushes it, before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << root.dump(2) << '\n';
        if (!out) {
            engine::Debug::LogWarning("Store: " + file.string() + " cannot be written");
            return;
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) engine::Debug::LogWarning("Store: " + file.string() + " cannot be written");
}

}  // namespace platform
