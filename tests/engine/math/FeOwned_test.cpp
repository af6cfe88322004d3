#include "engine/math/FeOwned.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/math/FePoint.h"
#include "engine/objects/FeObject.h"

namespace feather {
namespace {

// Counts its returns instead of going to a pool, so each test sees exactly what the handle did.
struct Counted {
    int puts = 0;
    void put() { ++puts; }
};

TEST(FeOwned, ReplacingPutsTheFormerObjectBackOnce) {
    Counted a, b;
    {
        FeOwned<Counted> owned{&a};
        owned = &b;
        EXPECT_EQ(a.puts, 1);
        EXPECT_EQ(b.puts, 0);
        EXPECT_EQ(owned.get(), &b);
        owned = &b; // the same object again is not a replacement
        EXPECT_EQ(b.puts, 0);
    }
    EXPECT_EQ(a.puts, 1);
    EXPECT_EQ(b.puts, 1);
}

TEST(FeOwned, ResetAndNullPutBackAndLeaveTheHandleEmpty) {
    Counted a, b;
    FeOwned<Counted> owned{&a};
    owned.reset();
    EXPECT_EQ(a.puts, 1);
    EXPECT_FALSE(owned);
    EXPECT_EQ(owned, nullptr);
    owned.reset(); // empty: nothing to return
    owned = &b;
    owned = nullptr;
    EXPECT_EQ(b.puts, 1);
    EXPECT_EQ(a.puts, 1);
}

TEST(FeOwned, ReleaseGivesTheObjectUpWithoutPuttingItBack) {
    Counted a;
    Counted* taken = nullptr;
    {
        FeOwned<Counted> owned{&a};
        taken = owned.release();
        EXPECT_EQ(owned.get(), nullptr);
    }
    EXPECT_EQ(taken, &a);
    EXPECT_EQ(a.puts, 0);
}

TEST(FeOwned, MovingHandsTheObjectOverAndPutsTheTargetsOwn) {
    Counted a, b;
    FeOwned<Counted> from{&a};
    FeOwned<Counted> to{&b};
    to = std::move(from);
    EXPECT_EQ(b.puts, 1);
    EXPECT_EQ(a.puts, 0);
    EXPECT_EQ(to.get(), &a);
    FeOwned<Counted> constructed{std::move(to)};
    EXPECT_EQ(constructed.get(), &a);
    constructed.reset();
    EXPECT_EQ(a.puts, 1);
}

// A caller who gives an object's velocity a fresh point must neither leak the old one nor, when the
// object goes, return a point twice: the pool ends up exactly where it started.
TEST(FeOwned, AFieldGivenAFreshPointReturnsEachPointOnce) {
    FePool<FePoint>& pool = FePoint::_pool();
    pool.preAllocate(16);
    const int before = pool.get_length();
    {
        FeObject object(0, 0, 10, 10);
        object.velocity = FePoint::get(3, 4);
        EXPECT_EQ(object.velocity->x, 3);
        object.destroy();
        EXPECT_EQ(object.velocity, nullptr);
        object.destroy();
    }
    EXPECT_EQ(pool.get_length(), before);
    // Each point handed out now is a distinct one: none was stored twice.
    std::vector<FePoint*> taken;
    for (int i = 0; i < before; ++i)
        taken.push_back(FePoint::get());
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(std::adjacent_find(taken.begin(), taken.end()), taken.end());
    for (FePoint* point : taken)
        point->put();
}

} // namespace
} // namespace feather
