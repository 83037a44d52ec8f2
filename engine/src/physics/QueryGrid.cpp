#include "QueryGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics_detail {
namespace {

bool CirclesTouch(glm::vec2 d, float reach) {
    return d.x * d.x + d.y * d.y <= reach * reach;
}

// Exact test of a world circle against an entry's shape as last pushed.
// Touching counts as overlapping.
bool CircleOverlaps(const Entry& entry, glm::vec2 centre, float radius) {
    glm::vec2 d = centre - entry.placed.centre;
    if (entry.placed.shape == Collider2D::Shape::Circle)
        return CirclesTouch(d, radius + entry.placed.radius);
    // Into the box's frame, then the distance to the box.
    glm::vec2 local{entry.cos * d.x + entry.sin * d.y, -entry.sin * d.x + entry.cos * d.y};
    glm::vec2 outside = glm::max(glm::abs(local) - entry.placed.half, glm::vec2(0));
    return outside.x * outside.x + outside.y * outside.y <= radius * radius;
}

// Battle searches have radii of 1.2 to 7 and unit colliders of 0.35 to 0.56,
// so a search covers up to a few dozen cells of a few units each. Smaller
// cells visit more empty ones (cells of 1 were clearly slower in both
// benches); cells of 4 measured the same within noise, but test more units
// outside the short melee and splash searches. A power of two keeps the
// division exact.
constexpr float kCell = 2;
// Colliders reaching further from their centre (walls, the base) are loose:
// kept out of the cells, so they do not widen every search.
constexpr float kSmallReach = kCell / 2;
// Colliders added since the rebuild are tested by every query; past this many
// the next query rebuilds (about one pass over the entries), so a burst of k
// adds costs at most k / kMaxAdded rebuilds and a query at most kMaxAdded
// extra tests.
constexpr std::size_t kMaxAdded = 64;

// Floor, so -0.5 is in cell -1. Clamped rather than overflowing: the farthest
// colliders share the edge cells, and the mapping stays monotone, which is
// all a query's cell range relies on.
std::int32_t CellCoord(float v) {
    double cell = std::floor(double(v) / kCell);
    return std::int32_t(std::clamp(cell, double(std::numeric_limits<std::int32_t>::min()),
                                   double(std::numeric_limits<std::int32_t>::max())));
}

Cell CellOf(glm::vec2 p) {
    return {CellCoord(p.x), CellCoord(p.y)};
}

// How far the shape reaches from its centre, at any rotation.
float BoundingRadius(const Placement& placed) {
    return placed.shape == Collider2D::Shape::Circle ? placed.radius : glm::length(placed.half);
}

}  // namespace

