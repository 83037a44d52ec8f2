#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "TestWorld.h"
#include "engine/Debug.h"
#include "engine/Physics2D.h"
#include "engine/PhysicsWorld.h"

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
    explicit Toucher(Journal* journal) : journal_(journal) {}
    std::function<void(Collider2D&)> onEnter;
    std::function<void()> onUpdate;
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
    Collider2D& Body(const std::string& name, glm::vec2 at, ColliderDesc desc = {},
                     std::string tag = "") {
        GameObject& object = world.CreateObject(name);
        object.setTag(tag.empty() ? name + "Tag" : tag);
        object.transform().setPosition({at, 0});
        auto& collider = object.AddComponent<Collider2D>();
        collider.setShape(desc.shape);
        collider.setRadius(desc.radius);
        collider.setSize(desc.size);
        collider.setOffset(desc.offset);
        object.AddComponent<Toucher>(&journal);
        world.Release(object);
        return collider;
    }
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
    Journal Take() { return std::exchange(journal, {}); }
};

// ---------------------------------------------------------------- contacts

TEST_F(PhysicsTest, EnterFiresOnceOnBothObjectsWithTheOtherTag) {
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
            for (Collider2D* hit : Physics2D::OverlapCircleAll(b.WorldCenter(), c.b.radius))
                found |= hit == &a;
            EXPECT_EQ(found, c.touch);
        }
        world.Destroy(a.gameObject());
        world.Destroy(b.gameObject());
        t.Step();
        Take();
    }
}

TEST_F(PhysicsTest, ChildColliderFollowsItsParent) {
    auto& target = Body("target", {10, 0});
    GameObject& parent = world.CreateObject("parent");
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

// Only colliders that were told of a change are measured again, so every
// way a placement can change must reach them: a move of any ancestor, a
// change of parent either way, a move of the collider's own object.
TEST_F(PhysicsTest, CollidersFollowEveryChangeOfParentAndEveryMoveAboveThem) {
    GameObject& mover = world.CreateObject("mover");
    GameObject& middle = world.CreateObject("middle", &mover.transform());
    world.Release(mover);
    auto& rider = Body("rider", {5, 0});
    auto found = [&](glm::vec2 at) { return Query(at, 0.1f) == std::vector<std::string>{"rider"}; };
    struct Step {
        const char* name;
        std::function<void()> change;
        glm::vec2 riderAt;
    } steps[] = {
        {"as made", [] {}, {5, 0}},
        {"under the middle, the world position kept",
         [&] { rider.transform().SetParent(&middle.transform()); },
         {5, 0}},
        {"its grandparent moves",
         [&] {
             mover.transform().setPosition({0, 10, 0});
         },
         {5, 10}},
        {"its parent moves",
         [&] {
             middle.transform().setLocalPosition({1, 0, 0});
         },
         {6, 10}},
        {"its grandparent turns a quarter",
         [&] {
             mover.transform().setRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1)));
         },
         {0, 16}},
        {"a root again", [&] { rider.transform().SetParent(nullptr); }, {0, 16}},
        {"its old grandparent moves on",
         [&] {
             mover.transform().setPosition({0, 30, 0});
         },
         {0, 16}},
        {"it moves itself",
         [&] {
             rider.transform().setPosition({7, 16, 0});
         },
         {7, 16}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        t.Step();
        EXPECT_TRUE(found(step.riderAt));
        glm::vec2 centre = rider.WorldCenter();
        EXPECT_NEAR(centre.x, step.riderAt.x, 1e-4f);
        EXPECT_NEAR(centre.y, step.riderAt.y, 1e-4f);
    }
}

