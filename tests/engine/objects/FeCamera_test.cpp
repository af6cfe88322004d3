/*
 * Changes camera settings and reads back both the camera's own fields and the display objects it
 * drives: the root sprite, the clip and the canvas. Bounds and following move the scroll during
 * update, while focusOn and setScrollBoundsRect move it at once. Many expected numbers come from
 * half the view, 320 by 240 for a 640 by 480 camera. Some tests write engine-wide state before
 * building or resizing a camera; FeG::scaleMode and FeG::worldBounds are set back to null by the
 * tests that use them.
 */
#include "engine/objects/FeCamera.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/base/BaseScaleMode.h"
#include "engine/core/base/FeG.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRect.h"
#include "engine/objects/CameraFrontEnd.h"
#include "engine/objects/FeObject.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Sprite.h"
#include "tests/engine/objects/FeCameraFixture.h"

using namespace feather;

namespace {

using FeCameraTest = qvtest::CameraTest;

TEST_F(FeCameraTest, ZeroSizeAndZoomTakeTheGamesSizeAndDefaultZoom) {
    // The default zoom is static and is read while a camera is being created, so it has to be set
    // before create.
    FeCamera::defaultZoom = 2;
    auto camera = FeCamera::create();
    EXPECT_EQ(camera->width, 1920);
    EXPECT_EQ(camera->height, 1080);
    EXPECT_DOUBLE_EQ(camera->zoom, 2);
    EXPECT_DOUBLE_EQ(camera->initialZoom, 2);
    EXPECT_DOUBLE_EQ(camera->scaleX, 2);
    EXPECT_EQ(camera->featherType, 0);
    EXPECT_EQ(camera->bgColor, 0xFF000000u);
    EXPECT_DOUBLE_EQ(camera->followLerp, 1);
    EXPECT_FALSE(camera->style.has_value());
    EXPECT_TRUE(camera->target.expired());
    EXPECT_EQ(camera->deadzone, nullptr);
    EXPECT_DOUBLE_EQ(camera->scroll->x, 0);
    EXPECT_DOUBLE_EQ(camera->scroll->y, 0);
    EXPECT_EQ(camera->_flashRect->width, 1920);
    EXPECT_EQ(camera->_flashRect->height, 1080);
}

TEST_F(FeCameraTest, NewCameraTakesTheFrontEndsBackground) {
    FeG::cameras->reset();
    // Set before create so that the new camera can pick it up. The value differs from the opaque
    // black of the first test, so a match cannot come from that default.
    FeG::cameras->set_bgColor(0xFF224466u);
    EXPECT_EQ(FeCamera::create(0, 0, 10, 10)->bgColor, 0xFF224466u);
}

TEST_F(FeCameraTest, ConstructionAnnouncesBothSizesOnceTheCameraIsShared) {
    std::vector<std::shared_ptr<FeCamera>> resized;
    // The listener is added before create because the announcements come during it. They carry a
    // shared_ptr to the camera, which can be formed only once a shared_ptr owns the object, so the
    // constructor itself is too early to send them.
    FeG::cameras->cameraResized->add(FeSignalListener<std::shared_ptr<FeCamera>>::of(
        [&](std::shared_ptr<FeCamera> c) { resized.push_back(c); }));
    auto camera = FeCamera::create(0, 0, 640, 480);
    ASSERT_EQ(resized.size(), 2u);
    EXPECT_EQ(resized[0], camera);
    EXPECT_EQ(resized[1], camera);
}

// One width handed to the setter, the width the camera should then have, and how many times the
// change is announced. From 640, a value of 800 is taken and announced once; 0, -5 and the
// unchanged 640 leave the width alone and announce nothing.
struct SizeCase {
    int value;
    int widthAfter;
    int announcements;
};

class FeCameraSize : public FeCameraTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(FeCameraSize, OnlyANewPositiveWidthIsTakenAndAnnounced) {
    const SizeCase& c = GetParam();
    auto camera = camera640();
    int announcements = 0;
    // Added after the camera is built, so the two announcements made at creation are not counted.
    FeG::cameras->cameraResized->add(
        FeSignalListener<std::shared_ptr<FeCamera>>::of([&](std::shared_ptr<FeCamera>) { ++announcements; }));
    // The setter returns its argument even when it refuses it: -5 comes back as -5 while the width
    // stays 640.
    EXPECT_EQ(camera->set_width(c.value), c.value);
    EXPECT_EQ(camera->width, c.widthAfter);
    EXPECT_EQ(announcements, c.announcements);
    // The clip follows the new size, centred on the root's origin.
    auto clip = qvtest::clipOf(*camera);
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->get_scrollRect().has_value());
    EXPECT_DOUBLE_EQ(clip->get_scrollRect()->width, c.widthAfter);
    EXPECT_DOUBLE_EQ(clip->x, -0.5 * c.widthAfter);
}

