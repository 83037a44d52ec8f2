/*
 * Reduces a world's state to one 64-bit hash per part and a total over them, so two states can be
 * compared part by part. DigestOf takes a snapshot for four of the parts and hashes the stored
 * preferences straight from the world. The order of parts is shared by the enum, both name tables
 * and DigestOf, and has to change in all of them together. The remaining functions turn parts and
 * hashes into text and back.
 */
#include "StateDigest.h"

#include <xxhash.h>

#include <cstdio>
#include <cstring>
#include <type_traits>
#include <variant>

#include "engine/Prefs.h"
#include "game/scene/StateSnapshot.h"

namespace talgrove_app {
namespace {

constexpr std::array<std::string_view, kDigestParts> kTokens{"game", "wallets", "keys", "units",
                                                             "projectiles"};
constexpr std::array<std::string_view, kDigestParts> kNames{"game state", "wallets", "stored keys",
                                                            "units", "projectiles"};

// The bytes a part is hashed from. Fixed-size little-endian fields, floats
// by their bits, texts with their length first, so no two different states
// write the same bytes.
class Bytes {
    template <class U, class F>
    static U Bits(F value) {
        static_assert(sizeof(U) == sizeof(F));
        U bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

public:
    template <class T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
    void Add(T value) {
        // Integers of any width up to 64 bits take eight bytes, low byte first, whatever the
        // host's byte order: 258 gives 02 01 and six zeros. Negative values are sign-extended, so
        // -1 is eight FF bytes.
        auto wide = static_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<char>(wide >> (8 * i)));
    }
    // Bits by memcpy: not every standard library has std::bit_cast.
    void Add(float value) { Add(Bits<std::uint32_t>(value)); }
    void Add(double value) { Add(Bits<std::uint64_t>(value)); }
    void Add(bool value) { Add(static_cast<std::uint8_t>(value)); }
    // Without the length, "ab" then "c" would match "a" then "bc". A bare char pointer would pick
    // the bool overload instead, so pass a string or string_view.
    void Add(std::string_view text) {
        Add(text.size());
        bytes_.append(text);
    }
    void Add(const glm::vec3& v) { Add(v.x), Add(v.y), Add(v.z); }
    std::uint64_t Hash() const { return XXH3_64bits(bytes_.data(), bytes_.size()); }

private:
    std::string bytes_;
};

std::uint64_t KeysPart(const engine::World& world) {
    Bytes bytes;
    const engine::PreferenceStore& prefs = world.prefs();
    // Keys are hashed in the order Keys() gives, so equal stores match only if that order is the
    // same.
    for (const std::string& key : prefs.Keys()) {
        auto entry = prefs.Get(key);
        if (!entry) continue;
        bytes.Add(key);
        bytes.Add(entry->kind);
        if (entry->kind == engine::PrefKind::Int)
            bytes.Add(entry->value);
        else
            bytes.Add(entry->text);
    }
    return bytes.Hash();
}

}  // namespace

std::string_view PartToken(DigestPart part) {
    return kTokens[static_cast<std::size_t>(part)];
}
std::string_view PartName(DigestPart part) {
    return kNames[static_cast<std::size_t>(part)];
}

std::optional<DigestPart> PartFromToken(std::string_view token) {
    for (std::size_t i = 0; i < kTokens.size(); ++i)
        if (kTokens[i] == token) return static_cast<DigestPart>(i);
    return std::nullopt;
}

std::uint64_t HashPart(const Talgrove::StatePart& part) {
    Bytes bytes;
    // Field order counts, and a new alternative in the variant needs a fitting Bytes::Add.
    for (const Talgrove::StateField& field : part.fields)
        std::visit([&](const auto& value) { bytes.Add(value); }, field.value);
    return bytes.Hash();
}

std::uint64_t StateDigest::Total() const {
    // `parts` has to stay an array held in the object: for a vector, sizeof would measure the
    // handle and not the hashes.
    return XXH3_64bits(parts.data(), sizeof parts);
}

StateDigest DigestOf(const engine::World& world) {
    Talgrove::StateSnapshot snapshot = Talgrove::TakeStateSnapshot(world);
    StateDigest digest;
    digest.parts = {HashPart(snapshot.game), HashPart(snapshot.wallets), KeysPart(world),
                    HashPart(snapshot.units), HashPart(snapshot.projectiles)};
    return digest;
}

std::string Hex(std::uint64_t value) {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
    return buffer;
}

std::optional<std::uint64_t> ParseHex(std::string_view text) {
    // Sixteen digits fill 64 bits; a longer text would push the top ones out. Upper case and a 0x
    // prefix are refused. "ff" gives 15, then 15 * 16 + 15 = 255.
    if (text.empty() || text.size() > 16) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return value;
}

}  // namespace talgrove_app
