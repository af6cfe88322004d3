#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/FeG.h"
#include "engine/core/SignalFrontEnd.h"
#include "engine/math/FeRandom.h"
#include "engine/math/FeRect.h"
#include "engine/objects/CameraFrontEnd.h"
#include "engine/objects/FeCamera.h"

namespace qvtest {

// Just the statics a camera reads: the game's size, the update rate, the front end that announces
// resizes and a seeded random source for the shake. No scale mode, so one game pixel is one window pixel.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        feather::FeG::teardown();
        feather::FeG::width = 1920;
        feather::FeG::height = 1080;
        feather::FeG::updateFramerate = 60;
        feather::FeG::renderTile = true;
        feather::FeG::signals = std::make_shared<feather::SignalFrontEnd>();
        feather::FeG::cameras = std::make_shared<feather::CameraFrontEnd>();
        feather::FeG::random = std::make_shared<feather::FeRandom>(12345);
    }
    void TearDown() override {
        // A case's listeners hold its locals, gone by now: they hear nothing of the cameras the teardown
        // makes and ends.
        feather::FeG::cameras->cameraAdded->removeAll();
        feather::FeG::cameras->cameraRemoved->removeAll();
        feather::FeG::cameras->cameraResized->removeAll();
        feather::FeG::teardown();
    }

    static std::shared_ptr<feather::FeCamera> camera640() {
        return feather::FeCamera::create(0, 0, 640, 480, 1);
    }
};

// Rectangles compared by value, for readable failures in tables.
struct RectValues {
    double x, y, width, height;
};

inline void expectRect(const feather::FeRect* rect, const RectValues& want) {
    ASSERT_NE(rect, nullptr);
    EXPECT_DOUBLE_EQ(rect->x, want.x);
    EXPECT_DOUBLE_EQ(rect->y, want.y);
    EXPECT_DOUBLE_EQ(rect->width, want.width);
    EXPECT_DOUBLE_EQ(rect->height, want.height);
}

} // namespace qvtest