void QueryGrid::Rebuild(std::vector<Entry>& entries) {
    std::size_t buckets = 16;
    for (shift = 60; buckets < 2 * entries.size(); buckets *= 2) --shift;
    bucketStart.assign(buckets + 1, 0);
    bucketLayers.assign(buckets, 0);
    bucketOf.resize(entries.size());
    loose.clear();
    maxSmallReach = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = entries[i];
        float reach = BoundingRadius(entry.placed);
        if (!(reach <= kSmallReach)) {
            bucketOf[i] = kNone;
            entry.inGrid = false;
            entry.slot = std::uint32_t(loose.size());
            loose.push_back(std::uint32_t(i));
            continue;
        }
        maxSmallReach = std::max(maxSmallReach, reach);
        bucketOf[i] = std::uint32_t(Bucket(CellOf(entry.placed.centre)));
        ++bucketStart[bucketOf[i]];
        bucketLayers[bucketOf[i]] |= entry.layerBit;
    }
    // A counting sort: each start becomes its bucket's end, and placing
    // from the back walks it down to the bucket's first item.
    for (std::size_t b = 1; b <= buckets; ++b) bucketStart[b] += bucketStart[b - 1];
    items.resize(bucketStart[buckets]);
    for (std::size_t i = entries.size(); i-- > 0;) {
        if (bucketOf[i] == kNone) continue;
        Entry& entry = entries[i];
        entry.inGrid = true;
        entry.slot = --bucketStart[bucketOf[i]];
        bool circle = entry.placed.shape == Collider2D::Shape::Circle;
        items[entry.slot] = {CellOf(entry.placed.centre), std::uint32_t(i), entry.layerBit,
                             entry.placed.centre, circle ? entry.placed.radius : -1.f};
    }
    added = 0;
    stale = false;
}
void QueryGrid::Added(std::vector<Entry>& entries, std::size_t index) {
    entries[index].inGrid = false;
    entries[index].slot = std::uint32_t(loose.size());
    loose.push_back(std::uint32_t(index));
    if (++added > kMaxAdded) stale = true;
}
void QueryGrid::Leaving(std::vector<Entry>& entries, std::size_t index) {
    const Entry& entry = entries[index];
    if (entry.inGrid) {
        items[entry.slot].entry = kNone;
        return;
    }
    std::uint32_t last = loose.back();
    loose[entry.slot] = last;
    entries[last].slot = entry.slot;
    loose.pop_back();
}
void QueryGrid::Moved(const std::vector<Entry>& entries, std::size_t index) {
    const Entry& entry = entries[index];
    (entry.inGrid ? items[entry.slot].entry : loose[entry.slot]) = std::uint32_t(index);
}
void QueryGrid::Changed(std::vector<Entry>& entries, std::size_t index) {
    Entry& entry = entries[index];
    // A loose entry is tested from the entry itself; a stale grid is rebuilt.
    if (stale || !entry.inGrid) return;
    GridItem& item = items[entry.slot];
    Cell cell = CellOf(entry.placed.centre);
    std::size_t bucket = Bucket(cell);
    bool inBucket = entry.slot >= bucketStart[bucket] && entry.slot < bucketStart[bucket + 1];
    // Queries widen their cell range by maxSmallReach: a larger one would be missed.
    if (!inBucket || !(BoundingRadius(entry.placed) <= maxSmallReach)) {
        item.entry = kNone;
        Added(entries, index);
        return;
    }
    bool circle = entry.placed.shape == Collider2D::Shape::Circle;
    item.cell = cell;
    item.centre = entry.placed.centre;
    item.radius = circle ? entry.placed.radius : -1.f;
    item.layerBit = entry.layerBit;
    bucketLayers[bucket] |= entry.layerBit;
}
void QueryGrid::Query(std::vector<Entry>& entries, glm::vec2 centre, float radius,
                      std::uint32_t mask, Found& found) {
    if (stale) Rebuild(entries);
    auto test = [&](const Entry& entry) {
        if ((entry.layerBit & mask) && CircleOverlaps(entry, centre, radius))
            found.emplace_back(entry.order, entry.collider);
    };
    // The exact test and the cell bounds round differently; a few ulps of
    // the coordinates cover the difference.
    float reach = radius + maxSmallReach;
    reach += 1e-6f * (std::abs(centre.x) + std::abs(centre.y) + reach);
    Cell lo = CellOf(centre - reach), hi = CellOf(centre + reach);
    std::int64_t wide = std::int64_t(hi.x) - lo.x + 1, tall = std::int64_t(hi.y) - lo.y + 1;
    auto count = std::int64_t(entries.size());
    if (wide > count || tall > count || wide * tall > count) {
        for (const Entry& entry : entries) test(entry);  // fewer entries than cells
        return;
    }
    for (std::uint32_t index : loose) test(entries[index]);
    for (std::int64_t y = lo.y; y <= hi.y; ++y) {
        for (std::int64_t x = lo.x; x <= hi.x; ++x) {
            Cell cell{std::int32_t(x), std::int32_t(y)};
            std::size_t b = Bucket(cell);
            if (!(bucketLayers[b] & mask)) continue;
            for (std::uint32_t k = bucketStart[b], end = bucketStart[b + 1]; k < end; ++k) {
                const GridItem& item = items[k];
                if (item.cell != cell || item.entry == kNone || !(item.layerBit & mask)) continue;
                bool hit = item.radius >= 0
                               ? CirclesTouch(centre - item.centre, radius + item.radius)
                               : CircleOverlaps(entries[item.entry], centre, radius);
                if (hit)
                    found.emplace_back(entries[item.entry].order, entries[item.entry].collider);
            }
        }
    }
}

}  // namespace engine::physics_detail
