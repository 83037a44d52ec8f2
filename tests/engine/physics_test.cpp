/*
 * Drives the 2D physics through whole frames of a test world and checks which trigger enters are
 * delivered, to whom and in what order, and what circle queries find. Bodies carry a Toucher that
 * writes the enters it hears to a shared journal; a test moves bodies, steps the world and
 * compares the journal as a whole, so order and absence count as much as presence. Within a frame
 * updates run first, then contacts, then coroutines, and destroyed objects leave at the end.
 */
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/Debug.h"
#include "engine/Physics2D.h"

using engine::Collider2D;
using engine::GameObject;
using engine::NextFrame;
using engine::Physics2D;
using engine::Ref;
using engine::Routine;
using Journal = std::vector<std::string>;
using Shape = Collider2D::Shape;

namespace {

// Records "hearer>other:otherTag" for every trigger enter, plus its Update.
class Toucher : public engine::Behaviour {
public:
    // The journal is borrowed, not owned, and must outlive the component.
    explicit Toucher(Journal* journal) : journal_(journal) {}
    // Runs after the enter is written down, so a hook that throws or destroys its object still
    // leaves its entry.
    std::function<void(Collider2D&)> onEnter;
    std::function<void()> onUpdate;
    // Off by default, so that journals hold contacts alone unless a test asks about frame order.
    bool logUpdates = false;

protected:
    void Update() override {
        if (logUpdates) journal_->push_back(gameObject().name() + ".Update");
        if (onUpdate) onUpdate();
    }
    void OnTriggerEnter2D(Collider2D& other) override {
        journal_->push_back(gameObject().name() + ">" + other.gameObject().name() + ":" +
                            other.tag());
        if (onEnter) onEnter(other);
    }

private:
    Journal* journal_;
};

// The collider of a test body (defaults: a circle of radius 0.5).
struct ColliderDesc {
    Shape shape = Shape::Circle;
    float radius = 0.5f;
    glm::vec2 size{1, 1};
    glm::vec2 offset{0, 0};
};

struct PhysicsTest : ::testing::Test {
    Journal journal;  // outlives the world, whose teardown still runs hooks
    testing_support::TestWorld t;
    engine::World& world = t.world;

    // A released object with one collider and a Toucher.
    Collider2D& Body(const std::string& name, glm::vec2 at, ColliderDesc desc = {}, std::string tag = "") {
        GameObject& object = world.CreateObject(name);
        // Without a tag of its own a body gets one made from its name, \"b\" giving \"bTag\", so
        // an entry shows that the tag came from the other object and not from the hearer.
        object.setTag(tag.empty() ? name + "Tag" : tag);
        object.transform().setPosition({at, 0});
        auto& collider = object.AddComponent<Collider2D>();
        collider.shape = desc.shape;
        collider.radius = desc.radius;
        collider.size = desc.size;
        collider.offset = desc.offset;
        object.AddComponent<Toucher>(&journal);
        // Released last, so the world first meets the collider with its shape, size and place
        // already set.
        world.Release(object);
        return collider;
    }
    // Needs a Toucher on the collider's object, since the result is dereferenced unchecked; Body
    // adds one.
    static Toucher& ToucherOf(Collider2D& collider) { return *collider.GetComponent<Toucher>(); }
    static void Place(Collider2D& collider, glm::vec2 at) {
        collider.transform().setPosition({at, 0});
    }

