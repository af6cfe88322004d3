#include "engine/core/base/FeSignal.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/base/FeError.h"
#include "engine/core/base/FeTypedSignal_Impl_.h"
#include "engine/core/base/SignalFrontEnd.h"

using namespace feather;

namespace {

const char* const kConflict =
    "You cannot addOnce() then add() the same listener without removing the relationship first.";

// A listener owner that records its calls into a shared log.
struct Recorder {
    std::string name;
    std::vector<std::string>* log;
    void onFire() { log->push_back(name); }
};

struct SignalFixture : ::testing::Test {
    FeSignal0 signal;
    std::vector<std::string> log;
    Recorder a{"a", &log}, b{"b", &log}, c{"c", &log};
    FeSignalListener<> la{&a, &Recorder::onFire}, lb{&b, &Recorder::onFire}, lc{&c, &Recorder::onFire};
};

} // namespace

TEST_F(SignalFixture, CallsListenersInOrderOfFirstAdditionOnce) {
    signal.add(lb);
    signal.add(la);
    signal.add({&b, &Recorder::onFire}); // bound again: the same listener, keeps its place
    signal.dispatch0();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(signal.handlers->size(), 2u);
}

TEST_F(SignalFixture, ListenerIdentityIsOperationAndObject) {
    EXPECT_TRUE(FeSignalListener<>(&a, &Recorder::onFire) == la);
    EXPECT_FALSE(FeSignalListener<>(&b, &Recorder::onFire) == la);
    auto handle = FeSignalListener<>::of([this] { log.push_back("lambda"); });
    auto sameCode = FeSignalListener<>::of([this] { log.push_back("lambda"); });
    auto copy = handle;
    EXPECT_TRUE(copy == handle);
    EXPECT_FALSE(sameCode == handle);
    signal.add(handle);
    EXPECT_TRUE(signal.has(copy));
    signal.remove(copy);
    EXPECT_FALSE(signal.has(handle));
}

struct ConflictCase {
    bool firstOnce;
};
void PrintTo(const ConflictCase& c, std::ostream* os) {
    *os << (c.firstOnce ? "addOnce then add" : "add then addOnce");
}
class SignalConflict : public SignalFixture, public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(SignalConflict, MixingAddAndAddOnceThrowsAndLeavesListUnchanged) {
    if (GetParam().firstOnce)
        signal.addOnce(la);
    else
        signal.add(la);
    try {
        if (GetParam().firstOnce)
            signal.add(la);
        else
            signal.addOnce(la);
        FAIL() << "expected an error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kConflict);
    }
    ASSERT_EQ(signal.handlers->size(), 1u);
    EXPECT_EQ((*signal.handlers)[0]->dispatchOnce, GetParam().firstOnce);
}
INSTANTIATE_TEST_SUITE_P(BothDirections, SignalConflict,
                         ::testing::Values(ConflictCase{true}, ConflictCase{false}));