INSTANTIATE_TEST_SUITE_P(Widths, FeCameraSize,
                         ::testing::Values(SizeCase{0, 640, 0}, SizeCase{-5, 640, 0}, SizeCase{640, 640, 0},
                                           SizeCase{800, 800, 1}));

TEST_F(FeCameraTest, TheRootSitsAtTheViewsCentreAndTheCanvasZoomsAboutIt) {
    auto camera = FeCamera::create(10, 20, 640, 480, 1);
    // The root's position is the camera's position plus half its size: 10 + 320 = 330 and 20 + 240
    // = 260.
    EXPECT_DOUBLE_EQ(camera->flashSprite->x, 330);
    EXPECT_DOUBLE_EQ(camera->flashSprite->y, 260);

    EXPECT_DOUBLE_EQ(camera->set_zoom(2), 2);
    // The shift cancels the growth at the middle of the view: a point at 320 lands on 320 * 2 -
    // 320 = 320, so zooming leaves the centre where it was.
    EXPECT_DOUBLE_EQ(camera->canvas->x, -320);
    EXPECT_DOUBLE_EQ(camera->canvas->y, -240);
    EXPECT_DOUBLE_EQ(camera->canvas->scaleX, 2);
    EXPECT_DOUBLE_EQ(camera->canvas->scaleY, 2);

    // A zoom of 0 means the default one.
    FeCamera::defaultZoom = 1.5;
    EXPECT_DOUBLE_EQ(camera->set_zoom(0), 1.5);
    EXPECT_DOUBLE_EQ(camera->scaleX, 1.5);
}

TEST_F(FeCameraTest, TheWindowScaleEntersTheDisplayGeometry) {
    FeG::scaleMode = std::make_shared<BaseScaleMode>();
    FeG::scaleMode->scale->set(2, 0.5);
    {
        auto camera = FeCamera::create(10, 20, 640, 480, 1);
        // The window scale multiplies both the position and the half size: 10 * 2 + 320 * 2
        // across, and 20 * 0.5 + 240 * 0.5 down. Unequal factors show up any mix of the two axes.
        EXPECT_DOUBLE_EQ(camera->flashSprite->x, 10 * 2 + 640);
        EXPECT_DOUBLE_EQ(camera->flashSprite->y, 20 * 0.5 + 120);
        EXPECT_DOUBLE_EQ(camera->totalScaleX, 2);
        EXPECT_DOUBLE_EQ(camera->totalScaleY, 0.5);
        EXPECT_DOUBLE_EQ(qvtest::clipOf(*camera)->get_scrollRect()->width, 1280);

        FeG::scaleMode->scale->set(1, 1);
        // The scale object was changed in place, so onResize is called before the geometry is read
        // again at the new scale.
        camera->onResize();
        EXPECT_DOUBLE_EQ(camera->flashSprite->x, 10 + 320);
        EXPECT_DOUBLE_EQ(camera->totalScaleX, 1);
    }
    // Cleared after the inner block, so the camera has lived and died with the scale mode still
    // set.
    FeG::scaleMode = nullptr;
}

// One view with its bounds, the scroll before an update and the scroll wanted after it. An empty
// optional leaves that side without a limit.
struct BoundsCase {
    const char* name;
    int width;
    int height;
    double zoom;
    std::optional<double> minX, maxX, minY, maxY;
    double scrollX, scrollY;
    double wantX, wantY;
};

