// Real key presses through a real window: runs only where a display and xdotool are present (for
// example under xvfb-run), and is skipped elsewhere.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/input/FeKey.h"
#include "engine/input/FeKeyboard.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/window/Application.h"

namespace {

// Both members are plain values: the names are string literals, so copying a case or keeping the
// table for the whole run needs no ownership.
struct KeyCase {
    const char* keysym; // as xdotool names it
    int code;           // what the keyboard must press
};

// Every key the window maps, by its X keysym. The keypad digits are sent with Num Lock on.
const std::vector<KeyCase>& keyCases() {
    using feather::FeKey;
    // Built once, on the first call, by a lambda that runs on the spot; later calls return the
    // same table, so the reference stays valid for the rest of the program.
    static const std::vector<KeyCase> cases = [] {
        std::vector<KeyCase> all;
        static const char* letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                        "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
        // Relies on the letter codes following one another from A: "c" stands at index 2 and is
        // expected as FeKey::A + 2. The digits, function keys and keypad digits below are counted
        // up in the same way, so the order of each name list matters.
        for (int i = 0; i < 26; ++i)
            all.push_back({letters[i], FeKey::A + i});
        // Starts with "0", not "1", because the codes are counted from ZERO.
        static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        for (int i = 0; i < 10; ++i)
            all.push_back({digits[i], FeKey::ZERO + i});
        static const char* fkeys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                      "F7", "F8", "F9", "F10", "F11", "F12"};
        for (int i = 0; i < 12; ++i)
            all.push_back({fkeys[i], FeKey::F1 + i});
        static const char* pad[] = {"KP_0", "KP_1", "KP_2", "KP_3", "KP_4",
                                    "KP_5", "KP_6", "KP_7", "KP_8", "KP_9"};
        for (int i = 0; i < 10; ++i)
            all.push_back({pad[i], FeKey::NUMPADZERO + i});
        // Keys whose codes follow no run are paired by hand. Several keysyms may share one code:
        // both Shift keys must give SHIFT, and Return and KP_Enter must both give ENTER.
        const std::vector<KeyCase> named = {{"Prior", FeKey::PAGEUP},
                                            {"Next", FeKey::PAGEDOWN},
                                            {"Home", FeKey::HOME},
                                            {"End", FeKey::END},
                                            {"Insert", FeKey::INSERT},
                                            {"Escape", FeKey::ESCAPE},
                                            {"minus", FeKey::MINUS},
                                            {"equal", FeKey::PLUS},
                                            {"Delete", FeKey::DELETE},
                                            {"BackSpace", FeKey::BACKSPACE},
                                            {"bracketleft", FeKey::LBRACKET},
                                            {"bracketright", FeKey::RBRACKET},
                                            {"backslash", FeKey::BACKSLASH},
                                            {"semicolon", FeKey::SEMICOLON},
                                            {"apostrophe", FeKey::QUOTE},
                                            {"Return", FeKey::ENTER},
                                            {"KP_Enter", FeKey::ENTER},
                                            {"Shift_L", FeKey::SHIFT},
                                            {"Shift_R", FeKey::SHIFT},
                                            {"comma", FeKey::COMMA},
                                            {"period", FeKey::PERIOD},
                                            {"slash", FeKey::SLASH},
                                            {"grave", FeKey::GRAVEACCENT},
                                            {"Control_L", FeKey::CONTROL},
                                            {"Control_R", FeKey::CONTROL},
                                            {"Alt_L", FeKey::ALT},
                                            {"space", FeKey::SPACE},
                                            {"Up", FeKey::UP},
                                            {"Down", FeKey::DOWN},
                                            {"Left", FeKey::LEFT},
                                            {"Right", FeKey::RIGHT},
                                            {"Tab", FeKey::TAB},
                                            {"Print", FeKey::PRINTSCREEN},
                                            {"KP_Subtract", FeKey::NUMPADMINUS},
                                            {"KP_Add", FeKey::NUMPADPLUS},
                                            {"KP_Decimal", FeKey::NUMPADPERIOD},
                                            {"KP_Multiply", FeKey::NUMPADMULTIPLY}};
        all.insert(all.end(), named.begin(), named.end());
        return all;
    }();
    return cases;
}

