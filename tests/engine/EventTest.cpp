#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"

namespace {

// Holds a plain pointer to the journal, which has to outlive the listener.
struct Listener {
    std::vector<std::string>* journal;
    std::string name;
    void OnValue(int value) { journal->push_back(name + ":" + std::to_string(value)); }
    void Other(int) { journal->push_back(name + ":other"); }
};

// Handlers named by a letter, each connected through a connection the board
// keeps; a handler may do one thing to the board the first time it runs.
struct Board {
    engine::Event<> event;
    std::map<char, engine::Connection> connections;
    std::map<char, std::function<void(Board&)>> onFirstCall;
    std::string journal;

    void Connect(char name) {
        connections[name] = event.Connect([this, name] {
            journal += name;
            auto action = onFirstCall.find(name);
            if (action == onFirstCall.end()) return;
            auto act = std::move(action->second);
            onFirstCall.erase(action);
            act(*this);
        });
    }
    void Disconnect(char name) { connections[name].Disconnect(); }
    std::string Raise() {
        journal.clear();
        event.Invoke();
        return journal;
    }
};

TEST(EventTest, TheRulesOfOrderAndOfChangesDuringARaise) {
    struct Case {
        const char* name;
        std::map<char, std::function<void(Board&)>> actions;
        std::string first, second;
    };
    const std::vector<Case> cases = {
        {"handlers run in the order added", {}, "abc", "abc"},
        {"a handler that removes itself still runs this time",
         {{'a', [](Board& b) { b.Disconnect('a'); }}},
         "abc",
         "bc"},
        {"a later handler removed during the raise still runs this time",
         {{'a', [](Board& b) { b.Disconnect('c'); }}},
         "abc",
         "ab"},
        {"an earlier handler removed during the raise is gone next time",
         {{'c', [](Board& b) { b.Disconnect('a'); }}},
         "abc",
         "bc"},
        {"a handler added during the raise waits for the next one",
         {{'b', [](Board& b) { b.Connect('d'); }}},
         "abc",
         "abcd"},
        {"removed and added again during the raise: runs once now, at the end next time",
         {{'a',
           [](Board& b) {
               b.Disconnect('b');
               b.Connect('b');
           }}},
         "abc",
         "acb"},
        {"a raise inside a raise sees the removal made before it",
         {{'a',
           [](Board& b) {
               b.Disconnect('c');
               b.event.Invoke();
           }}},
         "aabbc",  // the inner raise runs a and b; the outer goes on with b and c
         "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board board;
        for (char name : std::string("abc")) board.Connect(name);
        board.onFirstCall = c.actions;
        EXPECT_EQ(board.Raise(), c.first);
        EXPECT_EQ(board.Raise(), c.second);
        EXPECT_EQ(board.event.Count(), c.second.size());
    }
}

TEST(EventTest, AFreedSlotTakenAgainKeepsTheOrderOfAdding) {
    Board board;
    for (char name : std::string("abcd")) board.Connect(name);
    board.Disconnect('b');
    board.Disconnect('a');
    board.Connect('e');  // reuses a freed slot, yet runs last
    board.Connect('f');
    EXPECT_EQ(board.Raise(), "cdef");
}

TEST(EventTest, AConnectionEndsWithItsOwner) {
    engine::Event<int> event;
    std::vector<std::string> journal;
    Listener kept{&journal, "kept"};
    engine::Connection keptConnection = event.Connect(&kept, &Listener::OnValue);
    {
        struct Subscriber {
            Listener listener;
            engine::Connection connection;
        } gone{{&journal, "gone"}, {}};
        gone.connection = event.Connect(&gone.listener, &Listener::OnValue);
        // Moved twice: the event follows the connection to where it lives.
        std::vector<engine::Connection> moved;
        moved.push_back(std::move(gone.connection));
        gone.connection = std::move(moved.back());
        EXPECT_TRUE(gone.connection.connected());
        event.Invoke(1);
    }
    event.Invoke(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"kept:1", "gone:1", "kept:2"}));
    EXPECT_EQ(event.Count(), 1u);

    keptConnection = engine::Connection();  // assigned over: ended
    EXPECT_FALSE(event.HasHandlers());
}

TEST(EventTest, AnEventThatGoesFirstLeavesItsConnectionsEmpty) {
    engine::Connection connection;
    {
        engine::Event<> event;
        connection = event.Connect([] {});
        EXPECT_TRUE(connection.connected());
    }
    EXPECT_FALSE(connection.connected());
    connection.Disconnect();  // nothing left to end; must not touch the event
}

TEST(EventTest, HandlersAddedWithoutAConnectionAreRemovedByIdentity) {
    engine::Event<int> event;
    std::vector<std::string> journal;
    Listener a{&journal, "a"}, b{&journal, "b"};
    event.Add(&a, &Listener::OnValue);
    event.Add(&b, &Listener::OnValue);
    event.Add(&a, &Listener::Other);
    event.Invoke(1);
    event.Remove(&a, &Listener::OnValue);
    event.Invoke(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "b:1", "a:other", "b:2", "a:other"}));
    event.Remove(&b, &Listener::Other);  // never added: nothing happens
    EXPECT_EQ(event.Count(), 2u);
}

TEST(EventTest, DuplicateAddsNeedOneRemoveEach) {
    engine::Event<int> event;
    std::vector<std::string> journal;
    Listener a{&journal, "a"};
    event.Add(&a, &Listener::OnValue);
    event.Add(&a, &Listener::OnValue);
    // Takes away one of the two equal entries, so the next invoke writes a single line.
    event.Remove(&a, &Listener::OnValue);
    event.Invoke(7);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:7"}));
    EXPECT_FALSE((engine::Event<int>{}).HasHandlers());
}

TEST(EventTest, AHandlerTooLargeForASlotStillRunsAndIsFreed) {
    engine::Event<int> event;
    std::string big(200, 'x');  // a capture that cannot be kept inline
    int seen = 0;
    {
        engine::Connection connection = event.Connect(
            [big, &seen](int value) { seen += value + static_cast<int>(big.size()); });
        event.Invoke(1);
    }
    event.Invoke(1);
    EXPECT_EQ(seen, 201);
}

}  // namespace