// A child collider is measured again only when a transform on its way to
// the root changed since its last measure. A change made after the frame's
// first query (which measured it) must still reach that frame's contact step,
// at any depth, and a standing tree must keep its contact without a new one.
TEST_F(PhysicsTest, AChildColliderFollowsAnAncestorMovedAfterTheFramesFirstQuery) {
    auto& target = Body("target", {10, 0});
    GameObject& top = world.CreateObject("top");
    GameObject& middle = world.CreateObject("middle", &top.transform());
    GameObject& child = world.CreateObject("child", &middle.transform());
    child.transform().setLocalPosition({1, 0, 0});
    child.AddComponent<Collider2D>();
    child.AddComponent<Toucher>(&journal);
    world.Release(top);
    struct Case {
        const char* name;
        engine::Transform* moved;
        glm::vec3 to;  // local position of the moved one
        bool touches;
    } cases[] = {
        {"the top moves it onto the target", &top.transform(), {9, 0, 0}, true},
        {"the middle moves it off", &middle.transform(), {5, 0, 0}, false},
        {"the middle moves it back on", &middle.transform(), {0, 0, 0}, true},
        {"the child moves itself off", &child.transform(), {-5, 0, 0}, false},
    };
    Journal expectedOn{"target>child:Untagged", "child>target:targetTag"};
    t.Step();
    ASSERT_TRUE(Take().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> before;
        ToucherOf(target).onUpdate = [&] {
            before = Query({10, 0}, 0.2f);  // measures every collider first
            c.moved->setLocalPosition(c.to);
        };
        t.Step();
        ToucherOf(target).onUpdate = nullptr;
        EXPECT_EQ(Take(), c.touches ? expectedOn : Journal{}) << "in the same frame's contacts";
        std::vector<std::string> there = Query(glm::vec2(child.transform().position()), 0.1f);
        EXPECT_NE(std::find(there.begin(), there.end(), "child"), there.end())
            << "the next frame's queries see it where it is";
        for (int frame = 0; frame < 3; ++frame) t.Step();
        EXPECT_TRUE(Take().empty()) << "a standing tree begins nothing new";
        (void)before;
    }
}

// A collider that changed and then left before the push (disabled, or its
// object destroyed) is not pushed; coming back, it is measured afresh.
TEST_F(PhysicsTest, AColliderThatChangedAndLeftBeforeThePushIsMeasuredAfreshOnReturn) {
    auto& a = Body("a", {0, 0});
    auto& b = Body("b", {20, 0});
    t.Step();
    a.transform().setPosition({3, 0, 0});
    a.setRadius(0.7f);
    a.setEnabled(false);
    b.transform().setPosition({25, 0, 0});
    world.Destroy(b.gameObject());
    t.Step();
    EXPECT_TRUE(Query({3, 0}, 0.1f).empty());
    EXPECT_TRUE(Query({25, 0}, 0.1f).empty());
    a.setEnabled(true);
    t.Step();
    EXPECT_EQ(Query({3.75f, 0}, 0.1f), std::vector<std::string>{"a"});
}

TEST_F(PhysicsTest, ShapeResizeKeepsTheContactButKindChangeRestartsIt) {
    auto& a = Body("a", {0, 0});
    auto& b = Body("b", {0.8f, 0});
    t.Step();
    EXPECT_EQ(Take().size(), 2u);
    a.transform().setLocalScale({1.5f, 1.5f, 1});
    a.setRadius(0.6f);
    t.Step(2);
    EXPECT_TRUE(Take().empty()) << "resizing a touching collider is not a new contact";
    a.setShape(Shape::Box);
    t.Step();
    EXPECT_EQ(Take().size(), 2u) << "a new kind of shape is a new contact";
    (void)b;
}

