/*
 * Pins down the order in which the engine runs component hooks and how long objects and references
 * last. Objects are created and wired first, stay silent until Release wakes them, and then start,
 * update and die inside the steps of the test world. Probe components write each hook to a shared
 * journal, and most checks compare that journal word for word, so the order of calls matters as
 * much as their number. A last test covers transform placement without any probes.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "TestWorld.h"

using engine::GameObject;
using engine::Ref;
using Journal = std::vector<std::string>;

namespace {

struct LifecycleTest : ::testing::Test {
    Journal journal;  // outlives the world, whose teardown still writes to it
    testing_support::TestWorld t;
    // A shorthand bound to t's world, so it has to be declared after t.
    engine::World& world = t.world;
};

TEST_F(LifecycleTest, BuiltTreeWakesInBuildOrderThenStartsBeforeFirstUpdate) {
    auto& root = world.CreateObject("root");
    auto& child = world.CreateObject("child", &root.transform());
    root.AddComponent<Probe>(&journal);
    child.AddComponent<Probe>(&journal);
    EXPECT_TRUE(journal.empty()) << "no hook may run while the builder wires the tree";
    world.Release(root);
    // Awake and OnEnable come as a pair per object, parent before child, and not as one pass of
    // each hook over the tree.
    EXPECT_EQ(journal, (Journal{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
    journal.clear();
    t.Step();
    // Both Starts come before the first Update, so an Update may rely on what another component
    // set up in its Start.
    EXPECT_EQ(journal, (Journal{"root.Start", "child.Start", "root.Update", "child.Update"}));
}

TEST_F(LifecycleTest, AwakeSeesReferencesSetByTheBuilder) {
    auto& a = world.CreateObject("a");
    auto& b = world.CreateObject("b");
    auto& probeA = a.AddComponent<Probe>(&journal);
    Ref<GameObject> wired(&b);
    bool sawWired = false;
    // The hook runs while a is released, when b is built but still unreleased. It shows that Awake
    // can already reach components of an object that has not woken itself.
    probeA.onAwake = [&] { sawWired = wired && wired->GetComponent<Probe>() != nullptr; };
    b.AddComponent<Probe>(&journal);
    world.Release(a);
    world.Release(b);
    EXPECT_TRUE(sawWired);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivated) {
    auto& object = world.CreateObject("obj");
    object.AddComponent<Probe>(&journal);
    // Set before Release, so waking is held back until the later activation.
    object.SetActive(false);
    world.Release(object);
    t.Step(2);
    EXPECT_TRUE(journal.empty());
    object.SetActive(true);
    EXPECT_EQ(journal, (Journal{"obj.Awake", "obj.OnEnable"}))
        << "activation runs inside the caller";
    // Toggled before any step has run with the object active. The journal shows that Awake is not
    // repeated and that the pending Start still happens once.
    object.SetActive(false);
    object.SetActive(true);
    t.Step();
    EXPECT_EQ(journal, (Journal{"obj.Awake", "obj.OnEnable", "obj.OnDisable", "obj.OnEnable",
                                "obj.Start", "obj.Update"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndStopsTheirUpdates) {
    auto& parent = t.Spawn("p");
    auto& child = world.CreateObject("c", &parent.transform());
    child.AddComponent<Probe>(&journal);
    // The parent was released earlier, so a child added afterwards needs a release of its own.
    world.Release(child);
    t.Step();
    journal.clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own flag is untouched by the parent, which is what lets it come back when the
    // parent does.
    EXPECT_TRUE(child.activeSelf());
    t.Step();
    EXPECT_EQ(journal, (Journal{"c.OnDisable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    auto& victim = world.CreateObject("victim");
    victim.AddComponent<Probe>(&journal);
    world.Release(victim);
    Ref<GameObject> ref(&victim);
    auto& killer = world.CreateObject("killer");
    auto& probe = killer.AddComponent<Probe>(&journal);
    bool presentAfterDestroy = false;
    probe.onUpdate = [&] {
        // The hook runs again in later updates, when the reference may be empty, so it is tested
        // before being dereferenced.
        if (!ref) return;
        world.Destroy(*ref);
        presentAfterDestroy = static_cast<bool>(ref);
    };
    world.Release(killer);
    t.Step();
    EXPECT_TRUE(presentAfterDestroy) << "a destroyed object is present until the frame ends";
    EXPECT_TRUE(ref == nullptr);
    // The journal also holds the wake and update entries of both objects. The last two are enough
    // to show that the victim's closing hooks come after all updates of the frame.
    auto end = Journal(journal.end() - 2, journal.end());
    EXPECT_EQ(end, (Journal{"victim.OnDisable", "victim.OnDestroy"}));
    EXPECT_EQ(world.FindObject("victim"), nullptr);
}

TEST_F(LifecycleTest, DestroyTakesTheWholeTreeAndRefsOfComponentsReadNone) {
    auto& root = world.CreateObject("root");
    auto& child = world.CreateObject("child", &root.transform());
    // Points at a component of the child while the root is what gets destroyed, so it covers both
    // steps down: from tree to child and from object to component.
    Ref<Probe> childProbe(&child.AddComponent<Probe>(&journal));
    world.Release(root);
    world.Destroy(root);
    t.Step();
    EXPECT_TRUE(childProbe == nullptr);
    EXPECT_TRUE(world.Objects().empty());
}

// A Ref keeps its target's life token, however it was copied, moved or
// assigned, so the memory of a dead token is never taken by a new object's
// living one while any Ref still reads it.
TEST_F(LifecycleTest, RefsOfADeadObjectStayNoneWhileNewObjectsTakeItsPlace) {
    auto& doomed = world.CreateObject("doomed");
    world.Release(doomed);
    Ref<GameObject> original(&doomed);
    Ref<GameObject> copied = original;
    Ref<GameObject> assigned;
    assigned = copied;
    // The move takes from a temporary copy, so original keeps its own hold and can still be
    // checked below.
    Ref<GameObject> moved = std::move(Ref<GameObject>(original));
    Ref<GameObject> dropped = original;
    world.Destroy(doomed);
    t.Step();
    // Released after the target has died, while the other four still hold on. It must read as
    // empty like them.
    dropped.reset();
    // Two hundred new objects make it likely that freed memory is handed out again, which is when
    // a stale reference could seem alive.
    for (int i = 0; i < 200; ++i) world.Release(world.CreateObject("new" + std::to_string(i)));
    t.Step();
    for (const Ref<GameObject>* ref : {&original, &copied, &assigned, &moved, &dropped}) {
        EXPECT_TRUE(*ref == nullptr);
        EXPECT_FALSE(*ref);
    }
    EXPECT_EQ(world.Objects().size(), 200u);
}

// A few objects die every frame among many that live (shots in a battle):
// the survivors still update once a frame each, in creation order, and the
// lookups and the quit never see the dead, whether or not they were swept.
TEST_F(LifecycleTest, ObjectsDyingAFewAFrameLeaveNoTraceForTheSurvivors) {
    constexpr int kObjects = 64;
    std::vector<Ref<GameObject>> objects;
    for (int i = 0; i < kObjects; ++i) {
        auto& object = world.CreateObject("o" + std::to_string(i));
        object.AddComponent<Probe>(&journal);
        world.Release(object);
        objects.emplace_back(&object);
    }
    t.Step();
    for (int frame = 0; frame < kObjects / 2; ++frame) {
        // Frame 0 destroys o0, frame 1 destroys o2, and so on up to o62, so the 32 odd objects
        // remain.
        world.Destroy(*objects[2 * frame]);  // the even ones, one a frame
        journal.clear();
        t.Step();
        Journal updates;
        // Expects the odd objects and the even ones not yet reached. In frame 1 that is o1, o3, o4
        // and onwards, with o0 gone and o2 left out for now.
        for (int i = 0; i < kObjects; ++i)
            if (i % 2 || i > 2 * frame) updates.push_back("o" + std::to_string(i) + ".Update");
        // The one destroyed this frame still updated before it went.
        updates.insert(updates.begin() + frame, "o" + std::to_string(2 * frame) + ".Update");
        updates.push_back("o" + std::to_string(2 * frame) + ".OnDisable");
        updates.push_back("o" + std::to_string(2 * frame) + ".OnDestroy");
        ASSERT_EQ(journal, updates) << "frame " << frame;
        // One object goes per frame: 63 remain after frame 0 and 32 after frame 31.
        EXPECT_EQ(world.Objects().size(), static_cast<std::size_t>(kObjects - frame - 1));
        EXPECT_EQ(world.FindObject("o" + std::to_string(2 * frame)), nullptr);
        EXPECT_EQ(world.FindObjectsOfType<Probe>().size(),
                  static_cast<std::size_t>(kObjects - frame - 1));
    }
    journal.clear();
    world.Quit();
    t.Step();
    // The quit and the step after it must leave the odd objects' references intact.
    for (int i = 1; i < kObjects; i += 2) EXPECT_TRUE(objects[static_cast<std::size_t>(i)]);
}

TEST_F(LifecycleTest, InstantiateWakesTheNewTreeInsideTheCaller) {
    engine::Template<Probe> original("unit", [&](engine::World& w) -> Probe& {
        auto& root = w.CreateObject("unit");
        // The child's probe is made before the root's on purpose, so creation order and tree order
        // differ and the journal can tell which one a hook follows.
        w.CreateObject("hp", &root.transform()).AddComponent<Probe>(&journal);
        return root.AddComponent<Probe>(&journal);
    });
    Probe& made = world.Instantiate(original, {3, 4, 0});
    // Waking follows the tree, root first, although hp's probe is the older one. It has finished
    // by the time Instantiate returns.
    EXPECT_EQ(journal, (Journal{"unit.Awake", "unit.OnEnable", "hp.Awake", "hp.OnEnable"}));
    EXPECT_FLOAT_EQ(made.transform().position().x, 3.f);
    journal.clear();
    t.Step();
    // Updates run in component creation order: the builder made hp's first.
    EXPECT_EQ(journal, (Journal{"unit.Start", "hp.Start", "hp.Update", "unit.Update"}));
}

TEST_F(LifecycleTest, ObjectMadeDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    auto& spawner = world.CreateObject("spawner");
    auto& probe = spawner.AddComponent<Probe>(&journal);
    bool spawned = false;
    probe.onUpdate = [&] {
        // Without the flag each further update would add another fresh object, and the second
        // step's journal would not match.
        if (spawned) return;
        spawned = true;
        auto& fresh = world.CreateObject("fresh");
        fresh.AddComponent<Probe>(&journal);
        world.Release(fresh);
    };
    world.Release(spawner);
    t.Step();
    // The new object wakes inside the spawner's Update, after that entry was written, but gets
    // neither Start nor Update in this frame.
    EXPECT_EQ(journal, (Journal{"spawner.Awake", "spawner.OnEnable", "spawner.Start",
                                "spawner.Update", "fresh.Awake", "fresh.OnEnable"}));
    journal.clear();
    t.Step();
    EXPECT_EQ(journal, (Journal{"fresh.Start", "spawner.Update", "fresh.Update"}));
}

TEST_F(LifecycleTest, DisabledBehaviourWakesButDoesNotStartOrUpdate) {
    auto& object = world.CreateObject("obj");
    auto& probe = object.AddComponent<Probe>(&journal);
    // The object itself stays active, so its Awake runs on release, while OnEnable, Start and
    // Update wait for the component to be enabled.
    probe.setEnabled(false);
    world.Release(object);
    t.Step();
    EXPECT_EQ(journal, (Journal{"obj.Awake"}));
    probe.setEnabled(true);
    t.Step();
    EXPECT_EQ(journal, (Journal{"obj.Awake", "obj.OnEnable", "obj.Start", "obj.Update"}));
}

// A component left waiting for many frames keeps its place in the queue:
// made ready in the same frame as one queued after it, it starts first.
TEST_F(LifecycleTest, AWaitingComponentStartsInItsQueuedOrder) {
    auto& early = world.CreateObject("early");
    auto& waiting = early.AddComponent<Probe>(&journal);
    waiting.setEnabled(false);
    world.Release(early);
    // Thirty steps pass with the component queued but not ready, so the queue has to carry it
    // through many passes without losing its place.
    t.Step(30);
    auto& late = world.CreateObject("late");
    late.AddComponent<Probe>(&journal);
    world.Release(late);
    waiting.setEnabled(true);
    // Cleared after the enabling, so the wake and enable entries of both objects stay out of the
    // comparison.
    journal.clear();
    t.Step();
    EXPECT_EQ(journal, (Journal{"early.Start", "late.Start", "early.Update", "late.Update"}));
}

TEST_F(LifecycleTest, LookupsFollowHierarchyOrderAndActivity) {
    auto& root = world.CreateObject("root");
    auto& a = world.CreateObject("a", &root.transform());
    auto& b = world.CreateObject("b", &root.transform());
    auto& pa = a.AddComponent<Probe>(&journal);
    auto& pb = b.AddComponent<Probe>(&journal);
    world.Release(root);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &pa);
    EXPECT_EQ(root.GetComponentsInChildren<Probe>(), (std::vector<Probe*>{&pa, &pb}));
    // From here the default lookups skip a and find b's probe, while passing true brings inactive
    // objects back in. The search over the whole world skips a too.
    a.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &pb);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(true), &pa);
    EXPECT_EQ(world.FindObjectOfType<Probe>(), &pb);
    // The search upward begins at the object itself, so b's own transform is found before the
    // root's.
    EXPECT_EQ(pb.GetComponentInParent<engine::Transform>(), &b.transform());
}

TEST_F(LifecycleTest, HookExceptionsAreLoggedWhenNotRethrown) {
    world.setRethrowExceptions(false);
    auto& object = world.CreateObject("obj");
    auto& probe = object.AddComponent<Probe>(&journal);
    // The hook throws on its first update, and the step has to return normally for the log check
    // to be reached.
    probe.onUpdate = [] { throw std::out_of_range("newState"); };
    world.Release(object);
    t.Step();
    EXPECT_TRUE(engine::Debug::Contains("Exception: newState"));
}

TEST(TransformTest, WorldPlacementFollowsParents) {
    testing_support::TestWorld t;
    auto& parent = t.Spawn("parent");
    auto& child = t.Spawn("child");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setLocalScale({2, 2, 1});
    // False keeps the local values and lets the world position change; true, used further down,
    // keeps the world position instead.
    child.transform().SetParent(&parent.transform(), false);
    child.transform().setLocalPosition({1, 1, 0});
    // The parent's scale applies before its position: 10 + 2 * 1 = 12 for x and 0 + 2 * 1 = 2 for
    // y.
    EXPECT_NEAR(child.transform().position().x, 12.f, 1e-5);
    EXPECT_NEAR(child.transform().position().y, 2.f, 1e-5);
    child.transform().SetParent(nullptr, true);
    // Detached, the child has no parent to add, so its local position must have been rewritten to
    // hold x at 12.
    EXPECT_NEAR(child.transform().position().x, 12.f, 1e-5);
    parent.transform().setLocalEulerAngles({0, 0, 90});
    // A quarter turn about z carries the right vector from (1, 0, 0) to (0, 1, 0).
    EXPECT_NEAR(parent.transform().right().y, 1.f, 1e-5);
    EXPECT_NEAR(parent.transform().localEulerAngles().z, 90.f, 1e-3);
    parent.transform().setLocalEulerAngles({0, 180, 0});
    // A half turn about y can also be written as half turns about x and z. The angles must come
    // back in the form they were set.
    EXPECT_NEAR(parent.transform().localEulerAngles().y, 180.f, 1e-3);
    auto& looker = t.Spawn("looker");
    looker.transform().LookAt({0, 0, 5});
    // The target lies straight along positive z from the looker, so forward should be (0, 0, 1).
    EXPECT_NEAR(looker.transform().forward().z, 1.f, 1e-5);
}

}  // namespace
