#include "engine/core/loop/FeSplash.h"

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeVersion.h"
#include "engine/core/base/SignalFrontEnd.h"
#include "engine/core/loop/FeGame.h"
#include "engine/input/FeKeyboard.h"
#include "engine/objects/CameraFrontEnd.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/SoundFrontEnd.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"
#include "platform/window/Lib.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using feather::FeG;
using feather::FeSplash;

namespace {

std::vector<std::string> events;

class FirstState : public feather::FeState {
public:
    void create() override { events.push_back("first.create"); }
};

struct GameStartRecorder {
    void gameStarted() { events.push_back("gameStarted"); }
};
GameStartRecorder gameStartRecorder;

// The logo's pieces as the finished splash shows them on a 640 x 360 stage: the logo's centre lies at
// (320, 160), and each probe sits well inside its piece.
struct Piece {
    int x;
    int y;
    std::uint32_t rgb;
};
const Piece kPieces[] = {
    {320, 160, 0x00B922}, // green diamond
    {275, 115, 0xFFC132}, // yellow, top left
    {365, 115, 0xF5274E}, // red, top right
    {275, 205, 0x3641FF}, // blue, bottom left
    {365, 205, 0x04CDFB}, // light blue, bottom right
};

// The fade begins with the last piece, so a piece seen just after it may be a shade darker.
bool nearColour(std::uint32_t actual, std::uint32_t expected) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (a > e || e - a > 8) return false;
    }
    return true;
}

// The engine is booted without its splash, then reset with the splash allowed: the reset shows it in
// front of the first state, as a start-up without `skipSplash` would.
class FeSplashTest : public ::testing::Test {
protected:
    static constexpr int kFrameMs = 10;

    void SetUp() override {
        events.clear();
        harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<FirstState>(); });
        FeG::fixedTimestep = false;
        harness->step();
        FeG::game->_skipSplash = false;
        FeG::cameras->set_bgColor(0xFF123456u);
        FeG::signals->gameStarted->add({&gameStartRecorder, &GameStartRecorder::gameStarted});
        events.clear();
        FeG::resetGame();
        frames = 0;
        run(1); // the reset, the switch to the splash and its first timer step
    }
    void TearDown() override {
        harness.reset();
        events.clear();
    }

    // Runs frames until `total` frames have passed since the splash was created.
    void runTo(int total) { run(total - frames); }
    void run(int n) {
        harness->step(n, kFrameMs);
        frames += n;
    }
    std::shared_ptr<FeSplash> splash() { return std::dynamic_pointer_cast<FeSplash>(FeG::get_state()); }
    // The splash's pictures as the stage holds them beside the one holding the game: the logo and its
    // caption.
    static std::shared_ptr<platform::Sprite> logo() {
        auto stage = platform::Lib::stage();
        for (int i = 0; i < stage->numChildren(); ++i) {
            auto sprite = std::dynamic_pointer_cast<platform::Sprite>(stage->getChildAt(i));
            if (sprite != nullptr && !sprite->contains(FeG::game)) return sprite;
        }
        return nullptr;
    }
    static std::shared_ptr<platform::TextField> caption() {
        auto stage = platform::Lib::stage();
        for (int i = 0; i < stage->numChildren(); ++i) {
            if (auto text = std::dynamic_pointer_cast<platform::TextField>(stage->getChildAt(i))) return text;
        }
        return nullptr;
    }
    std::uint32_t rgb(int x, int y) { return harness->pixel(x, y) & 0xFFFFFF; }

    std::unique_ptr<qvtest::EngineHarness> harness;
    int frames = 0;
};

TEST_F(FeSplashTest, RunsInFrontOfTheFirstStateWithItsOwnSettings) {
    auto s = splash();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(FeSplash::nextState != nullptr);
    EXPECT_TRUE(FeG::game->_skipSplash);
    EXPECT_EQ(std::count(events.begin(), events.end(), "first.create"), 0);
    EXPECT_EQ(FeG::cameras->get_bgColor(), 0xFF000000u);
    EXPECT_FALSE(FeG::fixedTimestep);
    EXPECT_FALSE(FeG::autoPause);
    EXPECT_FALSE(FeG::keys->enabled);
    // Its pictures lie on the stage itself, over the game.
    auto stage = platform::Lib::stage();
    ASSERT_NE(logo(), nullptr);
    ASSERT_NE(caption(), nullptr);
    EXPECT_GT(stage->getChildIndex(caption()), stage->getChildIndex(logo()));
    EXPECT_EQ(caption()->get_text(), feather::FeVersion::ENGINE_NAME);
}