TEST_F(SignalFixture, OnceListenerIsListedDuringItsDispatchAndGoneAfter) {
    bool hadDuring = false;
    auto probe = FeSignalListener<>::of([&] { hadDuring = signal.has(la); });
    signal.addOnce(la);
    signal.add(probe);
    signal.dispatch0();
    EXPECT_TRUE(hadDuring);
    EXPECT_FALSE(signal.has(la));
    signal.dispatch0();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(SignalFixture, ListenerAddedDuringDispatchRunsLastInSameDispatch) {
    auto adder = FeSignalListener<>::of([&] { signal.add(lc); });
    signal.add(adder);
    signal.add(la);
    signal.dispatch0();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

TEST_F(SignalFixture, LaterListenerRemovedDuringDispatchIsCalledOnceMore) {
    bool listedAfterRemoval = false;
    auto remover = FeSignalListener<>::of([&] {
        signal.remove(lb);
        listedAfterRemoval = signal.has(lb);
    });
    signal.add(remover);
    signal.add(lb);
    signal.add(lc);
    signal.dispatch0();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(listedAfterRemoval);
    EXPECT_FALSE(signal.has(lb));
    EXPECT_EQ(signal.handlers->size(), 2u);
    EXPECT_TRUE(signal.pendingRemove->empty());
    log.clear();
    signal.dispatch0();
    EXPECT_EQ(log, (std::vector<std::string>{"c"}));
}

TEST_F(SignalFixture, RemovedAndReaddedDuringDispatchLeavesWhenItEnds) {
    auto churn = FeSignalListener<>::of([&] {
        signal.remove(lb);
        signal.add(lb); // finds its old registration, still listed and still queued
    });
    signal.addOnce(churn);
    signal.add(lb);
    signal.add(la);
    signal.dispatch0();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(signal.has(lb));
    log.clear();
    signal.dispatch0();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

// An owner that goes away detaches its listener: silenced at once, even by the dispatch under way.
TEST_F(SignalFixture, DetachedDuringDispatchIsNotCalledAndLeavesAtItsEnd) {
    auto detacher = FeSignalListener<>::of([&] { signal.detach(lb); });
    signal.add(detacher);
    signal.add(lb);
    signal.add(lc);
    signal.dispatch0();
    EXPECT_EQ(log, (std::vector<std::string>{"c"}));
    EXPECT_FALSE(signal.has(lb));
    EXPECT_EQ(signal.handlers->size(), 2u);
    EXPECT_TRUE(signal.pendingRemove->empty());
}

// Detached and added again in one dispatch: the new registration is a new listing that stays.
TEST_F(SignalFixture, DetachedAndReaddedDuringDispatchStaysListed) {
    auto churn = FeSignalListener<>::of([&] {
        signal.detach(lb);
        signal.add(lb);
    });
    signal.addOnce(churn);
    signal.add(lb);
    signal.add(la);
    signal.dispatch0();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(signal.has(lb));
    log.clear();
    signal.dispatch0();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

// The object a listener is bound to is freed by an earlier listener in the same dispatch; its owner
// detaches it on the way out, as every engine object does in its destroy() and destructor.
TEST(FeSignalLifetime, ListenerFreedByAnEarlierListenerIsNeverCalled) {
    FeSignal0 signal;
    std::vector<std::string> log;
    auto victim = std::make_unique<Recorder>(Recorder{"victim", &log});
    struct Owner {
        FeSignal0* signal;
        std::unique_ptr<Recorder>* held;
        void drop() {
            signal->detach({held->get(), &Recorder::onFire});
            held->reset();
        }
    } owner{&signal, &victim};
    signal.add({&owner, &Owner::drop});
    signal.add({victim.get(), &Recorder::onFire});
    signal.dispatch0(); // ASan reports a use-after-free if the freed listener still runs
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(signal.handlers->size(), 1u);
}

TEST_F(SignalFixture, RemoveAllFromListenerStopsTheDispatchCleanly) {
    auto clearer = FeSignalListener<>::of([&] { signal.removeAll(); });
    signal.add(la);
    signal.add(clearer);
    signal.add(lb);
    signal.dispatch0();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(signal.processingListeners);
    EXPECT_TRUE(signal.handlers->empty());
}

// The walk borrows each registration: one that a listener drops while it runs, its own among them, must
// outlive the call, and the callable it wraps too (the captured text below is read after the drop). Run
// as added and as added once, whose registration is read again after its call.
class SignalClearedByItsListener : public SignalFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(SignalClearedByItsListener, KeepsTheListenerAliveAndOnlyWhatItAdded) {
    auto clearer = FeSignalListener<>::of([this, name = std::string("clearer")] {
        signal.removeAll();
        signal.add(lc);
        log.push_back(name);
    });
    signal.add(la);
    if (GetParam())
        signal.addOnce(clearer);
    else
        signal.add(clearer);
    signal.add(lb);
    signal.dispatch0();
    // Added at the list's start after the walk had passed it: called from the next dispatch on.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "clearer"}));
    EXPECT_FALSE(signal.has(clearer));
    ASSERT_EQ(signal.handlers->size(), 1u);
    EXPECT_TRUE(signal.pendingRemove->empty());
    log.clear();
    signal.dispatch0();
    EXPECT_EQ(log, (std::vector<std::string>{"c"}));
}

INSTANTIATE_TEST_SUITE_P(AddedAndAddedOnce, SignalClearedByItsListener, ::testing::Bool());

TEST_F(SignalFixture, OnceListenerThatGrowsTheListLeavesWhenItsDispatchEnds) {
    std::vector<Recorder> more;
    more.reserve(64);
    for (int i = 0; i < 64; ++i)
        more.push_back(Recorder{"m", &log});
    auto grower = FeSignalListener<>::of([&] {
        for (Recorder& r : more)
            signal.add({&r, &Recorder::onFire});
    });
    signal.add(la);
    signal.addOnce(grower);
    signal.dispatch0();
    EXPECT_FALSE(signal.has(grower));
    EXPECT_TRUE(signal.has(la));
    EXPECT_EQ(signal.handlers->size(), 65u);
    EXPECT_EQ(log.size(), 65u);
}

TEST_F(SignalFixture, NullListenersAreIgnored) {
    signal.add(nullptr);
    signal.addOnce(FeSignalListener<>());
    signal.remove(nullptr);
    EXPECT_FALSE(signal.has(nullptr));
    EXPECT_TRUE(signal.handlers->empty());
    EXPECT_FALSE(signal.has(FeSignalListener<>(static_cast<Recorder*>(nullptr), &Recorder::onFire)));
}

TEST_F(SignalFixture, ListenerFailurePassesOutAndNextDispatchRecovers) {
    bool failed = false;
    auto thrower = FeSignalListener<>::of([&] {
        if (failed) return;
        failed = true;
        throw Error("boom");
    });
    signal.add(thrower);
    signal.add(la);
    EXPECT_THROW(signal.dispatch0(), Error);
    EXPECT_TRUE(signal.processingListeners);
    EXPECT_TRUE(log.empty());
    // Still marked as dispatching: the removal waits for the next dispatch to end.
    signal.remove(thrower);
    EXPECT_TRUE(signal.has(thrower));
    signal.dispatch0();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(signal.processingListeners);
    EXPECT_FALSE(signal.has(thrower));
    EXPECT_EQ(signal.handlers->size(), 1u);
}

TEST_F(SignalFixture, DestroyFromInsideListenerNeitherCrashesNorCallsFurther) {
    auto destroyer = FeSignalListener<>::of([&] { signal.destroy(); });
    signal.add(destroyer);
    signal.add(la);
    signal.dispatch0();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(signal.handlers, nullptr);
    signal.dispatch0();
    signal.add(la);
    signal.remove(la);
    EXPECT_FALSE(signal.has(la));
}

TEST(FeSignal2, PassesBothArgumentsInOrder) {
    FeSignal2<int, std::string> signal;
    std::vector<std::pair<int, std::string>> got;
    signal.add(FeSignalListener<int, std::string>::of([&](int n, std::string s) { got.emplace_back(n, s); }));
    signal.dispatch2(7, "seven");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (std::pair<int, std::string>{7, "seven"}));
}

namespace {
int freeCalls = 0;
void freeListener(int a, int b, int c, int d) {
    freeCalls += a + b + c + d;
}
} // namespace

TEST(FeSignal4, FreeFunctionIsItsOwnIdentity) {
    FeSignal4<int, int, int, int> signal;
    signal.add(&freeListener);
    signal.add(&freeListener);
    signal.dispatch4(1, 2, 3, 4);
    EXPECT_EQ(freeCalls, 10);
    signal.remove(&freeListener);
    EXPECT_FALSE(signal.has(&freeListener));
}

TEST(SignalFrontEnd, HoldsTwelveDistinctLifecycleSignals) {
    SignalFrontEnd s;
    std::vector<const void*> all = {s.stateSwitched.get(), s.preStateCreate.get(), s.gameResized.get(),
                                    s.preGameReset.get(),  s.postGameReset.get(),  s.gameStarted.get(),
                                    s.preUpdate.get(),     s.postUpdate.get(),     s.preDraw.get(),
                                    s.postDraw.get(),      s.focusGained.get(),    s.focusLost.get()};
    for (std::size_t i = 0; i < all.size(); ++i) {
        ASSERT_NE(all[i], nullptr);
        for (std::size_t j = i + 1; j < all.size(); ++j)
            EXPECT_NE(all[i], all[j]);
    }
    int w = 0, h = 0;
    s.gameResized->add(FeSignalListener<int, int>::of([&](int a, int b) { w = a, h = b; }));
    s.gameResized->dispatch2(1920, 1080);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
}

// A listener may fire its own signal again (a resize handler that resizes). The outer walk must keep
// its place: removals made after the inner dispatch still wait for the outer one to end.
TEST_F(SignalFixture, ReentrantDispatchKeepsTheOuterWalkInPlace) {
    bool fired = false;
    auto refire = FeSignalListener<>::of([&] {
        if (fired) return;
        fired = true;
        signal.dispatch0();
    });
    auto dropFirst = FeSignalListener<>::of([&] {
        log.push_back("drop");
        signal.remove(refire);
    });
    signal.add(refire);
    signal.add(dropFirst);
    signal.add(la);
    signal.dispatch0();
    // Inner dispatch: drop, a (refire's removal waits); outer: drop, a; then refire leaves.
    EXPECT_EQ(log, (std::vector<std::string>{"drop", "a", "drop", "a"}));
    EXPECT_FALSE(signal.has(refire));
    EXPECT_FALSE(signal.processingListeners);
    EXPECT_TRUE(signal.pendingRemove->empty());
}

TEST(FeTypedSignal, DispatchReadThroughTheTypedViewFiresTheSignal) {
    FeSignal2<int, std::string> signal;
    std::vector<std::string> got;
    auto listener = FeSignalListener<int, std::string>::of(
        [&](int n, std::string s) { got.push_back(std::to_string(n) + s); });
    signal.add(listener);
    FeSignalListener<int, std::string> dispatch = FeTypedSignal_Impl_::get_dispatch(signal);
    dispatch(3, "a");
    EXPECT_EQ(got, (std::vector<std::string>{"3a"}));
    EXPECT_TRUE(dispatch == FeTypedSignal_Impl_::get_dispatch(signal));
}

TEST(FeTypedSignal, OneSignalsDispatchListensToAnother) {
    FeSignal0 first, second;
    int calls = 0;
    second.add(FeSignalListener<>::of([&] { ++calls; }));
    first.add(FeTypedSignal_Impl_::get_dispatch(second));
    first.dispatch0();
    EXPECT_EQ(calls, 1);
    // Read again, the dispatch is the listener that was added, so it can be taken off.
    EXPECT_TRUE(first.has(FeTypedSignal_Impl_::get_dispatch(second)));
    first.remove(FeTypedSignal_Impl_::get_dispatch(second));
    first.dispatch0();
    EXPECT_EQ(calls, 1);
}
