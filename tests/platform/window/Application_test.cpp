/*
 * Runs the application without a window, one frame at a time, and checks what reaches the stage,
 * the clock, the drawn pixels and the process's exit code. Most tests build a HeadlessPlatform,
 * put listeners or display objects on its stage, inject input or step frames, and then read the
 * results back. The death tests start the application directly and run it in a child process,
 * since the error they raise ends it. The last test goes through Lib, whose backend and current
 * instance are process-wide, so it puts them back before it ends.
 */
#include "engine/core/base/FeSerializer.h"
#include "platform/display/Bitmap.h"
#include "platform/drawing/GL.h"
#include "platform/files/FileSystem.h"
#include "platform/files/SharedObject.h"
#include "platform/input/JoystickEvent.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/MouseEvent.h"
#include "platform/window/Lib.h"
#include "platform/window/Timer.h"
#include "platform/window/WindowFlags.h"
#include "tests/support/HeadlessPlatform.h"
#include "tests/support/TempDir.h"
#include <gtest/gtest.h>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Writes the events of several types into one log, so a test can compare their order as well as
// their content. The listeners capture this recorder's address, so it must stay in place for as
// long as the dispatcher may still send them events.
struct Recorder {
    std::vector<std::string> log;
    void listen(EventDispatcher& d, const std::string& type) {
        d.addEventListener(type, [this](Event& e) {
            std::string entry = e.type;
            if (auto* k = dynamic_cast<KeyboardEvent*>(&e)) entry += ":" + std::to_string(k->keyCode);
            if (auto* m = dynamic_cast<MouseEvent*>(&e))
                entry += ":" + std::to_string(int(m->stageX)) + "," + std::to_string(int(m->stageY));
            if (auto* j = dynamic_cast<JoystickEvent*>(&e)) {
                entry += ":" + std::to_string(j->device) + "/" + std::to_string(j->id);
                // Axis values are logged in tenths and cut to whole numbers, so {0.5, -1.0}
                // becomes "/5/-10". An event with an empty axis list adds nothing here, as with
                // "buttonDown:3/1".
                for (double a : j->axis)
                    entry += "/" + std::to_string(int(a * 10));
            }
            log.push_back(entry);
        });
    }
};

} // namespace

TEST(Application, InjectedEventsReachStageListenersBetweenFrames) {
    qvtest::HeadlessPlatform p;
    Recorder r;
    for (const char* type : {"enterFrame", "keyDown", "keyUp", "mouseDown", "rightMouseUp", "focusIn",
                             "focusOut", "buttonDown", "axisMove", "deviceAdded"})
        r.listen(*p.stage(), type);
    // A frame on each side of the injected input brackets the log with two "enterFrame" entries.
    // Input held back until the next frame's listeners had run would land after the second one.
    p.step();
    p.key(true, 37);
    p.key(false, 37);
    p.mouseButton(true, 0, 5, 6);
    p.mouseButton(false, 2, 7, 8);
    p.focus(false);
    p.focus(true);
    p.gamepadAdded(3);
    p.gamepadButton(true, 3, 1);
    p.gamepadAxes(3, {0.5, -1.0});
    p.step();
    EXPECT_EQ(r.log, (std::vector<std::string>{"enterFrame", "keyDown:37", "keyUp:37", "mouseDown:5,6",
                                               "rightMouseUp:7,8", "focusOut", "focusIn", "deviceAdded:3/0",
                                               "buttonDown:3/1", "axisMove:3/0/5/-10", "enterFrame"}));
    // The stage keeps the position of the last mouse event, the release at 7,8, and not that of
    // the press at 5,6.
    EXPECT_EQ(p.stage()->mouseStageX, 7);
}

TEST(Application, HeadlessClockAdvancesOneFramePeriodPerFrameAndCanBeReplaced) {
    // At 50 frames a second a frame lasts 1000 / 50 = 20 ms. The clock moves on before ENTER_FRAME
    // is sent, so the first listener call reads 20 rather than 0.
    qvtest::HeadlessPlatform p(64, 64, 50.0);
    EXPECT_EQ(Lib::getTimer(), 0);
    std::vector<int> seen;
    p.stage()->addEventListener(Event::ENTER_FRAME, [&](Event&) { seen.push_back(Lib::getTimer()); });
    p.step(3);
    EXPECT_EQ(seen, (std::vector<int>{20, 40, 60}));
    // The replacement counts at once, with no step in between.
    p.setClock([] { return 12345; });
    EXPECT_EQ(Lib::getTimer(), 12345);
}

