// The screens through a real (virtual) window: what the window shows against what the headless renderer
// draws, and the program itself ended by its QUIT entry and by the window's close button. Runs only
// where a display and xdotool are present (CTest starts it under xvfb-run at 1920 x 1080), and is
// skipped elsewhere.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <dlfcn.h>

#include "engine/core/base/FeG.h"
#include "engine/input/FeKey.h"
#include "game/screens/HowToPlay.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/SplashState.h"
#include "platform/drawing/BitmapData.h"
#include "tests/support/AssetLoads.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/GameProcess.h"
#include "tests/support/GameWindow.h"
#include "tests/support/TempDir.h"

// Last, and in a compile unit of its own: Xlib's macros (None, Status, Bool, ...) must reach nothing else.
#ifdef QV_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/support/CloseButton.h"
#endif

namespace {

using feather::FeG;
using feather::FeKey;

// A display to open windows on (not SDL's dummy driver, which the other test entries ask for) and xdotool.
// Mesa's software driver keeps blocks of its own start-up reachable only from its own data; unloaded
// when the window's renderer closes, they would read as leaks, kept loaded they read as what they are.
void keepMesaSoftwareDriverLoaded() {
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib64/dri/swrast_dri.so",
                             "/usr/lib/dri/swrast_dri.so"})
        if (dlopen(path, RTLD_NOW | RTLD_NODELETE) != nullptr) return;
}

void pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// 0xRRGGBB pixels of a whole screen, row by row.
struct Shot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

#ifdef QV_HAVE_X11
// What the X server shows on its screen right now.
Shot grabScreen() {
    Shot shot;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return shot;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    XSync(display, False);
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image != nullptr) {
        shot.width = attributes.width;
        shot.height = attributes.height;
        shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
                shot.pixels[static_cast<std::size_t>(y) * shot.width + x] =
                    static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return shot;
}
#endif

Shot fromFrame(const platform::BitmapData& frame) {
    Shot shot;
    shot.width = frame.width;
    shot.height = frame.height;
    shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.pixels[static_cast<std::size_t>(y) * shot.width + x] = frame.getPixel32(x, y) & 0xFFFFFFu;
    return shot;
}

void savePng(const Shot& shot, const std::string& path) {
    platform::BitmapData bitmap(shot.width, shot.height, false, 0xFF000000u);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            bitmap.setPixel32(x, y, 0xFF000000u | shot.at(x, y));
    const auto bytes = bitmap.encodePNG();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Likeness {
    double meanDifference = 1e9; // per channel, 0..255
    double farPixels = 1;        // share of pixels with a channel more than 48 apart
};

Likeness compare(const Shot& a, const Shot& b) {
    Likeness result;
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return result;
    double sum = 0;
    std::size_t far = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        int worst = 0;
        for (int shift : {0, 8, 16}) {
            const int d = std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                                   static_cast<int>((b.pixels[i] >> shift) & 0xFF));
            sum += d;
            worst = std::max(worst, d);
        }
        if (worst > 48) ++far;
    }
    result.meanDifference = sum / (3.0 * a.pixels.size());
    result.farPixels = static_cast<double>(far) / a.pixels.size();
    return result;
}

// The same script of frames and presses on one backend; a picture taken at each of its three stops.
std::vector<Shot> playScript(platform::Backend backend) {
    std::vector<Shot> shots;
    auto harness = qvtest::EngineHarness::bootGame({1920, 1080, {}, backend});
    auto take = [&] {
        if (backend == platform::Backend::Headless) {
            shots.push_back(fromFrame(*harness->frame()));
            return;
        }
#ifdef QV_HAVE_X11
        pause(150);
        shots.push_back(grabScreen());
#endif
    };
    auto tap = [&](int key) {
        harness->key(true, key);
        harness->step();
        harness->key(false, key);
    };
    // The splash, its pattern moving.
    harness->step(25);
    take();
    // Skipped to the title, which settles; its pictures, read here in real time, show from its first frame
    // whatever the machine's speed, where the faded splash would wait a second at most for them.
    EXPECT_TRUE(qvtest::settleAssetLoads());
    tap(FeKey::SPACE);
    for (int i = 0; i < 60 && !std::dynamic_pointer_cast<game::MainMenuState>(FeG::get_state()); ++i)
        harness->step();
    harness->step(20);
    take();
    // VERSUS: the team selection; the keyboard joins yellow and starts with one team.
    tap(FeKey::X);
    harness->step(20);
    tap(FeKey::LEFT);
    harness->step(5);
    take();
    tap(FeKey::T);
    // The court selection, its previews arrived.
    harness->step(30);
    take();
    // The first court: the match opens under its how-to-play page.
    tap(FeKey::X);
    harness->step(20);
    take();
    return shots;
}

