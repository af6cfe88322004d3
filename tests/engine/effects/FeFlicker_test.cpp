#include "engine/effects/FeFlicker.h"

#include <gtest/gtest.h>

namespace feather {
namespace {

TEST(FeFlicker, ReleaseClearsReferencesKeepsTimingAndRecyclesTheRecord) {
    FeFlicker* record = FeFlicker::_pool().get();
    int calls = 0;
    record->completionCallback = [&](FeFlicker*) { ++calls; };
    record->progressCallback = [&](FeFlicker*) { ++calls; };
    record->endVisibility = false;
    record->duration = 2;
    record->interval = 0.1;
    int32_t before = FeFlicker::_pool().get_length();

    record->release();
    record->release(); // already free: stored once
    EXPECT_EQ(FeFlicker::_pool().get_length(), before + 1);
    EXPECT_FALSE(record->completionCallback);
    EXPECT_FALSE(record->progressCallback);
    EXPECT_TRUE(record->object.expired());
    EXPECT_EQ(record->timer, nullptr);
    EXPECT_FALSE(record->endVisibility);
    EXPECT_EQ(record->duration, 2);
    EXPECT_EQ(record->interval, 0.1);
    EXPECT_EQ(FeFlicker::_pool().get(), record);
    record->release();
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace feather
