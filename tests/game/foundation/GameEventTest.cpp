/*
 * Checks the order in which a GameEvent calls its listeners and what happens when the list
 * changes, between raises or during one. Listen wires a listener whose response appends its name
 * to a shared log, and RaiseLog returns what a single raise wrote, so "CBA" reads as the order of
 * calls.
 */
#include <string>

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "game/foundation/GameEvent.h"
#include "game/foundation/GameEventListener.h"

namespace {

using Talgrove::HCTalgroveCore::GameEvent;
using Talgrove::HCTalgroveCore::GameEventListener;
using testing_support::TestWorld;

class GameEventTest : public ::testing::Test {
protected:
    // A listener wired to `event` that writes its name into the log when raised.
    GameEventListener& Listen(const std::string& name) {
        auto& object = tw.world.CreateObject(name);
        auto& listener = object.AddComponent<GameEventListener>();
        listener.Event = &event;
        // The name is captured by copy, because the response runs long after the parameter is
        // gone.
        listener.Response.push_back([this, name] { log += name; });
        tw.world.Release(object);
        return listener;
    }
    std::string RaiseLog() {
        log.clear();
        event.Raise();
        return log;
    }

    // The event and the log outlive the world, whose teardown unregisters its listeners.
    GameEvent event;
    std::string log;
    TestWorld tw;
};

TEST_F(GameEventTest, RaiseCallsTheLastRegisteredFirst) {
    Listen("A");
    Listen("B");
    Listen("C");
    EXPECT_EQ(RaiseLog(), "CBA");
}

TEST_F(GameEventTest, ListenerMayUnregisterItselfDuringTheRaise) {
    Listen("A");
    auto& b = Listen("B");
    Listen("C");
    // Added after the naming response, so B still logs itself before it switches off. A,
    // registered earlier and not yet called, must still get its turn in the same raise.
    b.Response.push_back([&b] { b.gameObject().SetActive(false); });
    EXPECT_EQ(RaiseLog(), "CBA");
    EXPECT_EQ(RaiseLog(), "CA");
}

TEST_F(GameEventTest, RegistrationFollowsEnableAndIgnoresRepeats) {
    auto& a = Listen("A");
    event.RegisterListener(&a);  // already in: no second call
    EXPECT_EQ(RaiseLog(), "A");

    a.setEnabled(false);
    EXPECT_EQ(RaiseLog(), "");
    event.UnregisterListener(&a);  // not in: nothing happens
    a.setEnabled(true);
    EXPECT_EQ(RaiseLog(), "A");

    tw.world.Destroy(a.gameObject());
    // Destruction completes at the end of a frame, hence the step before raising again.
    tw.Step();
    EXPECT_EQ(RaiseLog(), "");
}

TEST_F(GameEventTest, ResponseRunsEveryCallbackInOrder) {
    auto& a = Listen("A");
    a.Response.push_back([this] { log += "2"; });
    a.Response.push_back([this] { log += "3"; });
    EXPECT_EQ(RaiseLog(), "A23");
}

TEST_F(GameEventTest, ResponseThatClearsEveryListenerEndsTheRaise) {
    auto& a = Listen("A");
    auto& b = Listen("B");
    auto& c = Listen("C");
    // C registered last and so runs first. Once it has emptied the list, A and B must not be
    // called, even though they were registered when the raise began.
    c.Response.push_back([&] {
        for (GameEventListener* listener : {&a, &b, &c}) event.UnregisterListener(listener);
    });
    EXPECT_EQ(RaiseLog(), "C");
    EXPECT_EQ(RaiseLog(), "");
}

}  // namespace