    // Names of the colliders' objects a circle query returns, in its order.
    static std::vector<std::string> Query(glm::vec2 centre, float radius) {
        std::vector<std::string> names;
        for (Collider2D* collider : Physics2D::OverlapCircleAll(centre, radius))
            names.push_back(collider->gameObject().name());
        return names;
    }
    // Hands over the entries and leaves the journal empty, so the next check sees only what came
    // after.
    Journal Take() { return std::exchange(journal, {}); }
};

// ---------------------------------------------------------------- contacts

TEST_F(PhysicsTest, EnterFiresOnceOnBothObjectsWithTheOtherTag) {
    // Two circles of radius 0.5 touch while their centres are at most 1 apart. Of the distances
    // used here, 0.9, about 0.54 and 0.99 touch, while 5 and 3 do not.
    auto& a = Body("a", {0, 0});
    auto& b = Body("b", {5, 0});
    t.Step();
    EXPECT_TRUE(Take().empty());
    Place(b, {0.9f, 0});
    t.Step();
    EXPECT_EQ(Take(), (Journal{"a>b:bTag", "b>a:aTag"}));
    t.Step(3);
    Place(b, {0.5f, 0.2f});  // still touching: no new contact
    t.Step(2);
    EXPECT_TRUE(Take().empty()) << "a pair that stays in contact fires only once";
    Place(b, {3, 0});
    t.Step();
    EXPECT_TRUE(Take().empty()) << "separating fires nothing";
    Place(b, {0.99f, 0});
    t.Step();
    EXPECT_EQ(Take(), (Journal{"a>b:bTag", "b>a:aTag"})) << "touching again is a new contact";
    EXPECT_EQ(world.physics().colliderCount(), 2u);
    (void)a;
}

TEST_F(PhysicsTest, ContactsBetweenShapesOffsetsAndScale) {
    // One row is a pair of bodies: a stands at the origin with a scale and a turn, b only has a
    // place. Most rows sit just inside or outside the limit. With the offset scaled by 2, for
    // example, a's circle is centred at x = 2 with radius 1 and ends at 3, while b at 3.4 begins
    // at 2.9.
    struct Case {
        const char* name;
        ColliderDesc a;
        glm::vec2 aScale;
        float aDegrees;  // z rotation of a
        ColliderDesc b;
        glm::vec2 bAt;
        bool touch;
    } cases[] = {
        // clang-format off
        {"circles apart", {}, {1, 1}, 0, {}, {1.01f, 0}, false},
        {"circles overlapping", {}, {1, 1}, 0, {}, {0.99f, 0}, true},
        {"box and circle side", {Shape::Box, 0, {2, 1}}, {1, 1}, 0, {}, {1.49f, 0}, true},
        {"box and circle side, apart", {Shape::Box, 0, {2, 1}}, {1, 1}, 0, {}, {1.51f, 0}, false},
        // The box's corner is at (1, 1); the circle's box overlaps it, the circle does not.
        {"box corner misses circle", {Shape::Box, 0, {2, 2}}, {1, 1}, 0, {}, {1.4f, 1.4f}, false},
        {"box corner reaches circle", {Shape::Box, 0, {2, 2}}, {1, 1}, 0, {}, {1.3f, 1.3f}, true},
        {"boxes", {Shape::Box, 0, {1, 1}}, {1, 1}, 0, {Shape::Box, 0, {1, 1}}, {0.99f, 0.5f}, true},
        {"boxes apart", {Shape::Box, 0, {1, 1}}, {1, 1}, 0, {Shape::Box, 0, {1, 1}}, {1.01f, 0}, false},
        // Rotated 45 degrees, a unit box reaches sqrt(0.5) = 0.707 along x.
        {"rotated box reaches", {Shape::Box, 0, {1, 1}}, {1, 1}, 45, {}, {1.19f, 0}, true},
        {"unrotated box does not", {Shape::Box, 0, {1, 1}}, {1, 1}, 0, {}, {1.19f, 0}, false},
        {"offset moves the circle", {Shape::Circle, 0.5f, {}, {2, 0}}, {1, 1}, 0, {}, {2.9f, 0}, true},
        {"offset moves it away", {Shape::Circle, 0.5f, {}, {2, 0}}, {1, 1}, 0, {}, {0.9f, 0}, false},
        {"offset is scaled", {Shape::Circle, 0.5f, {}, {1, 0}}, {2, 2}, 0, {}, {3.4f, 0}, true},
        {"offset is rotated", {Shape::Circle, 0.5f, {}, {1, 0}}, {1, 1}, 90, {}, {0, 1.9f}, true},
        // Circles take the larger of the x and y scale.
        {"circle scaled by max", {}, {1, 3}, 0, {}, {1.9f, 0}, true},
        {"circle scaled down", {}, {0.5f, 0.5f}, 0, {}, {0.8f, 0}, false},
        {"box scaled per axis", {Shape::Box, 0, {1, 1}}, {4, 1}, 0, {}, {2.45f, 0}, true},
        {"box scaled per axis, y", {Shape::Box, 0, {1, 1}}, {4, 1}, 0, {}, {0, 1.05f}, false},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& a = Body("a", {0, 0}, c.a);
        a.transform().setLocalScale({c.aScale, 1});
        a.transform().setLocalEulerAngles({0, 0, c.aDegrees});
        auto& b = Body("b", c.bAt, c.b);
        t.Step();
        Journal expected = c.touch ? Journal{"a>b:bTag", "b>a:aTag"} : Journal{};
        EXPECT_EQ(Take(), expected);
        // The circle query agrees with the contact test.
        if (c.b.shape == Shape::Circle) {
            bool found = false;
            // Asks with b's own centre and radius, so a must be found exactly when the two touch.
            // b finds itself as well, hence the search for a instead of a count.
            for (Collider2D* hit : Physics2D::OverlapCircleAll(b.WorldCenter(), c.b.radius))
                found |= hit == &a;
            EXPECT_EQ(found, c.touch);
        }
        // The rows share one world, so both bodies must be gone, and the journal empty, before the
        // next pair is placed at the same spot.
        world.Destroy(a.gameObject());
        world.Destroy(b.gameObject());
        t.Step();
        Take();
    }
}

TEST_F(PhysicsTest, ChildColliderFollowsItsParent) {
    auto& target = Body("target", {10, 0});
    GameObject& parent = world.CreateObject("parent");
    // Only the parent is released and only the parent is moved; the child comes along both times.
    // It starts at x = 1 and ends 0.5 from the target.
    GameObject& child = world.CreateObject("child", &parent.transform());
    child.transform().setLocalPosition({1, 0, 0});
    child.AddComponent<Collider2D>();
    child.AddComponent<Toucher>(&journal);
    world.Release(parent);
    t.Step();
    EXPECT_TRUE(Take().empty());
    parent.transform().setPosition({9.5f, 0, 0});  // child at 10.5
    t.Step();
    EXPECT_EQ(Take(), (Journal{"target>child:Untagged", "child>target:targetTag"}));
    (void)target;
}

TEST_F(PhysicsTest, ShapeResizeKeepsTheContactButKindChangeRestartsIt) {
    auto& a = Body("a", {0, 0});
    auto& b = Body("b", {0.8f, 0});
    t.Step();
    EXPECT_EQ(Take().size(), 2u);
    // Scale and radius together give 1.5 * 0.6 = 0.9, so the reach grows to 1.4 over a distance of
    // 0.8 and the pair never parts.
    a.transform().setLocalScale({1.5f, 1.5f, 1});
    a.radius = 0.6f;
    t.Step(2);
    EXPECT_TRUE(Take().empty()) << "resizing a touching collider is not a new contact";
    // The box, 1.5 wide after scaling, still overlaps b, so it is the change of kind and not a gap
    // that starts the contact anew.
    a.shape = Shape::Box;
    t.Step();
    EXPECT_EQ(Take().size(), 2u) << "a new kind of shape is a new contact";
    (void)b;
}

TEST_F(PhysicsTest, TwoCollidersOfOneObjectDoNotTouchEachOther) {
    auto& a = Body("a", {0, 0});
    // Overlaps the first collider almost wholly, which would count as a contact if the two
    // belonged to different objects.
    auto& second = a.gameObject().AddComponent<Collider2D>();
    second.offset = {0.2f, 0};
    t.Step(2);
    EXPECT_TRUE(Take().empty());
    auto& b = Body("b", {0.8f, 0});
    t.Step();
    // Both colliders of a touch b: two contacts, a's first collider first.
    EXPECT_EQ(Take(), (Journal{"a>b:bTag", "b>a:aTag", "a>b:bTag", "b>a:aTag"}));
    (void)b;
}

TEST_F(PhysicsTest, DeliveryOrderFollowsTheCreationOrderOfThePair) {
    // Created in the order hub, far, near; all touch the hub in one frame.
    auto& hub = Body("hub", {0, 0});
    auto& far = Body("far", {5, 0});
    auto& near = Body("near", {-5, 0});
    t.Step();
    // near is moved first although it was created last, so neither the order of moves nor that of
    // arrival can explain the expected journal.
    Place(near, {-0.6f, 0});
    Place(far, {0.5f, 0});
    t.Step();
    EXPECT_EQ(Take(),
              (Journal{"hub>far:farTag", "far>hub:hubTag", "hub>near:nearTag", "near>hub:hubTag"}));
    (void)hub;
}

TEST_F(PhysicsTest, ReenteringAfterDeactivationFiresAgain) {
    auto& a = Body("a", {0, 0});
    auto& b = Body("b", {0.5f, 0});
    t.Step();
    EXPECT_EQ(Take().size(), 2u);
    // The contact has to end for a new enter to fire. The step while b is away shows that no pair
    // is remembered, first for a deactivated object and below for a disabled component.
    b.gameObject().SetActive(false);
    EXPECT_EQ(world.physics().colliderCount(), 1u) << "a deactivated collider leaves at once";
    t.Step();
    b.gameObject().SetActive(true);
    t.Step();
    EXPECT_EQ(Take(), (Journal{"a>b:bTag", "b>a:aTag"}));
    b.setEnabled(false);
    t.Step();
    b.setEnabled(true);
    t.Step();
    EXPECT_EQ(Take(), (Journal{"a>b:bTag", "b>a:aTag"}));
    (void)a;
}

TEST_F(PhysicsTest, EveryComponentOfBothObjectsHearsTheContact) {
    auto& a = Body("a", {0, 0});
    auto& b = Body("b", {3, 0});
    // Both Touchers on a write the same text, so the doubled entry is the proof. a's components
    // are served before b hears anything.
    a.gameObject().AddComponent<Toucher>(&journal);
    t.Step();
    Place(b, {0.5f, 0});
    t.Step();
    EXPECT_EQ(Take(), (Journal{"a>b:bTag", "a>b:bTag", "b>a:aTag"}));
}

// ---------------------------------------------------------------- frame order

TEST_F(PhysicsTest, ContactsRunAfterUpdatesAndBeforeSequences) {
    auto& still = Body("still", {0, 0});
    auto& mover = Body("mover", {5, 0});
    Toucher& moverToucher = ToucherOf(mover);
    moverToucher.logUpdates = true;
    ToucherOf(still).logUpdates = true;
    Journal* log = &journal;
    // The journal is passed as a parameter, not captured: a coroutine keeps copies of its
    // parameters, while captures live in the lambda object and would be gone with it.
    auto sequence = [](Journal* log) -> Routine {
        for (;;) {
            co_await NextFrame{};
            log->push_back("sequence");
        }
    };
    t.Step();
    moverToucher.StartCoroutine(sequence(log));
    Take();
    // Set after the first step, so the move falls in the measured frame. still has updated before
    // mover moves, yet hears the contact in the same frame.
    moverToucher.onUpdate = [&] { Place(mover, {0.5f, 0}); };
    t.Step();
    EXPECT_EQ(Take(), (Journal{"still.Update", "mover.Update", "still>mover:moverTag",
                               "mover>still:stillTag", "sequence"}));
}

// ---------------------------------------------------------------- hooks that change the world

TEST_F(PhysicsTest, DestroyingObjectsFromAContactHookDoesNotBreakTheStep) {
    // A "meteor" touching three units destroys each unit and itself.
    auto& meteor = Body("meteor", {20, 0}, {Shape::Circle, 2});
    // A Ref reads as null once its object is gone, which a plain pointer could not show.
    std::vector<Ref<Collider2D>> units;
    for (int i = 0; i < 3; ++i)
        units.emplace_back(&Body("u" + std::to_string(i), {1.2f * float(i - 1), 0}));
    // Runs once for each of the three units, so the meteor is destroyed again while already
    // marked; repeating it must do no harm.
    ToucherOf(meteor).onEnter = [&](Collider2D& other) {
        world.Destroy(other.gameObject());
        world.Destroy(meteor.gameObject());
    };
    t.Step();
    Take();
    Place(meteor, {0, 0});
    t.Step();
    // Destroyed objects stay present to the end of the frame: every contact is heard.
    EXPECT_EQ(Take(), (Journal{"meteor>u0:u0Tag", "u0>meteor:meteorTag", "meteor>u1:u1Tag",
                               "u1>meteor:meteorTag", "meteor>u2:u2Tag", "u2>meteor:meteorTag"}));
    for (const auto& unit : units) EXPECT_EQ(unit, nullptr);
    EXPECT_EQ(world.physics().colliderCount(), 0u);
    t.Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsTest, DeactivatingFromAHookStopsThatObjectsRemainingContacts) {
    auto& gate = Body("gate", {20, 0}, {Shape::Circle, 2});
    auto& u0 = Body("u0", {-1, 0});
    auto& u1 = Body("u1", {1, 0});
    // Fires on the first contact. Even the other half of that contact is dropped, so u0 does not
    // hear the gate, and u1's contact is lost on both sides.
    ToucherOf(gate).onEnter = [&](Collider2D&) { gate.gameObject().SetActive(false); };
    t.Step();
    Place(gate, {0, 0});
    t.Step();
    EXPECT_EQ(Take(), (Journal{"gate>u0:u0Tag"}))
        << "a collider that left hears and is heard no more";
    (void)u0;
    (void)u1;
}

TEST_F(PhysicsTest, AThrowingHookDoesNotStopTheOthers) {
    // Lets an exception from a hook be logged by the engine instead of ending the step and the
    // test.
    world.setRethrowExceptions(false);
    auto& a = Body("a", {0, 0});
    auto& b = Body("b", {3, 0});
    auto& c = Body("c", {-3, 0});
    ToucherOf(a).onEnter = [](Collider2D&) { throw std::runtime_error("boom"); };
    t.Step();
    Place(b, {0.5f, 0});
    // b and c end up 1.1 apart and do not touch each other, so only a's two contacts are expected.
    // a throws in both.
    Place(c, {-0.6f, 0});
    t.Step();
    EXPECT_EQ(Take(), (Journal{"a>b:bTag", "b>a:aTag", "a>c:cTag", "c>a:aTag"}));
    EXPECT_TRUE(engine::Debug::Contains("boom"));
}

TEST_F(PhysicsTest, CollidersMadeOrQueriedInAHookWork) {
    auto& a = Body("a", {0, 0});
    auto& b = Body("b", {3, 0});
    std::vector<std::string> seen;
    ToucherOf(a).onEnter = [&](Collider2D&) {
        // b stands at 0.5 and is reached by 0.1 + 0.5 = 0.6, so it is found only if its move has
        // already been passed on when hooks run.
        seen = Query({0, 0}, 0.1f);
        // a also hears the spawned body in the next step; without this guard it would then make
        // another one. That second enter overwrites seen too, so seen is checked before stepping
        // on.
        if (!world.FindObject("spawned")) Body("spawned", {0.2f, 0});
    };
    t.Step();
    Place(b, {0.5f, 0});
    t.Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"})) << "b as pushed by this step";
    EXPECT_EQ(Take(), (Journal{"a>b:bTag", "b>a:aTag"}));
    t.Step();
    EXPECT_EQ(Take(), (Journal{"a>spawned:spawnedTag", "spawned>a:aTag", "b>spawned:spawnedTag",
                               "spawned>b:bTag"}))
        << "a collider made in a hook touches from the next step";
}

// ---------------------------------------------------------------- circle queries

TEST_F(PhysicsTest, OverlapCircleListsCollidersInCreationOrder) {
    // Created far-first; the query ignores distance and lists by creation.
    Body("c", {2, 0});
    Body("a", {0.5f, 0});
    Body("b", {1, 0});
    Body("outside", {5, 0});
    Body("box", {0, 2.9f}, {Shape::Box, 0, {2, 2}});  // its bottom edge at 1.9
    // No step has run: released colliders can be queried at once. The nearest edges are at 0 for
    // a, 0.5 for b, 1.5 for c and 1.9 for the box, which decides what each radius finds.
    EXPECT_EQ(Query({0, 0}, 2), (std::vector<std::string>{"c", "a", "b", "box"}));
    EXPECT_EQ(Query({0, 0}, 1.3f), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Query({0, 0}, 1.5f), (std::vector<std::string>{"c", "a", "b"})) << "touching counts";
    EXPECT_TRUE(Query({10, 10}, 1).empty());
    // A negative radius finds nothing, even though a touches the centre itself.
    EXPECT_TRUE(Query({0, 0}, -1).empty());
}

TEST_F(PhysicsTest, OverlapCircleTiesResolveByCreationOrderEveryRun) {
    // Two colliders at the same place: always the older first.
    for (int run = 0; run < 3; ++run) {
        auto& older = Body("older", {1, 0});
        auto& newer = Body("newer", {1, 0});
        auto hits = Physics2D::OverlapCircleAll({0, 0}, 1);
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_EQ(hits[0], &older);
        EXPECT_EQ(hits[1], &newer);
        EXPECT_LT(hits[0]->creationIndex(), hits[1]->creationIndex());
        // Clears the spot for the next run; otherwise the older pair would be found as well and
        // the count of 2 would fail.
        world.Destroy(older.gameObject());
        world.Destroy(newer.gameObject());
        t.Step();
    }
}

TEST_F(PhysicsTest, OverlapCircleExcludesDisabledAndInactiveColliders) {
    auto& a = Body("a", {0, 0});
    auto& b = Body("b", {0.5f, 0});
    auto& c = Body("c", {-0.5f, 0});
    // Taken out and put back without a step, so the queries below must follow such changes
    // immediately.
    b.setEnabled(false);
    c.gameObject().SetActive(false);
    EXPECT_EQ(Query({0, 0}, 1), (std::vector<std::string>{"a"}));
    b.setEnabled(true);
    EXPECT_EQ(Query({0, 0}, 1), (std::vector<std::string>{"a", "b"}));
    // Built but not released: not in the world yet.
    GameObject& pending = world.CreateObject("pending");
    pending.AddComponent<Collider2D>();
    EXPECT_EQ(Query({0, 0}, 1), (std::vector<std::string>{"a", "b"}));
    world.Release(pending);
    EXPECT_EQ(Query({0, 0}, 1), (std::vector<std::string>{"a", "b", "pending"}));
    (void)a;
}

TEST_F(PhysicsTest, DestroyedCollidersAreFoundUntilTheEndOfTheFrame) {
    auto& a = Body("a", {0, 0});
    auto& b = Body("b", {0.5f, 0});
    std::vector<std::string> duringFrame;
    ToucherOf(a).onUpdate = [&] {
        // The first step is frame 1, so this happens in the second, once both bodies have lived
        // through a full frame.
        if (world.time().frameCount == 2) {
            world.Destroy(b.gameObject());
            duringFrame = Query({0, 0}, 1);
        }
    };
    t.Step(2);
    EXPECT_EQ(duringFrame, (std::vector<std::string>{"a", "b"})) << "still present in its frame";
    EXPECT_EQ(Query({0, 0}, 1), (std::vector<std::string>{"a"})) << "gone after the end of frame";
    EXPECT_EQ(world.physics().colliderCount(), 1u);
}

TEST_F(PhysicsTest, QueriesSeeMovesMadeBeforeTheFirstQueryOfTheFrame) {
    auto& target = Body("target", {10, 0});
    auto& seeker = Body("seeker", {0, 0});
    std::vector<std::string> first, second;
    ToucherOf(seeker).onUpdate = [&] {
        if (world.time().frameCount != 2) return;
        first = Query({0, 0}, 1);
        // Moved after this frame's first query: the documented staleness,
        // seen by the contact step and the next frame's queries.
        Place(target, {10, 0});
        second = Query({0, 0}, 1);
    };
    t.Step();
    // The first query of a frame brings the colliders up to date with their transforms; later ones
    // in the same frame reuse that state. So this move is seen by both queries, and the one made
    // between them only after the contact step.
    Place(target, {0.5f, 0});  // between frames, as an earlier Update would
    t.Step();
    EXPECT_EQ(first, (std::vector<std::string>{"target", "seeker"})) << "the first query synced";
    EXPECT_EQ(second, first) << "one sync per frame";
    EXPECT_EQ(Query({0, 0}, 1), (std::vector<std::string>{"seeker"}))
        << "the contact step pushed it";
}

TEST_F(PhysicsTest, OverlapCircleHandlesManyColliders) {
    // A grid of 40 x 40 circles (radius 0.5) 1 apart; a radius-1.2 query at
    // a grid point finds the centres within 1.7 of it: the 3 x 3 block.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) Body("g", {float(x), float(y)});
    auto hits = Physics2D::OverlapCircleAll({20, 20}, 1.2f);
    // Centres within 1.7 of (20, 20): offsets with dx^2 + dy^2 <= 2.89.
    std::size_t expected = 0;
    // Counts by hand what the query should find: (1, 1) gives 2 and is in, (2, 0) gives 4 and is
    // out, so going further than 2 is pointless.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) expected += dx * dx + dy * dy <= 2.89f;
    EXPECT_EQ(expected, 9u);
    EXPECT_EQ(hits.size(), expected);
    // Strictly rising indices prove the order and also that no collider is listed twice.
    for (std::size_t i = 1; i < hits.size(); ++i)
        EXPECT_LT(hits[i - 1]->creationIndex(), hits[i]->creationIndex());
    for (Collider2D* hit : hits)
        EXPECT_LE(glm::length(hit->WorldCenter() - glm::vec2(20, 20)), 1.7f);
}

// ---------------------------------------------------------------- determinism

// Runs a crowd of walkers for a second and returns every enter, in order.
Journal RunCrowd() {
    // Declared before the world, so it outlives the Touchers that write to it.
    Journal journal;
    testing_support::TestWorld t;
    std::vector<Collider2D*> walkers;
    for (int i = 0; i < 60; ++i) {
        GameObject& object = t.world.CreateObject("w" + std::to_string(i));
        object.transform().setPosition({float(i % 10), float(i / 10), 0});
        auto& collider = object.AddComponent<Collider2D>();
        collider.radius = 0.3f;
        if (i % 3 == 0) {
            collider.shape = Shape::Box;
            collider.size = {0.5f, 0.7f};
        }
        auto& toucher = object.AddComponent<Toucher>(&journal);
        // Speeds run from 0.5 to 1.1 and neighbours walk in opposite directions, so many pairs
        // meet. Walkers 1 and 2 start 1 apart and close in at 0.6 + 0.7 = 1.3 a second; their
        // radii add up to 0.6, so they touch after about 0.31 seconds.
        float speed = 0.5f + 0.1f * float(i % 7);
        // object is captured by reference to the GameObject the world holds, not to the loop's
        // variable, so it stays valid after the iteration. speed and i are copied because they do
        // not.
        toucher.onUpdate = [&object, speed, i] {
            float direction = i % 2 ? 1.f : -1.f;
            object.transform().Translate({direction * speed / 60.f, 0, 0});
        };
        t.world.Release(object);
        walkers.push_back(&collider);
    }
    t.Step(60);
    for (Collider2D* walker : walkers) t.world.Destroy(walker->gameObject());
    t.Step();
    return journal;
}

TEST_F(PhysicsTest, TheSameSceneGivesTheSameEntersInTheSameOrder) {
    Journal first = RunCrowd();
    // Two empty journals would be equal too, so the crowd must really have produced contacts.
    EXPECT_GT(first.size(), 20u);
    EXPECT_EQ(RunCrowd(), first);
    // RunCrowd builds and drops worlds of its own; the fixture's world is made the current one
    // again before its teardown.
    world.MakeCurrent();
}

// Works on its own copy. For checks where the set of enters matters and their order does not.
Journal Sorted(Journal journal) {
    std::sort(journal.begin(), journal.end());
    return journal;
}

TEST_F(PhysicsTest, IgnoredLayersMakeNoContactsWhileQueriesStillFindThem) {
    // a, c on layer 3 and b on layer 4 overlap each other; d (layer 0) overlaps all.
    Collider2D& a = Body("a", {0, 0});
    Collider2D& b = Body("b", {0.5f, 0});
    Collider2D& c = Body("c", {-0.5f, 0});
    Body("d", {0, 0.5f});
    // Set before the first step, so no contact has begun under the default layer. b and c lie
    // exactly 1 apart and count as touching.
    a.layer = c.layer = 3;
    b.layer = 4;
    auto& physics = world.physics();
    // The pair of layers has no direction, as the check with (4, 3) shows. Ignoring 3 with 3 is
    // what keeps a and c apart, as they share that layer.
    physics.IgnoreLayerCollision(3, 4);
    physics.IgnoreLayerCollision(3, 3);
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(4, 3));
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(4, 4));
    t.Step();
    EXPECT_EQ(Sorted(journal), Sorted({"a>d:dTag", "d>a:aTag", "b>d:dTag", "d>b:bTag", "c>d:dTag", "d>c:cTag"}));
    EXPECT_EQ(Query({0, 0}, 1), (std::vector<std::string>{"a", "b", "c", "d"}));

    // Allowed again: the pairs that touch begin at the next step.
    journal.clear();
    // Only 3 with 4 is allowed again, so a and c stay silent, and d's contacts went on all along
    // and do not fire a second time.
    physics.IgnoreLayerCollision(3, 4, false);
    t.Step();
    EXPECT_EQ(Sorted(journal), Sorted({"a>b:bTag", "b>a:aTag", "b>c:cTag", "c>b:bTag"}));

    // c moves to layer 4: it now touches a; its contact with b goes on.
    journal.clear();
    // a and c are now on 3 and 4, which may touch, so their contact begins. b and c are both on 4,
    // also allowed, so theirs continues without a new enter.
    c.layer = 4;
    t.Step();
    EXPECT_EQ(Sorted(journal), Sorted({"a>c:cTag", "c>a:aTag"}));

    // Layers just past either end of the range are refused, by the setter and the getter alike.
    EXPECT_THROW(physics.IgnoreLayerCollision(32, 0), std::out_of_range);
    EXPECT_THROW(physics.GetIgnoreLayerCollision(0, -1), std::out_of_range);
}

}  // namespace
