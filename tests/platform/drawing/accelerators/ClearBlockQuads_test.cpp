// A large, mostly clear picture drawn with OpenGL in a window of a virtual display: drawn as the quads of
// its blocks that hold a pixel, the frame is the frame the whole picture gives. Skipped where no OpenGL
// window can be had.
#include "platform/display/Bitmap.h"
#include "platform/display/Matrix.h"
#include "platform/display/Sprite.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/ColorTransform.h"
#include "platform/drawing/Renderer.h"
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tests/support/OpenGLWindow.h"

namespace platform {
namespace {

constexpr int kW = 640, kH = 480;

class ClearBlockQuadsOnGL : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        for (auto& w : windows)
            w = std::make_unique<qvtest::OpenGLWindow>(kW, kH);
        for (auto& w : windows)
            if (!w->reason.empty()) GTEST_SKIP() << w->reason;
    }
    void TearDown() override {
        for (auto& w : windows)
            w.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    std::unique_ptr<qvtest::OpenGLWindow> windows[2];
};

// An outline four pixels wide round a clear picture larger than the blocks' least, and a part-clear
// patch inside, over a backdrop that shows through; the picture moves by whole pixels, and then by half
// of one, which draws it whole as before.
TEST_F(ClearBlockQuadsOnGL, AMostlyClearPictureGivesTheFrameTheWholePictureGives) {
    auto picture = std::make_shared<BitmapData>(600, 440, true, 0);
    picture->fillRect(Rectangle(0, 0, 600, 4), 0xFF00FFFFu);
    picture->fillRect(Rectangle(0, 436, 600, 4), 0xFF00FFFFu);
    picture->fillRect(Rectangle(0, 0, 4, 440), 0xFF00FFFFu);
    picture->fillRect(Rectangle(596, 0, 4, 440), 0xFF00FFFFu);
    picture->fillRect(Rectangle(130, 200, 70, 33), 0x80FF4020u);
    auto backdrop = std::make_shared<BitmapData>(kW, kH, false, 0xFF203040u);
    backdrop->fillRect(Rectangle(100, 100, 300, 200), 0xFF905020u);

    Renderer fast(windows[0]->renderer, true), plain(windows[1]->renderer, true);
    plain.leaveOutAccelerator(Renderer::AcceleratorPlace::ClearBlockQuads);
    auto root = std::make_shared<Sprite>();
    root->addChild(std::make_shared<Bitmap>(backdrop));
    auto outline = std::make_shared<Bitmap>(picture);
    root->addChild(outline);
    const double places[][2] = {{0, 0}, {0, 0}, {13, 9}, {20, 21}, {20.5, 21}};
    for (const auto& at : places) {
        outline->x = at[0];
        outline->y = at[1];
        std::vector<uint32_t> frames[2];
        for (int i = 0; i < 2; ++i) {
            Renderer& r = i == 0 ? fast : plain;
            r.beginFrame(0x000000);
            r.renderTree(*root, Matrix(), ColorTransform());
            r.endFrame();
            frames[i] = windows[i]->pixels();
        }
        int differing = 0;
        for (size_t p = 0; p < frames[0].size(); ++p)
            differing += frames[0][p] != frames[1][p];
        EXPECT_EQ(differing, 0) << "at " << at[0] << ", " << at[1];
    }
    EXPECT_GT(fast.picturesDrawnByTheirBlocks(), 0u) << "the picture was never drawn by its blocks";
    EXPECT_EQ(plain.picturesDrawnByTheirBlocks(), 0u);
}

} // namespace
} // namespace platform
