// The program itself started with one of its standard streams closed, as a launcher or a service may
// start it (`2>&-`): a line due on that stream goes nowhere, and the game runs as with the stream
// open. The number of a closed stream would otherwise go to the X connection, which reads the
// line as requests and leaves the game waiting for ever for a reply.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

bool displayToOpen() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && std::string(driver) == "dummy") return false;
    return std::getenv("DISPLAY") != nullptr;
}

std::size_t timesIn(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++found;
    return found;
}

// Due on standard output: the data folder's line (its folder cannot be made), the software renderer's
// line, since the virtual display's OpenGL draws on the processor, and the moment of the first frame.
// Nothing is due on the standard error stream, which is kept for an error that ends the game: closed, it
// must still leave the game to run and end as ever.
const std::string DATA_FOLDER_LINE = "Could not make the folder for SharedObject: ";
const std::string FIRST_FRAME_LINE = "first frame presented at ";
const std::string RENDERER_LINE = "Drawing with SDL's software renderer: the window's OpenGL (";

struct ClosedStreamCase {
    const char* name;
    int closed;
};

void PrintTo(const ClosedStreamCase& c, std::ostream* os) {
    *os << c.name;
}

class ClosedStreamUnderX : public ::testing::TestWithParam<ClosedStreamCase> {};

TEST_P(ClosedStreamUnderX, TheGameRunsToItsEndWithTheLinesOfTheOpenStreams) {
    if (!displayToOpen()) GTEST_SKIP() << "no X display";
    const ClosedStreamCase c = GetParam();
    qvtest::TempDir dir(std::string("qv-closed-") + c.name);
    const std::string notAFolder = (dir / "data").string();
    std::ofstream(notAFolder) << "a file where the data folder would be";
    // No renderer named, so the software renderer's line is due; its OpenGL would report the driver's
    // own leaks besides, which GameProcess leaves unchecked.
    qvtest::GameProcess game(
        dir, {"QV_EXIT_AFTER_FIRST_FRAME=1", "SDL_RENDER_DRIVER=", "XDG_DATA_HOME=" + notAFolder}, c.closed);
    ASSERT_TRUE(game.started());
    const int code = game.waitForExit(120);
    const std::string output = game.output();
    EXPECT_EQ(code, 0) << output;
    const std::size_t outputLines = c.closed == 1 ? 0u : 1u;
    EXPECT_EQ(timesIn(output, DATA_FOLDER_LINE), outputLines) << output;
    EXPECT_EQ(timesIn(output, FIRST_FRAME_LINE), outputLines) << output;
    EXPECT_EQ(timesIn(output, RENDERER_LINE), outputLines) << output;
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
}

// "None" shows the lines that are due where the game runs.
INSTANTIATE_TEST_SUITE_P(Streams, ClosedStreamUnderX,
                         ::testing::Values(ClosedStreamCase{"None", -1}, ClosedStreamCase{"Input", 0},
                                           ClosedStreamCase{"Output", 1}, ClosedStreamCase{"Error", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
