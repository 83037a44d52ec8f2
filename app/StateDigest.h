#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/World.h"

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
// simulator's determinism checks: xxHash (XXH3, 64 bits) of each part.
//   game state:  state, level, level counters, battle currency and its rate,
//                the time scale, the bases' and the fence's hit points
//   wallets:     soft and hard currency (held, in flight, stored), the
//                battle's reward counter
//   stored keys: every key of the preference store, its kind and value
//   units:       every unit on the field in creation order: name (epoch,
//                type, side), position, hit points, attack timer, frozen and
//                dead flags, target, move target, animation clip and time
//   projectiles: every shot in flight: name, position, rotation, ended
// Floats are hashed by their bits: two digests match only when the games
// match bit for bit.
struct StateDigest {
    std::array<std::uint64_t, kDigestParts> parts{};

    std::uint64_t Part(DigestPart part) const { return parts[static_cast<std::size_t>(part)]; }
    // The hash of the parts.
    std::uint64_t Total() const;
    friend bool operator==(const StateDigest&, const StateDigest&) = default;
};

StateDigest DigestOf(const engine::World& world);

// Sixteen lower-case hex digits.
std::string Hex(std::uint64_t value);
std::optional<std::uint64_t> ParseHex(std::string_view text);

// One line per unit on the field, in creation order: its number, side,
// type, epoch, position, hit points, target and mode, e.g.
//   "2 enemy Unit1 Cave x=4.52 y=-1.30 hp=35.0 target=1 mode=attack".
std::vector<std::string> DescribeUnits(const engine::World& world);

}  // namespace talgrove_app
