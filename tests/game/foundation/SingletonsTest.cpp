/*
 * Checks three bases that give a type one current instance per world: StaticInstance, where the
 * last to wake wins; Singleton, where the first wins and a later object is destroyed; and
 * PersistentSingleton, which also survives a scene load. The small classes call their base's Awake
 * and then count, showing that a duplicate finishes waking. Objects wake when they are released
 * and are removed at the end of a frame, so the tests release, step and then look at the instance
 * and at weak references.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "game/foundation/Singletons.h"

namespace {

using namespace Talgrove::HCTalgroveCore;
using testing_support::TestWorld;

// One small class per base, each with its own slot; the awake step records
// that a duplicate still runs the rest of a derived awake.
class Last : public StaticInstance<Last> {
public:
    int awakeTail = 0;

protected:
    void Awake() override {
        // The base goes first because it claims the instance; the count after it shows that
        // control came back.
        StaticInstance::Awake();
        ++awakeTail;
    }
};

class First : public Singleton<First> {
public:
    int awakeTail = 0;

protected:
    void Awake() override {
        Singleton::Awake();
        ++awakeTail;
    }
};

class Kept : public PersistentSingleton<Kept> {
public:
    // Shared by every Kept in the process, so a test that relies on it sets it to 0 first. The two
    // fields below belong to one object and would start at 0 on a copy.
    static inline int awakes = 0;
    int ticks = 0;
    int counter = 0;

    // Never finishes: it adds one tick each frame for as long as its owner lives. A running count
    // therefore shows that both the object and its sequence are still the same.
    engine::Routine Count() {
        for (;;) {
            co_await engine::NextFrame{};
            ++ticks;
        }
    }

protected:
    void Awake() override {
        PersistentSingleton::Awake();
        ++awakes;
    }
};

// A second type on the same base shares nothing with the first.
class OtherFirst : public Singleton<OtherFirst> {};

// The object is returned unreleased. Outside a scene builder the caller releases it, and until
// then it does not wake.
template <class T>
T& Make(engine::World& world, const std::string& name) {
    return world.CreateObject(name).AddComponent<T>();
}

TEST(StaticInstance, LastToWakeWinsAndNoneIsDestroyed) {
    TestWorld tw;
    auto& root = tw.world.CreateObject("root");
    auto& a = root.AddComponent<Last>();
    auto& b = tw.world.CreateObject("b", &root.transform()).AddComponent<Last>();
    // Nothing has woken yet, so there is no instance even though both components exist.
    EXPECT_EQ(Last::Instance(tw.world), nullptr);
    tw.world.Release(root);
    tw.Step(2);

    EXPECT_EQ(Last::Instance(tw.world), &b);
    // The references turn false once their object is destroyed, so this also proves that the
    // earlier instance was left alone.
    engine::Ref<Last> first(a), second(b);
    EXPECT_TRUE(first && second);
    EXPECT_EQ(a.awakeTail, 1);
}

TEST(Singleton, FirstToWakeWinsAndTheSecondObjectGoesAtTheEndOfTheFrame) {
    TestWorld tw;
    auto& root = tw.world.CreateObject("scene");
    auto& a = tw.world.CreateObject("SoundA", &root.transform()).AddComponent<First>();
    auto& bObject = tw.world.CreateObject("SoundB", &root.transform());
    auto& b = bObject.AddComponent<First>();
    // Shares the duplicate's object. It is the first of its own type and becomes its instance, yet
    // it goes when the whole object is removed.
    auto& sibling = bObject.AddComponent<OtherFirst>();
    tw.world.Release(root);

    engine::Ref<engine::GameObject> second(bObject);
    EXPECT_EQ(First::Instance(tw.world), &a);
    EXPECT_TRUE(second);        // removal waits for the end of the frame
    EXPECT_EQ(b.awakeTail, 1);  // the rest of its awake still ran
    EXPECT_EQ(OtherFirst::Instance(tw.world), &sibling);

    tw.Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(First::Instance(tw.world), &a);
    EXPECT_EQ(OtherFirst::Instance(tw.world), nullptr);  // it lived on the removed object
}

TEST(Singleton, ADestroyedInstanceCountsAsEmpty) {
    TestWorld tw;
    auto& old = Make<First>(tw.world, "old");
    tw.world.Release(old.gameObject());
    tw.world.Destroy(old.gameObject());
    tw.Step();
    EXPECT_EQ(First::Instance(tw.world), nullptr);

    auto& fresh = Make<First>(tw.world, "fresh");
    tw.world.Release(fresh.gameObject());
    // Gives the world a frame in which to remove the new object, had it been taken for a duplicate
    // of the destroyed one.
    tw.Step();
    EXPECT_EQ(First::Instance(tw.world), &fresh);
    EXPECT_TRUE(engine::Ref<First>(fresh));
}

TEST(PersistentSingleton, SurvivesReloadWithItsSequenceWhileTheCopyDestroysItself) {
    TestWorld tw;
    Kept::awakes = 0;
    // Weak references, because the second object built is destroyed before the test looks at it.
    std::vector<engine::Ref<Kept>> built;
    tw.world.RegisterScene(0, "Game", [&](engine::World& world) {
        built.emplace_back(Make<Kept>(world, "Kept"));
        Make<Last>(world, "Scene");
    });
    tw.world.LoadScene(0);
    Kept* kept = Kept::Instance(tw.world);
    ASSERT_NE(kept, nullptr);
    kept->counter = 42;
    kept->StartCoroutine(kept->Count());
    tw.Step(3);
    // Fatal, since the final tick count builds on these three.
    ASSERT_EQ(kept->ticks, 3);
    engine::Ref<Last> oldScene(Last::Instance(tw.world));

    tw.world.LoadSceneAsync(0);
    tw.Step();  // the load happens at the end of this frame
    ASSERT_EQ(built.size(), 2u);
    EXPECT_FALSE(built[1]);      // the copy is gone after the reload frame
    EXPECT_EQ(Kept::awakes, 2);  // the copy ran the rest of its awake first
    EXPECT_EQ(Kept::Instance(tw.world), kept);
    // A rebuilt object would have 0 here.
    EXPECT_EQ(kept->counter, 42);
    EXPECT_FALSE(oldScene);  // the scene's own objects were rebuilt
    EXPECT_NE(Last::Instance(tw.world), nullptr);
    EXPECT_EQ(tw.world.FindObjectsOfType<Kept>().size(), 1u);

    tw.Step(2);
    // Three ticks before the reload, one in the reload frame and two after it.
    EXPECT_EQ(kept->ticks, 6);  // the sequence ran on through the reload
}

TEST(StaticInstance, QuitEmptiesEveryInstanceAndRemovesTheObjects) {
    TestWorld tw;
    auto& root = tw.world.CreateObject("scene");
    auto& last = tw.world.CreateObject("Last", &root.transform()).AddComponent<Last>();
    // Made outside the scene's root, so it needs a release of its own below.
    auto& kept = Make<Kept>(tw.world, "Kept");
    auto& first = tw.world.CreateObject("First", &root.transform()).AddComponent<First>();
    tw.world.Release(root);
    tw.world.Release(kept.gameObject());
    tw.Step();
    engine::Ref<Last> lastRef(last);
    engine::Ref<First> firstRef(first);
    // All three must be set first, or the checks for null after quitting would prove nothing.
    ASSERT_TRUE(Last::Instance(tw.world) && First::Instance(tw.world) && Kept::Instance(tw.world));

    tw.world.Quit();
    EXPECT_EQ(Last::Instance(tw.world), nullptr);
    EXPECT_EQ(First::Instance(tw.world), nullptr);
    EXPECT_EQ(Kept::Instance(tw.world), nullptr);
    EXPECT_FALSE(lastRef);
    EXPECT_FALSE(firstRef);
}

TEST(Singleton, EachWorldHasItsOwnFirst) {
    // Both worlds are alive at once, so an instance kept per process instead of per world would
    // make the second object a duplicate.
    TestWorld one, two;
    auto& a = Make<First>(one.world, "a");
    one.world.Release(a.gameObject());
    auto& b = Make<First>(two.world, "b");
    two.world.Release(b.gameObject());
    engine::Ref<engine::GameObject> bObject(b.gameObject());
    one.Step();
    // A duplicate is removed at the end of a frame, so the reference is checked only after this
    // world has stepped.
    two.Step();
    EXPECT_EQ(First::Instance(one.world), &a);
    EXPECT_EQ(First::Instance(two.world), &b);
    EXPECT_TRUE(bObject) << "a first in another world is no reason to go";
}

}  // namespace