// A grown shape begins its contact in the step its new size reaches the
// other, not before, for circles and boxes alike.
TEST_F(PhysicsTest, AGrowingShapeBeginsItsContactWhenItsNewSizeReachesTheOther) {
    for (Shape shape : {Shape::Circle, Shape::Box}) {
        SCOPED_TRACE(shape == Shape::Circle ? "circle" : "box");
        auto& grower = Body("grower", {0, 0}, {shape, 0.5f, {1, 1}});
        auto& other = Body("other", {3, 0});
        struct Case {
            float scale;
            bool
                touching;  // the grower reaches 0.5 * scale towards the other, whose edge is at 2.5
        } cases[] = {{1, false}, {2, false}, {4.8f, false}, {5.2f, true}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.scale);
            grower.transform().setLocalScale({c.scale, c.scale, 1});
            t.Step();
            EXPECT_EQ(Take().size(), c.touching ? 2u : 0u);
        }
        world.Destroy(grower.gameObject());
        world.Destroy(other.gameObject());
        t.Step();
        Take();
    }
}

TEST_F(PhysicsTest, TwoCollidersOfOneObjectDoNotTouchEachOther) {
    auto& a = Body("a", {0, 0});
    auto& second = a.gameObject().AddComponent<Collider2D>();
    second.setOffset({0.2f, 0});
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
    auto sequence = [](Journal* log) -> Routine {
        for (;;) {
            co_await NextFrame{};
            log->push_back("sequence");
        }
    };
    t.Step();
    moverToucher.StartCoroutine(sequence(log));
    Take();
    moverToucher.onUpdate = [&] { Place(mover, {0.5f, 0}); };
    t.Step();
    EXPECT_EQ(Take(), (Journal{"still.Update", "mover.Update", "still>mover:moverTag",
                               "mover>still:stillTag", "sequence"}));
}

// ---------------------------------------------------------------- hooks that change the world

TEST_F(PhysicsTest, DestroyingObjectsFromAContactHookDoesNotBreakTheStep) {
    // A "meteor" touching three units destroys each unit and itself.
    auto& meteor = Body("meteor", {20, 0}, {Shape::Circle, 2});
    std::vector<Ref<Collider2D>> units;
    for (int i = 0; i < 3; ++i)
        units.emplace_back(&Body("u" + std::to_string(i), {1.2f * float(i - 1), 0}));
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
    world.setRethrowExceptions(false);
    auto& a = Body("a", {0, 0});
    auto& b = Body("b", {3, 0});
    auto& c = Body("c", {-3, 0});
    ToucherOf(a).onEnter = [](Collider2D&) { throw std::runtime_error("boom"); };
    t.Step();
    Place(b, {0.5f, 0});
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
        seen = Query({0, 0}, 0.1f);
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
    EXPECT_EQ(Query({0, 0}, 2), (std::vector<std::string>{"c", "a", "b", "box"}));
    EXPECT_EQ(Query({0, 0}, 1.3f), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Query({0, 0}, 1.5f), (std::vector<std::string>{"c", "a", "b"})) << "touching counts";
    EXPECT_TRUE(Query({10, 10}, 1).empty());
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
        world.Destroy(older.gameObject());
        world.Destroy(newer.gameObject());
        t.Step();
    }
}

TEST_F(PhysicsTest, OverlapCircleExcludesDisabledAndInactiveColliders) {
    auto& a = Body("a", {0, 0});
    auto& b = Body("b", {0.5f, 0});
    auto& c = Body("c", {-0.5f, 0});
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
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) expected += dx * dx + dy * dy <= 2.89f;
    EXPECT_EQ(expected, 9u);
    EXPECT_EQ(hits.size(), expected);
    for (std::size_t i = 1; i < hits.size(); ++i)
        EXPECT_LT(hits[i - 1]->creationIndex(), hits[i]->creationIndex());
    for (Collider2D* hit : hits)
        EXPECT_LE(glm::length(hit->WorldCenter() - glm::vec2(20, 20)), 1.7f);
}

// A field of every kind of collider the query grid treats differently:
// circles and boxes (some turned, scaled or offset) over negative and
// positive coordinates, some exactly on cell edges, a few much larger than
// the rest, and one far outlier. Queries of many radii and masks must list
// exactly the colliders a plain geometric check finds, in creation order.
struct Piece {
    Shape shape = Shape::Circle;
    glm::vec2 at{0};
    float degrees = 0;
    glm::vec2 scale{1, 1};
    float radius = 0.5f;
    glm::vec2 size{1, 1};
    glm::vec2 offset{0, 0};
    int layer = 0;
};

