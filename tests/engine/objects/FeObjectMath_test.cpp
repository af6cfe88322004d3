// Distances, angles and steering measured from a sprite's centre (its position plus its origin).
#include <cmath>
#include <numbers>

#include "engine/math/FeAngle.h"
#include "engine/math/FeMath.h"
#include "engine/math/FeVelocity.h"
#include "tests/engine/objects/FeSpriteFixture.h"

namespace {

using namespace feather;
using qvtest::SpriteTest;

class FeSpriteMathTest : public SpriteTest {
protected:
    // A 2 x 2 sprite whose centre is (x + 1, y + 1).
    std::shared_ptr<FeSprite> at(double x, double y) {
        auto s = sprite(x, y);
        s->makeGraphic(2, 2);
        return s;
    }
};

TEST_F(FeSpriteMathTest, DistancesAreTruncatedAndTwinsCompareSquares) {
    auto a = at(0, 0), b = at(3.9, 0);
    // The centres lie 3.9 apart, and the result drops the fraction to give 3 instead of rounding
    // to 4.
    EXPECT_EQ(FeMath::distanceBetween(*a, *b), 3);
    auto c = at(3, 4);
    // Centres (1, 1) and (4, 5) differ by 3 and 4, so the comparison is 25 against 25. Equality
    // counts as outside unless the last argument includes it.
    EXPECT_FALSE(FeMath::isDistanceWithin(*a, *c, 5));
    EXPECT_TRUE(FeMath::isDistanceWithin(*a, *c, 5, true));
    EXPECT_EQ(FeMath::distanceToPoint(*a, FePoint::weak(4, 5)), 5);
    // A point from get stays the caller's, so the call must leave it out of the pool. That is why
    // the test puts it back itself.
    FePoint* kept = FePoint::get(1, 11);
    EXPECT_TRUE(FeMath::isDistanceToPointWithin(*a, kept, 10, true));
    EXPECT_FALSE(kept->_inPool);
    kept->put();
}

TEST_F(FeSpriteMathTest, AnglesRunFromCentreToCentre) {
    auto a = at(0, 0), below = at(0, 10), right = at(10, 0);
    // y grows downwards, so straight below is +90 degrees.
    EXPECT_DOUBLE_EQ(FeAngle::angleBetween(*a, *below, true), 90);
    EXPECT_DOUBLE_EQ(FeAngle::angleBetween(*a, *right), 0);
    EXPECT_DOUBLE_EQ(FeAngle::angleBetweenPoint(*a, FePoint::weak(-9, 1), true), 180);
}

TEST_F(FeSpriteMathTest, MoveTowardsSetsTheVelocityAndArrivalTimeSetsTheSpeed) {
    auto a = at(0, 0), b = at(0, 100);
    FeVelocity::moveTowardsObject(a, b, 60);
    EXPECT_NEAR(a->velocity->x, 0, 1e-9);
    EXPECT_DOUBLE_EQ(a->velocity->y, 60);
    // The arrival time of 500 ms overrides the speed of 60: covering 100 px in half a second takes
    // 200 px/s.
    FeVelocity::moveTowardsPoint(a, FePoint::weak(101, 1), 60, 500);
    EXPECT_DOUBLE_EQ(a->velocity->x, 200);
    EXPECT_NEAR(a->velocity->y, 0, 1e-9);
}

TEST_F(FeSpriteMathTest, AccelerateTowardsSharesTheTopSpeedAlongTheDirection) {
    auto a = at(0, 0);
    a->velocity->set(5, 5);
    FeVelocity::accelerateTowardsPoint(a, FePoint::weak(1, -99), 100, 50);
    EXPECT_DOUBLE_EQ(a->velocity->x, 0);
    EXPECT_DOUBLE_EQ(a->acceleration->y, -100);
    // The limit is a size without a sign. The direction is (0, -1), so y accelerates at -100 while
    // its top speed is +50.
    EXPECT_DOUBLE_EQ(a->maxVelocity->y, 50);
    auto b = at(30, 0);
    FeVelocity::accelerateTowardsObject(a, b, 10, 20);
    EXPECT_DOUBLE_EQ(a->acceleration->x, 10);
}

TEST_F(FeSpriteMathTest, VelocityFromFacingUsesTheFacingTable) {
    auto a = at(0, 0);
    a->facing = 0x1000;
    FePoint* v = FeVelocity::velocityFromFacing(*a, 10);
    EXPECT_NEAR(v->x, 0, 1e-9);
    EXPECT_DOUBLE_EQ(v->y, 10);
    v->put();
}

} // namespace