TEST(ScreensUnderXvfb, TheWindowShowsWhatTheHeadlessRendererDraws) {
#ifndef QV_HAVE_X11
    GTEST_SKIP() << "built without X11";
#endif
    if (!qvtest::GameWindow::usable()) GTEST_SKIP() << "needs a display and xdotool";
    keepMesaSoftwareDriverLoaded();
    const auto windowShots = playScript(platform::Backend::Window);
    const auto headlessShots = playScript(platform::Backend::Headless);
    ASSERT_EQ(windowShots.size(), 5u);
    ASSERT_EQ(headlessShots.size(), 5u);
    const char* names[] = {"splash", "title", "teams", "courts", "overlay"};
    const char* keep = std::getenv("QV_SCREENSHOT_DIR");
    for (std::size_t i = 0; i < 5; ++i) {
        ASSERT_EQ(windowShots[i].width, 1920) << names[i];
        ASSERT_EQ(windowShots[i].height, 1080) << names[i];
        if (keep != nullptr) {
            savePng(windowShots[i], std::string(keep) + "/window_" + names[i] + ".png");
            savePng(headlessShots[i], std::string(keep) + "/headless_" + names[i] + ".png");
        }
        const Likeness likeness = compare(windowShots[i], headlessShots[i]);
        std::cout << names[i] << ": mean difference " << likeness.meanDifference << " of 255, "
                  << likeness.farPixels * 100 << "% of pixels far apart\n";
        // The two renderers smooth edges and scaled pictures a little differently; nothing more.
        EXPECT_LT(likeness.meanDifference, 4.0) << names[i];
        EXPECT_LT(likeness.farPixels, 0.02) << names[i];
    }
}

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnvironmentForScreens {
public:
    ScopedEnvironmentForScreens(const char* name, const char* value) : _name(name) {
        if (const char* before = std::getenv(name)) _before = before;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironmentForScreens() {
        if (_before)
            setenv(_name.c_str(), _before->c_str(), 1);
        else
            unsetenv(_name.c_str());
    }
    ScopedEnvironmentForScreens(const ScopedEnvironmentForScreens&) = delete;
    ScopedEnvironmentForScreens& operator=(const ScopedEnvironmentForScreens&) = delete;

private:
    std::string _name;
    std::optional<std::string> _before;
};

// The splash and the title as one backend shows them: the X screen for a window, the frame headless.
std::vector<Shot> splashAndTitle(platform::Backend backend, std::string* rendererName = nullptr) {
    std::vector<Shot> shots;
    auto harness = qvtest::EngineHarness::bootGame({1920, 1080, {}, backend});
    if (rendererName != nullptr) *rendererName = harness->app().rendererName();
    // A second window under a display with no window manager may not get the focus, and the game would
    // pause under its overlay; the pictures compared are the screens themselves.
    FeG::autoPause = false;
    auto take = [&] {
        if (backend == platform::Backend::Headless) {
            shots.push_back(fromFrame(*harness->frame()));
            return;
        }
#ifdef QV_HAVE_X11
        pause(150);
        shots.push_back(grabScreen());
#endif
    };
    harness->step(25);
    take();
    // The title's pictures, read here in real time, show from its first frame whatever the machine's speed.
    EXPECT_TRUE(qvtest::settleAssetLoads());
    harness->key(true, FeKey::SPACE);
    harness->step();
    harness->key(false, FeKey::SPACE);
    for (int i = 0; i < 60 && !std::dynamic_pointer_cast<game::MainMenuState>(FeG::get_state()); ++i)
        harness->step();
    // The splash gives back the setting it found when it ends.
    FeG::autoPause = false;
    harness->step(20);
    take();
    return shots;
}

std::size_t differingPixels(const Shot& a, const Shot& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
        return static_cast<std::size_t>(-1);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        if (a.pixels[i] != b.pixels[i]) ++differing;
    return differing;
}

// SDL's software renderer in a window draws into X's shared-memory image and the server copies it to
// the screen; SDL's own choice on X was a texture of a second, OpenGL renderer. Both must show exactly
// the bytes the software renderer drew, which are those of the headless frame.
TEST(ScreensUnderXvfb, TheSoftwareWindowShowsTheHeadlessFrameByteForByteOnEitherPresentPath) {
#ifndef QV_HAVE_X11
    GTEST_SKIP() << "built without X11";
#endif
    if (!qvtest::GameWindow::usable()) GTEST_SKIP() << "needs a display and xdotool";
    keepMesaSoftwareDriverLoaded();
    const ScopedEnvironmentForScreens software("SDL_RENDER_DRIVER", "software");
    std::vector<Shot> sharedMemory;
    std::vector<Shot> throughOpenGL;
    std::string renderer;
    {
        const ScopedEnvironmentForScreens ours("SDL_FRAMEBUFFER_ACCELERATION", nullptr);
        sharedMemory = splashAndTitle(platform::Backend::Window, &renderer);
        EXPECT_EQ(renderer, "software");
    }
    {
        const ScopedEnvironmentForScreens sdls("SDL_FRAMEBUFFER_ACCELERATION", "1");
        throughOpenGL = splashAndTitle(platform::Backend::Window, &renderer);
        EXPECT_EQ(renderer, "software");
    }
    const auto headless = splashAndTitle(platform::Backend::Headless);
    ASSERT_EQ(headless.size(), 2u);
    ASSERT_EQ(sharedMemory.size(), 2u);
    ASSERT_EQ(throughOpenGL.size(), 2u);
    const char* names[] = {"splash", "title"};
    for (std::size_t i = 0; i < headless.size(); ++i) {
        EXPECT_EQ(differingPixels(sharedMemory[i], headless[i]), 0u) << names[i];
        EXPECT_EQ(differingPixels(throughOpenGL[i], headless[i]), 0u) << names[i];
    }
}

// ---- the program itself ----

void expectCleanEnd(int code, const qvtest::GameProcess& game) {
    const std::string output = game.output();
    EXPECT_EQ(code, 0) << output;
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
}

TEST(ScreensUnderXvfb, QuitOnTheTitleEndsTheProgramWithCodeZero) {
    if (!qvtest::GameWindow::usable()) GTEST_SKIP() << "needs a display and xdotool";
    qvtest::TempDir dir("qv-quit");
    qvtest::GameProcess game(dir);
    ASSERT_TRUE(game.started());
    ASSERT_NE(qvtest::GameWindow::waitFor(), 0u) << game.output();
    pause(1500);
    // Any key leaves the splash; on the title DOWN past CREDITS reaches QUIT (further DOWNs are refused)
    // and X chooses it. Repeated until the program ends, in case a press lands during a fade; a missed
    // DOWN opens another screen, and ESCAPE (which the title ignores) leads back from it.
    const int code = game.waitForExit(240, [] { qvtest::GameWindow::press("Escape Down Down Down x"); });
    expectCleanEnd(code, game);
}

struct CloseCase {
    const char* name;
    const char* keys; // pressed after the window appears, a pause after each group
};

class CloseButton : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseButton, EndsTheProgramCleanlyFromEveryScreen) {
#ifndef QV_HAVE_X11
    GTEST_SKIP() << "built without X11";
#else
    if (!qvtest::GameWindow::usable()) GTEST_SKIP() << "needs a display and xdotool";
    qvtest::TempDir dir("qv-close");
    qvtest::GameProcess game(dir);
    ASSERT_TRUE(game.started());
    const unsigned long window = qvtest::GameWindow::waitFor();
    ASSERT_NE(window, 0u) << game.output();
    pause(1500);
    std::stringstream groups(GetParam().keys);
    std::string group;
    while (std::getline(groups, group, '|')) {
        if (group.empty()) continue;
        qvtest::GameWindow::press(group);
        pause(2500);
    }
    // The window found first may have been replaced when it went full screen: ask again.
    const unsigned long current = qvtest::GameWindow::find();
    ASSERT_TRUE(qvtest::pressCloseButton(current != 0 ? current : window));
    // On a loaded machine the window can go full screen after it was looked up, and the press then went
    // to the one it replaced: the close button of whatever window is shown is pressed again meanwhile.
    expectCleanEnd(game.waitForExit(180,
                                    [window] {
                                        const unsigned long shown = qvtest::GameWindow::find();
                                        qvtest::pressCloseButton(shown != 0 ? shown : window);
                                    }),
                   game);
#endif
}

INSTANTIATE_TEST_SUITE_P(Screens, CloseButton,
                         ::testing::Values(CloseCase{"Splash", ""}, CloseCase{"Title", "space"},
                                           CloseCase{"Credits", "space|Down Return"},
                                           CloseCase{"Teams", "space|x|Left"},
                                           CloseCase{"Courts", "space|x|Left t"},
                                           CloseCase{"Overlay", "space|x|Left t|x"},
                                           CloseCase{"Match", "space|x|Left t|x|space"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