std::vector<Piece> MixedField(std::mt19937& rng) {
    std::uniform_real_distribution<float> x(-40, 40), y(-15, 15), unit(0, 1), turn(0, 360);
    std::vector<Piece> field;
    for (int i = 0; i < 290; ++i) {
        Piece piece;
        piece.at = {x(rng), y(rng)};
        piece.layer = int(rng() % 4);
        if (i % 7 == 0) {
            piece.shape = Shape::Box;
            piece.size = {0.3f + unit(rng), 0.3f + unit(rng)};
            if (i % 2) piece.degrees = turn(rng);
            if (i % 3 == 0) piece.scale = {0.7f + 0.6f * unit(rng), 0.7f + 0.6f * unit(rng)};
        } else {
            piece.radius = 0.2f + 0.4f * unit(rng);
            if (i % 5 == 0) piece.offset = {0, 0.3f};
            if (i % 10 == 0) piece.degrees = turn(rng);
            if (i % 11 == 0) piece.scale = glm::vec2(0.8f + 0.5f * unit(rng));
        }
        field.push_back(piece);
    }
    // Larger than a cell: a wide circle, a scaled-up one, a long turned bar, a block.
    field.push_back({Shape::Circle, {-5, -5}, 0, {1, 1}, 3});
    field.push_back({Shape::Circle, {10, 4}, 0, {3, 3}, 0.8f, {}, {}, 1});
    field.push_back({Shape::Box, {0, 8}, 30, {1, 1}, 0, {12, 0.6f}, {}, 2});
    field.push_back({Shape::Box, {-30, -10}, 0, {1, 1}, 0, {4, 4}, {}, 3});
    field.push_back({Shape::Circle, {1e6f, -3}});
    for (glm::vec2 edge : {glm::vec2(-2, 0), glm::vec2(0, -2), glm::vec2(-4, -4), glm::vec2(2, 0),
                           glm::vec2(-1e-3f, 0)})
        field.push_back({Shape::Circle, edge, 0, {1, 1}, 0.4f});
    return field;
}

// Signed distance from a point to the piece's shape, in doubles.
double DistanceTo(const Piece& piece, glm::dvec2 point) {
    double turn = glm::radians(double(piece.degrees)), c = std::cos(turn), s = std::sin(turn);
    glm::dvec2 scale = glm::abs(glm::dvec2(piece.scale));
    glm::dvec2 offset = scale * glm::dvec2(piece.offset);
    glm::dvec2 centre =
        glm::dvec2(piece.at) + glm::dvec2(c * offset.x - s * offset.y, s * offset.x + c * offset.y);
    glm::dvec2 d = point - centre;
    if (piece.shape == Shape::Circle)
        return glm::length(d) - double(piece.radius) * std::max(scale.x, scale.y);
    glm::dvec2 local{c * d.x + s * d.y, -s * d.x + c * d.y};
    glm::dvec2 q = glm::abs(local) - 0.5 * glm::abs(glm::dvec2(piece.size)) * scale;
    return glm::length(glm::max(q, glm::dvec2(0))) + std::min(std::max(q.x, q.y), 0.0);
}

