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
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/MesaDriver.h"

namespace platform {
namespace {

constexpr int kW = 640, kH = 480;

// One hidden window drawn with OpenGL, read back through SDL.
struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string reason;

    GlWindow() {
        if (std::getenv("DISPLAY") == nullptr) {
            reason = "no display (run under xvfb-run)";
            return;
        }
        qvtest::keepMesaSoftwareDriverLoaded();
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        window = SDL_CreateWindow("qv-clear-blocks", 0, 0, kW, kH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        SDL_RendererInfo info{};
        if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "opengl") != 0)
            reason = std::string("no OpenGL renderer: ") + SDL_GetError();
    }
    ~GlWindow() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
    std::vector<uint32_t> pixels() {
        std::vector<uint32_t> out(static_cast<size_t>(kW) * kH);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), kW * 4);
        return out;
    }
};

class ClearBlockQuadsOnGL : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        for (auto& w : windows)
            w = std::make_unique<GlWindow>();
        for (auto& w : windows)
            if (!w->reason.empty()) GTEST_SKIP() << w->reason;
    }
    void TearDown() override {
        for (auto& w : windows)
            w.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    std::unique_ptr<GlWindow> windows[2];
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
    plain.leaveOutAccelerator(Renderer::kAccelerators - 1);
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
