// The program itself losing its display as it runs: its window destroyed from outside, and the X server
// stopped under it (a logout, a dropped remote session). Either ends the game at once with one line and
// a failure code, never with a crash in the teardown, and the saved record is whole.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/window/DisplayLoss.h"
#include "tests/support/GameProcess.h"
#include "tests/support/GameWindow.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnwrittenRecord.h"

namespace {

namespace fs = std::filesystem;

void waitMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++found;
    return found;
}

// One line that says the display was lost, with `cause` after its beginning; no report of a sanitizer or
// of Xlib's own handler, which would have ended the program through its destructors.
void expectDisplayLostEnd(int code, const std::string& output, const std::string& cause) {
    EXPECT_EQ(code, platform::DisplayLoss::EXIT_CODE) << output;
    EXPECT_EQ(count(output, platform::DisplayLoss::LINE), 1u) << output;
    EXPECT_EQ(count(output, platform::DisplayLoss::LINE + cause), 1u) << output;
    EXPECT_EQ(output.find("X Error of failed request"), std::string::npos) << output;
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
}

TEST(DisplayLostUnderX, TheWindowDestroyedFromOutsideEndsTheGameWithOneLine) {
    if (!qvtest::GameWindow::usable()) GTEST_SKIP() << "needs a display and xdotool";
    qvtest::TempDir dir("qv-window-gone");
    qvtest::GameProcess game(dir, {"XDG_DATA_HOME=" + (dir / "data").string()});
    ASSERT_TRUE(game.started());
    ASSERT_NE(qvtest::GameWindow::waitFor(), 0u) << game.output();
    waitMs(1500);
    // The window found may since have been replaced by the one the game draws in: whatever window is
    // shown is destroyed again meanwhile.
    const auto destroyShown = [] {
        if (const unsigned long shown = qvtest::GameWindow::find())
            std::system(
                qvtest::GameWindow::xdotool("windowclose " + std::to_string(shown) + " 2>/dev/null").c_str());
    };
    destroyShown();
    const int code = game.waitForExit(120, destroyShown);
    expectDisplayLostEnd(code, game.output(), "X error ");
}

TEST(DisplayLostUnderX, TheXServerStoppedUnderTheGameEndsItWithOneLineAndTheRecordWritten) {
    if (!qvtest::GameWindow::usable() || !qvtest::PrivateXServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    qvtest::PrivateXServer server;
    ASSERT_FALSE(server.display().empty());
    qvtest::TempDir dir("qv-server-gone");
    const fs::path folder = qvtest::UnwrittenRecord::prepare(dir / "data");
    qvtest::GameProcess game(dir,
                             {"DISPLAY=" + server.display(), "XDG_DATA_HOME=" + (dir / "data").string()});
    ASSERT_TRUE(game.started());
    ASSERT_NE(qvtest::GameWindow::waitFor(server.display()), 0u) << game.output();
    ASSERT_TRUE(qvtest::UnwrittenRecord::waitForFolder(folder, 60)) << game.output();

    // Progress the game cannot write, kept to write later; then the folder back, and the display gone:
    // the record is written on the way out.
    ASSERT_TRUE(qvtest::UnwrittenRecord::make(folder, server.display())) << game.output();
    server.stop();
    const int code = game.waitForExit(120);
    expectDisplayLostEnd(code, game.output(), "X connection to " + server.display() + " broken");

    qvtest::UnwrittenRecord::expectWritten(folder, game.output());
    // Nothing half-written beside it.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++files;
    EXPECT_EQ(files, 1u);
}

} // namespace
