#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <box2d/box2d.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/Physics2D.h"
#include "engine/World.h"

#include "../CacheLine.h"

// One Box2D world per engine::World for the sensor contacts (trigger
// enters), and our own hashed grid over the same colliders for circle queries.
//
// Why not Box2D's tree for queries: in a 1600-unit battle a fifth of the
// frame went to b2DynamicTree::Query, whose cost per query grows with the
// depth of the tree and its cache misses, so the cost per unit rose with N.
// The grid is a flat array rebuilt in one pass after transforms are pushed,
// and a query reads only the few cells its circle covers. Measured with
// bench/physics_bench (radius-3 queries among N moving circles), per query
// at N = 100 / 400 / 1600: tree 0.85 / 1.36 / 2.25 us, grid 0.41 / 0.69 /
// 0.89 us.
//
// Body type. Box2D only makes a contact when one of the two bodies is
// dynamic (kinematic-kinematic and kinematic-static pairs never touch), and
// every pair of colliders must report here. So every collider is a dynamic
// body with zero gravity, fixed rotation and sleep off, placed by
// SetTransform. The world is stepped with a time step of 0: b2World::Step
// then only finds the new broadphase pairs of the proxies that left their fat
// boxes and runs the sensor test (b2TestOverlap) on each pair whose fat boxes
// overlap; the island solver, integration and continuous collision run only
// for dt > 0, so they are skipped and nothing moves or sleeps on its own.
// Measured in raw Box2D on 1600 circles moving in an 80 x 40 field (one
// step, the same contacts found each way): dt = 0
// 0.67 ms; the same bodies solved with dt > 0 1.47 ms (per-island timers and
// integration); static bodies with our own pair pass (a tree query per
// collider, then a sorted diff) 1.83 ms, since it re-queries every collider
// instead of keeping Box2D's persistent contact list.
//
// Shapes. Box2D polygons carry a skin radius (b2_polygonRadius) that would
// make boxes 0.01 units larger than designed; boxes here have it set to 0 so
// the contact test and the circle query agree on exact shapes. Size changes
// (scale animations) reshape the fixture in place so its contacts persist;
// only a change of shape kind (circle <-> box) rebuilds it, which restarts
// that collider's contacts.
//
// Pairs. Any two colliders of different objects touch, parent and child
// included, unless their layers are ignored by each other; two colliders of
// one object never do (the contact filter). An ignored pair costs Box2D no
// contact to keep and test every step, only a filter call when a proxy moves.
//
// Freshness. A push measures again the colliders that told the world they
// changed (a change of their transform's placement or parent, or of their
// own shape or layer, queues them) and every collider on a child transform
// (an ancestor may have moved it); a standing battle pushes nothing. The
// contact step pushes. A circle query pushes once per frame, before the
// first query of the frame; units that move later in the same frame's
// Updates are seen at the position they had at that first query (at most
// one frame's movement stale) until the contact step. This keeps 1600
// queries per frame at one sync, not 1600.
// The same holds for any code between two queries of one frame (a test that
// moves an object between ticks and queries twice sees the first position).
//
// Query grid. Square cells hashed into a power-of-two bucket table about
// twice the collider count, so a lone collider far from the rest costs one
// bucket, not a huge or coarse grid. Each item keeps its cell, so cells that
// share a bucket never report each other's colliders. Colliders reaching
// more than half a cell from their centre stay out of the cells and every
// query tests them, so they do not widen every search. The first query after
// a push that changed anything rebuilds the grid; colliders added since are
// tested by every query (until there are too many, then the next query
// rebuilds), and a removed one leaves a blank item, so adds and removals
// between queries cost no rebuild.

