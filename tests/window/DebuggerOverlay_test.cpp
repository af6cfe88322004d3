// The debugger's windows over a running match in a real window: runs only where a display and xdotool
// are present (for example under xvfb-run), and is skipped elsewhere. Nothing in the game opens these
// windows; the test builds them the way a debugger overlay would and leaves a screenshot behind.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "engine/debug/CompletionList.h"
#include "engine/debug/DebuggerFrontEnd.h"
#include "engine/debug/FeDebugger.h"
#include "engine/debug/Interaction.h"
#include "engine/debug/Pointer.h"
#include "engine/debug/Tracker.h"
#include "engine/debug/Watch.h"
#include "engine/debug/icons/GraphicBitmapLog.h"
#include "engine/debug/icons/GraphicWatch.h"
#include "game/core/Reg.h"
#include "game/match/PlayState.h"
#include "game/match/TrainingPlayState.h"
#include "platform/display/Stage.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/FileSystem.h"
#include "platform/files/SharedObject.h"
#include "platform/window/Lib.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TempDir.h"

namespace {

// The test clicks with xdotool and reads the screen back with ImageMagick's import.
bool overlayHasDisplayAndTools() {
    return std::getenv("DISPLAY") != nullptr &&
           std::system("command -v xdotool >/dev/null 2>&1 && command -v import >/dev/null 2>&1") == 0;
}

int overlayRun(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// The game in a real window, started as the program starts it (it goes full screen); everything is
// taken down again however the test ends.
class DebuggerOverlayUnderX : public ::testing::Test {
protected:
    void SetUp() override {
        if (!overlayHasDisplayAndTools()) GTEST_SKIP() << "needs a display, xdotool and ImageMagick's import";
        platform::SharedObject::setStorageDirectory(storage.string());
        // The stage as large as the screen: the game asks for full screen, which a display without a
        // window manager does not give it.
        SDL_DisplayMode screen{};
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
        ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &screen), 0);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        qvtest::EngineHarness::Options options;
        options.stageWidth = screen.w;
        options.stageHeight = screen.h;
        options.backend = platform::Backend::Window;
        options.title = "qv-debugger-overlay";
        harness = qvtest::EngineHarness::bootGame(options);
    }
    void TearDown() override {
        if (!harness) return;
        harness.reset();
        platform::SharedObject::setStorageDirectory("");
    }

    qvtest::TempDir storage{"qv_overlay"};
    std::unique_ptr<qvtest::EngineHarness> harness;
};

TEST_F(DebuggerOverlayUnderX, WindowsShowOverARunningMatchAndFollowTheRealMouse) {
    harness->step();
    // Whatever screen the game opens with, a match runs underneath; the birds need a moment to fly in.
    feather::FeG::switchState(std::make_shared<game::TrainingPlayState>());
    harness->step(200);
    ASSERT_TRUE(feather::FeG::game);
    ASSERT_NE(std::dynamic_pointer_cast<game::PlayState>(feather::FeG::get_state()), nullptr);

    auto overlay = std::make_shared<feather::FeDebugger>();
    platform::Lib::current()->addChild(overlay);
    feather::FeG::debugger->set_visible(true);
    auto tools = std::make_shared<feather::Interaction>(overlay);
    overlay->addChild(tools);
    auto watch =
        std::make_shared<feather::Watch>("Watch", std::make_shared<feather::GraphicWatch>(), 260, 130);
    watch->reposition(80, 300);
    overlay->addChild(watch);
    auto tracker =
        std::make_shared<feather::Tracker>("Tracker: ball", std::make_shared<feather::GraphicBitmapLog>(),
                                           220, 110, true, platform::Rectangle(0, 0, 960, 540), true);
    tracker->reposition(600, 60);
    overlay->addChild(tracker);
    auto suggestions = std::make_shared<feather::CompletionList>(5);
    overlay->addChild(suggestions);
    suggestions->show(
        420, {"_update", "updateHitbox", "updateMotion", "alpha", "angle", "acceleration", "update"});
    suggestions->set_filter(std::string("update"));
    suggestions->setY(500);
    tools->setActiveTool(tools->getTool<feather::Pointer>());
    auto frame = [&](int count) {
        for (int i = 0; i < count; ++i) {
            tools->update();
            harness->step();
        }
    };
    frame(5);

    // Real pointer events: drag the watch window by its title bar. Without a window manager the
    // pointer reaches the window it is over.
    bool placed = false;
    for (int attempt = 0; attempt < 100 && !placed; ++attempt) {
        frame(1);
        placed = overlayRun("xdotool search --name qv-debugger-overlay mousemove --window %1 150 307") == 0;
        if (!placed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(placed);
    frame(3);
    ASSERT_EQ(overlayRun("xdotool mousedown 1"), 0);
    frame(3);
    for (int step = 1; step <= 5; ++step) {
        ASSERT_EQ(overlayRun("xdotool mousemove_relative -- 20 10"), 0);
        frame(2);
    }
    ASSERT_EQ(overlayRun("xdotool mouseup 1"), 0);
    frame(3);
    EXPECT_DOUBLE_EQ(watch->x, 180);
    EXPECT_DOUBLE_EQ(watch->y, 350);
    EXPECT_FALSE(watch->_dragging);
    // Once released, the window stays where it was dropped.
    ASSERT_EQ(overlayRun("xdotool mousemove_relative -- 300 100"), 0);
    frame(3);
    EXPECT_DOUBLE_EQ(watch->x, 180);

    // A screenshot of the screen, which the game fills as it goes full screen at start: the windows lie
    // over the court, the watch's title bar darkening what is under it.
    const std::string shot = platform::FileSystem::executableDirectory() + "debugger_overlay.png";
    ASSERT_EQ(overlayRun("import -window root " + shot), 0) << "needs ImageMagick's import";
    std::printf("debugger overlay screenshot: %s\n", shot.c_str());
    auto picture = platform::BitmapData::load(shot);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width, harness->platform().stage()->get_stageWidth());
    ASSERT_EQ(picture->height, harness->platform().stage()->get_stageHeight());
    const uint32_t header =
        picture->getPixel32(static_cast<int>(watch->x) + 200, static_cast<int>(watch->y) + 7);
    EXPECT_LT(((header >> 16) & 0xFF) + ((header >> 8) & 0xFF) + (header & 0xFF), 3u * 80u);
    const uint32_t body =
        picture->getPixel32(static_cast<int>(watch->x) + 130, static_cast<int>(watch->y) + 90);
    EXPECT_NEAR(static_cast<int>((body >> 16) & 0xFF), static_cast<int>(body & 0xFF), 40) << "a grey body";

    tools->destroy();
}

} // namespace
