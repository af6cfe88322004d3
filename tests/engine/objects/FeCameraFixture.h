#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/base/SignalFrontEnd.h"
#include "engine/math/FeRandom.h"
#include "engine/math/FeRect.h"
#include "engine/objects/CameraFrontEnd.h"
#include "engine/objects/FeCamera.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"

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

// The clip under the camera's display sprite, and in blit mode the bitmap in it that shows the buffer.
inline std::shared_ptr<platform::Sprite> clipOf(const feather::FeCamera& camera) {
    return std::dynamic_pointer_cast<platform::Sprite>(camera.flashSprite->getChildAt(0));
}
inline std::shared_ptr<platform::Bitmap> bufferBitmapOf(const feather::FeCamera& camera) {
    auto clip = clipOf(camera);
    if (clip == nullptr) return nullptr;
    for (const auto& child : clip->children())
        if (auto bitmap = std::dynamic_pointer_cast<platform::Bitmap>(child)) return bitmap;
    return nullptr;
}

// Keeps every fill instead of drawing it, so the flash and fade colours can be read back.
class FillRecordingCamera : public feather::FeCamera {
public:
    using feather::FeCamera::FeCamera;
    struct Fill {
        uint32_t color;
        bool blendAlpha;
        double alpha;
    };
    std::vector<Fill> fills;
    void fill(uint32_t Color, bool BlendAlpha, double FxAlpha, platform::Graphics*) override {
        fills.push_back({Color, BlendAlpha, FxAlpha});
    }
    // What drawing the effects now fills (the flash first, then the fade), leaving the record as it was.
    std::vector<Fill> drawnNow() {
        const std::size_t kept = fills.size();
        drawFX();
        std::vector<Fill> now(fills.begin() + static_cast<std::ptrdiff_t>(kept), fills.end());
        fills.resize(kept);
        return now;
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
