#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/Collider2D.h"

#include "../CacheLine.h"
#include "Placement.h"

class b2Body;
class b2Fixture;

namespace engine::physics_detail {

// A registered collider. Entries sit contiguously; the collider, the
// fixture's user data and the entry's grid item or loose slot hold its
// index, kept up to date when a removal moves the last entry into the gap.
// What a push of a collider that moved reads sits in the first cache line,
// the one the push fetches ahead; a push reaches further only for a turn, a
// reshape, a change of layer or a collider on a child transform.
struct alignas(detail::kCacheLine) Entry {
    Collider2D* collider = nullptr;        // valid while registered (it leaves in OnDisable)
    const Transform* transform = nullptr;  // the collider's, kept to save a hop per push
    b2Body* body = nullptr;
    Placement placed;
    unsigned layer = 0;
    std::uint32_t layerBit = 1;     // the collider's layer as a mask bit
    std::uint32_t awakeSlot = ~0u;  // its place in the awake list, while its body is awake
    float cos = 1, sin = 0;
    std::uint64_t order = 0;  // creation index: result and delivery order
    const GameObject* object = nullptr;
    b2Fixture* fixture = nullptr;
    std::uint32_t slot = 0;  // its item in the grid, or its place in the loose list
    bool inGrid = false;
    std::uint64_t measuredAt = 0;  // placementVersion at its last measure, if on a child transform
};
#define TALGROVE_FIRST_LINE(member) \
    (offsetof(Entry, member) + sizeof(Entry::member) <= detail::kCacheLine)
static_assert(TALGROVE_FIRST_LINE(collider) && TALGROVE_FIRST_LINE(transform) &&
                  TALGROVE_FIRST_LINE(body) && TALGROVE_FIRST_LINE(placed) &&
                  TALGROVE_FIRST_LINE(layer) && TALGROVE_FIRST_LINE(layerBit) &&
                  TALGROVE_FIRST_LINE(awakeSlot),
              "a push of a moved collider reads only its entry's first line");
#undef TALGROVE_FIRST_LINE

// No entry: a collider not registered, a grid item whose collider left.
constexpr std::uint32_t kNone = ~0u;

}  // namespace engine::physics_detail
