/*
 * Checks the base game object: how one update turns velocity into movement, how boxes and points
 * are tested for overlap, how pooled points and rectangles are taken and given back, and how two
 * colliding objects are pushed apart. Tables of cases feed the parameterised tests, and small
 * builders make the objects. The separation tests give objects a last position that differs from
 * the current one, because that difference decides which side was hit and how deep an overlap is
 * accepted. World bounds and the point pool are shared state, so a test that replaces or empties
 * them restores them at its end.
 */
#include "engine/objects/FeObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeTypedGroup.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRect.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FePath.h"
#include "tests/support/AllocationCounter.h"

using namespace feather;

namespace {

// Construction sets last to the same position, so a fresh box counts as resting until something
// moves it.
std::shared_ptr<FeObject> box(double x = 0, double y = 0, double w = 0, double h = 0) {
    return std::make_shared<FeObject>(x, y, w, h);
}

// An object that moved from (lastX, lastY) to (x, y) in the current frame.
std::shared_ptr<FeObject> moved(double lastX, double lastY, double x, double y, double w, double h) {
    auto o = box(x, y, w, h);
    // Overwriting last after construction fakes one frame of movement without calling update. The
    // separation code sees a delta of x - lastX while velocity stays zero unless the test sets it.
    o->last->set(lastX, lastY);
    return o;
}

class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the pointer is kept. The bounds are then replaced by a rectangle of the fixture's
        // own, so a test can edit worldBounds in place without altering the saved one.
        saved = FeG::worldBounds;
        FeG::worldBounds = FeRect::get(-10, -10, 1940, 1100);
        FeG::width = 1920;
        FeG::height = 1080;
    }
    void TearDown() override {
        // The put must come before the restore, or the saved rectangle would go to the pool while
        // still in use as the world bounds.
        FeG::worldBounds->put();
        FeG::worldBounds = saved;
        FeG::width = FeG::height = 0;
    }
    FeRect* saved = nullptr;
};

// ---- motion ----

struct MotionCase {
    const char* name;
    double velocity, acceleration, drag, max, elapsed;
    // The move is the mean of the old and the new velocity times elapsed, so it depends on both
    // ends of the step.
    double expectedVelocity, expectedMove;
};

class FeObjectMotion : public ::testing::TestWithParam<MotionCase> {};

TEST_P(FeObjectMotion, EachAxisIntegratesByTheHalfStep) {
    const MotionCase& c = GetParam();
    auto o = box(0, 0, 10, 10);
    // x, y and the angle get the same numbers, so each row checks that all three are integrated by
    // the same rule.
    o->velocity->set(c.velocity, c.velocity);
    o->acceleration->set(c.acceleration, c.acceleration);
    o->drag->set(c.drag, c.drag);
    o->maxVelocity->set(c.max, c.max);
    o->angularVelocity = c.velocity;
    o->angularAcceleration = c.acceleration;
    o->angularDrag = c.drag;
    o->maxAngular = c.max;
    o->update(c.elapsed);
    EXPECT_DOUBLE_EQ(o->velocity->x, c.expectedVelocity);
    EXPECT_DOUBLE_EQ(o->velocity->y, c.expectedVelocity);
    EXPECT_DOUBLE_EQ(o->angularVelocity, c.expectedVelocity);
    EXPECT_DOUBLE_EQ(o->x, c.expectedMove);
    EXPECT_DOUBLE_EQ(o->y, c.expectedMove);
    EXPECT_DOUBLE_EQ(o->angle, c.expectedMove);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FeObjectMotion,
    ::testing::Values(MotionCase{"AccelerationFromRest", 0, 10, 0, 10000, 1, 10, 5},
                      MotionCase{"DragStopsAtZero", 30, 0, 50, 10000, 1, 0, 15},
                      MotionCase{"DragStopsAtZeroGoingBack", -30, 0, 50, 10000, 1, 0, -15},
                      MotionCase{"DragSlows", 100, 0, 50, 10000, 0.5, 75, 43.75},
                      MotionCase{"AccelerationDisablesDrag", 100, 10, 50, 10000, 1, 110, 105},
                      MotionCase{"ZeroLimitMeansNone", 200, 0, 0, 0, 1, 200, 200},
                      MotionCase{"LimitClampsInTheSameFrame", 200, 0, 0, 150, 1, 150, 175},
                      MotionCase{"AccelerationUpToTheLimit", 100, 100, 0, 150, 1, 150, 125}),
    [](const auto& info) { return std::string(info.param.name); });

