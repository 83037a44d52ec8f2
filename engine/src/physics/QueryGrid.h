#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "ColliderEntry.h"

namespace engine::physics_detail {

using Found = std::vector<std::pair<std::uint64_t, Collider2D*>>;

struct Cell {
    std::int32_t x, y;
    bool operator==(const Cell&) const = default;
};

// A collider in a cell. Layer, centre and radius are copies, so a miss never
// reads the entry.
struct GridItem {
    Cell cell;
    std::uint32_t entry;  // kNone once the collider left
    std::uint32_t layerBit;
    glm::vec2 centre;
    float radius;  // a circle's; negative for a box, tested through its entry
};

// Query grid. Square cells hashed into a power-of-two bucket table about
// twice the collider count, so a lone collider far from the rest costs one
// bucket, not a huge or coarse grid. Each item keeps its cell, so cells that
// share a bucket never report each other's colliders. Colliders reaching
// more than half a cell from their centre stay out of the cells and every
// query tests them, so they do not widen every search. A collider that moved
// keeps its item, updated in place, while its cell stays in the item's
// bucket; one that left its bucket (or grew past the cells' reach) leaves a
// blank item and is tested by every query, as colliders added since the
// rebuild are, until there are too many: then the next query rebuilds. A
// removed one leaves a blank item. So a battle whose units walk rebuilds
// every few frames, not after every push.
struct QueryGrid {
    std::vector<GridItem> items;             // grouped by bucket
    std::vector<std::uint32_t> bucketStart;  // items of bucket b: [start[b], start[b + 1])
    // The layers of each bucket's items as at the rebuild: a query leaves
    // out a bucket with none of its layers without reading its items (a
    // search for the other side skips the cells of its own).
    std::vector<std::uint32_t> bucketLayers;
    int shift = 64;                       // bucket = top bits of the hashed cell
    std::vector<std::uint32_t> loose;     // entries every query tests: large or added since
    std::vector<std::uint32_t> bucketOf;  // rebuild scratch, per entry
    float maxSmallReach = 0;              // over the colliders in cells
    std::size_t added = 0;
    bool stale = true;

    std::size_t Bucket(Cell cell) const {
        std::uint64_t key = std::uint64_t(std::uint32_t(cell.x)) << 32 | std::uint32_t(cell.y);
        return std::size_t((key * 0x9E3779B97F4A7C15ull) >> shift);  // Fibonacci hashing
    }

    void Rebuild(std::vector<Entry>& entries);
    void Added(std::vector<Entry>& entries, std::size_t index);
    // Before entries[index] leaves.
    void Leaving(std::vector<Entry>& entries, std::size_t index);
    // After the last entry moved into entries[index].
    void Moved(const std::vector<Entry>& entries, std::size_t index);
    // After entries[index] took a new placement or layer.
    void Changed(std::vector<Entry>& entries, std::size_t index);
    void Query(std::vector<Entry>& entries, glm::vec2 centre, float radius, std::uint32_t mask,
               Found& found);
};

}  // namespace engine::physics_detail