// Sends each key with xdotool to a small real window, records the codes that the stage's key
// events resolve to, and compares them with the table. The same events feed a keyboard object,
// which must report nothing held once all keys have been pressed and released.
TEST(WindowKeys, EveryMappedKeyPressesExactlyItsCodeAndAllReadReleasedAfterwards) {
    if (!qvtest::GameWindow::usable()) GTEST_SKIP() << "needs a display and xdotool";
    platform::WindowSettings settings;
    settings.width = 200;
    settings.height = 150;
    // xdotool finds the window by this title, so it must stay the same as the name in the search
    // command below.
    settings.title = "qv-window-keys";
    auto app = platform::Application::start(settings, platform::Backend::Window);
    feather::FeKeyboard keys; // no engine running: fed from the stage below
    std::vector<int> downs;
    auto& stage = *app->stage();
    // The code is resolved and recorded before the keyboard handles the event, so the test sees
    // every down event that arrives, repeats included.
    stage.addEventListener(platform::KeyboardEvent::KEY_DOWN, [&](platform::Event& e) {
        auto& k = static_cast<platform::KeyboardEvent&>(e);
        downs.push_back(keys.resolveKeyCode(k));
        keys.onKeyDown(k);
    });
    stage.addEventListener(platform::KeyboardEvent::KEY_UP, [&](platform::Event& e) {
        keys.onKeyUp(static_cast<platform::KeyboardEvent&>(e));
    });
    // Focus the window: without a window manager, keys go to the window under the pointer. The window
    // may take a moment to be mapped.
    bool focused = false;
    // Up to 100 tries with 50 ms between them, so a window that never appears fails the test after
    // some five seconds or more instead of hanging it. Each try steps a frame first, which lets
    // the application get on with opening its window.
    for (int attempt = 0; attempt < 100 && !focused; ++attempt) {
        app->stepFrame();
        // The command's exit status is 0 only if the window was found and the pointer moved. The
        // point 50, 50 lies well inside the 200 by 150 window.
        focused = std::system("xdotool search --name qv-window-keys mousemove --window %1 50 50 "
                              ">/dev/null 2>&1") == 0;
        if (!focused) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(focused);
    // The key toggles, so this turns Num Lock on when it was off before. The frames after it take
    // in its events, and clearing the list keeps them out of the first case.
    std::system("xdotool key --clearmodifiers Num_Lock");
    for (int i = 0; i < 10; ++i)
        app->stepFrame();
    downs.clear();
    for (const auto& c : keyCases()) {
        downs.clear();
        std::string cmd = std::string("xdotool key ") + c.keysym;
        ASSERT_EQ(std::system(cmd.c_str()), 0) << c.keysym;
        // xdotool runs as a separate process and its events may take a few frames to arrive, so up
        // to ten are stepped until a down event shows. The extra frame after the loop gives the
        // release, or a repeated down, a chance to be handled as well.
        for (int i = 0; i < 10 && downs.empty(); ++i)
            app->stepFrame();
        app->stepFrame();
        // A modifier may repeat its down event (X sends one per modifier state); it is still that key.
        ASSERT_FALSE(downs.empty()) << c.keysym;
        // Each recorded code must match, so a key that gives the right code and a wrong one
        // besides still fails.
        for (int code : downs)
            EXPECT_EQ(code, c.code) << c.keysym;
        keys.update();
    }
    keys.update();
    keys.update();
    // With every key released, -1 stands for no key pressed, and the list of held keys must be
    // empty too.
    EXPECT_EQ(keys.firstPressed(), -1);
    EXPECT_EQ(keys.getIsDown().size(), 0u);
    // The listeners refer to `downs` and `keys` on this stack frame, so the application is shut
    // down while both still exist.
    platform::Application::shutdown();
}

} // namespace
