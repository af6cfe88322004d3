// The game's window made far larger than any display from outside (a window manager, xdotool): every
// frame clears and draws only what the display shows of it, so the game ends at once when asked, by a
// signal or by its close button, whatever the window's size.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/CloseButton.h"
#include "tests/support/CommandRun.h"
#include "tests/support/GameProcess.h"
#include "tests/support/GameWindow.h"
#include "tests/support/TempDir.h"

namespace {

struct HugeWindowCase {
    const char* name;
    int width, height;
    // Ended by SIGTERM, or else by the close button.
    bool signal;
};

void PrintTo(const HugeWindowCase& c, std::ostream* os) {
    *os << c.name;
}

class HugeWindowUnderX : public ::testing::TestWithParam<HugeWindowCase> {};

TEST_P(HugeWindowUnderX, EndsAtOnceWhenAsked) {
#ifndef QV_HAVE_X11
    GTEST_SKIP() << "built without Xlib";
#else
    if (!qvtest::GameWindow::usable()) GTEST_SKIP() << "needs a display and xdotool";
    const HugeWindowCase& c = GetParam();
    qvtest::TempDir dir(std::string("qv-huge-") + c.name);
    // SDL asks for the surface of a window of 30,000 x 30,000 pixels with a size that overflows, which the
    // C library refuses, as SDL expects (the game then draws nothing there); the sanitizer's allocator
    // would end the program instead.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    qvtest::GameProcess game(dir, {"XDG_DATA_HOME=" + (dir / "data").string(),
                                   std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") +
                                       ":allocator_may_return_null=1:detect_leaks=0"});
    ASSERT_TRUE(game.started());
    ASSERT_NE(qvtest::GameWindow::waitFor(), 0u) << game.output();
    // The window drawn in may replace the first one found while the renderer is chosen: the one resized
    // is the one shown once it is seen at the size asked for.
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    unsigned long window = 0;
    bool resized = false;
    for (int attempt = 0; attempt < 60 && !resized; ++attempt) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        window = qvtest::GameWindow::find();
        if (window == 0) continue;
        const std::string id = std::to_string(window);
        std::system(qvtest::GameWindow::xdotool("windowsize " + id + " " + std::to_string(c.width) + " " +
                                                std::to_string(c.height) + " 2>/dev/null")
                        .c_str());
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const std::string geometry =
            qvtest::runCommand(qvtest::GameWindow::xdotool("getwindowgeometry " + id + " 2>/dev/null"))
                .output;
        resized =
            geometry.find("Geometry: " + size) != std::string::npos && qvtest::GameWindow::find() == window;
    }
    ASSERT_TRUE(resized) << game.output();
    // Frames at that size: a frame that drew the whole window took minutes here, and the end waited for it.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    if (c.signal)
        game.signal(SIGTERM);
    else
        ASSERT_TRUE(qvtest::pressCloseButton(window));
    const int code = game.waitForExit(20);
    EXPECT_EQ(code, 0) << game.output();
    EXPECT_EQ(game.output().find("ERROR: AddressSanitizer"), std::string::npos) << game.output();
    EXPECT_EQ(game.output().find("runtime error"), std::string::npos) << game.output();
    // Drawn by SDL's software renderer (which the window picks on a software rasteriser), a window too
    // large for SDL's surface says once that nothing is drawn.
    if (game.output().find("Drawing with SDL's software renderer") != std::string::npos) {
        const std::string said = "is too large for SDL to draw into";
        const std::size_t first = game.output().find(said);
        const bool tooLarge = static_cast<long long>(c.width) * c.height * 4 > INT_MAX;
        EXPECT_EQ(first != std::string::npos, tooLarge) << game.output();
        if (tooLarge) {
            EXPECT_EQ(game.output().find(said, first + 1), std::string::npos) << game.output();
        }
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Sizes, HugeWindowUnderX,
                         ::testing::Values(HugeWindowCase{"Sixteen_K_Signal", 15360, 8640, true},
                                           HugeWindowCase{"Sixteen_K_CloseButton", 15360, 8640, false},
                                           HugeWindowCase{"ThirtyThousand_Signal", 30000, 30000, true},
                                           HugeWindowCase{"ThirtyThousand_CloseButton", 30000, 30000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