class FeCameraBounds : public FeCameraTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(FeCameraBounds, KeepTheScrollInside) {
    const BoundsCase& c = GetParam();
    auto camera = FeCamera::create(0, 0, c.width, c.height, c.zoom);
    camera->setScrollBounds(c.minX, c.maxX, c.minY, c.maxY);
    camera->scroll->set(c.scrollX, c.scrollY);
    // No time passes in this update, so the change in scroll comes from the bounds alone.
    camera->update(0);
    EXPECT_DOUBLE_EQ(camera->scroll->x, c.wantX);
    EXPECT_DOUBLE_EQ(camera->scroll->y, c.wantY);
}

// With h = half the view * (1 - 1 / zoom), the low limit is min - h and the high one is max - view
// + h. The low limit is applied first, so the high one wins when they cross. At zoom 0.5 the
// 640-wide view has h = -320, so the limits are 320 and 1000 - 640 - 320 = 40: a scroll of -500
// rises to 320, then drops to 40. Bounds of 0 to 300 at zoom 1 give 0 and -340, hence -340 from
// either side.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeCameraBounds,
    ::testing::Values(
        BoundsCase{"BothCornersPulledIn", 640, 480, 1, 0.0, 1000.0, 0.0, 800.0, -50, 900, 0, 320},
        BoundsCase{"InsideStays", 640, 480, 1, 0.0, 1000.0, 0.0, 800.0, 100, 200, 100, 200},
        // Zoom 2 on a 640-wide view shows 320 world pixels, centred: h = 160 either side.
        BoundsCase{"ZoomWidensTheLowBound", 640, 480, 2, 0.0, 1000.0, {}, {}, -500, 0, -160, 0},
        BoundsCase{"ZoomWidensTheHighBound", 640, 480, 2, 0.0, 1000.0, {}, {}, 900, 0, 520, 0},
        BoundsCase{"ZoomedOutNarrows", 640, 480, 0.5, 0.0, 1000.0, {}, {}, -500, 0, 40, 0},
        BoundsCase{"NarrowerThanTheViewHighWins", 640, 480, 1, 0.0, 300.0, {}, {}, 0, 0, -340, 0},
        BoundsCase{"NarrowerThanTheViewFromBelow", 640, 480, 1, 0.0, 300.0, {}, {}, -1000, 0, -340, 0},
        BoundsCase{"OnlyAMinimum", 640, 480, 1, 0.0, {}, {}, {}, -20, 5000, 0, 5000},
        BoundsCase{"OnlyAMaximumOnY", 640, 480, 1, {}, {}, {}, 800.0, -20, 5000, -20, 320},
        BoundsCase{"NoBounds", 640, 480, 1, {}, {}, {}, {}, -20, 5000, -20, 5000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeCameraTest, ScrollBoundsRectAlsoSetsTheWorldWhenAsked) {
    FeG::worldBounds = FeRect::get(-10, -10, 100, 100);
    auto camera = camera640();
    camera->scroll->set(-50, -50);
    // Moves the scroll from -50 to 0 without waiting for an update. The maximum is position plus
    // size, and the world bounds stay as they were because the last argument is left out.
    camera->setScrollBoundsRect(0, 0, 1000, 800);
    EXPECT_DOUBLE_EQ(camera->scroll->x, 0);
    EXPECT_DOUBLE_EQ(camera->scroll->y, 0);
    EXPECT_EQ(camera->maxScrollX, 1000);
    EXPECT_EQ(camera->maxScrollY, 800);
    qvtest::expectRect(FeG::worldBounds, {-10, -10, 100, 100});

    camera->setScrollBoundsRect(5, 6, 700, 500, true);
    qvtest::expectRect(FeG::worldBounds, {5, 6, 700, 500});
    // The rectangle came from the pool through get, so it is handed back before the global pointer
    // is dropped.
    FeG::worldBounds->put();
    FeG::worldBounds = nullptr;
}

TEST_F(FeCameraTest, FocusOnCentresThePointAndReturnsAWeakOne) {
    auto camera = camera640();
    FePoint* point = FePoint::weak(1000, 500);
    // Counted after the weak point has been taken, so the rise of one afterwards is that point
    // going back to the pool. The caller must not use it after focusOn.
    int freeBefore = FePoint::_pool().get_length();
    camera->focusOn(point);
    // The scroll is the point less half the view: 1000 - 320 = 680, and 500 - 240 = 260 below.
    EXPECT_DOUBLE_EQ(camera->scroll->x, 680);
    EXPECT_DOUBLE_EQ(camera->scroll->y, 260);
    EXPECT_EQ(FePoint::_pool().get_length(), freeBefore + 1);
}

struct AlphaCase {
    double given;
    double stored;
};

class FeCameraAlpha : public FeCameraTest, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(FeCameraAlpha, IsBoundedButTheCanvasGetsTheValueGiven) {
    auto camera = camera640();
    // Three values are told apart here: for 1.5 the setter returns 1.5, the camera keeps 1 and the
    // canvas gets 1.5.
    EXPECT_DOUBLE_EQ(camera->set_alpha(GetParam().given), GetParam().given);
    EXPECT_DOUBLE_EQ(camera->alpha, GetParam().stored);
    EXPECT_DOUBLE_EQ(camera->canvas->alpha, GetParam().given);
}

INSTANTIATE_TEST_SUITE_P(Values, FeCameraAlpha,
                         ::testing::Values(AlphaCase{1.5, 1}, AlphaCase{-0.5, 0}, AlphaCase{0.3, 0.3}));

TEST_F(FeCameraTest, ColourTintsTheCanvasAndKeepsItsAlphaAndOffsets) {
    auto camera = camera640();
    platform::ColorTransform ct;
    // Values the tint must carry over; a setter that started from a fresh transform would lose
    // them.
    ct.alphaMultiplier = 0.5;
    ct.redOffset = 7;
    camera->canvas->transform.set_colorTransform(ct);

    // Each colour byte becomes a multiplier over 255, so 0x80 gives 128 / 255. The top byte is 0
    // here, yet the alpha multiplier stays 0.5, so that byte plays no part in the tint.
    EXPECT_EQ(camera->set_color(0x00804020u), 0x00804020u);
    platform::ColorTransform after = camera->canvas->transform.get_colorTransform();
    EXPECT_DOUBLE_EQ(after.redMultiplier, 128 / 255.0);
    EXPECT_DOUBLE_EQ(after.greenMultiplier, 64 / 255.0);
    EXPECT_DOUBLE_EQ(after.blueMultiplier, 32 / 255.0);
    EXPECT_DOUBLE_EQ(after.alphaMultiplier, 0.5);
    EXPECT_DOUBLE_EQ(after.redOffset, 7);
    EXPECT_EQ(camera->color, 0x00804020u);
}

TEST_F(FeCameraTest, AngleTurnsTheRootAndVisibilityHidesIt) {
    auto camera = camera640();
    EXPECT_DOUBLE_EQ(camera->set_angle(30), 30);
    EXPECT_DOUBLE_EQ(camera->flashSprite->rotation, 30);
    EXPECT_FALSE(camera->set_visible(false));
    EXPECT_FALSE(camera->visible);
    EXPECT_FALSE(camera->flashSprite->visible);
    camera->set_visible(true);
    EXPECT_TRUE(camera->flashSprite->visible);
}

TEST_F(FeCameraTest, FiltersReachTheRootOnUpdateWhileEnabled) {
    auto camera = camera640();
    auto filter = std::make_shared<platform::BitmapFilter>();
    camera->setFilters({filter});
    // setFilters just stores the list; the root receives it at the next update, and loses it at
    // the first update after filtersEnabled is turned off.
    EXPECT_TRUE(camera->flashSprite->filters.empty());
    camera->update(0);
    ASSERT_EQ(camera->flashSprite->filters.size(), 1u);
    EXPECT_EQ(camera->flashSprite->filters[0], filter);
    camera->filtersEnabled = false;
    camera->update(0);
    EXPECT_TRUE(camera->flashSprite->filters.empty());
}

TEST_F(FeCameraTest, CopyFromTakesBoundsTargetAndDeadZone) {
    auto source = camera640();
    auto object = std::make_shared<FeObject>(0, 0, 32, 32);
    source->setScrollBounds(1, 2, 3, 4);
    source->follow(object);

    auto camera = camera640();
    EXPECT_EQ(camera->copyFrom(source), camera.get());
    EXPECT_EQ(camera->minScrollX, 1);
    EXPECT_EQ(camera->maxScrollX, 2);
    EXPECT_EQ(camera->minScrollY, 3);
    EXPECT_EQ(camera->maxScrollY, 4);
    EXPECT_EQ(camera->target.lock(), object);
    // The dead zone has the object's size and is centred across, (640 - 32) / 2 = 304. Down, it
    // sits a quarter of the object's height above the centre: 224 - 8 = 216.
    qvtest::expectRect(camera->deadzone, {304, 216, 32, 32});
    // The copy must be a rectangle of its own, so that changing or releasing one camera's dead
    // zone leaves the other's intact.
    EXPECT_NE(camera->deadzone, source->deadzone);

    // A source without a dead zone takes this camera's away.
    source->follow(object, FeCameraFollowStyle::NO_DEAD_ZONE);
    camera->copyFrom(source);
    EXPECT_EQ(camera->deadzone, nullptr);
}

TEST_F(FeCameraTest, DestroyTwiceLeavesAnInertCamera) {
    auto camera = camera640();
    auto object = std::make_shared<FeObject>(0, 0, 32, 32);
    camera->follow(object);
    camera->destroy();
    // The second call finds the pointers already null and must do nothing with them.
    camera->destroy();
    EXPECT_FALSE(camera->exists);
    EXPECT_EQ(camera->flashSprite, nullptr);
    EXPECT_EQ(camera->canvas, nullptr);
    EXPECT_EQ(camera->scroll, nullptr);
    EXPECT_EQ(camera->deadzone, nullptr);
    EXPECT_TRUE(camera->target.expired());

    // From here on the display objects, scroll and dead zone are gone, so these calls pass only if
    // each copes with null members. The update after follow and the one after shake also cover
    // work that was queued on a destroyed camera.
    camera->update(0.1);
    camera->follow(object);
    camera->update(0.1);
    camera->snapToTarget();
    camera->focusOn(FePoint::weak(1, 2));
    camera->setScrollBounds(0, 10, 0, 10);
    camera->shake();
    camera->update(0.1);
    camera->drawFX();
    camera->set_visible(false);
    camera->set_angle(10);
    camera->set_alpha(0.5);
    camera->set_color(0xFF000000u);
    camera->set_zoom(2);
    camera->setSize(10, 10);
    camera->destroy();
}

// An object draws into its camera and the camera follows it: dropped together without destroy(), both
// must go (a strong reference each way would keep both alive and leak them).
TEST_F(FeCameraTest, CameraAndTheObjectItFollowsDoNotKeepEachOtherAlive) {
    std::weak_ptr<FeCamera> cameraGone;
    std::weak_ptr<FeObject> objectGone;
    {
        auto camera = camera640();
        auto object = std::make_shared<FeObject>(0, 0, 32, 32);
        // The object holds the camera strongly through this list, so the camera's link back to its
        // target has to be weak.
        object->set_cameras(std::make_shared<FeCameraList>(FeCameraList{camera}));
        camera->follow(object);
        cameraGone = camera;
        objectGone = object;
    }
    EXPECT_TRUE(objectGone.expired());
    EXPECT_TRUE(cameraGone.expired());
}

TEST_F(FeCameraTest, ATargetThatHasGoneStopsTheFollowing) {
    auto camera = camera640();
    auto object = std::make_shared<FeObject>(1000, 500, 32, 32);
    camera->follow(object);
    camera->update(0.1);
    // The follow lerp defaults to 1, so one update covers the whole distance: the object's middle,
    // 1016, less half the view, 320, is 696.
    EXPECT_EQ(camera->scroll->x, 696);
    object.reset();
    EXPECT_TRUE(camera->target.expired());
    // With the target expired, both update and snapToTarget must leave the scroll at its last
    // value.
    camera->update(0.1);
    camera->snapToTarget();
    EXPECT_EQ(camera->scroll->x, 696);
}

} // namespace
