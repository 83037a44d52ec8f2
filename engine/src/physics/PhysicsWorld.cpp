#include "engine/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <box2d/box2d.h>

#include "engine/Collider2D.h"
#include "engine/World.h"

#include "QueryGrid.h"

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
// body with zero gravity and fixed rotation, placed by SetTransform; it is
// awake only in a step after it changed (see Wake). The world is stepped with a time step of 0:
// b2World::Step then only finds the new broadphase pairs of the proxies that left their fat boxes
// and runs the sensor test (b2TestOverlap) on each pair whose fat boxes overlap; the island solver,
// integration and continuous collision run only for dt > 0, so they are skipped and nothing moves
// or sleeps on its own. Measured in raw Box2D on 1600 circles moving in an 80 x 40 field (one step,
// the same contacts found each way): dt = 0 0.67 ms; the same bodies solved with dt > 0 1.47 ms
// (per-island timers and integration); static bodies with our own pair pass (a tree query per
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
// own shape or layer, queues them). A collider on a child transform is
// checked at every push and measured again when a transform on its way to
// the root changed since its last measure or a rect transform is on that way
// (see MayHaveMoved); a standing battle measures nothing. The
// contact step pushes. A circle query pushes once per frame, before the
// first query of the frame; units that move later in the same frame's
// Updates are seen at the position they had at that first query (at most
// one frame's movement stale) until the contact step. This keeps 1600
// queries per frame at one sync, not 1600.
// The same holds for any code between two queries of one frame (a test that
// moves an object between ticks and queries twice sees the first position).
//
// Query grid: see QueryGrid.h.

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
b2Vec2 ToBox2D(glm::vec2 point) {
    return b2Vec2(kBox2DScale * point.x, kBox2DScale * point.y);
}

unsigned LayerOf(const Collider2D& collider) {
    return static_cast<unsigned>(collider.layer()) & 31u;
}

unsigned CheckedLayer(int layer) {
    if (layer < 0 || layer > 31)
        throw std::out_of_range("PhysicsWorld: layer " + std::to_string(layer) +
                                " is outside 0..31");
    return static_cast<unsigned>(layer);
}

std::size_t IndexOf(b2Fixture* fixture) {
    return fixture->GetUserData().pointer;
}

struct BeganContact {
    std::uint64_t orderA, orderB;  // orderA < orderB
    Ref<Collider2D> a, b;
};

}  // namespace

using physics_detail::Entry;
using physics_detail::Finite;
using physics_detail::Found;
using physics_detail::kNone;
using physics_detail::Measure;
using physics_detail::Placement;
using physics_detail::QueryGrid;

struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter {
    Impl() {
        box2d.SetContactListener(this);
        box2d.SetContactFilter(this);
        box2d.SetContinuousPhysics(false);
        box2d.SetAutoClearForces(false);
    }

    // Declared after the listener and filter bases, so it goes first.
    b2World box2d{b2Vec2(0, 0)};
    std::vector<Entry> entries;          // in no particular order; see Entry
    std::vector<GameObject*> queued;     // objects whose colliders changed since the last push
    std::vector<Collider2D*> everyPush;  // on child transforms: checked at every push
    // Entries whose body is awake: placed, reshaped or refiltered since the
    // last contact step (kNone once it left). See Wake.
    std::vector<std::uint32_t> awake;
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
            static_cast<b2CircleShape*>(entry.fixture->GetShape())->m_radius =
                kBox2DScale * now.radius;
        } else {
            auto* box = static_cast<b2PolygonShape*>(entry.fixture->GetShape());
            box->SetAsBox(kBox2DScale * now.half.x, kBox2DScale * now.half.y);
            box->m_radius = 0;
        }
    }

    // Box2D tests a kept contact again each step only when one of its two
    // bodies is awake; its sensor test (GJK, even for two circles) was the
    // largest cost of a battle's contact step. A pair whose two bodies did
    // not change since the last step touches as it did, so the contact step
    // wakes only the bodies that changed and puts them back to sleep after.
    // Every body is created awake, and a new pair always has the body that
    // moved or was refiltered in it, so every new contact is tested.
    void Wake(Entry& entry) {
        if (entry.awakeSlot != kNone) return;
        entry.body->SetAwake(true);
        entry.awakeSlot = std::uint32_t(awake.size());
        awake.push_back(std::uint32_t(&entry - entries.data()));
    }
    void SleepAll() {
        for (std::uint32_t index : awake) {
            if (index == kNone) continue;
            entries[index].body->SetAwake(false);
            entries[index].awakeSlot = kNone;
        }
        awake.clear();
    }

    // Judges the collider's pairs again at the next step. Box2D looks for new
    // pairs only after a body was placed, so it is placed where it stands.
    void Refilter(Entry& entry) {
        entry.fixture->Refilter();
        entry.body->SetTransform(entry.body->GetPosition(), entry.body->GetAngle());
        Wake(entry);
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
        Wake(entry);
        return true;
    }

    // Pushes the colliders whose transform, shape or layer changed since the
    // last push, and those on child transforms that a change above them may
    // have moved. A resting root collider costs nothing, a resting child a
    // walk up its path: a standing battle measures none.
    void PushChanged() {
        constexpr std::size_t kAhead = 8;
        for (std::size_t i = 0, n = queued.size(); i < n; ++i) {
            if (i + kAhead < n) __builtin_prefetch(queued[i + kAhead]->colliders_);
            if (i + kAhead / 2 < n)
                __builtin_prefetch(&entries[queued[i + kAhead / 2]->colliders_->entry_]);
            GameObject& object = *queued[i];
            object.collidersQueued_ = false;
            Collider2D* collider = object.colliders_;
            for (std::uint16_t left = object.colliderCount_; left > 0; --left) {
                Entry& entry = entries[collider->entry_];
                CheckEveryPushIfChild(*collider, entry);
                // A child measured here is not measured again by the check below.
                if (collider->everyPush_) entry.measuredAt = detail::placementVersion;
                if (Push(entry)) grid.Changed(entries, collider->entry_);
                if (left > 1) collider = collider->nextOnObject_;
            }
        }
        queued.clear();
        for (std::size_t i = 0; i < everyPush.size();) {
            Collider2D& collider = *everyPush[i];
            Entry& entry = entries[collider.entry_];
            if (MayHaveMoved(entry)) {
                entry.measuredAt = detail::placementVersion;
                if (Push(entry)) grid.Changed(entries, collider.entry_);
            }
            if (entry.transform->parent()) {
                ++i;
            } else {
                // A root again: its own changes queue it from now on.
                collider.everyPush_ = false;
                everyPush[i] = everyPush.back();
                everyPush.pop_back();
            }
        }
    }

    // A child collider moves only with a change of a transform on its way to
    // the root (its own shape and layer changes queue it); measuring every
    // one at every push was a large part of a small battle's contact step.
    // Only child colliders' pushes stamp measuredAt, since only this reads it.
    static bool MayHaveMoved(const Entry& entry) {
        for (const Transform* at = entry.transform; at; at = at->parent_)
            if (at->changedAt_ > entry.measuredAt || at->followsParentRect_) return true;
        return false;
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

    // A collider on a child transform joins the colliders checked at every push.
    void CheckEveryPushIfChild(Collider2D& collider, const Entry& entry) {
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
    entry.measuredAt = detail::placementVersion;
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
    def.gravityScale = 0;
    entry.body = s.box2d.CreateBody(&def);
    std::size_t index = s.entries.size();
    s.MakeFixture(entry, index);
    s.entries.push_back(entry);
    s.Wake(s.entries[index]);  // a new body is awake: its first step tests its pairs
    s.grid.Added(s.entries, index);
    s.owner = &collider.world();
    collider.entry_ = static_cast<std::uint32_t>(index);
    GameObject& object = collider.gameObject();
    collider.nextOnObject_ = object.colliders_;
    object.colliders_ = &collider;
    ++object.colliderCount_;
    s.CheckEveryPushIfChild(collider, s.entries[index]);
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
    if (std::uint32_t slot = s.entries[index].awakeSlot; slot != kNone) s.awake[slot] = kNone;
    if (index + 1 != s.entries.size()) {
        Entry& moved = s.entries[index] = s.entries.back();
        moved.fixture->GetUserData().pointer = index;
        moved.collider->entry_ = static_cast<std::uint32_t>(index);
        s.grid.Moved(s.entries, index);
        if (moved.awakeSlot != kNone) s.awake[moved.awakeSlot] = std::uint32_t(index);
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
    s.SleepAll();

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
        if (ignore)
            s.contactsWith[from] &= ~(1u << to);
        else
            s.contactsWith[from] |= 1u << to;
    }
    // Existing contacts of the pair end at the next step; new ones may begin.
    for (Entry& entry : s.entries)
        if (entry.layer == a || entry.layer == b) s.Refilter(entry);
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
