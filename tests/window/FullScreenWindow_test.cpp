// A full-screen window on a display where nothing makes it full screen: an X server without a window
// manager (CTest runs this on a 1280 x 720 virtual display). Skipped where there is no display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/drawing/Graphics.h"
#include "platform/window/Application.h"
#include "platform/window/WindowFlags.h"
#include "platform/window/WindowSettings.h"

// Last, and in a compile unit of its own: Xlib's macros (None, Status, Bool, ...) must reach nothing else.
#ifdef QV_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

#ifdef QV_HAVE_X11
// 0xRRGGBB of what the X server shows at (x, y) of its screen.
std::uint32_t screenPixel(int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 0xFFFFFFFFu;
    XSync(display, False);
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    std::uint32_t pixel = 0xFFFFFFFFu;
    if (image != nullptr) {
        pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixel;
}
#endif

TEST(FullScreenUnderX, TheWindowCoversTheDisplayAndTheStageTakesItsSize) {
#ifndef QV_HAVE_X11
    GTEST_SKIP() << "built without X11";
#else
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    platform::WindowSettings settings;
    settings.width = 1920;
    settings.height = 1080;
    settings.background = 0x2040A0;
    settings.flags =
        platform::WindowFlags::FULLSCREEN | platform::WindowFlags::HARDWARE | platform::WindowFlags::VSYNC;
    settings.title = "qv-full-screen";
    auto app = platform::Application::start(settings, platform::Backend::Window);
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    EXPECT_EQ(app->stage()->get_stageWidth(), display.w);
    EXPECT_EQ(app->stage()->get_stageHeight(), display.h);

    // A block in the stage's top-left corner, the background everywhere else.
    auto corner = std::make_shared<platform::Sprite>();
    corner->graphics->beginFill(0x30D050);
    corner->graphics->drawRect(0, 0, 100, 100);
    corner->graphics->endFill();
    app->root()->addChild(corner);
    for (int i = 0; i < 5; ++i)
        app->stepFrame();
    EXPECT_EQ(screenPixel(10, 10), 0x30D050u);
    EXPECT_EQ(screenPixel(90, 90), 0x30D050u);
    EXPECT_EQ(screenPixel(110, 110), 0x2040A0u);
    EXPECT_EQ(screenPixel(display.w - 1, display.h - 1), 0x2040A0u);
    EXPECT_EQ(screenPixel(display.w - 1, 0), 0x2040A0u);
    EXPECT_EQ(screenPixel(0, display.h - 1), 0x2040A0u);
    app.reset();
    platform::Application::shutdown();
#endif
}

} // namespace