TEST(Application, ErrorInAStageEventIsReportedWithCodeOne) {
    qvtest::HeadlessPlatform p;
    p.stage()->addEventListener(Event::ENTER_FRAME, [](Event&) { throw std::runtime_error("frame failed"); });
    // The capture has to start before the step, because the message is written while the frame
    // runs. The platform notes the exit code in fatalCode, so the test carries on and can look at
    // the application afterwards.
    testing::internal::CaptureStderr();
    p.step();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "frame failed\n");
    EXPECT_EQ(p.fatalCode, 1);
    EXPECT_TRUE(p.app().closeRequested());
}

TEST(Application, UncaughtErrorHandlerCanAbsorbTheError) {
    qvtest::HeadlessPlatform p;
    // Returning true marks the error as dealt with, so fatalCode stays 0. The error comes from a
    // key listener outside any frame, which shows that the handler covers injected input too.
    p.app().uncaughtErrorHandler = [](const std::exception_ptr&) { return true; };
    p.stage()->addEventListener("keyDown", [](Event&) { throw std::runtime_error("ignored"); });
    p.key(true, 65);
    EXPECT_EQ(p.fatalCode, 0);
}

TEST(ApplicationDeath, UnhandledStageErrorEndsTheProcessWithCodeOne) {
    EXPECT_EXIT(
        {
            WindowSettings s;
            auto app = Application::start(s, Backend::Headless);
            app->stage()->addEventListener(Event::ENTER_FRAME,
                                           [](Event&) { throw std::runtime_error("fatal"); });
            app->stepFrame();
        },
        testing::ExitedWithCode(1), "fatal");
}

// A frame that runs out of memory, here while it saves the record, ends the process as any error in a
// frame does, with a line that says memory ran out; the record on disk stays as its last save left it,
// with no temporary beside it.
TEST(ApplicationDeath, AFrameOutOfMemoryEndsWithCodeOneAndKeepsTheRecordAsItWas) {
    // The directory and the record are made in the parent process, so both are still there to
    // inspect once the child has exited.
    qvtest::TempDir dir("qv_out_of_memory");
    const std::string record = (dir.path() / "feather.sol").string();
    ASSERT_TRUE(FileSystem::writeFile(record, "oy1:ai1g"));
    // The storage directory and codec are set only in the child, so other tests keep theirs. Just
    // the encoder throws; the decoder is the real one, so the existing record can still be read.
    // The anchored pattern lets nothing else onto stderr.
    EXPECT_EXIT(
        {
            SharedObject::setStorageDirectory(dir.path().string());
            SharedObject::setCodec([](const nlohmann::ordered_json&,
                                      std::size_t) -> std::optional<std::string> { throw std::bad_alloc(); },
                                   &feather::FeSerializer::unserialize);
            auto saved = SharedObject::getLocal("feather");
            (*saved->data)["a"] = 2;
            WindowSettings s;
            auto app = Application::start(s, Backend::Headless);
            app->stage()->addEventListener(Event::ENTER_FRAME, [saved](Event&) { saved->flush(); });
            app->stepFrame();
        },
        testing::ExitedWithCode(1), "^The game ran out of memory, so it ends: std::bad_alloc\n$");
    EXPECT_EQ(FileSystem::readFile(record), std::optional<std::string>("oy1:ai1g"));
    EXPECT_EQ(*FileSystem::listDirectory(dir.path().string()), std::vector<std::string>{"feather.sol"});
}

TEST(Application, FramesShowTheDisplayListOverTheBackground) {
    qvtest::HeadlessPlatform p(16, 16, 60.0, 0x102030);
    auto bmp = std::make_shared<BitmapData>(4, 4, true, 0xFFFF0000);
    auto view = std::make_shared<Bitmap>(bmp);
    view->x = 2;
    view->y = 3;
    p.root()->addChild(view);
    p.step();
    EXPECT_EQ(p.pixel(0, 0), 0xFF102030u);
    // A 4 by 4 bitmap at (2, 3) covers x 2 to 5 and y 3 to 6, so (5, 6) is its last pixel and (6,
    // 7) is background again.
    EXPECT_EQ(p.pixel(2, 3), 0xFFFF0000u);
    EXPECT_EQ(p.pixel(5, 6), 0xFFFF0000u);
    EXPECT_EQ(p.pixel(6, 7), 0xFF102030u);

    // A changed bitmap is uploaded again when drawn; a hidden one is not drawn.
    bmp->fillRect(bmp->rect, 0xFF00FF00);
    p.step();
    EXPECT_EQ(p.pixel(2, 3), 0xFF00FF00u);
    view->visible = false;
    p.step();
    // The background is back where the bitmap was, so nothing of the previous frame shows through.
    EXPECT_EQ(p.pixel(2, 3), 0xFF102030u);
}

