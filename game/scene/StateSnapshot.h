#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/World.h"

namespace Talgrove {

// One named value of the game's state. Integers are kept wide and signed
// or not as the game holds them; floats keep their bits.
using StateValue = std::variant<bool, std::int64_t, std::uint64_t, float, std::string, glm::vec3>;

struct StateField {
    const char* name;
    StateValue value;
};

// The fields of one part, in a fixed order. Each Add takes exactly the types
// the game holds, so a value never changes its kind on the way in.
class StatePart {
public:
    void Add(const char* name, bool value) { fields.push_back({name, value}); }
    void Add(const char* name, int value) { fields.push_back({name, std::int64_t{value}}); }
    void Add(const char* name, std::uint32_t value) {
        fields.push_back({name, std::uint64_t{value}});
    }
    void Add(const char* name, float value) { fields.push_back({name, value}); }
    void Add(const char* name, std::string_view value) {
        fields.push_back({name, std::string(value)});
    }
    void Add(const char* name, const glm::vec3& value) { fields.push_back({name, value}); }
    // A literal would quietly turn into a bool.
    void Add(const char* name, const char* value) = delete;

    std::vector<StateField> fields;
};

// What the game is at one moment, for replays to compare: the game names its
// state here, so a new piece of it reaches every replay check by being added
// to TakeStateSnapshot. The preference store is the engine's and is read
// from it directly. Wall-clock values (analytics event times) are in no part.
struct StateSnapshot {
    // The flow state, the level and its counters, the battle currency and
    // its rate, the time scale, the bases' and the fences' hit points.
    StatePart game;
    // Soft and hard currency (held, in flight, stored), the battle's reward counters.
    StatePart wallets;
    // Every unit on the field in creation order: its name (epoch, type, side),
    // place, hit points, attack timer, frozen and dead, target, move target,
    // animation clip and time.
    StatePart units;
    // Every shot in flight: name, place, rotation, ended.
    StatePart projectiles;
};

StateSnapshot TakeStateSnapshot(const engine::World& world);

// One line per unit on the field, in creation order: its number, side,
// type, epoch, position, hit points, target and mode, e.g.
//   "2 enemy Unit1 Cave x=4.52 y=-1.30 hp=35.0 target=1 mode=attack".
std::vector<std::string> DescribeUnits(const engine::World& world);

}  // namespace Talgrove
