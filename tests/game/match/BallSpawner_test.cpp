/*
 * Checks the marker's two ways of hiding and its placing. Hiding normally clears the visible flag,
 * while the third constructor argument keeps it drawn at a quarter of its alpha.
 */
#include "game/match/BallSpawner.h"

#include <gtest/gtest.h>

#include "tests/support/MatchHarness.h"

namespace {

TEST(BallSpawner, HidingMakesItInvisibleOrOnlyDimsItWhenAlwaysShown) {
    qvtest::MatchHarness h;
    game::BallSpawner plain(960, 540);
    plain.hide();
    EXPECT_FALSE(plain.visible);
    EXPECT_DOUBLE_EQ(plain.alpha, 1);
    plain.show();
    EXPECT_TRUE(plain.visible);
    EXPECT_DOUBLE_EQ(plain.alpha, 1);

    game::BallSpawner always(960, 540, true);
    always.hide();
    EXPECT_TRUE(always.visible);
    EXPECT_DOUBLE_EQ(always.alpha, 0.25);
    always.show();
    EXPECT_DOUBLE_EQ(always.alpha, 1);
}

TEST(BallSpawner, IsCentredAcrossOnItsPointWithItsTopEdgeOnIt) {
    qvtest::MatchHarness h;
    game::BallSpawner marker(960, 540);
    ASSERT_GT(marker.frameWidth, 0);
    EXPECT_DOUBLE_EQ(marker.y, 540);
    // Only x moves back by half the width, here the scaled width; y stays on the point.
    EXPECT_DOUBLE_EQ(marker.x, 960 - marker.width * 0.5);
    EXPECT_DOUBLE_EQ(marker.origin->x, marker.frameWidth * 0.5);
    EXPECT_DOUBLE_EQ(marker.scale->x, 0.5);
}

} // namespace