TEST_F(PhysicsTest, OverlapCircleMatchesABruteForceCheckOverAMixedField) {
    std::mt19937 rng(11);
    std::vector<Piece> field = MixedField(rng);
    std::vector<Collider2D*> colliders;
    auto apply = [&](Collider2D& collider, const Piece& piece) {
        Place(collider, piece.at);
        collider.transform().setLocalEulerAngles({0, 0, piece.degrees});
        collider.transform().setLocalScale({piece.scale, 1});
        collider.setRadius(piece.radius);
        collider.setLayer(piece.layer);
    };
    for (std::size_t i = 0; i < field.size(); ++i) {
        const Piece& piece = field[i];
        colliders.push_back(&Body("p" + std::to_string(i), piece.at,
                                  {piece.shape, piece.radius, piece.size, piece.offset}));
        apply(*colliders.back(), piece);
    }

    std::uniform_real_distribution<float> x(-45, 45), y(-20, 20);
    std::vector<glm::vec2> centres;
    for (int i = 0; i < 80; ++i) centres.push_back({x(rng), y(rng)});
    for (int i = 285; i < int(field.size()); ++i) centres.push_back(field[i].at);
    centres.push_back({1e6f + 1, -3});
    centres.push_back({-1e6f, 0});
    const float radii[] = {0, 0.05f, 0.5f, 1, 2.5f, 4.5f, 7, 30};
    const std::uint32_t masks[] = {~0u, 0b0010u, 0b1001u};

    std::size_t hits = 0, unsure = 0;
    auto check = [&] {
        for (glm::vec2 centre : centres) {
            // Float placements differ from these doubles by rounding; within
            // this band of the edge either answer is right.
            double band = 1e-3 + 1e-7 * std::max(std::abs(centre.x), std::abs(centre.y));
            for (float radius : radii) {
                for (std::uint32_t mask : masks) {
                    SCOPED_TRACE(testing::Message() << "centre " << centre.x << "," << centre.y
                                                    << " radius " << radius << " mask " << mask);
                    auto found = Physics2D::OverlapCircleAll(centre, radius, mask);
                    std::vector<Collider2D*> expected;
                    for (std::size_t i = 0; i < field.size(); ++i) {
                        if (!(mask & (1u << field[i].layer))) continue;
                        double gap = DistanceTo(field[i], centre) - radius;
                        bool isFound =
                            std::find(found.begin(), found.end(), colliders[i]) != found.end();
                        if (std::abs(gap) <= band) ++unsure;
                        if (gap < -band || (std::abs(gap) <= band && isFound))
                            expected.push_back(colliders[i]);
                    }
                    EXPECT_EQ(found, expected);  // colliders were made in field order
                    hits += found.size();
                }
            }
        }
    };
    check();
    // Everything moves and some pieces change size: the grid follows the push.
    t.Step();
    std::uniform_real_distribution<float> nudge(-3, 3);
    for (std::size_t i = 0; i < field.size(); ++i) {
        field[i].at += glm::vec2(nudge(rng), nudge(rng));
        if (i % 4 == 0) field[i].scale *= 1.5f;
        apply(*colliders[i], field[i]);
    }
    t.Step();
    check();
    // Only layers change: the grid's copy of them follows too.
    for (std::size_t i = 0; i < field.size(); i += 3) {
        field[i].layer = (field[i].layer + 1) % 4;
        colliders[i]->setLayer(field[i].layer);
    }
    t.Step();
    check();
    // A few walk a little each frame, as a battle's units do: most stay in
    // their cell's bucket and their items follow in place, a few leave it;
    // now and then one grows or turns to another layer.
    std::uniform_real_distribution<float> step(-0.4f, 0.4f);
    for (int frame = 0; frame < 12; ++frame) {
        for (std::size_t i = frame % 5; i < field.size(); i += 5) {
            field[i].at += glm::vec2(step(rng), step(rng));
            if (i % 50 == 7) field[i].scale *= 1.3f;
            if (i % 60 == 11) field[i].layer = (field[i].layer + 1) % 4;
            apply(*colliders[i], field[i]);
        }
        t.Step();
        check();
    }
    EXPECT_GT(hits, 20000u) << "the field is crowded enough to matter";
    EXPECT_LT(unsure, hits / 1000) << "the band decides almost nothing";
}

