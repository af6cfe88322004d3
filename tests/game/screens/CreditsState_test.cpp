/*
 * Opens the credits screen in a scripted harness and checks where its page stands and which input
 * leads from it to the title screen. The layout and key cases boot a game of a chosen window size
 * through one fixture, while the pad button cases run on the harness of SharedScreenTest. Leaving
 * is observed from outside: fades are counted on a recorded camera, and framesUntil gives -1 when
 * the title has not come within the given frames.
 */
#include "game/screens/CreditsState.h"

#include <gtest/gtest.h>

#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/input/FeKey.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeSprite.h"
#include "game/core/Reg.h"
#include "game/screens/MainMenuState.h"
#include "tests/support/ScreenHarness.h"

namespace {

using feather::FeG;
using feather::FeGamepadInputID;
using feather::FeKey;
using qvtest::current;

class CreditsTest : public ::testing::Test {
protected:
    void boot(int stageWidth, int stageHeight) {
        h = std::make_unique<qvtest::ScreenHarness>(stageWidth, stageHeight);
        h->step();
        credits = h->open(std::make_shared<game::CreditsState>());
    }
    void TearDown() override {
        // The screen is let go before the harness that ran it.
        credits = nullptr;
        h = nullptr;
    }
    std::shared_ptr<feather::FeSprite> page() const {
        // Relies on the page being the first member the screen adds; the cast gives null if that
        // is no sprite.
        return std::dynamic_pointer_cast<feather::FeSprite>((*credits->members)[0]);
    }
    std::unique_ptr<qvtest::ScreenHarness> h;
    std::shared_ptr<game::CreditsState> credits;
};

// x and y are the page's expected corner in game units, not window pixels. A 1280 by 540 window
// gives a view 2560 wide, so a page 1920 wide starts at 320; a 960 by 720 one gives a view 1440
// high, so a page 1080 high starts at 180.
struct CreditsArea {
    const char* name;
    int stageWidth, stageHeight;
    double x, y;
};

class CreditsPlacement : public CreditsTest, public ::testing::WithParamInterface<CreditsArea> {};

TEST_P(CreditsPlacement, ThePageStandsCentredAndUnscaled) {
    boot(GetParam().stageWidth, GetParam().stageHeight);
    EXPECT_EQ(FeG::camera->bgColor, game::Reg::black);
    auto picture = page();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->frameWidth, 1920);
    EXPECT_EQ(picture->numFrames, 2);
    EXPECT_EQ(picture->scale->x, 1);
    EXPECT_DOUBLE_EQ(picture->x, GetParam().x);
    EXPECT_DOUBLE_EQ(picture->y, GetParam().y);
    EXPECT_EQ(picture->animation->get_name(), "wiggle");
}

INSTANTIATE_TEST_SUITE_P(Areas, CreditsPlacement,
                         ::testing::Values(CreditsArea{"Wide16by9", 640, 360, 0, 0},
                                           CreditsArea{"Wider", 1280, 540, (2560 - 1920) / 2.0, 0},
                                           CreditsArea{"Taller", 960, 720, 0, (1440 - 1080) / 2.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CreditsTest, EachNewPressRestartsTheFadeButAHeldKeyDoesNot) {
    boot(640, 360);
    auto camera = h->recordCamera();
    h->key(true, FeKey::SPACE);
    h->step();
    EXPECT_EQ(camera->fades, 1);
    // Held for 20 frames: the first press only; the title comes half a second after it.
    h->step(20);
    EXPECT_EQ(camera->fades, 1);
    h->key(false, FeKey::SPACE);
    h->step();
    h->tapKey(FeKey::SPACE);
    // Counted from the first press, these 25 frames would end near frame 47, well past the half
    // second (30 frames) it takes to leave. No title by then means the second press began the wait
    // anew.
    EXPECT_EQ(camera->fades, 2);
    // A press 22 frames in put the title another half second away.
    EXPECT_EQ(h->framesUntil<game::MainMenuState>(25), -1);
    // 25 and 20 frames make 45 since the second press, enough for its half second.
    EXPECT_NE(h->framesUntil<game::MainMenuState>(20), -1);
    EXPECT_EQ(current<game::MainMenuState>()->gametype, game::MainMenuState::GameType::Regular);
}

struct CreditsPress {
    const char* name;
    int button;
    bool leaves;
};

class CreditsPad : public qvtest::SharedScreenTest, public ::testing::WithParamInterface<CreditsPress> {};

TEST_P(CreditsPad, PadAOrXLeavesStartDoesNot) {
    h->open(std::make_shared<game::CreditsState>());
    h->tapPad(0, GetParam().button);
    // 45 frames outlast the half-second fade, so -1 means the button did nothing, not that the
    // title is still to come.
    const int frames = h->framesUntil<game::MainMenuState>(45);
    EXPECT_EQ(frames != -1, GetParam().leaves);
}

TEST_F(CreditsTest, APadPluggedInWhileTheyShowLeavesAtOnce) {
    boot(640, 360);
    h->platform().gamepadAdded(0);
    // A frame passes between plugging in and pressing, so the button goes down on a pad that is
    // already there.
    h->step();
    h->tapPad(0, FeGamepadInputID::X);
    EXPECT_NE(h->framesUntil<game::MainMenuState>(45), -1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, CreditsPad,
                         ::testing::Values(CreditsPress{"A", FeGamepadInputID::A, true},
                                           CreditsPress{"X", FeGamepadInputID::X, true},
                                           CreditsPress{"Start", FeGamepadInputID::START, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
