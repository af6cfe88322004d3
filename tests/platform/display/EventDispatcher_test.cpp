/*
 * Checks the order in which a dispatcher calls its listeners, how a registration is removed, and
 * what listeners may do to the dispatch that is running. Listeners append numbers to a list or add
 * to a counter, so the final value shows who ran and in what order.
 */
#include "platform/display/EventDispatcher.h"
#include <gtest/gtest.h>
#include <vector>

using namespace platform;

TEST(EventDispatcher, CallsListenersOfTheTypeByPriorityThenOrder) {
    EventDispatcher d;
    std::vector<int> calls;
    d.addEventListener("a", [&](Event&) { calls.push_back(1); });
    d.addEventListener("b", [&](Event&) { calls.push_back(99); });
    d.addEventListener("a", [&](Event&) { calls.push_back(2); });
    // Registered last but with priority 5, so it runs ahead of the two that took the default;
    // those keep their order of registration.
    d.addEventListener(
        "a", [&](Event&) { calls.push_back(0); }, 5);
    Event e("a");
    d.dispatchEvent(e);
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(e.target, &d);
}

TEST(EventDispatcher, RemovalIsByRegistrationIdentity) {
    EventDispatcher d;
    int calls = 0;
    ListenerId first = d.addEventListener("a", [&](Event&) { ++calls; });
    d.addEventListener("a", [&](Event&) { calls += 10; });
    // Type and id must both match for a removal. The total of 10 below shows that the first
    // listener went and the second stayed.
    d.removeEventListener("b", first); // wrong type: kept
    d.removeEventListener("a", first);
    Event e("a");
    d.dispatchEvent(e);
    EXPECT_EQ(calls, 10);
    EXPECT_TRUE(d.hasEventListener("a"));
    EXPECT_FALSE(d.hasEventListener("b"));
}

TEST(EventDispatcher, ChangesDuringDispatchTakeEffectSafely) {
    EventDispatcher d;
    std::vector<int> calls;
    // Both ids are declared before the listeners and captured by reference, because an id exists
    // only once addEventListener has returned.
    ListenerId second = 0;
    ListenerId self = 0;
    self = d.addEventListener("a", [&](Event&) {
        calls.push_back(1);
        // The closure goes on using its captures after this call, so the dispatcher must keep a
        // removed listener alive until it returns.
        d.removeEventListener("a", self);   // removes itself while running
        d.removeEventListener("a", second); // and a later one
        d.addEventListener("a", [&](Event&) { calls.push_back(3); });
    });
    second = d.addEventListener("a", [&](Event&) { calls.push_back(2); });
    Event e1("a");
    d.dispatchEvent(e1);
    // The removed later listener is skipped at once, while the one added during the dispatch waits
    // for the next event.
    EXPECT_EQ(calls, (std::vector<int>{1}));
    Event e2("a");
    d.dispatchEvent(e2);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(EventDispatcher, StopImmediatePropagationAndPreventDefault) {
    EventDispatcher d;
    int calls = 0;
    d.addEventListener("a", [&](Event& e) {
        ++calls;
        e.preventDefault();
        e.stopImmediatePropagation();
    });
    d.addEventListener("a", [&](Event&) { ++calls; });
    Event e("a");
    // The false result reports preventDefault; the count of 1 reports that the second listener was
    // cut off.
    EXPECT_FALSE(d.dispatchEvent(e));
    EXPECT_EQ(calls, 1);
}
