/*
 * Moves an object along lines, curves, circles and paths and compares positions, lengths and
 * durations with values worked out by hand. The motion computes its own x and y from the progress
 * and passes them to the object, for single motions one update later, so the tests look at both.
 * The factories take a number that is a duration, or a speed when the argument after it is false.
 * Path tests borrow their points from the pool through Points, and the curve length has its own
 * table of cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/base/FeError.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeObject.h"
#include "engine/tweens/CircularMotion.h"
#include "engine/tweens/CubicMotion.h"
#include "engine/tweens/LinearMotion.h"
#include "engine/tweens/LinearPath.h"
#include "engine/tweens/QuadMotion.h"
#include "engine/tweens/QuadPath.h"

using namespace feather;

namespace {

constexpr double PI = 3.141592653589793;

// gtest builds a new fixture for each test, so each starts with an object that no motion has
// touched.
class MotionTest : public TweenFixture {
protected:
    std::shared_ptr<FeObject> object = std::make_shared<FeObject>();

    // Takes points from the pool for a factory and puts them back afterwards.
    struct Points {
        std::vector<FePoint*> list;
        Points(std::initializer_list<std::pair<double, double>> xy) {
            for (auto [x, y] : xy)
                list.push_back(FePoint::get(x, y));
        }
        // Runs when a factory throws as well, so the error tests give their points back too.
        ~Points() {
            for (FePoint* p : list)
                p->put();
        }
    };
};

// The line is the long side of a 30-40-50 triangle, and 50 at a speed of 10 takes 5 seconds. After
// 2.5 the motion is at (15, 20). The next update moves it on, but the object receives the (15, 20)
// from before; only the last update writes its own result, the end point.
TEST_F(MotionTest, LinearMotionBySpeedTakesItsLengthOverTheSpeed) {
    auto motion = FeTween::linearMotion(object, 0, 0, 30, 40, 10, false);
    EXPECT_EQ(motion->get_distance(), 50);
    EXPECT_EQ(motion->duration, 5);
    tweens->update(2.5);
    EXPECT_EQ(motion->x, 15);
    EXPECT_EQ(motion->y, 20);
    EXPECT_EQ(object->x, 0); // the object gets the position on the next update
    tweens->update(0.5);
    EXPECT_EQ(object->x, 15);
    EXPECT_EQ(object->y, 20);
    tweens->update(2);
    EXPECT_EQ(object->x, 30);
    EXPECT_EQ(object->y, 40);
}

// No length gives 0 / 10 = 0 seconds, and such a motion isn't active. No speed gives 10 / 0, which
// is infinity for doubles, so the motion never arrives. With neither, the division would give NaN,
// and the duration is 0 instead.
TEST_F(MotionTest, LinearMotionOfNoLengthOrNoSpeed) {
    auto still = FeTween::linearMotion(object, 5, 5, 5, 5, 10, false);
    EXPECT_EQ(still->duration, 0);
    EXPECT_FALSE(still->active);
    auto stuck = FeTween::linearMotion(object, 0, 0, 10, 0, 0, false);
    EXPECT_TRUE(std::isinf(stuck->duration));
    auto both = FeTween::linearMotion(object, 5, 5, 5, 5, 0, false); // 0 / 0
    EXPECT_EQ(both->duration, 0);
}

// The motion sets the flag for its run and puts the earlier value, false, back at its end.
TEST_F(MotionTest, AMotionKeepsItsObjectImmovableUntilItEnds) {
    object->immovable = false;
    FeTween::linearMotion(object, 0, 0, 10, 0, 1);
    EXPECT_TRUE(object->immovable);
    tweens->update(1);
    EXPECT_FALSE(object->immovable);
}

// The second motion starts while the first has the flag set, so the value it puts back is true.
// The first ends after 1 second, the second after 2, and the last one to end decides.
TEST_F(MotionTest, ASecondMotionKeepsTheObjectImmovableAfterBoth) {
    object->immovable = false;
    FeTween::linearMotion(object, 0, 0, 10, 0, 1);
    FeTween::linearMotion(object, 0, 0, 10, 0, 2);
    tweens->update(1);
    tweens->update(1);
    EXPECT_TRUE(object->immovable);
}

// The segments are 50 and 100 long, so the middle point is reached after 50 / 150, a third of the
// time. Half the time is a distance of 75, which is 25 into the second segment: x stays 30 and y
// is 40 + 25 = 65.
TEST_F(MotionTest, LinearPathSplitsTimeByLength) {
    Points points{{0, 0}, {30, 40}, {30, 140}};
    auto path = FeTween::linearPath(object, &points.list, 1);
    EXPECT_EQ(path->distance, 150);
    EXPECT_EQ(path->_pointD, (std::vector<double>{0, 50, 150}));
    EXPECT_NEAR(path->_pointT[1], 1.0 / 3, 1e-15);
    tweens->update(0.5);
    EXPECT_DOUBLE_EQ(path->x, 30);
    EXPECT_DOUBLE_EQ(path->y, 65);
    EXPECT_EQ(object->y, 65); // paths write on every update
    tweens->update(0.5);
    EXPECT_EQ(object->x, 30);
    EXPECT_EQ(object->y, 140);
}

// A hundredth of the time is 1.5 of the 150, counted back from the last point.
TEST_F(MotionTest, ABackwardLinearPathRunsFromTheLastPointToTheFirst) {
    Points points{{0, 0}, {30, 40}, {30, 140}};
    auto path = FeTween::linearPath(object, &points.list, 1, true, FeTweenOptions{.type = FeTween::BACKWARD});
    tweens->update(0.01);
    EXPECT_NEAR(path->y, 140 - 1.5, 1e-9);
    tweens->update(0.99);
    EXPECT_EQ(object->x, 0);
    EXPECT_EQ(object->y, 0);
}

TEST_F(MotionTest, LinearPathErrorsAndPointLookups) {
    try {
        Points one{{1, 1}};
        FeTween::linearPath(object, &one.list, 1);
        // Reached only if the factory did not throw; without it a missing error would pass
        // unnoticed.
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "A LinearPath must have at least 2 points to operate.");
    }
    auto path = std::make_shared<LinearPath>();
    try {
        path->getPoint(0);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "No points have been added to the path yet.");
    }
    path->addPoint(0, 0)->addPoint(1, 0)->addPoint(2, 0);
    // The index is taken modulo the three points: 4 gives 1 and -3 gives 0. In C++ the remainder
    // of -1 is -1, so it doesn't wrap round to the last point but yields null.
    EXPECT_EQ(path->getPoint(4)->x, 1);
    EXPECT_EQ(path->getPoint(-3)->x, 0);
    EXPECT_EQ(path->getPoint(-1), nullptr); // would read before the list
    // This path was made without a factory, so the test destroys it itself.
    path->destroy();
}

// Repeated points make segments of no length, whose progress split would divide by zero.
TEST_F(MotionTest, LinearPathsWithSegmentsOfNoLengthStayOnThePath) {
    Points repeated{{0, 0}, {0, 0}, {10, 0}, {10, 0}};
    auto path = FeTween::linearPath(object, &repeated.list, 1);
    for (int i = 0; i < 4; ++i) {
        tweens->update(0.25);
        EXPECT_FALSE(std::isnan(path->x));
    }
    EXPECT_EQ(object->x, 10);
    // Here the whole path has length 0, so even the share of each point in the total would be 0 /
    // 0.
    Points still{{3, 4}, {3, 4}};
    auto nowhere = FeTween::linearPath(object, &still.list, 1);
    tweens->update(0.5);
    EXPECT_EQ(nowhere->x, 3);
    EXPECT_EQ(nowhere->y, 4);
}

TEST_F(MotionTest, QuadMotionFollowsItsCurveAndMeasuresIt) {
    auto motion = FeTween::quadMotion(object, 0, 0, 50, 100, 100, 0, 100, false);
    EXPECT_NEAR(motion->get_distance(), 147.894286, 1e-6);
    EXPECT_NEAR(motion->duration, 1.47894286, 1e-6);
    // Sets the progress directly; the update of 0 seconds then computes the position without
    // moving the clock. Halfway the curve weighs its points 1/4, 1/2, 1/4, which gives x = 25 + 25
    // and y = 50.
    motion->set_percent(0.5);
    tweens->update(0);
    EXPECT_NEAR(motion->x, 50, 1e-9);
    EXPECT_NEAR(motion->y, 50, 1e-9);
}

// Start, control and end point of a curve, with the length expected of it.
struct CurveCase {
    const char* name;
    double x0, y0, x1, y1, x2, y2, length;
};

class CurveLength : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveLength, MatchesTheExpectedLength) {
    const CurveCase& c = GetParam();
    // The length is that of the way travelled, not the distance between the ends.
    // RunsBackOverItself goes from 0 to 5 at half its progress and back again, which makes 10
    // although it ends where it began.
    double length = QuadMotion::curveLength(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2);
    EXPECT_NEAR(length, c.length, 1e-6);
}

// The last four are degenerate for the closed form (it would divide by zero or take the log of 0).
INSTANTIATE_TEST_SUITE_P(Curves, CurveLength,
                         ::testing::Values(CurveCase{"Arch", 0, 0, 1, 1, 2, 0, 2.2955871},
                                           CurveCase{"Corner", 0, 0, 100, 0, 100, 100, 162.322524},
                                           CurveCase{"ControlMidway", 0, 0, 5, 0, 10, 0, 10},
                                           CurveCase{"ControlOnStart", 0, 0, 0, 0, 3, 4, 5},
                                           CurveCase{"RunsBackOverItself", 0, 0, 10, 0, 0, 0, 10},
                                           CurveCase{"AllOnePoint", 2, 2, 2, 2, 2, 2, 0}),
                         [](const ::testing::TestParamInfo<CurveCase>& info) {
                             // The name becomes part of the test's name, where gtest accepts only
                             // letters, digits and underscores, and it has to be unique in the
                             // table.
                             return std::string(info.param.name);
                         });

TEST_F(MotionTest, CubicMotionEndsOnItsEndPoint) {
    auto motion = FeTween::cubicMotion(object, 0, 0, 10, 50, 90, 50, 100, 0, 1);
    tweens->update(0.5);
    EXPECT_NEAR(motion->x, 50, 1e-9);
    EXPECT_NEAR(motion->y, 37.5, 1e-9);
    tweens->update(0.5);
    EXPECT_EQ(object->x, 100);
    EXPECT_EQ(object->y, 0);
}

// A radius of 50 makes 100 PI of circumference, and a speed of 100 covers it in PI seconds. A
// quarter of that leads to (150, 100). The full turn ends at (100, 50), which is also where the
// start angle of 90 degrees lies.
TEST_F(MotionTest, CircularMotionGoesRoundFromItsStartAngle) {
    auto motion = FeTween::circularMotion(object, 100, 100, 50, 90, true, 100, false);
    EXPECT_NEAR(motion->get_circumference(), 100 * PI, 1e-12);
    EXPECT_NEAR(motion->duration, PI, 1e-12);
    tweens->update(PI / 4);
    EXPECT_NEAR(motion->x, 150, 1e-9);
    EXPECT_NEAR(motion->y, 100, 1e-9);
    tweens->update(PI * 3 / 4);
    EXPECT_NEAR(object->x, 100, 1e-9);
    EXPECT_NEAR(object->y, 50, 1e-9);
}

// Three points are one curve, which takes the whole time from 0 to 1, so the halfway point is the
// same (50, 50) as for a single quad motion.
TEST_F(MotionTest, AThreePointQuadPathIsAQuadMotion) {
    Points points{{0, 0}, {50, 100}, {100, 0}};
    auto path = FeTween::quadPath(object, &points.list, 1);
    EXPECT_EQ(path->_curveT[0], 0);
    EXPECT_EQ(path->_curveT[1], 1);
    tweens->update(0.5);
    EXPECT_NEAR(object->x, 50, 1e-9);
    EXPECT_NEAR(object->y, 50, 1e-9);
}

// Five points make two curves that share (100, 0). The first step only has to be near the last
// point, hence the wide tolerance, while the end must be exact.
TEST_F(MotionTest, ABackwardQuadPathStartsAtTheLastPoint) {
    Points points{{0, 0}, {50, 100}, {100, 0}, {150, -100}, {200, 0}};
    auto path = FeTween::quadPath(object, &points.list, 1, true, FeTweenOptions{.type = FeTween::BACKWARD});
    tweens->update(0.001);
    EXPECT_NEAR(path->x, 200, 1);
    tweens->update(0.999);
    EXPECT_EQ(object->x, 0);
    EXPECT_EQ(object->y, 0);
}

// Each curve adds a control and an end point to the one before, so the count must be odd. One more
// point mends each case: 2, 4 and 6 become 3, 5 and 7 points, with 1, 2 and 3 curves. The failed
// setMotion() leaves the path usable.
TEST_F(MotionTest, QuadPathNeedsAnOddCountOfAtLeastThreePoints) {
    for (int count : {2, 4, 6}) {
        auto path = std::make_shared<QuadPath>();
        for (int i = 0; i < count; ++i)
            path->addPoint(i, 0);
        try {
            path->setMotion(1);
            FAIL() << count;
        } catch (const Error& e) {
            EXPECT_STREQ(
                e.what(),
                "A QuadPath must have at least 3 points to operate and number of points must be a odd.");
        }
        path->addPoint(count, 0);
        path->setMotion(1); // adding a point later rebuilds the tables
        EXPECT_EQ(path->_numSegs, count / 2);
        EXPECT_EQ(path->getPoint(-1), nullptr);
        path->destroy();
    }
}

TEST_F(MotionTest, QuadPathsOfNoLengthStayOnThePath) {
    Points still{{7, 7}, {7, 7}, {7, 7}, {7, 7}, {7, 7}};
    auto path = FeTween::quadPath(object, &still.list, 1);
    for (int i = 0; i < 4; ++i) {
        tweens->update(0.25);
        EXPECT_EQ(path->x, 7);
        EXPECT_EQ(path->y, 7);
    }
    // With false the 5 is a speed, and no length at any speed takes 0 seconds.
    EXPECT_EQ(FeTween::quadPath(object, &still.list, 5, false)->duration, 0);
}

// The final 0.1 is there because the object lags one update behind. The loop stands at 5 after its
// half second, and the object gets that 5, not 6. The ping-pong has come back a quarter from 10,
// so its object gets 7.5.
TEST_F(MotionTest, LoopingMotionJumpsBackAndPingPongReverses) {
    FeTween::linearMotion(object, 0, 0, 10, 0, 1, true, FeTweenOptions{.type = FeTween::LOOPING});
    tweens->update(1);
    tweens->update(0.5);
    tweens->update(0.1);
    EXPECT_NEAR(object->x, 5, 1e-9);
    // The loop is still running in the same manager and moves `object`, so the ping-pong needs an
    // object of its own.
    auto other = std::make_shared<FeObject>();
    FeTween::linearMotion(other, 0, 0, 10, 0, 1, true, FeTweenOptions{.type = FeTween::PINGPONG});
    tweens->update(1);
    tweens->update(0.25);
    tweens->update(0.1);
    EXPECT_NEAR(other->x, 7.5, 1e-9);
}

} // namespace
