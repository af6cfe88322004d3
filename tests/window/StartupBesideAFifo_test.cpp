// The program itself, started in a window beside a FIFO where a player's pad database would lie.

#include <gtest/gtest.h>

#include "platform/files/FileSystem.h"
#include "platform/input/PadDatabase.h"
#include "tests/support/CommandRun.h"
#include "tests/support/FifoAt.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

bool xDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && std::string(driver) == "dummy") return false;
    return std::getenv("DISPLAY") != nullptr;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Opening the FIFO would wait for a writer before the window's first frame. The FIFO's knocker lets a
// program that opens it through, so a regression shows as a failure rather than a hang.
TEST(StartupUnderX, AFifoInPlaceOfThePadDatabaseIsSkippedAndTheFirstFrameComes) {
    if (!xDisplay()) GTEST_SKIP() << "no X display";
    const std::string path = platform::FileSystem::executableDirectory() + platform::PadDatabase::FILE_NAME;
    const qvtest::FifoAt fifo(path);
    ASSERT_TRUE(fifo.made()) << path;
    // Drawn without OpenGL, whose driver under Xvfb leaves blocks the leak checker would report.
    const std::string command = "QV_EXIT_AFTER_FIRST_FRAME=1 SDL_RENDER_DRIVER=software "
                                "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" ./quillvantage 2>&1";
    const qvtest::CommandRun run = qvtest::runCommand(command);
    ASSERT_TRUE(run.started);
    const std::string& output = run.output;
    const int status = run.status;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(occurrences(output, "first frame presented at"), 1u) << output;
    EXPECT_EQ(occurrences(output, "Skipped the pad database \"" + path + "\": it is not a regular file"), 1u)
        << output;
    EXPECT_FALSE(fifo.readerCame());
}

} // namespace
