/*
 * Checks a free list that hands out the object stored last and makes a new one when it is empty.
 * Probe counts its destroy calls, which shows when the pool cleans an object on storing it. The
 * pool itself does not delete, so the fixture keeps a list of the probes and frees each once.
 * Later tests use the real math classes to show that a warmed-up pool needs no further allocation
 * and, in builds with address poisoning, that a free object cannot be read.
 */
#include "engine/math/FePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/base/IFeDestroyable.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRect.h"
#include "engine/math/FeVector.h"
#include "engine/math/LabelValuePair.h"
#include "tests/support/AllocationCounter.h"

using qvtest::AllocationCounter;

namespace feather {
namespace {

// Here destroy only counts and frees nothing, so a probe can be stored, inspected and stored again
// within one test.
struct Probe : IFeDestroyable {
    int destroyCalls = 0;
    void destroy() override { ++destroyCalls; }
    // The tests read the count of a free probe, so nothing of it is hidden.
    void _debugPoison(bool) {}
};

class FePoolTest : public ::testing::Test {
protected:
    FePool<Probe> pool;
    // The pool never deletes; whatever the test made is freed here.
    std::vector<Probe*> made;
    Probe* make() {
        made.push_back(new Probe());
        return made.back();
    }
    // The pool is emptied first, so it keeps no pointer to a deleted probe. What it still held is
    // then compared by address only, and each newly found probe is added to the list before
    // deletion, so a pointer stored twice is not freed twice.
    void TearDown() override {
        std::vector<Probe*> left = pool.clear();
        for (Probe* p : made)
            delete p;
        for (Probe* p : left) {
            if (std::find(made.begin(), made.end(), p) == made.end()) {
                made.push_back(p);
                delete p;
            }
        }
    }
    // Registers a probe that the pool created, since nothing else would free it. A probe already
    // listed is not added again, because TearDown deletes each entry of the list.
    Probe* track(Probe* p) {
        if (std::find(made.begin(), made.end(), p) == made.end()) made.push_back(p);
        return p;
    }
};

TEST_F(FePoolTest, GetOnEmptyPoolMakesNewObjectWithoutRecordingIt) {
    Probe* p = track(pool.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(pool.get_length(), 0);
    EXPECT_EQ(p->destroyCalls, 0);
}

TEST_F(FePoolTest, HandsObjectsOutLastInFirstOut) {
    Probe* a = make();
    Probe* b = make();
    Probe* c = make();
    pool.put(a);
    pool.put(b);
    pool.put(c);
    EXPECT_EQ(pool.get_length(), 3);
    EXPECT_EQ(pool.get(), c);
    EXPECT_EQ(pool.get(), b);
    EXPECT_EQ(pool.get(), a);
    // With the three stored probes gone, the pool has to make a new one instead of reading an old
    // slot.
    Probe* fresh = track(pool.get());
    EXPECT_TRUE(fresh != a && fresh != b && fresh != c);
}

TEST_F(FePoolTest, PutStoresOnceAndDestroysOnEachStore) {
    Probe* a = make();
    pool.put(a);
    pool.put(a);
    EXPECT_EQ(pool.get_length(), 1);
    // The second put finds the probe among the free entries and returns early, so destroy does not
    // run again.
    EXPECT_EQ(a->destroyCalls, 1);

    // Handed out again, it is a stale entry, not a free one: storing it counts as a new store.
    EXPECT_EQ(pool.get(), a);
    pool.put(a);
    EXPECT_EQ(pool.get_length(), 1);
    EXPECT_EQ(a->destroyCalls, 2);
}

TEST_F(FePoolTest, NullIsIgnored) {
    pool.put(nullptr);
    pool.putUnsafe(nullptr);
    EXPECT_EQ(pool.get_length(), 0);
}

// Skipping the search means the caller must know that the object is not already free. Stored
// twice, the same probe is later handed out twice, so two users would share it.
TEST_F(FePoolTest, PutUnsafeDoesNotSearch) {
    Probe* a = make();
    pool.putUnsafe(a);
    pool.putUnsafe(a);
    EXPECT_EQ(pool.get_length(), 2);
    EXPECT_EQ(a->destroyCalls, 2);
    EXPECT_EQ(pool.get(), a);
    EXPECT_EQ(pool.get(), a);
}

struct PreAllocateCase {
    int32_t requested;
    int32_t expectedLength;
};
class FePoolPreAllocateTest : public FePoolTest, public ::testing::WithParamInterface<PreAllocateCase> {};

// New objects have nothing to clean up, so destroy is not called on them. A negative request such
// as -2 counts as zero.
TEST_P(FePoolPreAllocateTest, StoresThatManyNewObjectsWithoutDestroyingThem) {
    pool.preAllocate(GetParam().requested);
    EXPECT_EQ(pool.get_length(), GetParam().expectedLength);
    for (int32_t i = 0; i < GetParam().expectedLength; ++i)
        EXPECT_EQ(track(pool.get())->destroyCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, FePoolPreAllocateTest,
                         ::testing::Values(PreAllocateCase{3, 3}, PreAllocateCase{0, 0},
                                           PreAllocateCase{-2, 0}));

TEST_F(FePoolTest, ClearReturnsFormerArrayAndEmptiesPool) {
    Probe* a = make();
    Probe* b = make();
    pool.put(a);
    pool.put(b);
    std::vector<Probe*> old = pool.clear();
    // The array comes back in the order of storing, oldest first. The caller takes it over, and
    // the pool starts again with nothing to hand out.
    EXPECT_EQ(old, (std::vector<Probe*>{a, b}));
    EXPECT_EQ(pool.get_length(), 0);
    Probe* fresh = track(pool.get());
    EXPECT_TRUE(fresh != a && fresh != b);
}

TEST_F(FePoolTest, StoreOverwritesStaleEntryInsteadOfGrowing) {
    Probe* a = make();
    Probe* b = make();
    pool.put(a);
    EXPECT_EQ(pool.get(), a);
    pool.put(b);
    std::vector<Probe*> old = pool.clear();
    // Taking a out lowers the length to 0 but leaves its pointer in slot 0. Storing b writes to
    // that slot, so the array holds one entry and not two.
    EXPECT_EQ(old, std::vector<Probe*>{b});
}

TEST(FePoolInstance, IsOneLongLivedPoolPerClass) {
    EXPECT_EQ(&FePoint::_pool(), &FePool<FePoint>::instance());
    EXPECT_EQ(&FePoint::_pool(), &FePoint::_pool());
    // The two pools have different template types, whose pointers cannot be compared directly,
    // hence the casts to void*.
    EXPECT_NE(static_cast<void*>(&FeVector::_pool()), static_cast<void*>(&FePoint::_pool()));
}

// Runs one mix of operations repeatedly and counts heap allocations. The weak arguments are
// returned by the calls that consume them, and the held results are put back at the end. One
// object not returned per round would drain the pool and show up as an allocation.
TEST(FePooledSteadyState, AllocatesNothingOnceThePoolsHoldFreeObjects) {
    auto cycle = [] {
        FePoint* held = FePoint::get(1, 2);
        held->addPoint(FePoint::weak(3, 4));
        held->distanceTo(FePoint::weak(0, 0));
        held->rotate(FePoint::weak(0, 0), 45);
        FePoint* copy = held->copyTo();
        FeRect* rect = FeRect::get(0, 0, 10, 10);
        rect->overlaps(FeRect::weak(5, 5, 1, 1));
        rect->containsPoint(FePoint::weak(1, 1));
        // The intersection is a held rectangle of its own, so it needs a put just as the result of
        // rightNormal does.
        FeRect* clipped = rect->intersection(FeRect::weak(2, 2, 20, 20));
        FeVector* v = FeVector::get(3, 4);
        FeVector* n = v->rightNormal();
        v->normalize();
        n->put();
        v->put();
        clipped->put();
        rect->put();
        copy->put();
        held->put();
    };
    for (int i = 0; i < 4; ++i)
        cycle(); // fills the pools

    // Must start after the warm-up rounds, whose allocations are expected.
    AllocationCounter counter;
    for (int i = 0; i < 100; ++i)
        cycle();
    EXPECT_EQ(counter.count(), 0);

    // The hook itself must see allocations, or the zero above would prove nothing.
    FePoint* outsidePool = new FePoint();
    EXPECT_GT(counter.count(), 0);
    outsidePool->put();
}

#ifdef FE_POISON_WITH_ASAN
// The faulty read runs in a child process, so the pool of the test process is not affected. The
// volatile variable keeps the compiler from dropping a read whose value is unused.
TEST(FePooledPoisonDeathTest, ReadingAPointAfterPutIsReported) {
    EXPECT_DEATH(
        {
            FePoint* p = FePoint::get(1, 2);
            p->put();
            volatile double leaked = p->x;
            (void)leaked;
        },
        "use-after-poison");
}

// Every pool of the math helpers hides what it holds, not only the points' and rectangles'.
struct FePoolPoisonCase {
    const char* name;
    void (*readAfterPut)();
};

class FePoolPoisonDeathTest : public ::testing::TestWithParam<FePoolPoisonCase> {};

TEST_P(FePoolPoisonDeathTest, ReadingAFreeObjectIsReported) {
    EXPECT_DEATH(GetParam().readAfterPut(), "use-after-poison");
}

INSTANTIATE_TEST_SUITE_P(Pools, FePoolPoisonDeathTest,
                         ::testing::Values(FePoolPoisonCase{"vector",
                                                            [] {
                                                                FeVector* v = FeVector::get(1, 2);
                                                                v->put();
                                                                volatile double leaked = v->y;
                                                                (void)leaked;
                                                            }},
                                           FePoolPoisonCase{"labelValuePair",
                                                            [] {
                                                                LabelValuePair* pair =
                                                                    LabelValuePair::weak("x", 1);
                                                                pair->put();
                                                                // The size is read through the string object inside
                                                                // the pair, so the access falls in the hidden memory
                                                                // of the pair itself.
                                                                volatile std::size_t leaked =
                                                                    pair->label.size();
                                                                (void)leaked;
                                                            }}),
                         [](const ::testing::TestParamInfo<FePoolPoisonCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(FePooledPoison, FlagsStayReadableSoPuttingTwiceIsHarmless) {
    FeRect* r = FeRect::get();
    int32_t before = FeRect::_pool().get_length();
    // The second put and the putWeak must read the flags of an object that is already free. If
    // these were hidden with the rest, the harmless repeat would abort the program.
    r->put();
    r->put();
    r->putWeak();
    EXPECT_EQ(FeRect::_pool().get_length(), before + 1);
    EXPECT_EQ(FeRect::get(), r);
    r->put();
}
#endif

} // namespace
} // namespace feather