TEST_F(PhysicsTest, CollidersAddedOrRemovedBetweenQueriesShowAtOnce) {
    // Fillers far off keep the query on the grid; `last` is the newest
    // collider the grid holds, so the first removal moves it.
    std::vector<Collider2D*> fillers;
    for (int i = 0; i < 80; ++i)
        fillers.push_back(&Body("filler", {20 + float(i % 20), float(i / 20)}));
    auto& a = Body("a", {0, 0});
    Body("b", {0.5f, 0});
    Body("last", {1, 0});
    t.Step();
    using Names = std::vector<std::string>;
    ASSERT_EQ(Query({0, 0}, 2), (Names{"a", "b", "last"}));

    // All in one frame: no push between these queries.
    fillers[0]->gameObject().SetActive(false);
    EXPECT_EQ(Query({0, 0}, 2), (Names{"a", "b", "last"})) << "moved into the removed one's place";
    auto& fresh = Body("fresh", {-1, 0});
    EXPECT_EQ(Query({0, 0}, 2), (Names{"a", "b", "last", "fresh"}))
        << "added since the grid was built";
    a.gameObject().SetActive(false);
    EXPECT_EQ(Query({0, 0}, 2), (Names{"b", "last", "fresh"}))
        << "removed, and the added one moved";
    fresh.gameObject().SetActive(false);
    EXPECT_EQ(Query({0, 0}, 2), (Names{"b", "last"}));

    // A burst of adds, more than the grid takes without a rebuild.
    std::vector<Collider2D*> burst;
    for (int i = 0; i < 150; ++i) {
        burst.push_back(&Body("burst", {-30 - float(i % 30), float(i / 30)}));
        if (i == 100) Body("late", {0, 1.5f});
        if (i % 10 == 0) {
            EXPECT_EQ(Query({-30, 0}, 0.1f).size(), 1u);
        }
    }
    EXPECT_EQ(Query({0, 0}, 2), (Names{"b", "last", "late"}));
    for (int i = 0; i < 150; i += 2) burst[i]->gameObject().SetActive(false);
    EXPECT_TRUE(Query({-30, 0}, 0.1f).empty());
    EXPECT_EQ(Query({-31, 0}, 0.1f).size(), 1u);
    EXPECT_EQ(Query({0, 0}, 2), (Names{"b", "last", "late"}));
}

