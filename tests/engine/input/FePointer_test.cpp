/*
 * Checks how a raw global screen position becomes the pointer's screen and world positions. The
 * fixture boots an engine and takes its camera from FeG. Each test then changes one influence,
 * such as zoom, scroll or scale, before it sets the raw position, because the screen and world
 * values are computed from the camera and scale in force at that moment.
 */
#include "engine/input/FePointer.h"

#include <gtest/gtest.h>

#include "engine/core/base/BaseScaleMode.h"
#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeObject.h"
#include "tests/support/EngineHarness.h"

namespace feather {
namespace {

class PointerState : public FeState {};

class FePointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both size pairs are 640 by 360, so a raw position comes through unscaled unless a test
        // changes the scale.
        harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<PointerState>(); }, 640, 360,
                                                    640, 360);
        harness->step();
        camera = FeG::camera;
        ASSERT_NE(camera, nullptr);
    }
    std::unique_ptr<qvtest::EngineHarness> harness;
    std::shared_ptr<FeCamera> camera;
};

TEST_F(FePointerTest, PlainCameraGivesTheRawPosition) {
    FePointer pointer;
    pointer.setGlobalScreenPositionUnsafe(100, 50);
    EXPECT_EQ(pointer.screenX, 100);
    EXPECT_EQ(pointer.screenY, 50);
    EXPECT_EQ(pointer.x, 100);
    EXPECT_EQ(pointer.y, 50);
    FePoint* p = pointer.getPosition();
    EXPECT_EQ(p->x, 100);
    EXPECT_EQ(p->y, 50);
    // The point comes from a pool, so it is read first and put back last.
    p->put();
    EXPECT_EQ(pointer.toString(), "(x: 100 | y: 50)");
}

TEST_F(FePointerTest, ZoomKeepsTheCameraCentreFixed) {
    FePointer pointer;
    camera->initialZoom = 1;
    camera->zoom = 2;
    camera->width = 640;
    camera->x = 0;
    pointer.setGlobalScreenPositionUnsafe(100, 0);
    FePoint* p = pointer.getScreenPosition(camera);
    // The view grows about its middle: half the width times the zoom change is 320 * (2 - 1), and
    // (100 + 320) / 2 = 210.
    EXPECT_DOUBLE_EQ(p->x, 210);
    p->put();
    EXPECT_EQ(pointer.screenX, 210);
}

TEST_F(FePointerTest, ScrollMovesOnlyTheWorldPosition) {
    FePointer pointer;
    camera->scroll->set(1000, 0);
    pointer.setGlobalScreenPositionUnsafe(100, 50);
    EXPECT_EQ(pointer.screenX, 100);
    // Scroll is added for the world position alone: 100 + 1000 = 1100.
    EXPECT_EQ(pointer.x, 1100);
}

TEST_F(FePointerTest, ScaleDividesAndTruncatesTowardZero) {
    FePointer pointer;
    FeG::scaleMode->scale->set(2, 2);
    pointer.setGlobalScreenPositionUnsafe(201, 99);
    EXPECT_EQ(pointer.screenX, 100);
    EXPECT_EQ(pointer.screenY, 49);
    pointer.setGlobalScreenPositionUnsafe(-3, 0);
    // -3 / 2 is -1.5, which truncates to -1; rounding down would give -2.
    EXPECT_EQ(pointer.screenX, -1);
}

TEST_F(FePointerTest, OverlapsAnObjectUnderIt) {
    FePointer pointer;
    // The object spans 90 to 110 across and 40 to 60 down, so (100, 50) is its middle and (10, 10)
    // lies outside.
    auto object = std::make_shared<FeObject>(90, 40, 20, 20);
    pointer.setGlobalScreenPositionUnsafe(100, 50);
    EXPECT_TRUE(pointer.overlaps(object));
    pointer.setGlobalScreenPositionUnsafe(10, 10);
    EXPECT_FALSE(pointer.overlaps(object));
    object->destroy();
}

} // namespace
} // namespace feather
