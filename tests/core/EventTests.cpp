/*
 * Pins down how an event treats its subscribers: duplicates, removal, order, destroyed components,
 * arguments, and changes made while it is being raised. Most tests subscribe listeners that write
 * their names into a shared log, then compare that log with the expected calls, so both the number
 * and the order of calls are checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Events/Event.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/AllocationCounter.h"
#include "engine/Testing/TestEngine.h"

using namespace Engine;

namespace {
// The log is borrowed and must outlive the listener. The source is needed only by HearOnce, which
// dereferences it without a check.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    Event<>* source = nullptr;
    void Hear() { log->push_back(name); }
    void HearOnce() {
        log->push_back(name + "-once");
        source->Remove(this, &Listener::HearOnce);
    }
};
struct ListenerComponent : Component {
    int heard = 0;
    void Hear() { ++heard; }
};
}  // namespace

TEST(EventTest, AddingTwiceGivesTwoCallsAndRemoveTakesOne) {
    std::vector<std::string> log;
    Event<> e;
    Listener a{&log, "a"};
    e.Add(&a, &Listener::Hear);
    e.Add(&a, &Listener::Hear);
    e.Raise();
    EXPECT_EQ(log.size(), 2u);
    e.Remove(&a, &Listener::Hear);
    log.clear();
    e.Raise();
    EXPECT_EQ(log.size(), 1u);
    e.Remove(&a, &Listener::Hear);
    e.Remove(&a, &Listener::Hear);  // nothing left to remove: harmless
    log.clear();
    e.Raise();
    EXPECT_TRUE(log.empty());
}

// Subscribed as a, b, a. Dropping the last match leaves "a", "b"; dropping the first would have
// left "b", "a".
TEST(EventTest, RemoveTakesTheMostRecentMatchingSubscription) {
    std::vector<std::string> log;
    Event<> e;
    Listener a{&log, "a"}, b{&log, "b"};
    e.Add(&a, &Listener::Hear);
    e.Add(&b, &Listener::Hear);
    e.Add(&a, &Listener::Hear);
    e.Remove(&a, &Listener::Hear);
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

// The first raise calls both although the list shrinks while it runs; the second reaches only y.
TEST(EventTest, AHandlerThatRemovesItselfDuringRaiseStillRunsOnceAndOthersAreUnaffected) {
    std::vector<std::string> log;
    Event<> e;
    Listener once{&log, "x", &e}, other{&log, "y"};
    e.Add(&once, &Listener::HearOnce);
    e.Add(&other, &Listener::Hear);
    e.Raise();
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"x-once", "y", "y"}));
}

TEST(EventTest, HandlersOfADestroyedComponentAreSkipped) {
    TestEngine engine;
    Event<> e;
    auto* c = GameObject::Create("l")->AddComponent<ListenerComponent>();
    e.Add(c, &ListenerComponent::Hear);
    e.Raise();
    EXPECT_EQ(c->heard, 1);
    Destroy(&c->GetGameObject());
    e.Raise();  // the component's memory lives until frame end; it must not be called
    EXPECT_EQ(c->heard, 1);
}

TEST(EventTest, ArgumentsReachEveryHandler) {
    Event<int, const std::string&> e;
    int sum = 0;
    e.AddFunction([&](int v, const std::string& s) { sum += v + static_cast<int>(s.size()); });
    // A lambda has no object and method to match on, so the returned key is the only means used
    // here to remove it. The first raise adds 2 + 3 from one handler and 2 from the other, giving
    // 7.
    int key = e.AddFunction([&](int v, const std::string&) { sum += v; });
    e.Raise(2, "abc");
    EXPECT_EQ(sum, 7);
    e.RemoveKey(key);
    e.Raise(1, "");
    EXPECT_EQ(sum, 8);
}

TEST(EventTest, RaisingAllocatesNothingAndARaiseInsideARaiseSeesTheNewList) {
    std::vector<std::string> log;
    // Four raises with two listeners push eight short names. Reserving room up front keeps the
    // log's own growth out of the count, which must be zero.
    log.reserve(16);
    Event<> e;
    Listener a{&log, "a"}, b{&log, "b"};
    e.Add(&a, &Listener::Hear);
    e.Add(&b, &Listener::Hear);
    EXPECT_EQ(AllocationCounter::During([&] {
                  for (int i = 0; i < 4; ++i) e.Raise();
              }),
              0u);
    EXPECT_EQ(log.size(), 8u);

    // A handler that removes another and raises again: the inner raise no longer calls it, the
    // outer one still does (its snapshot was taken first).
    log.clear();
    Listener c{&log, "c"};
    Event<> nested;
    struct Remover {
        Event<>* source;
        Listener* victim;
        bool done = false;
        void Run() {
            // The inner raise calls this handler again, since it is still subscribed. The flag
            // ends that second call at once; without it the raises would nest without end.
            if (done) return;
            done = true;
            source->Remove(victim, &Listener::Hear);
            source->Raise();
        }
    } remover{&nested, &c};
    nested.Add(&remover, &Remover::Run);
    nested.Add(&c, &Listener::Hear);
    // The outer raise calls the remover, which drops c and raises again; that inner raise finds
    // only the remover. The outer one then goes on to c, so c is logged once.
    nested.Raise();
    EXPECT_EQ(log, std::vector<std::string>{"c"}) << "only the outer raise reaches c";
    EXPECT_EQ(nested.Count(), 1u);
}