namespace engine {
namespace {

// Box2D sees the world at an eighth of its size (exact: a power of two).
// Its proxies keep a fixed margin of 0.1 of its units around each shape and
// are put back into its tree only when a shape leaves that box; at an
// eighth the margin is 0.8 of ours, so a unit walking 3 units a second is
// reinserted about every sixteenth frame instead of every other one (a
// 1600-unit march: 570 us a frame at full size, 453 at a quarter, 400 at an
// eighth). Contacts are unchanged: every length is scaled alike, and
// nothing is read back. Larger margins only let more fat boxes overlap,
// which the layer filter turns away.
constexpr float kBox2DScale = 0.125f;
b2Vec2 ToBox2D(glm::vec2 point) { return b2Vec2(kBox2DScale * point.x, kBox2DScale * point.y); }

struct Placement {
    Collider2D::Shape shape = Collider2D::Shape::Circle;
    glm::vec2 centre{0};
    float angle = 0;    // radians, the transform's z rotation
    float radius = 0;   // circle, scaled
    glm::vec2 half{0};  // box half extents, scaled
    bool operator==(const Placement&) const = default;
};

// The collider's shape in world space, from the transform as it is now.
Placement Measure(const Collider2D& collider, const Transform& transform) {
    Placement placed;
    placed.shape = collider.shape();
    glm::vec2 scale;
    if (!transform.parent() && transform.translatesOnly()) {
        // A root that only moves (every unit): its header line holds all of
        // it, and the result is what the turn and the scale below would give.
        // Measured for every collider every frame: the hot path of a battle.
        placed.centre = glm::vec2(transform.localPosition()) + collider.offset();
        scale = glm::vec2(1);
    } else if (!transform.parent()) {
        // A turned or scaled root: the local placement, without the matrix
        // chain.
        const glm::quat& turn = transform.localRotation();
        glm::vec3 size = transform.localScale();
        glm::vec3 offset = turn * (size * glm::vec3(collider.offset(), 0));
        placed.centre = glm::vec2(transform.localPosition() + offset);
        bool upright = turn.x == 0 && turn.y == 0 && turn.z == 0;
        if (!upright) {
            glm::mat3 m = glm::mat3_cast(turn);  // m[column][row]
            placed.angle = std::atan2(m[0][1], m[1][1]);
        }
        scale = glm::abs(glm::vec2(size));
    } else {
        placed.centre = glm::vec2(transform.TransformPoint(glm::vec3(collider.offset(), 0)));
        glm::mat3 turn = glm::mat3_cast(transform.rotation());  // turn[column][row]
        placed.angle = std::atan2(turn[0][1], turn[1][1]);
        scale = glm::abs(glm::vec2(transform.lossyScale()));
    }
    if (placed.shape == Collider2D::Shape::Circle)
        placed.radius = std::abs(collider.radius()) * std::max(scale.x, scale.y);
    else
        placed.half = 0.5f * glm::abs(collider.size()) * scale;
    return placed;
}

bool Finite(const Placement& placed) {
    return std::isfinite(placed.centre.x) && std::isfinite(placed.centre.y) &&
           std::isfinite(placed.angle) && std::isfinite(placed.radius) &&
           std::isfinite(placed.half.x) && std::isfinite(placed.half.y);
}

// A registered collider. Entries sit contiguously; the collider, the
// fixture's user data and the entry's grid item or loose slot hold its
// index, kept up to date when a removal moves the last entry into the gap.
// What a push of a collider that moved reads fills the first cache line;
// the turn after it is written only when the collider turns.
struct alignas(detail::kCacheLine) Entry {
    Collider2D* collider = nullptr;  // valid while registered (it leaves in OnDisable)
    const Transform* transform = nullptr;  // the collider's, kept to save a hop per push
    b2Body* body = nullptr;
    Placement placed;
    unsigned layer = 0;
    std::uint32_t layerBit = 1;      // the collider's layer as a mask bit
    float cos = 1, sin = 0;
    std::uint64_t order = 0;         // creation index: result and delivery order
    const GameObject* object = nullptr;
    b2Fixture* fixture = nullptr;
    std::uint32_t slot = 0;  // its item in the grid, or its place in the loose list
    bool inGrid = false;
};
static_assert(offsetof(Entry, layer) + sizeof(unsigned) <= detail::kCacheLine, "a push reads its entry's first line");

unsigned LayerOf(const Collider2D& collider) {
    return static_cast<unsigned>(collider.layer()) & 31u;
}

unsigned CheckedLayer(int layer) {
    if (layer < 0 || layer > 31)
        throw std::out_of_range("PhysicsWorld: layer " + std::to_string(layer) + " is outside 0..31");
    return static_cast<unsigned>(layer);
}

std::size_t IndexOf(b2Fixture* fixture) {
    return fixture->GetUserData().pointer;
}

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

using Found = std::vector<std::pair<std::uint64_t, Collider2D*>>;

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
constexpr std::uint32_t kNone = ~0u;

struct Cell {
    std::int32_t x, y;
    bool operator==(const Cell&) const = default;
};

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

// A collider in a cell. Layer, centre and radius are copies, so a miss never
// reads the entry.
struct GridItem {
    Cell cell;
    std::uint32_t entry;  // kNone once the collider left
    std::uint32_t layerBit;
    glm::vec2 centre;
    float radius;  // a circle's; negative for a box, tested through its entry
};

struct QueryGrid {
    std::vector<GridItem> items;             // grouped by bucket
    std::vector<std::uint32_t> bucketStart;  // items of bucket b: [start[b], start[b + 1])
    // The layers of each bucket's items as at the rebuild: a query leaves
    // out a bucket with none of its layers without reading its items (a
    // search for the other side skips the cells of its own).
    std::vector<std::uint32_t> bucketLayers;
    int shift = 64;                          // bucket = top bits of the hashed cell
    std::vector<std::uint32_t> loose;        // entries every query tests: large or added since
    std::vector<std::uint32_t> bucketOf;     // rebuild scratch, per entry
    float maxSmallReach = 0;                 // over the colliders in cells
    std::size_t added = 0;
    bool stale = true;

