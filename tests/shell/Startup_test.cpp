// The program itself, run as a player would run it, on machines where its window cannot open.

#include <gtest/gtest.h>

#include "tests/support/CommandRun.h"

#include <string>
#include <sys/wait.h>

namespace {

struct GameRun {
    int exitCode = -1;
    std::string output;
};

// Runs the game next to this test program with the given video driver; both streams are read.
GameRun runGame(const std::string& videoDriver) {
    GameRun run;
    const std::string command = "SDL_VIDEODRIVER=" + videoDriver + " ./quillvantage 2>&1";
    const qvtest::CommandRun child = qvtest::runCommand(command);
    if (!child.started) return run;
    run.output = child.output;
    const int status = child.status;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

struct DriverCase {
    const char* name;
    const char* driver;
    const char* error;
};

class StartupWithoutDisplay : public ::testing::TestWithParam<DriverCase> {};

// A driver that shows nothing is refused like any other window that fails to open; the program ends
// with its start-up error, and tears down on that path too (no sanitizer report).
TEST_P(StartupWithoutDisplay, EndsWithAClearErrorAndTearsDown) {
    const GameRun run = runGame(GetParam().driver);
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(std::string("Error: ") + GetParam().error), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, StartupWithoutDisplay,
    ::testing::Values(DriverCase{"Offscreen", "offscreen",
                                 "Cannot open the window: no display (video driver offscreen)"},
                      DriverCase{"Dummy", "dummy", "Cannot open the window: no display (video driver dummy)"},
                      DriverCase{"Unavailable", "no_such_driver", "Cannot start video: "}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
