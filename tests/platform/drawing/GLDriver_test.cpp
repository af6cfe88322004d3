#include "platform/drawing/GLDriver.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace {

struct DriverCase {
    const char* name;
    bool kept;
};

void PrintTo(const DriverCase& c, std::ostream* os) {
    *os << c.name;
}

// What the child found, as its exit code: 0 when, after a window drawn with OpenGL and SDL's end, the
// driver is still mapped exactly where it was kept.
int driverAfterTheEnd(bool kept) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Window* window =
        SDL_CreateWindow("qv-gl-driver", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer =
        window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (renderer == nullptr) return 3;
    if (platform::GLDriver::loaded().empty()) return 4;
    if (kept) platform::GLDriver::keepLoaded();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return platform::GLDriver::loaded().empty() != kept ? 0 : 5;
}

class GLDriverOnGLDeathTest : public ::testing::TestWithParam<DriverCase> {};

// The display's end unloads the driver, with the data that held its blocks, unless it was kept; a fresh
// process, since the test program keeps Mesa's driver for its other cases.
TEST_P(GLDriverOnGLDeathTest, AKeptDriverOutlivesTheDisplay) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display (run under xvfb-run)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool kept = GetParam().kept;
    EXPECT_EXIT(std::_Exit(driverAfterTheEnd(kept)), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Drivers, GLDriverOnGLDeathTest,
                         ::testing::Values(DriverCase{"Kept", true}, DriverCase{"LeftToTheGLLibrary", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