TEST_F(PhysicsTest, AResizedColliderIsFoundAtItsNewSizeAfterTheNextFrame) {
    for (int i = 0; i < 60; ++i)
        Body("filler", {40 + float(i % 10), float(i / 10)}, {Shape::Circle, 0.3f});
    auto& grower = Body("grower", {0.1f, 0}, {Shape::Circle, 0.3f});
    auto& bar = Body("bar", {0, -10}, {Shape::Box, 0, {1, 1}});
    struct Case {
        const char* name;
        glm::vec2 growerScale, barScale;
        bool growerFound, barFound;
    } cases[] = {
        {"as made", {1, 1}, {1, 1}, false, false},
        // Radius 0.9: still in the cells, but reaching a cell the query
        // would not visit for radius 0.3.
        {"grown, still small", {3, 3}, {1, 1}, true, false},
        {"larger than a cell", {8, 8}, {8, 1}, true, true},
        {"shrunk back", {1, 1}, {1, 1}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grower.transform().setLocalScale({c.growerScale, 1});
        bar.transform().setLocalScale({c.barScale, 1});
        t.Step();
        EXPECT_EQ(Query({-1.9f, 0}, 1.15f),
                  c.growerFound ? std::vector<std::string>{"grower"} : std::vector<std::string>{});
        EXPECT_EQ(Query({3.5f, -10}, 0.1f),
                  c.barFound ? std::vector<std::string>{"bar"} : std::vector<std::string>{});
    }
}

TEST_F(PhysicsTest, AnOffsetColliderFollowsTheTurnsOfItsRootAndComesBack) {
    auto& body = Body("body", {0, 0}, {Shape::Circle, 0.2f, {1, 1}, {1, 0}});
    struct Case {
        const char* name;
        glm::quat turn;
        glm::vec3 scale;
        glm::vec2 centre;
    } cases[] = {
        {"as made", glm::quat(1, 0, 0, 0), {1, 1, 1}, {1, 0}},
        {"a quarter turn",
         glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1)),
         {1, 1, 1},
         {0, 1}},
        {"turned back", glm::quat(1, 0, 0, 0), {1, 1, 1}, {1, 0}},
        {"facing left",
         glm::angleAxis(glm::radians(180.f), glm::vec3(0, 1, 0)),
         {1, 1, 1},
         {-1, 0}},
        {"doubled", glm::quat(1, 0, 0, 0), {2, 2, 1}, {2, 0}},
        {"back to one", glm::quat(1, 0, 0, 0), {1, 1, 1}, {1, 0}},
    };
    const glm::vec2 probes[] = {{1, 0}, {0, 1}, {-1, 0}, {2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only what changes is set, so each setter alone must keep the
        // placement right.
        if (body.transform().localRotation() != c.turn) body.transform().setLocalRotation(c.turn);
        if (body.transform().localScale() != c.scale) body.transform().setLocalScale(c.scale);
        t.Step();
        for (glm::vec2 probe : probes) {
            bool there = glm::distance(probe, c.centre) < 0.01f;
            EXPECT_EQ(Query(probe, 0.05f).size(), there ? 1u : 0u) << probe.x << "," << probe.y;
        }
        glm::vec2 centre = body.WorldCenter();
        EXPECT_NEAR(centre.x, c.centre.x, 1e-5f);
        EXPECT_NEAR(centre.y, c.centre.y, 1e-5f);
    }
}