    std::size_t Bucket(Cell cell) const {
        std::uint64_t key = std::uint64_t(std::uint32_t(cell.x)) << 32 | std::uint32_t(cell.y);
        return std::size_t((key * 0x9E3779B97F4A7C15ull) >> shift);  // Fibonacci hashing
    }

    void Rebuild(std::vector<Entry>& entries) {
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

    void Added(std::vector<Entry>& entries, std::size_t index) {
        entries[index].inGrid = false;
        entries[index].slot = std::uint32_t(loose.size());
        loose.push_back(std::uint32_t(index));
        if (++added > kMaxAdded) stale = true;
    }

    // Before entries[index] leaves.
    void Leaving(std::vector<Entry>& entries, std::size_t index) {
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

    // After the last entry moved into entries[index].
    void Moved(const std::vector<Entry>& entries, std::size_t index) {
        const Entry& entry = entries[index];
        (entry.inGrid ? items[entry.slot].entry : loose[entry.slot]) = std::uint32_t(index);
    }

    void Query(std::vector<Entry>& entries, glm::vec2 centre, float radius, std::uint32_t mask,
               Found& found) {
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
                    if (item.cell != cell || item.entry == kNone || !(item.layerBit & mask))
                        continue;
                    bool hit = item.radius >= 0
                                   ? CirclesTouch(centre - item.centre, radius + item.radius)
                                   : CircleOverlaps(entries[item.entry], centre, radius);
                    if (hit)
                        found.emplace_back(entries[item.entry].order, entries[item.entry].collider);
                }
            }
        }
    }
};

struct BeganContact {
    std::uint64_t orderA, orderB;  // orderA < orderB
    Ref<Collider2D> a, b;
};

}  // namespace

struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter {
    Impl() {
        box2d.SetContactListener(this);
        box2d.SetContactFilter(this);
        box2d.SetAllowSleeping(false);
        box2d.SetContinuousPhysics(false);
        box2d.SetAutoClearForces(false);
    }

    // Declared after the listener and filter bases, so it goes first.
    b2World box2d{b2Vec2(0, 0)};
    std::vector<Entry> entries;  // in no particular order; see Entry
    std::vector<GameObject*> queued;     // objects whose colliders changed since the last push
    std::vector<Collider2D*> everyPush;  // on child transforms: any ancestor may have moved them
    std::vector<BeganContact> began;  // filled while Box2D steps, delivered after
    QueryGrid grid;
    Found found;  // query scratch
    World* owner = nullptr;
    std::uint64_t syncedFrame = std::numeric_limits<std::uint64_t>::max();
    std::array<std::uint32_t, 32> contactsWith = Everything();  // per layer, the layers it touches

    static std::array<std::uint32_t, 32> Everything() {
        std::array<std::uint32_t, 32> all;
        all.fill(~0u);
        return all;
    }

    void RequireUnlocked(const char* what) const {
        if (box2d.IsLocked())
            throw std::logic_error(std::string("PhysicsWorld::") + what +
                                   ": called while the contact step runs; hooks run after it");
    }

    void MakeFixture(Entry& entry, std::size_t index) {
        b2FixtureDef def;
        def.isSensor = true;
        def.density = 0;
        def.userData.pointer = index;
        b2CircleShape circle;
        b2PolygonShape box;
        if (entry.placed.shape == Collider2D::Shape::Circle) {
            circle.m_radius = kBox2DScale * entry.placed.radius;
            def.shape = &circle;
        } else {
            box.SetAsBox(kBox2DScale * entry.placed.half.x, kBox2DScale * entry.placed.half.y);
            box.m_radius = 0;
            def.shape = &box;
        }
        entry.fixture = entry.body->CreateFixture(&def);
    }

    void Reshape(Entry& entry, const Placement& now) {
        if (now.shape != entry.placed.shape) {
            std::size_t index = IndexOf(entry.fixture);
            entry.body->DestroyFixture(entry.fixture);
            entry.placed = now;
            MakeFixture(entry, index);
        } else if (now.shape == Collider2D::Shape::Circle) {
            static_cast<b2CircleShape*>(entry.fixture->GetShape())->m_radius = kBox2DScale * now.radius;
        } else {
            auto* box = static_cast<b2PolygonShape*>(entry.fixture->GetShape());
            box->SetAsBox(kBox2DScale * now.half.x, kBox2DScale * now.half.y);
            box->m_radius = 0;
        }
    }

    // Judges the collider's pairs again at the next step. Box2D looks for new
    // pairs only after a body was placed, so it is placed where it stands.
    static void Refilter(Entry& entry) {
        entry.fixture->Refilter();
        entry.body->SetTransform(entry.body->GetPosition(), entry.body->GetAngle());
    }

    void SetLayer(Entry& entry, unsigned layer) {
        entry.layer = layer;
        entry.layerBit = 1u << layer;
    }

    // Moves the body to the collider's transform; untouched bodies stay put,
    // so resting colliders cost a measure and a compare. True if the
    // placement or the layer changed.
    bool Push(Entry& entry) {
        bool relayered = false;
        if (unsigned layer = LayerOf(*entry.collider); layer != entry.layer) {
            SetLayer(entry, layer);
            Refilter(entry);
            relayered = true;
        }
        Placement now = Measure(*entry.collider, *entry.transform);
        if (now == entry.placed || !Finite(now)) return relayered;
        if (now.shape != entry.placed.shape || now.radius != entry.placed.radius ||
            now.half != entry.placed.half)
            Reshape(entry, now);
        if (now.angle != entry.placed.angle) {
            entry.cos = std::cos(now.angle);
            entry.sin = std::sin(now.angle);
        }
        entry.placed = now;
        // Also refreshes the proxy's box after a reshape.
        entry.body->SetTransform(ToBox2D(now.centre), now.angle);
        return true;
    }

    // Pushes the colliders whose transform, shape or layer changed since the
    // last push, and those on child transforms. Resting colliders cost
    // nothing: a standing battle pushes none.
    void PushChanged() {
        constexpr std::size_t kAhead = 8;
        bool changed = false;
        for (std::size_t i = 0, n = queued.size(); i < n; ++i) {
            if (i + kAhead < n) __builtin_prefetch(queued[i + kAhead]->colliders_);
            if (i + kAhead / 2 < n) __builtin_prefetch(&entries[queued[i + kAhead / 2]->colliders_->entry_]);
            GameObject& object = *queued[i];
            object.collidersQueued_ = false;
            Collider2D* collider = object.colliders_;
            for (std::uint16_t left = object.colliderCount_; left > 0; --left) {
                Entry& entry = entries[collider->entry_];
                PushEveryTimeIfChild(*collider, entry);
                changed |= Push(entry);
                if (left > 1) collider = collider->nextOnObject_;
            }
        }
        queued.clear();
        for (std::size_t i = 0; i < everyPush.size();) {
            Collider2D& collider = *everyPush[i];
            Entry& entry = entries[collider.entry_];
            changed |= Push(entry);
            if (entry.transform->parent()) {
                ++i;
            } else {
                // A root again: its own changes queue it from now on.
                collider.everyPush_ = false;
                everyPush[i] = everyPush.back();
                everyPush.pop_back();
            }
        }
        if (changed) grid.stale = true;
    }

    void SyncForQuery() {
        if (!owner || owner->time().frameCount == syncedFrame) return;
        PushChanged();
        syncedFrame = owner->time().frameCount;
    }

    // A collider's entry index is set while it is registered (here: a
    // collider of another world is never this world's entry).
    bool Registered(const Collider2D* collider) const {
        return collider->entry_ < entries.size() && entries[collider->entry_].collider == collider;
    }

    // A collider on a child transform joins the colliders pushed every time.
    void PushEveryTimeIfChild(Collider2D& collider, const Entry& entry) {
        if (collider.everyPush_ || !entry.transform->parent()) return;
        collider.everyPush_ = true;
        everyPush.push_back(&collider);
    }

    // b2ContactListener: called inside b2World::Step, so only queued here.
    void BeginContact(b2Contact* contact) override {
        const Entry* a = &entries[IndexOf(contact->GetFixtureA())];
        const Entry* b = &entries[IndexOf(contact->GetFixtureB())];
        if (a->order > b->order) std::swap(a, b);
        began.push_back(
            {a->order, b->order, Ref<Collider2D>(a->collider), Ref<Collider2D>(b->collider)});
    }

    // b2ContactFilter: two colliders of one object never touch each other,
    // nor two of ignored layers.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const Entry& x = entries[IndexOf(a)];
        const Entry& y = entries[IndexOf(b)];
        return x.object != y.object && (contactsWith[x.layer] & y.layerBit) != 0;
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

std::size_t PhysicsWorld::colliderCount() const {
    return impl_->entries.size();
}

void PhysicsWorld::Add(Collider2D& collider) {
    Impl& s = *impl_;
    s.RequireUnlocked("Add");
    if (s.Registered(&collider)) return;
    Entry entry;
    entry.collider = &collider;
    entry.order = collider.creationIndex();
    s.SetLayer(entry, LayerOf(collider));
    entry.object = &collider.gameObject();
    entry.transform = &collider.transform();
    Placement placed = Measure(collider, *entry.transform);
    if (!Finite(placed)) placed = Placement{collider.shape()};
    entry.placed = placed;
    entry.cos = std::cos(placed.angle);
    entry.sin = std::sin(placed.angle);

    b2BodyDef def;
    def.type = b2_dynamicBody;  // see the note at the top: any two must touch
    def.position = ToBox2D(placed.centre);
    def.angle = placed.angle;
    def.fixedRotation = true;
    def.allowSleep = false;
    def.gravityScale = 0;
    entry.body = s.box2d.CreateBody(&def);
    std::size_t index = s.entries.size();
    s.MakeFixture(entry, index);
    s.entries.push_back(entry);
    s.grid.Added(s.entries, index);
    s.owner = &collider.world();
    collider.entry_ = static_cast<std::uint32_t>(index);
    GameObject& object = collider.gameObject();
    collider.nextOnObject_ = object.colliders_;
    object.colliders_ = &collider;
    ++object.colliderCount_;
    s.PushEveryTimeIfChild(collider, s.entries[index]);
}

void PhysicsWorld::Remove(Collider2D& collider) {
    Impl& s = *impl_;
    s.RequireUnlocked("Remove");
    if (!s.Registered(&collider)) return;
    std::size_t index = collider.entry_;
    GameObject& object = collider.gameObject();
    for (Collider2D** link = &object.colliders_; *link; link = &(*link)->nextOnObject_)
        if (*link == &collider) {
            *link = collider.nextOnObject_;
            break;
        }
    collider.nextOnObject_ = nullptr;
    // An object leaves the list with its last collider: it may go away.
    if (--object.colliderCount_ == 0 && object.collidersQueued_) {
        std::erase(s.queued, &object);
        object.collidersQueued_ = false;
    }
    if (collider.everyPush_) std::erase(s.everyPush, &collider);
    collider.everyPush_ = false;
    collider.entry_ = kNone;
    // Ends the body's contacts (EndContact is not needed: a pair that touches
    // again later is a new Box2D contact and begins again).
    s.box2d.DestroyBody(s.entries[index].body);
    s.grid.Leaving(s.entries, index);
    if (index + 1 != s.entries.size()) {
        Entry& moved = s.entries[index] = s.entries.back();
        moved.fixture->GetUserData().pointer = index;
        moved.collider->entry_ = static_cast<std::uint32_t>(index);
        s.grid.Moved(s.entries, index);
    }
    s.entries.pop_back();
}

void PhysicsWorld::Step(World& world) {
    Impl& s = *impl_;
    s.RequireUnlocked("Step");
    s.owner = &world;
    s.PushChanged();
    s.syncedFrame = world.time().frameCount;
    s.box2d.Step(0.f, 0, 0);  // pairs and sensor tests only; see the note at the top

    // Deliver after Box2D is done, in creation order of the pair, lower first.
    std::vector<BeganContact> began = std::move(s.began);
    s.began.clear();
    std::sort(began.begin(), began.end(), [](const BeganContact& x, const BeganContact& y) {
        return x.orderA != y.orderA ? x.orderA < y.orderA : x.orderB < y.orderB;
    });
    // Every component of the hearer's object gets the other collider (disabled
    // ones too, so a hook may enable a behaviour in response), while both
    // colliders are still in the world: a hook may deactivate either side (it
    // leaves at once) or destroy it (it stays to the end of the frame).
    auto deliver = [&](const Ref<Collider2D>& hearer, const Ref<Collider2D>& other) {
        Collider2D* self = hearer.get();
        if (!self) return;
        GameObject& object = self->gameObject();
        for (std::size_t i = 0; i < object.components().size(); ++i) {
            Collider2D* with = other.get();
            if (!hearer || !with || !s.Registered(self) || !s.Registered(with)) return;
            Component* component = object.components()[i].get();
            world.Guard([&] { component->OnTriggerEnter2D(*with); });
        }
    };
    for (const BeganContact& contact : began) {
        deliver(contact.a, contact.b);
        deliver(contact.b, contact.a);
    }
}

void PhysicsWorld::Queue(GameObject& object) {
    impl_->queued.push_back(&object);
    object.collidersQueued_ = true;
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    Impl& s = *impl_;
    s.RequireUnlocked("IgnoreLayerCollision");
    unsigned a = CheckedLayer(layerA), b = CheckedLayer(layerB);
    if (GetIgnoreLayerCollision(layerA, layerB) == ignore) return;
    for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
        if (ignore) s.contactsWith[from] &= ~(1u << to);
        else s.contactsWith[from] |= 1u << to;
    }
    // Existing contacts of the pair end at the next step; new ones may begin.
    for (Entry& entry : s.entries)
        if (entry.layer == a || entry.layer == b) Impl::Refilter(entry);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    unsigned a = CheckedLayer(layerA), b = CheckedLayer(layerB);
    return (impl_->contactsWith[a] & (1u << b)) == 0;
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircle(glm::vec2 centre, float radius,
                                                     std::uint32_t layerMask) {
    Impl& s = *impl_;
    if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(centre.x) ||
        !std::isfinite(centre.y))
        return {};
    s.RequireUnlocked("OverlapCircle");
    s.SyncForQuery();

    s.found.clear();
    s.grid.Query(s.entries, centre, radius, layerMask, s.found);

    // Creation indices are unique, so this order is total and stable.
    std::sort(s.found.begin(), s.found.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<Collider2D*> result;
    result.reserve(s.found.size());
    for (const auto& [order, collider] : s.found) result.push_back(collider);
    return result;
}

}  // namespace engine
