#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/World.h"
#include "game/scene/StateSnapshot.h"

namespace talgrove_app {

// The parts of what the game is, each hashed on its own so a difference can
// be named. Wall-clock values (analytics event times) are in none of them.
enum class DigestPart : std::uint8_t { Game, Wallets, Keys, Units, Projectiles };
inline constexpr std::size_t kDigestParts = 5;
// Short names, as replay files write them: "game", "wallets", "keys", ...
std::string_view PartToken(DigestPart part);
// Names for a reader: "game state", "wallets", "stored keys", ...
std::string_view PartName(DigestPart part);
std::optional<DigestPart> PartFromToken(std::string_view token);

// The one definition of "the same game" for replays, golden replays and the
// simulator's determinism checks: xxHash (XXH3, 64 bits) of each part. The
// game names what is in each (Talgrove::StateSnapshot: game state, wallets,
// units, projectiles); the stored keys are every key of the preference
// store, its kind and value. Floats are hashed by their bits: two digests
// match only when the games match bit for bit.
struct StateDigest {
    std::array<std::uint64_t, kDigestParts> parts{};

    std::uint64_t Part(DigestPart part) const { return parts[static_cast<std::size_t>(part)]; }
    // The hash of the parts.
    std::uint64_t Total() const;
    friend bool operator==(const StateDigest&, const StateDigest&) = default;
};

StateDigest DigestOf(const engine::World& world);
// One part of the game's snapshot: integers eight bytes wide, floats by
// their bits, texts with their length first, so no two different states
// write the same bytes.
std::uint64_t HashPart(const Talgrove::StatePart& part);

// Sixteen lower-case hex digits.
std::string Hex(std::uint64_t value);
std::optional<std::uint64_t> ParseHex(std::string_view text);

}  // namespace talgrove_app
