/*
 * Checks the event's contract: who is called, in what order, and when a subscription starts and
 * stops counting. Handlers mostly append to a list or add to a sum, and the test compares that
 * with the exact expected result after each raise. Subscriptions end by an explicit unsubscribe,
 * by a scoped holder going away, or with the event itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Event.h"

namespace {

struct Listener {
    std::vector<std::string>* out;
    std::string name;
    void onValue(int v) { out->push_back(name + std::to_string(v)); }
};

TEST(EventTest, HandlersRunInSubscriptionOrderAndUnsubscribeRemovesThem) {
    engine::Event<int> event;
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    // A member function is identified by its object and method together, so no token has to be
    // kept to remove it. A lambda has no such identity and needs the returned subscription.
    event.subscribe(&a, &Listener::onValue);
    auto lambda = event.subscribe([&](int v) { calls.push_back("l" + std::to_string(v)); });
    event.subscribe(&b, &Listener::onValue);
    event.raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "l1", "b1"}));

    calls.clear();
    event.unsubscribe(&a, &Listener::onValue);
    event.unsubscribe(lambda);
    event.unsubscribe(&a, &Listener::onValue);  // not subscribed any more: nothing happens
    event.raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"b2"}));
}

TEST(EventTest, RaisingWithoutHandlersDoesNothing) {
    engine::Event<> event;
    event.raise();
    EXPECT_EQ(event.handlerCount(), 0u);
}

TEST(EventTest, ChangesMadeByAHandlerApplyFromTheNextRaise) {
    engine::Event<> event;
    std::vector<std::string> calls;
    engine::Subscription self;
    // The lambda captures self by reference and reads it only during a raise, after this
    // assignment is done. Capturing it by value would copy an empty subscription.
    self = event.subscribe([&] {
        calls.push_back("once");
        event.unsubscribe(self);
        event.subscribe([&] { calls.push_back("late"); });
    });
    event.subscribe([&] { calls.push_back("second"); });
    event.raise();
    // The first raise still reaches "second" although the handler before it removed itself, and
    // "late" waits for the next raise.
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "second"}));
    calls.clear();
    event.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "late"}));
}

TEST(EventTest, ScopedSubscriptionUnsubscribesWhenItGoes) {
    engine::Event<int> event;
    int seen = 0;
    {
        engine::ScopedSubscription<int> scoped(event, event.subscribe([&](int v) { seen += v; }));
        event.raise(1);
    }
    event.raise(10);
    EXPECT_EQ(seen, 1);
}

// listen is the usual way: the subscription lives in the listener and ends with it, survives a
// move once (no double unsubscribe, no lost handler), can end early, and outlives its event
// harmlessly (a screen that listened to a button destroyed first; ASan watches the last part).
TEST(EventTest, ListenEndsWithItsHolderAndOutlivesItsEventHarmlessly) {
    engine::Event<int> event;
    int seen = 0;
    {
        engine::ScopedSubscription<int> first = event.listen([&](int v) { seen += v; });
        engine::ScopedSubscription<int> moved = std::move(first);
        EXPECT_FALSE(first.active());
        EXPECT_TRUE(moved.active());
        EXPECT_EQ(event.handlerCount(), 1u);
        event.raise(1);
        engine::ScopedSubscription<int> early = event.listen([&](int v) { seen += 100 * v; });
        // If reset left the handler in place, raising 2 would add another 200; the final sum of 3
        // is 1 + 2 from the moved handler alone.
        early.reset();
        event.raise(2);
    }
    EXPECT_EQ(event.handlerCount(), 0u);
    event.raise(10);
    EXPECT_EQ(seen, 3);

    auto gone = std::make_unique<engine::Event<>>();
    engine::ScopedSubscription<> outliving = gone->listen([] {});
    EXPECT_TRUE(outliving.active());
    // The event goes before its subscription, which must notice that and read as inactive.
    gone.reset();
    EXPECT_FALSE(outliving.active());
    outliving.reset();  // and again at its end: nothing to unsubscribe from
}

TEST(EventTest, ConcurrentSubscriptionLosesNoHandler) {
    engine::Event<> event;
    std::atomic<int> calls{0};
    constexpr int kThreads = 4, kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) event.subscribe([&] { ++calls; });
        });
    for (auto& t : threads) t.join();
    // The raise waits until the threads have joined, so only subscribing is concurrent. With 4
    // threads of 200 handlers, a lost one would leave the count below 800.
    event.raise();
    EXPECT_EQ(calls.load(), kThreads * kEach);
}

}  // namespace