// Records the order in which the motion step writes angle and position.
class RecordingObject : public FeObject {
public:
    using FeObject::FeObject;
    std::vector<std::string> writes;
    // Each override still forwards to the base setter, so recording does not change the motion
    // being recorded.
    double set_x(double v) override {
        writes.push_back("x");
        return FeObject::set_x(v);
    }
    double set_y(double v) override {
        writes.push_back("y");
        return FeObject::set_y(v);
    }
    double set_angle(double v) override {
        writes.push_back("angle");
        return FeObject::set_angle(v);
    }
};

TEST(FeObject, MotionRunsAngularThenXThenYThroughTheSetters) {
    auto o = std::make_shared<RecordingObject>();
    // Drops anything recorded so far, so the comparison sees only what update writes.
    o->writes.clear();
    o->update(0.1);
    EXPECT_EQ(o->writes, (std::vector<std::string>{"angle", "x", "y"}));
}

TEST(FeObject, UpdateRollsLastAndTouchingEvenWithoutMotion) {
    auto o = box(3, 4, 10, 10);
    // With moves off, the velocity of 100 must not shift the object, yet last and the contact
    // flags still have to roll over for the next frame.
    o->set_moves(false);
    o->velocity->set(100, 100);
    o->setPosition(7, 9);
    o->touching = FeObject::FLOOR;
    o->update(1);
    EXPECT_DOUBLE_EQ(o->last->x, 7);
    EXPECT_DOUBLE_EQ(o->last->y, 9);
    EXPECT_DOUBLE_EQ(o->x, 7);
    // update hands the old contacts to wasTouching and clears touching, which collision then fills
    // again for the new frame.
    EXPECT_EQ(o->wasTouching, FeObject::FLOOR);
    EXPECT_EQ(o->touching, FeObject::NONE);
    EXPECT_FALSE(o->isTouching(FeObject::ANY));
}

TEST(FeObject, JustTouchedOnlyInTheFrameTheContactFirstShows) {
    auto o = box(0, 0, 10, 10);
    o->touching = FeObject::FLOOR;
    EXPECT_TRUE(o->justTouched(FeObject::FLOOR));
    EXPECT_TRUE(o->isTouching(FeObject::DOWN));
    // After this update FLOOR sits in wasTouching. Setting it in touching again therefore
    // describes a contact that is held, not one that has just begun.
    o->update(0.01);
    o->touching = FeObject::FLOOR;
    EXPECT_TRUE(o->isTouching(FeObject::FLOOR));
    EXPECT_FALSE(o->justTouched(FeObject::FLOOR));
    EXPECT_FALSE(o->isTouching(FeObject::WALL));
}

TEST(FeObject, ConstructionDefaults) {
    auto o = box(1, 2, 3, 4);
    EXPECT_EQ(o->featherType, 1);
    EXPECT_DOUBLE_EQ(o->last->x, 1);
    EXPECT_DOUBLE_EQ(o->last->y, 2);
    EXPECT_DOUBLE_EQ(o->maxVelocity->x, 10000);
    EXPECT_DOUBLE_EQ(o->scrollFactor->y, 1);
    EXPECT_EQ(o->allowCollisions, FeObject::ANY);
    EXPECT_TRUE(o->get_solid());
    EXPECT_FALSE(o->pixelPerfectPosition);
    EXPECT_FALSE(o->pixelPerfectRender.has_value());
    // Solidity is expressed through allowCollisions, so switching it off overwrites the whole mask
    // of sides with NONE.
    o->set_solid(false);
    EXPECT_EQ(o->allowCollisions, FeObject::NONE);
    EXPECT_FALSE(o->get_solid());
}

// ---- box and point tests ----

struct BoxCase {
    const char* name;
    double ox, oy, ow, oh;
    bool expected;
};

// The world fixture is needed because the test uses the world bounds as its second box.
class FeObjectBoxOverlap : public WorldFixture, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(FeObjectBoxOverlap, StrictInOverlapsOverlapsAtAndWorldBounds) {
    const BoxCase& c = GetParam();
    auto self = box(100, 100, 50, 50);
    auto other = box(c.ox, c.oy, c.ow, c.oh);
    EXPECT_EQ(self->overlaps(other), c.expected);
    // The same test with this object moved away and tested back at its place.
    auto elsewhere = box(900, 900, 50, 50);
    // At its own place (900, 900) this box meets none of the table's boxes, so a true result can
    // only come from the position passed in.
    EXPECT_EQ(elsewhere->overlapsAt(100, 100, other), c.expected);
    // The world is the other box.
    FeG::worldBounds->set(c.ox, c.oy, c.ow, c.oh);
    EXPECT_EQ(self->inWorldBounds(), c.expected);
}

