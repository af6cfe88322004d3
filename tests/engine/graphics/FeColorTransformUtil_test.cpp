/*
 * Checks that multipliers and offsets are stored in a ColorTransform as given, and that the RGB
 * tests leave alpha out while the RGBA tests count it.
 */
#include "engine/graphics/FeColorTransformUtil.h"

#include <gtest/gtest.h>

namespace {

using feather::FeColorTransformUtil;

TEST(FeColorTransformUtilTest, SettersStoreAsGivenAndTestsSeparateAlpha) {
    platform::ColorTransform t;
    EXPECT_FALSE(FeColorTransformUtil::hasRGBAMultipliers(t));
    EXPECT_FALSE(FeColorTransformUtil::hasRGBAOffsets(t));
    // Alpha alone departs from the neutral 1, so just the RGBA test answers yes.
    FeColorTransformUtil::setMultipliers(t, 1, 1, 1, 0.5);
    EXPECT_FALSE(FeColorTransformUtil::hasRGBMultipliers(t));
    EXPECT_TRUE(FeColorTransformUtil::hasRGBAMultipliers(t));
    FeColorTransformUtil::setOffsets(t, 0, 0, 0, 10);
    EXPECT_FALSE(FeColorTransformUtil::hasRGBOffsets(t));
    EXPECT_TRUE(FeColorTransformUtil::hasRGBAOffsets(t));
    FeColorTransformUtil::setMultipliers(t, 2, 0.5, 1, 0.25);
    // A multiplier above 1 is not clamped.
    EXPECT_DOUBLE_EQ(t.redMultiplier, 2);
    EXPECT_TRUE(FeColorTransformUtil::hasRGBMultipliers(t));
}

} // namespace
