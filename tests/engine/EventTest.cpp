/*
 * Checks the order, removal and re-entrancy rules of engine::Event by letting handlers write to a
 * journal. Handlers are added either as an object with a method or as a callable under a
 * HandlerKey, and the same pair or key removes them again.
 */
#include <gtest/gtest.h>

#include "engine/Event.h"

namespace {

// Holds a plain pointer to the journal, which has to outlive the listener.
struct Listener {
    std::vector<std::string>* journal;
    std::string name;
    void OnValue(int value) { journal->push_back(name + ":" + std::to_string(value)); }
    void Other(int) { journal->push_back(name + ":other"); }
};

TEST(EventTest, HandlersRunInOrderAddedAndAreRemovedByIdentity) {
    engine::Event<int> event;
    std::vector<std::string> journal;
    Listener a{&journal, "a"}, b{&journal, "b"};
    event.Add(&a, &Listener::OnValue);
    event.Add(&b, &Listener::OnValue);
    event.Add(&a, &Listener::Other);
    event.Invoke(1);
    // Identity is the object and the method together, so a's Other and b's OnValue both stay.
    event.Remove(&a, &Listener::OnValue);
    event.Invoke(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "b:1", "a:other", "b:2", "a:other"}));
    event.Remove(&b, &Listener::Other);  // never added: nothing happens
    EXPECT_EQ(event.Count(), 2u);
}

TEST(EventTest, ChangesDuringAnInvokeTakeEffectFromTheNextInvoke) {
    engine::Event<> event;
    std::vector<std::string> journal;
    // The keys exist before the handlers do, so a handler can capture its own key and remove
    // itself while running.
    auto lateKey = engine::HandlerKey::Tagged(&journal, 2);
    auto selfKey = engine::HandlerKey::Tagged(&journal, 1);
    auto victimKey = engine::HandlerKey::Tagged(&journal, 3);
    event.Add(selfKey, [&] {
        journal.push_back("self");
        event.Remove(selfKey);
        event.Remove(victimKey);
        event.Add(lateKey, [&] { journal.push_back("late"); });
    });
    event.Add(victimKey, [&] { journal.push_back("victim"); });
    event.Invoke();
    // The victim was removed before its turn but still runs, because this invoke keeps the
    // handlers it began with.
    EXPECT_EQ(journal, (std::vector<std::string>{"self", "victim"}));
    journal.clear();
    event.Invoke();
    EXPECT_EQ(journal, (std::vector<std::string>{"late"}));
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

}  // namespace
