/*
 * Compares the engine's CachedCast with dynamic_cast over a small family of component types, then
 * checks that the lookups by type built for game objects return correctly adjusted pointers. The
 * types cover a plain chain, a second base that shifts the pointer, final classes and a component
 * that is no Behaviour. Both tests repeat their questions, since an answer that is remembered may
 * go wrong on the second call and not on the first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"

namespace {

// An interface first in the base list, so the component part of a Shooter
// does not start where the object does and a cast moves the pointer.
struct Aims {
    virtual ~Aims() = default;
    virtual int aim() const = 0;
    // Widens the Aims part, so a pointer that was not moved would land well away from the
    // component part.
    int padding[5] = {};
};
struct Walker : engine::Behaviour {
    int steps = 1;
};
// Being final, it can be matched by its own exact type alone, unlike Walker, which must also
// accept a Runner.
struct Runner final : Walker {
    int speed = 2;
};
struct Shooter : Aims, engine::Behaviour {
    int aim() const override { return 7; }
};
struct Sniper final : Shooter {
    int aim() const override { return 9; }
};
// Derives from Component directly, so a cast to Behaviour has to fail for it.
struct Plain final : engine::Component {};

struct ComponentCastTest : ::testing::Test {
    testing_support::TestWorld t;
    // Initialised from t, which must therefore stay declared above it.
    engine::GameObject& object = t.Spawn("mixed");
};

// The remembered answer is dynamic_cast's, for every pair of asked and
// dynamic type, asked again and again in any order.
TEST_F(ComponentCastTest, AnswersAsDynamicCastForEveryTypeEveryTime) {
    // The transform is a component as well and matches none of the types asked for by the test's
    // own names.
    std::vector<engine::Component*> all = {&object.transform(),
                                           &object.AddComponent<Walker>(),
                                           &object.AddComponent<Runner>(),
                                           &object.AddComponent<Shooter>(),
                                           &object.AddComponent<Sniper>(),
                                           &object.AddComponent<Plain>()};
    // The first round meets fresh pairs of types, and the later ones ask about pairs already
    // answered.
    for (int round = 0; round < 3; ++round) {
        for (engine::Component* component : all) {
            SCOPED_TRACE(typeid(*component).name());
            EXPECT_EQ(engine::detail::CachedCast<Walker>(component),
                      dynamic_cast<Walker*>(component));
            EXPECT_EQ(engine::detail::CachedCast<Runner>(component),
                      dynamic_cast<Runner*>(component));
            EXPECT_EQ(engine::detail::CachedCast<Shooter>(component),
                      dynamic_cast<Shooter*>(component));
            EXPECT_EQ(engine::detail::CachedCast<Aims>(component), dynamic_cast<Aims*>(component));
            EXPECT_EQ(engine::detail::CachedCast<engine::Behaviour>(component),
                      dynamic_cast<engine::Behaviour*>(component));
            // Asks through const pointers, which must give the same answer as the mutable form
            // would.
            EXPECT_EQ(engine::detail::CachedCast<const Sniper>(
                          static_cast<const engine::Component*>(component)),
                      dynamic_cast<const Sniper*>(component));
        }
    }
    EXPECT_EQ(engine::detail::CachedCast<Aims>(static_cast<engine::Component*>(nullptr)), nullptr);
}

TEST_F(ComponentCastTest, LookupsByTypeFindTheFirstMatchThroughMovedPointers) {
    Walker& walker = object.AddComponent<Walker>();
    // Added before the plain Shooter, so a lookup for Shooter or Aims has to stop at this derived
    // object first.
    Sniper& sniper = object.AddComponent<Sniper>();
    Shooter& shooter = object.AddComponent<Shooter>();
    Runner& runner = object.AddComponent<Runner>();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(object.GetComponent<Walker>(), &walker);
        EXPECT_EQ(object.GetComponent<Runner>(), &runner);
        EXPECT_EQ(object.GetComponent<Shooter>(), &sniper);
        ASSERT_NE(object.GetComponent<Aims>(), nullptr);
        // The virtual call goes through the moved pointer; 9 proves that it reached the Sniper's
        // own Aims part.
        EXPECT_EQ(object.GetComponent<Aims>()->aim(), 9);
        EXPECT_EQ(object.GetComponents<Aims>(), (std::vector<Aims*>{&sniper, &shooter}));
        EXPECT_EQ(object.GetComponent<Plain>(), nullptr);
    }
}

}  // namespace
