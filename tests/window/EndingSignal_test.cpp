// The program itself asked to end by a signal: an interrupt from its terminal, a termination from a
// service manager, or a hang-up (its terminal closed, a logout). Each ends the game as its close button
// does, with 0 and no line of its own (nor a leak report of the sanitized build), and a record whose
// last write failed is written on the way out.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/GameProcess.h"
#include "tests/support/GameWindow.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnwrittenRecord.h"

namespace {

namespace fs = std::filesystem;

struct EndingSignalCase {
    const char* name;
    int number;
    // OpenGL through EGL, as SDL reaches it under Wayland, rather than GLX.
    bool egl = false;
};

void PrintTo(const EndingSignalCase& c, std::ostream* os) {
    *os << c.name;
}

class EndingSignalUnderX : public ::testing::TestWithParam<EndingSignalCase> {};

TEST_P(EndingSignalUnderX, TheGameEndsAsClosedWithItsRecordWritten) {
    if (!qvtest::GameWindow::usable()) GTEST_SKIP() << "needs a display and xdotool";
    qvtest::TempDir dir(std::string("qv-signal-") + GetParam().name);
    // The window's own choice of renderer, which tries OpenGL first, and leaks checked: the GL driver (and
    // EGL's library, on that way), unloaded at the end, would leave blocks of its own start-up to be
    // reported as the game's.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const fs::path folder = qvtest::UnwrittenRecord::prepare(dir / "data");
    qvtest::GameProcess game(
        dir, {"XDG_DATA_HOME=" + (dir / "data").string(),
              "SDL_RENDER_DRIVER=", std::string("SDL_VIDEO_X11_FORCE_EGL=") + (GetParam().egl ? "1" : "0"),
              std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") + ":detect_leaks=1"});
    ASSERT_TRUE(game.started());
    ASSERT_NE(qvtest::GameWindow::waitFor(), 0u) << game.output();
    ASSERT_TRUE(qvtest::UnwrittenRecord::waitForFolder(folder, 60)) << game.output();
    ASSERT_TRUE(qvtest::UnwrittenRecord::make(folder)) << game.output();
    const std::string before = game.output();

    game.signal(GetParam().number);
    const int code = game.waitForExit(120);
    const std::string output = game.output();
    EXPECT_EQ(code, 0) << output;
    // Nothing said of the record after the signal, since it was written, and no report of a sanitizer.
    ASSERT_EQ(output.rfind(before, 0), 0u) << output;
    const std::string after = output.substr(before.size());
    EXPECT_EQ(after.find("saved record"), std::string::npos) << after;
    EXPECT_EQ(after.find("Sanitizer"), std::string::npos) << after;
    EXPECT_EQ(after.find("runtime error"), std::string::npos) << after;

    qvtest::UnwrittenRecord::expectWritten(folder, output);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalUnderX,
                         ::testing::Values(EndingSignalCase{"Interrupt", SIGINT},
                                           EndingSignalCase{"Termination", SIGTERM},
                                           EndingSignalCase{"HangUp", SIGHUP},
                                           EndingSignalCase{"TerminationThroughEgl", SIGTERM, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