// Frames since creation (10 ms each) and how many pieces stand by then: the pieces come at 0.041,
// 0.184, 0.334, 0.495 and 0.636 seconds.
struct TimelineCase {
    int frames;
    int pieces;
};

void PrintTo(const TimelineCase& c, std::ostream* os) {
    *os << c.frames << " frames";
}

class FeSplashTimeline : public FeSplashTest, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(FeSplashTimeline, DrawsOnePieceAtEachStartTime) {
    runTo(GetParam().frames);
    auto s = splash();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->_curPart, GetParam().pieces);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto& piece = kPieces[i];
        if (i < GetParam().pieces)
            EXPECT_PRED2(nearColour, rgb(piece.x, piece.y), piece.rgb);
        else
            EXPECT_EQ(rgb(piece.x, piece.y), 0x000000u); // the splash's black background
    }
    const std::uint32_t captionColours[] = {0xFFFFFF, 0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB};
    ASSERT_NE(caption(), nullptr);
    EXPECT_EQ(caption()->get_defaultTextFormat().color.value_or(0), captionColours[GetParam().pieces]);
}

INSTANTIATE_TEST_SUITE_P(Times, FeSplashTimeline,
                         ::testing::Values(TimelineCase{3, 0}, TimelineCase{10, 1}, TimelineCase{25, 2},
                                           TimelineCase{40, 3}, TimelineCase{56, 4}, TimelineCase{66, 5}));

TEST_F(FeSplashTest, FadesAfterTheLastPieceThenHandsOverToTheFirstState) {
    runTo(63);
    auto s = splash();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->_curPart, 4);
    auto sprite = logo();
    auto text = caption();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_DOUBLE_EQ(sprite->alpha, 1.0);

    runTo(214); // half of the 3-second fade
    EXPECT_EQ(s->_curPart, 5);
    EXPECT_GT(sprite->alpha, 0.1);
    EXPECT_LT(sprite->alpha, 0.5); // eased out: three quarters of the way after half the time
    EXPECT_DOUBLE_EQ(text->alpha, sprite->alpha);

    runTo(355);
    EXPECT_EQ(splash(), s);
    EXPECT_EQ(std::count(events.begin(), events.end(), "first.create"), 0);

    runTo(380);
    EXPECT_EQ(splash(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"first.create", "gameStarted"}));
    EXPECT_NE(std::dynamic_pointer_cast<FirstState>(FeG::get_state()), nullptr);
    // What the splash changed is back as it was before it began.
    EXPECT_EQ(FeG::cameras->get_bgColor() & 0xFFFFFF, 0x123456u);
    EXPECT_TRUE(FeG::fixedTimestep);
    EXPECT_TRUE(FeG::autoPause);
    EXPECT_TRUE(FeG::keys->enabled);
    auto stage = platform::Lib::stage();
    EXPECT_FALSE(stage->contains(sprite));
    EXPECT_FALSE(stage->contains(text));
    EXPECT_EQ(s->_curPart, 5); // exactly five steps, whatever ran after

    // A later reset goes straight to the first state.
    events.clear();
    FeG::resetGame();
    run(5);
    EXPECT_EQ(splash(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"first.create"}));
}

TEST_F(FeSplashTest, AResizePlacesTheLogoAndCaptionForTheNewStage) {
    FeG::resizeWindow(800, 450);
    auto s = splash();
    ASSERT_NE(s, nullptr);
    // The game object's own display scale, which the scale mode leaves alone (the cameras scale).
    const double scale = FeG::game->scaleX;
    auto sprite = logo();
    auto text = caption();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_DOUBLE_EQ(sprite->x, 400.0);
    EXPECT_DOUBLE_EQ(sprite->y, 225.0 - 20 * scale);
    EXPECT_DOUBLE_EQ(sprite->scaleX, scale);
    EXPECT_DOUBLE_EQ(text->x, 0.0);
    EXPECT_DOUBLE_EQ(text->y, sprite->y + 80 * scale);
    EXPECT_DOUBLE_EQ(text->scaleY, scale);
    EXPECT_DOUBLE_EQ(text->get_width(), 800.0 / scale);
}

TEST(FeSplashSkipped, WithSkipSplashTheFirstStateComesDirectly) {
    events.clear();
    auto harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<FirstState>(); });
    EXPECT_NE(std::dynamic_pointer_cast<FirstState>(FeG::get_state()), nullptr);
    EXPECT_FALSE(FeSplash::nextState);
    EXPECT_EQ(events, (std::vector<std::string>{"first.create"}));
}

} // namespace
