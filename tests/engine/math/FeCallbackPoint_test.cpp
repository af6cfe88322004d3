/*
 * Checks when a point that reports its own writes calls back, and in what order. Counters and a
 * log string captured by reference record the calls, so exact totals and letters are the contract.
 * Construction, put() and a destroyed point stay silent.
 */
#include "engine/math/FeCallbackPoint.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/display/Matrix.h"

namespace feather {
namespace {

TEST(FeCallbackPoint, SingleCallbackServesXYAndXY) {
    int calls = 0;
    FeCallbackPoint p([&](FePoint*) { ++calls; });
    EXPECT_EQ(calls, 0) << "construction fires nothing";
    p.set(1, 2);
    // One callback serves x, y and the joint xy slot, so set() counts 3; add() below counts 2,
    // without the joint call.
    EXPECT_EQ(calls, 3);
    calls = 0;
    p.add(1, 1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 3);
}

TEST(FeCallbackPoint, SeparateCallbacksFireInWriteOrderWithThePoint) {
    std::string log;
    FeCallbackPoint* self = nullptr;
    FeCallbackPoint p([&](FePoint* q) { log += q == self ? "x" : "?"; }, [&](FePoint*) { log += "y"; },
                      [&](FePoint*) { log += "X"; });
    self = &p;
    p.set(1, 2);
    p.transform(platform::Matrix());
    p.scale(2);
    p.set_y(7); // fires on every write, also of the same value
    p.set_y(7);
    EXPECT_EQ(log, "xyXxyXxyyy");
}

TEST(FeCallbackPoint, DestroyClearsCallbacksAndPutNeverPools) {
    int calls = 0;
    FeCallbackPoint p([&](FePoint*) { ++calls; });
    int32_t before = FePoint::_pool().get_length();
    p.put();
    EXPECT_FALSE(p._inPool);
    EXPECT_EQ(FePoint::_pool().get_length(), before);
    p.destroy();
    p.set_x(5);
    // Writes still land after destroy(), so x ends at 1, not 5.
    p.set(1, 1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(p.x, 1);
}

} // namespace
} // namespace feather
