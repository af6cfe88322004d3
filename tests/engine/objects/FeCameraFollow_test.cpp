/*
 * Checks how a camera turns the position of a followed object into its scroll. follow picks a dead
 * zone from the style and the target's size, and each update then moves the scroll by as much as
 * the target sticks out of that zone, slowed by followLerp, shifted by targetOffset or followLead
 * and held inside the scroll bounds. The tests place a target, call update a known number of times
 * and compare the scroll with hand-worked numbers. The camera holds its target weakly, so a test
 * that updates after follow keeps the object in a local variable.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/base/FeG.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRect.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeObject.h"
#include "tests/engine/objects/FeCameraFixture.h"

#include "engine/objects/FeSprite.h"

using namespace feather;

namespace {

using FeCameraFollowTest = qvtest::CameraTest;

// An empty style leaves the choice to follow's default, and an empty want means the camera must
// have no dead zone at all.
struct DeadZoneCase {
    const char* name;
    std::optional<FeCameraFollowStyle> style;
    bool withTarget;
    std::optional<qvtest::RectValues> want;
};

class FeCameraDeadZone : public FeCameraFollowTest, public ::testing::WithParamInterface<DeadZoneCase> {};

// Zones are centred in the 640 x 480 view, with LOCKON and PLATFORMER raised by a quarter of their
// height. For the 32 x 32 target LOCKON gives x = (640 - 32) / 2 = 304 and y = (480 - 32) / 2 - 32
// / 4 = 216; with no target the size is 0 and the zone shrinks to the centre point (320, 240).
TEST_P(FeCameraDeadZone, FollowsTheStyle) {
    const DeadZoneCase& c = GetParam();
    auto camera = camera640();
    auto object = c.withTarget ? std::make_shared<FeObject>(0, 0, 32, 32) : nullptr;
    camera->follow(object, c.style);
    EXPECT_EQ(camera->style, c.style.value_or(FeCameraFollowStyle::LOCKON));
    // Comparing with the local object works because it is still alive here; an expired target
    // would lock to null.
    EXPECT_EQ(camera->target.lock(), object);
    if (c.want.has_value())
        qvtest::expectRect(camera->deadzone, *c.want);
    else
        EXPECT_EQ(camera->deadzone, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, FeCameraDeadZone,
    ::testing::Values(
        DeadZoneCase{"LockOn", FeCameraFollowStyle::LOCKON, true, qvtest::RectValues{304, 216, 32, 32}},
        DeadZoneCase{"DefaultIsLockOn", std::nullopt, true, qvtest::RectValues{304, 216, 32, 32}},
        DeadZoneCase{"LockOnWithoutTarget", FeCameraFollowStyle::LOCKON, false,
                     qvtest::RectValues{320, 240, 0, 0}},
        DeadZoneCase{"Platformer", FeCameraFollowStyle::PLATFORMER, true,
                     qvtest::RectValues{280, 120, 80, 160}},
        DeadZoneCase{"TopDown", FeCameraFollowStyle::TOPDOWN, true, qvtest::RectValues{240, 160, 160, 160}},
        DeadZoneCase{"TopDownTight", FeCameraFollowStyle::TOPDOWN_TIGHT, true,
                     qvtest::RectValues{280, 200, 80, 80}},
        DeadZoneCase{"ScreenByScreen", FeCameraFollowStyle::SCREEN_BY_SCREEN, true,
                     qvtest::RectValues{0, 0, 640, 480}},
        DeadZoneCase{"NoDeadZone", FeCameraFollowStyle::NO_DEAD_ZONE, true, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The view's height of 100 does not divide by three, so a whole-number division would show: 100 /
// 3.0 puts the zone at y = 33.33 - 8.33 = 25, while 33 would put it at 25.25.
TEST_F(FeCameraFollowTest, PlatformerThirdIsADivisionOfAnOddHeight) {
    auto camera = FeCamera::create(0, 0, 100, 100, 1);
    // A temporary target is enough, because the zone is worked out inside follow and no update
    // comes after it.
    camera->follow(std::make_shared<FeObject>(), FeCameraFollowStyle::PLATFORMER);
    qvtest::expectRect(camera->deadzone,
                       {(100 - 12.5) * 0.5, (100 - 100 / 3.0) * 0.5 - (100 / 3.0) * 0.25, 12.5, 100 / 3.0});
}

// The upper bound is 60 / updateRate: 1 at 60 updates a second, 2 at 30 and 0.5 at 120. Values
// inside the range are stored as given, and those outside move to the nearest end.
struct LerpBoundCase {
    int updateRate;
    double given;
    double stored;
};

class FeCameraLerpBound : public FeCameraFollowTest, public ::testing::WithParamInterface<LerpBoundCase> {};

TEST_P(FeCameraLerpBound, IsKeptBetweenZeroAndOneUpdatesWorth) {
    const LerpBoundCase& c = GetParam();
    FeG::updateFramerate = c.updateRate;
    auto camera = camera640();
    // The setter returns the value it stored, not the one it was given.
    EXPECT_DOUBLE_EQ(camera->set_followLerp(c.given), c.stored);
    EXPECT_DOUBLE_EQ(camera->followLerp, c.stored);
}

INSTANTIATE_TEST_SUITE_P(Values, FeCameraLerpBound,
                         ::testing::Values(LerpBoundCase{60, -1, 0}, LerpBoundCase{60, 5, 1},
                                           LerpBoundCase{60, 0.5, 0.5}, LerpBoundCase{30, 5, 2},
                                           LerpBoundCase{30, 1.5, 1.5}, LerpBoundCase{120, 0.75, 0.5}));

// Leaving out the lerp does not keep the earlier 0.25; it goes back to the largest value for the
// update rate, 60 / 30 = 2, which means a full jump per update.
TEST_F(FeCameraFollowTest, FollowWithoutLerpJumpsAtTheUpdateRate) {
    FeG::updateFramerate = 30;
    auto camera = camera640();
    // The new camera already has this value before any follow, so the update rate must be set
    // before the camera is made.
    EXPECT_DOUBLE_EQ(camera->followLerp, 2);
    camera->follow(std::make_shared<FeObject>(), FeCameraFollowStyle::LOCKON, 0.25);
    EXPECT_DOUBLE_EQ(camera->followLerp, 0.25);
    camera->follow(std::make_shared<FeObject>());
    EXPECT_DOUBLE_EQ(camera->followLerp, 2);
}

// A 32 x 32 target at (1000, 500) on a 640 x 480 LOCKON view: the goal is (696, 284).
struct LerpCase {
    const char* name;
    int updateRate;
    double lerp;
    int updates;
    double share; // of the way to the goal covered after the updates
};

class FeCameraLerp : public FeCameraFollowTest, public ::testing::WithParamInterface<LerpCase> {};

// One update covers lerp x updateRate / 60 of the distance that is left. A lerp of 0.5 at 60 gives
// 0.5 and then 0.5 + 0.5 x 0.5 = 0.75, so x reaches 522 of 696; at 30 it covers 0.25 per update
// and x reaches 174.
TEST_P(FeCameraLerp, CoversItsShareOfTheRemainingDistancePerUpdate) {
    const LerpCase& c = GetParam();
    FeG::updateFramerate = c.updateRate;
    auto camera = camera640();
    auto target = std::make_shared<FeObject>(1000, 500, 32, 32); // the camera does not keep its target alive
    camera->follow(target, FeCameraFollowStyle::LOCKON, c.lerp);
    for (int i = 0; i < c.updates; ++i)
        camera->update(1.0 / c.updateRate);
    EXPECT_DOUBLE_EQ(camera->scroll->x, 696 * c.share);
    EXPECT_DOUBLE_EQ(camera->scroll->y, 284 * c.share);
    // Heading for the same place: a snap lands there.
    camera->snapToTarget();
    EXPECT_DOUBLE_EQ(camera->scroll->x, 696);
    EXPECT_DOUBLE_EQ(camera->scroll->y, 284);
}

INSTANTIATE_TEST_SUITE_P(Cases, FeCameraLerp,
                         ::testing::Values(LerpCase{"HalfOnce", 60, 0.5, 1, 0.5},
                                           LerpCase{"HalfTwice", 60, 0.5, 2, 0.75},
                                           LerpCase{"HalfAtThirtyIsAQuarter", 30, 0.5, 1, 0.25},
                                           LerpCase{"QuarterAtThirtyIsAHalf", 30, 0.25, 1, 0.125},
                                           LerpCase{"FullJumps", 60, 1, 1, 1},
                                           LerpCase{"ZeroNeverMoves", 60, 0, 10, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The lerp of 0.1 has no effect in this style. The target's midpoint (110, 220) plus the offset
// gives (115, 215), and half the view is taken off to centre it, so the scroll may well go
// negative.
TEST_F(FeCameraFollowTest, WithoutDeadZoneTheMidpointIsCentredAtOnce) {
    auto camera = camera640();
    auto object = std::make_shared<FeObject>(100, 200, 20, 40);
    camera->follow(object, FeCameraFollowStyle::NO_DEAD_ZONE, 0.1);
    camera->targetOffset->set(5, -5);
    camera->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(camera->scroll->x, 115 - 320);
    EXPECT_DOUBLE_EQ(camera->scroll->y, 215 - 240);
}

// TOPDOWN on 640 x 480: dead zone (240, 160, 160, 160); the 10 x 10 target may move inside it freely.
struct DeadZoneEdgeCase {
    const char* name;
    double tx, ty;
    double offsetX, offsetY;
    double wantX, wantY;
};

class FeCameraDeadZoneEdges : public FeCameraFollowTest,
                              public ::testing::WithParamInterface<DeadZoneEdgeCase> {};

// The scroll changes by just the overhang. A right edge at 500 + 10 passes the zone's 240 + 160 =
// 400 by 110, and a left edge at 100 falls short of 240 by 140. Touching an edge is still inside.
// The offset is added to the target's position first, so 300 + 200 acts like 500.
TEST_P(FeCameraDeadZoneEdges, ScrollOnlyWhenTheTargetLeavesTheZone) {
    const DeadZoneEdgeCase& c = GetParam();
    auto camera = camera640();
    auto target = std::make_shared<FeObject>(c.tx, c.ty, 10, 10); // the camera does not keep its target alive
    camera->follow(target, FeCameraFollowStyle::TOPDOWN);
    camera->targetOffset->set(c.offsetX, c.offsetY);
    camera->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(camera->scroll->x, c.wantX);
    EXPECT_DOUBLE_EQ(camera->scroll->y, c.wantY);
}

INSTANTIATE_TEST_SUITE_P(Cases, FeCameraDeadZoneEdges,
                         ::testing::Values(DeadZoneEdgeCase{"Inside", 300, 200, 0, 0, 0, 0},
                                           DeadZoneEdgeCase{"OnTheZonesLeftEdge", 240, 160, 0, 0, 0, 0},
                                           DeadZoneEdgeCase{"PastTheRight", 500, 200, 0, 0, 110, 0},
                                           DeadZoneEdgeCase{"PastTheLeftAndTop", 100, 50, 0, 0, -140, -110},
                                           DeadZoneEdgeCase{"PastTheBottom", 300, 400, 0, 0, 0, 90},
                                           DeadZoneEdgeCase{"OffsetPushesOut", 300, 200, 200, 0, 110, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeCameraFollowTest, ATargetWiderThanTheZoneKeepsItsRightEdgeInside) {
    auto camera = camera640();
    auto object = std::make_shared<FeObject>(1000, 500, 32, 32);
    camera->follow(object); // dead zone 32 wide
    // The width changes after follow on purpose: the zone was sized from the 32 pixels the target
    // had then and is not worked out again.
    object->set_width(100);
    camera->update(1.0 / 60);
    // Left test: 1000 - 304 = 696; right test: 1000 + 100 - 304 - 32 = 764, which wins.
    EXPECT_DOUBLE_EQ(camera->scroll->x, 764);
}

struct ScreenCase {
    const char* name;
    double tx, ty;
    int updates;
    double wantX, wantY;
};

class FeCameraScreenByScreen : public FeCameraFollowTest, public ::testing::WithParamInterface<ScreenCase> {};

// The test is whether the target's position lies in the current view, with the left edge counted
// in and the right edge out: 630 stays and 640 moves on. Both axes can move in one update. A
// target at 1500 takes two steps, to 640 and 1280, and then rests for the other three updates.
TEST_P(FeCameraScreenByScreen, MovesOneWholeViewPerUpdate) {
    const ScreenCase& c = GetParam();
    auto camera = camera640();
    auto target = std::make_shared<FeObject>(c.tx, c.ty, 10, 10); // the camera does not keep its target alive
    camera->follow(target, FeCameraFollowStyle::SCREEN_BY_SCREEN);
    for (int i = 0; i < c.updates; ++i)
        camera->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(camera->scroll->x, c.wantX);
    EXPECT_DOUBLE_EQ(camera->scroll->y, c.wantY);
}

INSTANTIATE_TEST_SUITE_P(Cases, FeCameraScreenByScreen,
                         ::testing::Values(ScreenCase{"OnScreen", 630, 470, 3, 0, 0},
                                           ScreenCase{"RightEdgeIsTheNextScreen", 640, 0, 1, 640, 0},
                                           ScreenCase{"LeftAndDown", -10, 500, 1, -640, 480},
                                           ScreenCase{"FarAwayOneStepAtATime", 1500, 0, 1, 640, 0},
                                           ScreenCase{"FarAwayArrives", 1500, 0, 5, 1280, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The bounds limit the visible area, not the scroll value itself, so the largest x is 1000 - 640 =
// 360. Centring on the midpoint (2005, -495) would ask for (1685, -735), which is cut to that and
// to the minimum 0.
TEST_F(FeCameraFollowTest, FollowingKeepsToTheScrollBounds) {
    auto camera = camera640();
    camera->setScrollBounds(0, 1000, 0, 800);
    auto target = std::make_shared<FeObject>(2000, -500, 10, 10); // the camera does not keep its target alive
    camera->follow(target, FeCameraFollowStyle::NO_DEAD_ZONE);
    camera->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(camera->scroll->x, 360);
    EXPECT_DOUBLE_EQ(camera->scroll->y, 0);
}

TEST_F(FeCameraFollowTest, SnapToTargetSkipsTheSmoothing) {
    auto camera = camera640();
    auto target = std::make_shared<FeObject>(1000, 500, 32, 32); // the camera does not keep its target alive
    camera->follow(target, FeCameraFollowStyle::LOCKON, 0.1);
    // No update has run before this, so the snap has to work out the goal by itself. A single
    // smoothed update would have covered a tenth of the way, 69.6 of 696.
    camera->snapToTarget();
    EXPECT_DOUBLE_EQ(camera->scroll->x, 696);
    EXPECT_DOUBLE_EQ(camera->scroll->y, 284);
}

TEST_F(FeCameraFollowTest, SnapToTargetWithoutATargetLeavesTheScroll) {
    auto camera = camera640();
    // A scroll target left from an earlier target.
    auto earlier = std::make_shared<FeObject>(1000, 500, 32, 32);
    camera->follow(earlier);
    camera->update(1.0 / 60);
    // Dropping the target leaves the goal of (696, 284) behind. A snap that used it without
    // looking for a target would overwrite the (1, 2) set next.
    camera->follow(nullptr);
    camera->scroll->set(1, 2);
    camera->snapToTarget();
    EXPECT_DOUBLE_EQ(camera->scroll->x, 1);
    EXPECT_DOUBLE_EQ(camera->scroll->y, 2);
}

// The object moves 10 pixels between updates, so a lead of 10 would add 100 to the scroll if it
// applied. The result is the plain 1010 - 304 = 706, and no last position is recorded for such a
// target.
TEST_F(FeCameraFollowTest, APlainObjectGetsNoLead) {
    auto camera = camera640();
    auto object = std::make_shared<FeObject>(1000, 500, 32, 32);
    camera->follow(object);
    camera->followLead->set(10, 10);
    camera->update(1.0 / 60);
    object->set_x(1010);
    camera->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(camera->scroll->x, 706);
    EXPECT_EQ(camera->_lastTargetPosition, nullptr);
}

// A sprite at (1000, 500) followed TOPDOWN with a lead of (2, 0.5) that moves to (1010, 480): the
// dead-zone edge moves the scroll by 10 and the lead adds 10 x 2 ahead; upwards the zone keeps the
// target and only the lead moves, by -20 x 0.5. The last target position then reads (1010, 480).
TEST_F(FeCameraFollowTest, ASpriteTargetIsLedByItsMotion) {
    auto camera = camera640();
    auto sprite = std::make_shared<FeSprite>(1000.0, 500.0);
    camera->follow(sprite, FeCameraFollowStyle::TOPDOWN);
    camera->followLead->set(2, 0.5);
    camera->update(1.0 / 60); // first step: no motion yet, so no lead
    // Read back rather than worked out, since how far the right and bottom edges push the scroll
    // depends on the sprite's size, which this test does not set.
    double restX = camera->scroll->x;
    double restY = camera->scroll->y;
    sprite->set_x(1010);
    sprite->set_y(480);
    camera->update(1.0 / 60);
    // The dead-zone edge moves by the 10 pixels; the lead adds 10 x 2 ahead. Upwards, the zone keeps
    // the target and only the lead moves: -20 x 0.5.
    EXPECT_DOUBLE_EQ(camera->scroll->x, restX + 10 + 20);
    EXPECT_DOUBLE_EQ(camera->scroll->y, restY - 20 * 0.5);
    ASSERT_NE(camera->_lastTargetPosition, nullptr);
    EXPECT_DOUBLE_EQ(camera->_lastTargetPosition->x, 1010);
}

TEST_F(FeCameraFollowTest, FollowingAgainForgetsTheLastPosition) {
    auto camera = camera640();
    auto object = std::make_shared<FeObject>(1000, 500, 32, 32);
    // Stands in for the position of an earlier target. Had follow kept it, the jump from there to
    // the new target would count as motion and could throw the first lead far off.
    camera->_lastTargetPosition = FePoint::get(1, 1);
    camera->follow(object, FeCameraFollowStyle::TOPDOWN);
    EXPECT_EQ(camera->_lastTargetPosition, nullptr);
}

} // namespace