TEST(Application, ScrollRectClipsAndShiftsContent) {
    qvtest::HeadlessPlatform p(16, 16);
    auto holder = std::make_shared<Sprite>();
    holder->graphics->beginFill(0xFFFFFF);
    holder->graphics->drawRect(0, 0, 16, 16);
    // The rectangle's corner (4, 4) is drawn at the holder's own position (1, 1), and its 4 by 4
    // size leaves pixels 1 to 4 visible. Without the clip the 16 by 16 fill would reach (5, 5) as
    // well.
    holder->set_scrollRect(Rectangle(4, 4, 4, 4));
    holder->x = 1;
    holder->y = 1;
    p.root()->addChild(holder);
    p.step();
    EXPECT_EQ(p.pixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(p.pixel(4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(p.pixel(5, 5), 0xFF000000u);
}

TEST(Application, ResizeUpdatesStageAndFrame) {
    qvtest::HeadlessPlatform p(16, 16);
    int resized = 0;
    p.stage()->addEventListener(Event::RESIZE, [&](Event&) { ++resized; });
    // One resize sends one RESIZE event, and the step after it adds no second. The frame's size is
    // read after that step, once a frame has been drawn at 32 by 8.
    p.stage()->resize(32, 8);
    p.step();
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(p.stage()->get_stageWidth(), 32);
    EXPECT_EQ(p.frame()->width, 32);
    EXPECT_EQ(p.frame()->height, 8);
}

TEST(Application, OpeningFullScreenShowsOnTheStageAndKeepsFollowingRequests) {
    qvtest::HeadlessPlatform::Options options;
    options.width = 8;
    options.height = 8;
    options.flags = WindowFlags::FULLSCREEN;
    qvtest::HeadlessPlatform p(options);
    // No frame is stepped here: the state and both request callbacks are in place as soon as the
    // platform is built.
    EXPECT_EQ(p.stage()->get_displayState(), StageDisplayState::FULL_SCREEN_INTERACTIVE);
    EXPECT_TRUE(p.stage()->onDisplayStateRequest);
    EXPECT_TRUE(p.stage()->onSizeRequest);
}

TEST(Application, TimersFireOnTheFrameClock) {
    qvtest::HeadlessPlatform p(8, 8, 10.0); // 100 ms per frame
    auto timer = std::make_shared<Timer>(150.0, 2);
    int ticks = 0, done = 0;
    timer->addEventListener(Timer::TIMER, [&](Event&) { ++ticks; });
    timer->addEventListener(Timer::TIMER_COMPLETE, [&](Event&) { ++done; });
    timer->start();
    // The clock reads 100 ms after this frame, short of the 150 ms delay. The next frame, at 200
    // ms, is the first that can deliver the tick. Three more reach 500 ms, enough for the second
    // and last tick and the single completion.
    p.step(1);
    EXPECT_EQ(ticks, 0);
    p.step(1);
    EXPECT_EQ(ticks, 1);
    p.step(3);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(done, 1);
}

TEST(Application, LibCreateRunsTheLoadedStepWithTheStageReady) {
    Lib::setBackend(Backend::Headless);
    int stageWidth = 0;
    // The callback has to run before create returns, as the width it stores is checked on the next
    // line; a postponed call would leave it at 0.
    Lib::create([&] { stageWidth = Lib::current()->get_stage()->get_stageWidth(); }, 40, 30, 60.0, 0, 0, "t");
    EXPECT_EQ(stageWidth, 40);
    EXPECT_GT(GL::getParameter(GL::MAX_TEXTURE_SIZE), 0);
    EXPECT_EQ(GL::getParameter(0), 0);
    // After the shutdown Lib has no current instance. The backend goes back to Window so that
    // later tests in this process do not inherit the headless one.
    Application::shutdown();
    Lib::setBackend(Backend::Window);
    EXPECT_EQ(Lib::current(), nullptr);
}