TEST_F(PhysicsTest, ATurnedBoxIsFoundByItsCornerFromTheNextCell) {
    // Turned 45 degrees, a 1.4 box reaches 0.99 from its centre along an axis
    // (0.7 unturned); each query only touches that corner.
    for (int i = 0; i < 40; ++i)
        Body("filler", {40 + float(i % 10), float(i / 10)}, {Shape::Circle, 0.3f});
    struct Case {
        glm::vec2 at, centre;
        float radius;
    } cases[] = {
        {{0.1f, 0}, {-1.9f, 0}, 1.05f},
        {{0, -0.1f}, {0, 2.9f}, 2.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        auto& box = Body("box", {9, 9}, {Shape::Box, 0, {1.4f, 1.4f}});
        Place(box, c.at);
        box.transform().setLocalEulerAngles({0, 0, 45});
        t.Step();
        EXPECT_EQ(Query(c.centre, c.radius), std::vector<std::string>{"box"});
        world.Destroy(box.gameObject());
        t.Step();
    }
}

TEST_F(PhysicsTest, ACircleTouchingAcrossACellEdgeIsFoundWhenRoundingDecidesIt) {
    // Values found by search: the exact test rounds to touching, while the
    // query's reach, rounded on its own, stops just short of the cell edge
    // at +2 or -2 the collider sits on.
    for (int i = 0; i < 40; ++i)
        Body("filler", {40 + float(i % 10), float(i / 10)}, {Shape::Circle, 0.3f});
    const float belowEdge = std::nextafter(-2.f, -3.f);
    struct Case {
        glm::vec2 at;
        float radius;
        glm::vec2 centre;
        float queryRadius;
    } cases[] = {
        {{2, 0}, 0.716697574f, {-0.31411466f, 0}, 1.59741712f},
        {{0, 2}, 0.716697574f, {0, -0.31411466f}, 1.59741712f},
        {{belowEdge, 0}, 0.723824143f, {0.504352927f, 0}, 1.7805289f},
        {{0, belowEdge}, 0.723824143f, {0, 0.504352927f}, 1.7805289f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        auto& edge = Body("edge", {9, 9}, {Shape::Circle, c.radius});
        Place(edge, c.at);  // moved there, as colliders are
        t.Step();
        EXPECT_EQ(Query(c.centre, c.queryRadius), std::vector<std::string>{"edge"});
        world.Destroy(edge.gameObject());
        t.Step();
    }
}

TEST_F(PhysicsTest, AHugeQueryRadiusFindsEveryCollider) {
    std::vector<std::string> all;
    for (int i = 0; i < 40; ++i) {
        all.push_back("u" + std::to_string(i));
        Body(all.back(), {float(i % 8) - 4, float(i / 8) - 2});
    }
    Body("wall", {0, -20}, {Shape::Box, 0, {30, 1}});
    Body("far", {1e6f, -1e6f});
    all.insert(all.end(), {"wall", "far"});
    t.Step();
    Body("added", {-1e5f, 3});  // since the grid was built
    all.push_back("added");
    const float huge = std::numeric_limits<float>::max();
    struct Case {
        glm::vec2 centre;
        float radius;
        bool findsAll;
    } cases[] = {
        {{0, 0}, 2e6f, true},
        {{-5e5f, 7}, 1e7f, true},
        {{3, -3}, 1e30f, true},
        {{0, 0}, huge, true},
        {{0, 0}, std::numeric_limits<float>::infinity(), false},
        {{0, 0}, std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.centre.x << "," << c.centre.y << " radius " << c.radius);
        EXPECT_EQ(Query(c.centre, c.radius), c.findsAll ? all : std::vector<std::string>{});
    }
}

// ---------------------------------------------------------------- determinism

// Runs a crowd of walkers for a second and returns every enter, in order.
Journal RunCrowd() {
    Journal journal;
    testing_support::TestWorld t;
    std::vector<Collider2D*> walkers;
    for (int i = 0; i < 60; ++i) {
        GameObject& object = t.world.CreateObject("w" + std::to_string(i));
        object.transform().setPosition({float(i % 10), float(i / 10), 0});
        auto& collider = object.AddComponent<Collider2D>();
        collider.setRadius(0.3f);
        if (i % 3 == 0) {
            collider.setShape(Shape::Box);
            collider.setSize({0.5f, 0.7f});
        }
        auto& toucher = object.AddComponent<Toucher>(&journal);
        float speed = 0.5f + 0.1f * float(i % 7);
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
    EXPECT_GT(first.size(), 20u);
    EXPECT_EQ(RunCrowd(), first);
    world.MakeCurrent();
}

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
    a.setLayer(3);
    c.setLayer(3);
    b.setLayer(4);
    auto& physics = world.physics();
    physics.IgnoreLayerCollision(3, 4);
    physics.IgnoreLayerCollision(3, 3);
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(4, 3));
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(4, 4));
    t.Step();
    EXPECT_EQ(Sorted(journal),
              Sorted({"a>d:dTag", "d>a:aTag", "b>d:dTag", "d>b:bTag", "c>d:dTag", "d>c:cTag"}));
    EXPECT_EQ(Query({0, 0}, 1), (std::vector<std::string>{"a", "b", "c", "d"}));

    // Allowed again: the pairs that touch begin at the next step.
    journal.clear();
    physics.IgnoreLayerCollision(3, 4, false);
    t.Step();
    EXPECT_EQ(Sorted(journal), Sorted({"a>b:bTag", "b>a:aTag", "b>c:cTag", "c>b:bTag"}));

    // c moves to layer 4: it now touches a; its contact with b goes on.
    journal.clear();
    c.setLayer(4);
    t.Step();
    EXPECT_EQ(Sorted(journal), Sorted({"a>c:cTag", "c>a:aTag"}));

    EXPECT_THROW(physics.IgnoreLayerCollision(32, 0), std::out_of_range);
    EXPECT_THROW(physics.GetIgnoreLayerCollision(0, -1), std::out_of_range);
}

}  // namespace