// The comparison is strict on all four sides. CrossesLeftEdge reaches 90 + 11 = 101, one past the
// edge at 100, and overlaps. SharesLeftEdge ends at 50 + 50 = 100 and counts as apart, so boxes
// laid side by side do not collide.
INSTANTIATE_TEST_SUITE_P(Cases, FeObjectBoxOverlap,
                         ::testing::Values(BoxCase{"Inside", 110, 110, 10, 10, true},
                                           BoxCase{"CrossesLeftEdge", 90, 120, 11, 5, true},
                                           BoxCase{"SharesLeftEdge", 50, 100, 50, 50, false},
                                           BoxCase{"SharesRightEdge", 150, 100, 50, 50, false},
                                           BoxCase{"SharesTopEdge", 100, 60, 50, 40, false},
                                           BoxCase{"SharesBottomEdge", 100, 150, 50, 40, false},
                                           BoxCase{"FarAway", 500, 500, 5, 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PointCase {
    double px, py;
    bool inside;
};

class FeObjectPoint : public ::testing::TestWithParam<PointCase> {};

// The ranges are half open, here x from 10 up to but not including 40 and y from 20 up to 60. Of
// two adjoining boxes, only one then claims a point on their common edge.
TEST_P(FeObjectPoint, LeftAndTopInsideRightAndBottomOutside) {
    auto o = box(10, 20, 30, 40);
    // The pointer is kept so that the flag can be read after the call. Returning a point to the
    // pool does not free it, and nothing takes it out again in between.
    FePoint* p = FePoint::weak(GetParam().px, GetParam().py);
    EXPECT_EQ(o->overlapsPoint(p), GetParam().inside);
    EXPECT_TRUE(p->_inPool); // the weak point went back
}

INSTANTIATE_TEST_SUITE_P(Cases, FeObjectPoint,
                         ::testing::Values(PointCase{10, 20, true}, PointCase{39.999, 59.999, true},
                                           PointCase{40, 30, false}, PointCase{20, 60, false},
                                           PointCase{9.999, 30, false}, PointCase{20, 19.999, false}));

TEST(FeObject, OverlapsAGroupWhenAnyMemberOverlaps) {
    auto group = std::make_shared<FeTypedGroup<FeObject>>();
    group->add(box(500, 500, 10, 10));
    auto self = box(0, 0, 10, 10);
    EXPECT_FALSE(self->overlaps(group));
    group->add(box(5, 5, 10, 10));
    EXPECT_TRUE(self->overlaps(group));
    EXPECT_TRUE(box(495, 495, 10, 10)->overlapsAt(0, 0, group));
    group->destroy();
}

TEST(FeObject, ScreenSpacePointTestTakesTheScrollAndADestroyedCameraAsUnscrolled) {
    auto camera = std::make_shared<FeCamera>(0, 0, 100, 100, 1);
    auto o = box(10, 20, 30, 40);
    o->scrollFactor->set(0, 0); // fixed on the screen
    camera->scroll->set(100, 0);
    // The camera's scroll is taken off the point first: 115 - 100 = 15 lies within 10 to 40, while
    // 15 - 100 = -85 does not. A scroll factor of zero keeps the object itself at x = 10.
    EXPECT_TRUE(o->overlapsPoint(FePoint::weak(115, 25), true, camera));
    EXPECT_FALSE(o->overlapsPoint(FePoint::weak(15, 25), true, camera));
    camera->destroy();
    // With the camera destroyed the scroll counts as zero, so the two answers swap.
    EXPECT_TRUE(o->overlapsPoint(FePoint::weak(15, 25), true, camera));
    EXPECT_FALSE(o->overlapsPoint(FePoint::weak(115, 25), true, camera));
}

TEST(FeObject, SteadyStateUpdateAndOverlapTestsAllocateNothing) {
    auto group = std::make_shared<FeTypedGroup<FeObject>>();
    group->add(box(500, 500, 10, 10));
    group->add(box(5, 5, 10, 10));
    auto self = box(0, 0, 10, 10);
    self->velocity->set(10, 0);
    // The chain stops at the first false, so a true result proves that the group test, the moved
    // group test and the point test all ran.
    auto frame = [&] {
        self->update(1.0 / 60);
        return self->overlaps(group) && self->overlapsAt(495, 495, group) &&
               self->overlapsPoint(FePoint::weak(6, 6));
    };
    ASSERT_TRUE(frame()); // the first call may fill the point pool
    long allocations = 0;
    bool overlapped = false;
    {
        // The counter lives only around the second frame. The result is stored and checked
        // afterwards, which keeps any allocation by the test macros out of the count.
        qvtest::AllocationCounter counter;
        overlapped = frame();
        allocations = counter.count();
    }
    EXPECT_TRUE(overlapped);
    EXPECT_EQ(allocations, 0);
    group->destroy();
}

TEST(FeObject, ScreenPositionFloorsWhenPixelPerfect) {
    auto o = box(10.7, -0.5, 1, 1);
    FePoint* p = o->getScreenPosition();
    EXPECT_DOUBLE_EQ(p->x, 10.7);
    o->pixelPerfectPosition = true;
    // Passing a point makes the call write into it, so a single put at the end is enough.
    o->getScreenPosition(p);
    EXPECT_DOUBLE_EQ(p->x, 10);
    // Rounding goes down, not towards zero: -0.5 becomes -1. Truncation would give 0 and make
    // sprites jump by a pixel around the origin.
    EXPECT_DOUBLE_EQ(p->y, -1);
    p->put();
}

TEST(FeObject, HurtKillsAtZeroButNotOnNaN) {
    auto o = box();
    o->hurt(1);
    EXPECT_FALSE(o->alive);
    EXPECT_FALSE(o->exists);
    auto p = box();
    // Health minus NaN is NaN, and a comparison of NaN with zero is false, so the kill does not
    // happen. Turning the condition round to test for health above zero would change this.
    p->hurt(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(p->alive);
}

struct CenterCase {
    FeAxes axes;
    double x, y;
};

class FeObjectCenter : public WorldFixture, public ::testing::WithParamInterface<CenterCase> {};

// On x the result is (1920 - 20) / 2 = 950 and on y (1080 - 10) / 2 = 535. An axis that is not
// named keeps its starting value of 1 or 2.
TEST_P(FeObjectCenter, CentresOnTheGivenAxes) {
    auto o = box(1, 2, 20, 10);
    o->screenCenter(GetParam().axes);
    EXPECT_DOUBLE_EQ(o->x, GetParam().x);
    EXPECT_DOUBLE_EQ(o->y, GetParam().y);
}

INSTANTIATE_TEST_SUITE_P(Cases, FeObjectCenter,
                         ::testing::Values(CenterCase{FeAxes::X, 950, 2}, CenterCase{FeAxes::Y, 1, 535},
                                           CenterCase{FeAxes::XY, 950, 535}));

TEST(FeObject, ResetClearsContactsAndVelocityAndRevives) {
    auto o = box(1, 1, 5, 5);
    o->touching = FeObject::ANY;
    o->wasTouching = FeObject::LEFT;
    o->velocity->set(5, 6);
    o->kill();
    o->reset(40, 50);
    EXPECT_EQ(o->touching, FeObject::NONE);
    EXPECT_EQ(o->wasTouching, FeObject::NONE);
    // last has to follow the new position. Otherwise the jump from (1, 1) to (40, 50) would look
    // like movement to the separation code and widen its hulls.
    EXPECT_DOUBLE_EQ(o->last->x, 40);
    EXPECT_DOUBLE_EQ(o->last->y, 50);
    EXPECT_DOUBLE_EQ(o->velocity->x, 0);
    EXPECT_TRUE(o->exists);
    EXPECT_TRUE(o->alive);
}

TEST(FeObject, DestroyReturnsThePointsAndMayBeRepeated) {
    auto o = box(1, 1, 5, 5);
    o->destroy();
    // The first call leaves null pointers behind, so the second finds nothing to return and no
    // point enters the pool twice.
    o->destroy();
    EXPECT_EQ(o->velocity, nullptr);
    EXPECT_EQ(o->last, nullptr);
    EXPECT_EQ(o->_rect, nullptr);
    EXPECT_FALSE(o->exists);
    o->update(1); // inert
}

// An object's seven points and its rectangle are the pools' while it lives: made, it takes them from
// the free ones there are; destroyed, it gives seven points and one rectangle back, once.
struct PoolShareCase {
    const char* name;
    int32_t freePoints;
    // The free count after the object has taken up to seven points, never below zero: 20 leaves
    // 13, while 7, 3 and 0 all leave none.
    int32_t pointsWhileAlive;
};

class FeObjectPoolShare : public ::testing::TestWithParam<PoolShareCase> {};

// Empties the point pool and returns its free points, which the caller puts back when done.
std::vector<FePoint*> freePoints() {
    // The count is read before clear empties the pool. It then trims the returned vector to the
    // points that were really free.
    const int32_t free = FePoint::_pool().get_length();
    std::vector<FePoint*> points = FePoint::_pool().clear();
    points.resize(static_cast<size_t>(free));
    return points;
}

TEST_P(FeObjectPoolShare, DestroyGivesSevenPointsAndTheRectangleBack) {
    const PoolShareCase& c = GetParam();
    std::vector<FePoint*> kept = freePoints();
    FePoint::_pool().preAllocate(c.freePoints);
    // Guarantees at least one free rectangle, so the count below can drop by one whatever earlier
    // tests left behind.
    FeRect::_pool().preAllocate(1);
    const int32_t freeRects = FeRect::_pool().get_length();

    auto o = box(1, 2, 3, 4);
    EXPECT_EQ(FePoint::_pool().get_length(), c.pointsWhileAlive);
    EXPECT_EQ(FeRect::_pool().get_length(), freeRects - 1);
    o->destroy();
    // Seven come back even when the pool had fewer to give: in TooFew it starts with 3 and ends
    // with 7, because points made for the object join it too.
    EXPECT_EQ(FePoint::_pool().get_length(), c.pointsWhileAlive + 7);
    EXPECT_EQ(FeRect::_pool().get_length(), freeRects);
    o->destroy();
    EXPECT_EQ(FePoint::_pool().get_length(), c.pointsWhileAlive + 7);

    // What the pool hands out next is a free point like any other.
    FePoint* next = FePoint::get(5, 6);
    EXPECT_FALSE(next->_embedded);
    EXPECT_FALSE(next->_inPool);
    next->put();
    // The points set aside at the start go back, so later tests find them in the pool again.
    for (FePoint* point : kept)
        FePoint::_pool().putUnsafe(point);
}

INSTANTIATE_TEST_SUITE_P(Pools, FeObjectPoolShare,
                         ::testing::Values(PoolShareCase{"MoreThanEnough", 20, 13},
                                           PoolShareCase{"Exactly", 7, 0}, PoolShareCase{"TooFew", 3, 0},
                                           PoolShareCase{"Empty", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FeObject, PathAttachAndDetach) {
    auto o = box();
    auto first = std::make_shared<FePath>();
    auto second = std::make_shared<FePath>();
    o->set_path(first);
    // The path refers to its object weakly, so object and path do not keep each other alive.
    EXPECT_EQ(first->object.lock(), o);
    o->set_path(second);
    // Attaching another path must release the first one, or two paths would believe they steer the
    // same object.
    EXPECT_TRUE(first->object.expired());
    EXPECT_EQ(second->object.lock(), o);
    o->set_path(nullptr);
    EXPECT_TRUE(second->object.expired());
}

// ---- separation ----

struct OverlapCase {
    const char* name;
    double last1, x1, last2, x2;
    int32_t allow1, allow2;
    bool check;
    // Signed depth along the axis: positive when the first object's right side has entered the
    // second, negative when its left side has, and zero when the pair is not to be separated.
    double expected;
    int32_t touching1, touching2;
};

class FeObjectComputeOverlap : public ::testing::TestWithParam<OverlapCase> {};

// Both axes from one table: the y case is the x case turned on its side.
TEST_P(FeObjectComputeOverlap, OnXAndOnY) {
    const OverlapCase& c = GetParam();
    auto a = moved(c.last1, 0, c.x1, 0, 10, 10);
    auto b = moved(c.last2, 0, c.x2, 0, 10, 10);
    a->allowCollisions = c.allow1;
    b->allowCollisions = c.allow2;
    // The call also writes the touching flags, so a rejected overlap must both return zero and
    // leave the flags alone.
    EXPECT_DOUBLE_EQ(FeObject::computeOverlapX(a, b, c.check), c.expected);
    EXPECT_EQ(a->touching, c.touching1);
    EXPECT_EQ(b->touching, c.touching2);

    auto ay = moved(0, c.last1, 0, c.x1, 10, 10);
    auto by = moved(0, c.last2, 0, c.x2, 10, 10);
    // LEFT/RIGHT of the x table become UP/DOWN.
    auto turn = [](int32_t f) {
        return ((f & FeObject::LEFT) ? FeObject::UP : 0) | ((f & FeObject::RIGHT) ? FeObject::DOWN : 0);
    };
    ay->allowCollisions = turn(c.allow1);
    by->allowCollisions = turn(c.allow2);
    EXPECT_DOUBLE_EQ(FeObject::computeOverlapY(ay, by, c.check), c.expected);
    EXPECT_EQ(ay->touching, turn(c.touching1));
    EXPECT_EQ(by->touching, turn(c.touching2));
}

constexpr int32_t L = FeObject::LEFT;
constexpr int32_t R = FeObject::RIGHT;
constexpr int32_t LR = FeObject::WALL;

// RightIntoResting: the right side at 10 + 10 = 20 is 3 past the left side at 17. LeftIntoResting:
// 20 - (12 + 10) = -2. With the check on, a depth of 15 after a move of 10 is rejected, since such
// an overlap did not arise in this frame. Equal movement gives zero however deep the boxes
// overlap, because no side can be told to have been hit. Both objects must allow the sides that
// meet.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeObjectComputeOverlap,
    ::testing::Values(OverlapCase{"NeitherMovedDeepOverlap", 0, 0, 2, 2, LR, LR, true, 0, 0, 0},
                      OverlapCase{"MovedAlike", 0, 5, 3, 8, LR, LR, true, 0, 0, 0},
                      OverlapCase{"RightIntoRestingWithinLimit", 0, 10, 17, 17, LR, LR, true, 3, R, L},
                      OverlapCase{"RightIntoRestingUnchecked", 0, 10, 17, 17, LR, LR, false, 3, R, L},
                      OverlapCase{"TooDeepRejected", 0, 10, 5, 5, LR, LR, true, 0, 0, 0},
                      OverlapCase{"TooDeepUnchecked", 0, 10, 5, 5, LR, LR, false, 15, R, L},
                      OverlapCase{"MoverLacksRight", 0, 10, 17, 17, L, LR, true, 0, 0, 0},
                      OverlapCase{"RestingLacksLeft", 0, 10, 17, 17, LR, R, true, 0, 0, 0},
                      OverlapCase{"LeftIntoResting", 30, 20, 12, 12, LR, LR, true, -2, L, R},
                      OverlapCase{"HullsOnlyShareAnEdge", 0, 10, 20, 20, LR, LR, true, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FeObjectSeparate, HullOnXStandsAtThePreviousY) {
    // At the previous y the boxes were apart vertically, so nothing happens on x.
    auto a = moved(0, 0, 10, 12, 10, 10);
    auto b = box(17, 12, 10, 10);
    // At the previous y the boxes span 0 to 10 and 20 to 30. At the current y both stand at 12 and
    // overlap by 3 on x, so using the current y would wrongly report a side hit.
    b->last->set(17, 20);
    EXPECT_DOUBLE_EQ(FeObject::computeOverlapX(a, b), 0);
}

struct ExchangeCase {
    const char* name;
    double v1, v2, m1, m2, e1, e2;
    bool immovable1, immovable2;
    bool separated;
    double expectV1, expectV2, expectX1, expectX2;
};

class FeObjectSeparateX : public ::testing::TestWithParam<ExchangeCase> {};

// Object1 moved +10 and Object2 -10 in the frame; their boxes overlap by 3.
TEST_P(FeObjectSeparateX, PushesApartAndExchangesVelocities) {
    const ExchangeCase& c = GetParam();
    auto a = moved(0, 0, 10, 0, 10, 10);
    auto b = moved(27, 0, 17, 0, 10, 10);
    a->velocity->set_x(c.v1);
    b->velocity->set_x(c.v2);
    a->mass = c.m1;
    b->mass = c.m2;
    a->elasticity = c.e1;
    b->elasticity = c.e2;
    a->immovable = c.immovable1;
    b->immovable = c.immovable2;
    // Either both objects are flagged and the call reports true, or nothing at all changes.
    EXPECT_EQ(FeObject::separateX(a, b), c.separated);
    EXPECT_DOUBLE_EQ(a->velocity->x, c.expectV1);
    EXPECT_DOUBLE_EQ(b->velocity->x, c.expectV2);
    EXPECT_DOUBLE_EQ(a->x, c.expectX1);
    EXPECT_DOUBLE_EQ(b->x, c.expectX2);
    EXPECT_EQ(a->touching, c.separated ? FeObject::RIGHT : FeObject::NONE);
    EXPECT_EQ(b->touching, c.separated ? FeObject::LEFT : FeObject::NONE);
}

// Two movable objects share the overlap of 3 equally, 1.5 each, whatever their masses: 10 becomes
// 8.5 and 17 becomes 18.5. Mass matters only for the velocities. Next to an immovable object the
// movable one takes the full 3 and rebounds by its own elasticity, 100 * 0.5 giving -50.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeObjectSeparateX,
    ::testing::Values(
        ExchangeCase{"EqualMassesInelastic", 100, -100, 1, 1, 0, 0, false, false, true, 0, 0, 8.5, 18.5},
        ExchangeCase{"EqualMassesElasticSwap", 100, 0, 1, 1, 1, 1, false, false, true, 0, 100, 8.5, 18.5},
        ExchangeCase{"HeavierSecond", 100, -100, 1, 4, 0, 0, false, false, true, -75, -75, 8.5, 18.5},
        ExchangeCase{"SecondImmovable", 100, 0, 1, 1, 0.5, 0, false, true, true, -50, 0, 7, 17},
        ExchangeCase{"FirstImmovable", 0, -100, 1, 1, 0, 1, true, false, true, 0, 100, 10, 20},
        ExchangeCase{"BothImmovable", 100, -100, 1, 1, 0, 0, true, true, false, 100, -100, 10, 17}),
    [](const auto& info) { return std::string(info.param.name); });

// The crate's bottom at 8 + 10 = 18 is 3 below the platform's top at 15, so it is lifted to 5. Its
// speed of 200 is turned round and halved by the elasticity.
TEST(FeObjectSeparate, LandingOnAnImmovablePlatformBouncesAndFlagsFloorAndCeiling) {
    auto crate = moved(0, 0, 0, 8, 10, 10);
    crate->velocity->set_y(200);
    crate->elasticity = 0.5;
    auto platform = box(-50, 15, 200, 10);
    platform->immovable = true;
    EXPECT_TRUE(FeObject::separate(crate, platform)); // only the y pass separates
    EXPECT_DOUBLE_EQ(crate->y, 5);
    EXPECT_DOUBLE_EQ(crate->velocity->y, -100);
    EXPECT_TRUE(crate->isTouching(FeObject::FLOOR));
    EXPECT_TRUE(platform->isTouching(FeObject::CEILING));
}

struct RiderCase {
    const char* name;
    bool xDrag, platformActive, platformMoves, crateFirst;
    double expectedShift;
};

class FeObjectRider : public ::testing::TestWithParam<RiderCase> {};

TEST_P(FeObjectRider, IsCarriedByAMovingPlatformOnlyWhenAllConditionsHold) {
    const RiderCase& c = GetParam();
    auto crate = moved(0, 0, 0, 8, 10, 10);
    // The switch belongs to the crate, the object being carried, while active and moves are read
    // from the platform.
    crate->collisonXDrag = c.xDrag;
    auto platform = moved(-54, 15, -50, 15, 200, 10);
    platform->immovable = true;
    platform->active = c.platformActive;
    platform->moves = c.platformMoves;
    // Both argument orders are tried, because the carrying rule has to find the immovable partner
    // on either side.
    EXPECT_TRUE(c.crateFirst ? FeObject::separate(crate, platform) : FeObject::separate(platform, crate));
    // The platform went from -54 to -50, so a carried crate shifts by the same 4 px. The landing
    // on y happens in every case.
    EXPECT_DOUBLE_EQ(crate->x, c.expectedShift);
    EXPECT_DOUBLE_EQ(crate->y, 5);
}

INSTANTIATE_TEST_SUITE_P(Cases, FeObjectRider,
                         ::testing::Values(RiderCase{"Carried", true, true, true, true, 4},
                                           RiderCase{"CarriedAsSecond", true, true, true, false, 4},
                                           RiderCase{"NoXDrag", false, true, true, true, 0},
                                           RiderCase{"PlatformInactive", true, false, true, true, 0},
                                           RiderCase{"PlatformDoesNotMove", true, true, false, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Neither object is immovable here, so the platform's 4 px must not be passed on even though the
// crate lands on it.
TEST(FeObjectSeparate, RiderRuleDoesNotApplyBetweenMovables) {
    auto crate = moved(0, 0, 0, 8, 10, 10);
    auto platform = moved(-54, 15, -50, 15, 200, 10);
    FeObject::separate(crate, platform);
    EXPECT_DOUBLE_EQ(crate->x, 0);
}

TEST(FeObjectSeparate, XIsResolvedBeforeYWithTheCorrectedX) {
    // A diagonal hit: after the x pass pushes the mover back, the y hulls only share an edge.
    auto mover = moved(0, 0, 10, 10, 10, 10);
    auto wall = box(17, 5, 10, 10);
    wall->immovable = true;
    // The x pass finds 10 + 10 - 17 = 3 and moves the mover back to x = 7. Its right side is then
    // exactly at 17, so the y pass sees no overlap and y stays at 10. With the passes swapped, the
    // mover would be stopped on y as well.
    EXPECT_TRUE(FeObject::separate(mover, wall));
    EXPECT_DOUBLE_EQ(mover->x, 7);
    EXPECT_DOUBLE_EQ(mover->y, 10);
    EXPECT_EQ(mover->touching, FeObject::RIGHT);
}

TEST(FeObjectSeparate, TouchingFlagsOnlyIgnoreTheLimitAndMoveNothing) {
    auto a = moved(0, 0, 10, 0, 10, 10);
    auto b = box(5, 0, 10, 10);
    // The overlap is 10 + 10 - 5 = 15 after a move of only 10. Flagging accepts that depth, while
    // separate refuses it.
    EXPECT_TRUE(FeObject::updateTouchingFlags(a, b));
    EXPECT_DOUBLE_EQ(a->x, 10);
    EXPECT_DOUBLE_EQ(b->x, 5);
    EXPECT_EQ(a->touching, FeObject::RIGHT);
    EXPECT_EQ(b->touching, FeObject::LEFT);
    EXPECT_FALSE(FeObject::separate(a, b)); // beyond the limit
}

// A map of one tile that hands its tile to the callback, in the order asked for.
class OneTileMap : public FeObject {
public:
    OneTileMap() : FeObject(0, 0, 100, 100) {
        // This type value makes the separation code treat the object as a tilemap and ask it for
        // its tiles instead of using its 100 x 100 box.
        featherType = 3;
        immovable = true;
        moves = false;
        tile = std::make_shared<FeObject>(17, 0, 10, 10);
        tile->immovable = true;
    }
    std::shared_ptr<FeObject> tile;
    int calls = 0;
    bool flipped = false;
    bool overlapsWithCallback(const std::shared_ptr<FeObject>& Object, const FeObjectPairCallback& Callback,
                              bool Flip, FePoint* Position) override {
        ++calls;
        flipped = Flip;
        // Flip tells that the map was the second of the pair. Keeping the order matters because
        // the sign of the overlap and the LEFT and RIGHT flags depend on which object comes first.
        return Flip ? Callback(Object, tile) : Callback(tile, Object);
    }
};

TEST(FeObjectSeparate, TilemapsAnswerPerTileKeepingThePairOrder) {
    auto map = std::make_shared<OneTileMap>();
    auto mover = moved(0, 0, 10, 0, 10, 10);
    // The map is second, so the callback gets the mover first and the tile second. The overlap
    // with the tile at 17 is 3, which puts the mover at 7.
    EXPECT_TRUE(FeObject::separateX(mover, map));
    EXPECT_TRUE(map->flipped);
    EXPECT_DOUBLE_EQ(mover->x, 7);
    EXPECT_EQ(map->tile->touching, FeObject::LEFT);

    auto other = moved(30, 0, 20, 0, 10, 10);
    // The tile is immovable and still spans 17 to 27 after the first hit. The second mover comes
    // from the right and is pushed out to 27.
    EXPECT_TRUE(FeObject::separateX(map, other));
    EXPECT_FALSE(map->flipped);
    EXPECT_DOUBLE_EQ(other->x, 27);

    auto stuck = moved(0, 0, 10, 0, 10, 10);
    stuck->immovable = true;
    const int before = map->calls;
    // Two immovable partners cannot be separated, so the call must give up before it asks the map
    // for any tile.
    EXPECT_FALSE(FeObject::separate(stuck, map));
    EXPECT_EQ(map->calls, before);
}

} // namespace
