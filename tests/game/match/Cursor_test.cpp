/*
 * Tests of the editor's drawing cursor without an editor, driven by simulated keys and by direct
 * calls. The fixture enables a keyboard cursor at (300, 300) and adds it and its palette to the
 * state, so one step reads the keys, moves the cursor and then ages the palette. Movement goes
 * through timers that tell a tap from a held key, while tile choice and brush size show up in the
 * palette and the brush.
 */
#include "game/match/Cursor.h"

#include "engine/input/FeKey.h"
#include "engine/math/FePoint.h"
#include "game/core/Reg.h"
#include "game/match/EditorBrush.h"
#include "game/match/EditorPalette.h"
#include "tests/support/MatchHarness.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using feather::FeKey;

// A drawing cursor on its own (no editor behind it: one cell is 15 pixels), in drawing mode.
class CursorTest : public ::testing::Test, public qvtest::MatchHarness {
protected:
    CursorTest() : MatchHarness(engineOnly(1920, 1080)) {}
    void SetUp() override {
        cursor = std::make_shared<Cursor>(300, 300, game::Controller::KEYBOARD, "Yellow0", nullptr, nullptr);
        cursor->enable();
        state->add(cursor);
        state->add(cursor->palette);
    }
    std::shared_ptr<Cursor> cursor;
};

TEST_F(CursorTest, LooksAsItsColourAtHalfSize) {
    EXPECT_EQ(cursor->frameWidth, 69);
    EXPECT_DOUBLE_EQ(cursor->get_width(), 34.5);
    EXPECT_EQ(cursor->maxVelocity->x, 20000);
    ASSERT_NE(cursor->input, nullptr);
    EXPECT_EQ(cursor->input->key(game::Action::ACTION3), Reg::keyboardInput.key(game::Action::ACTION3));
    EXPECT_EQ(
        Cursor(0, 0, game::Controller::GAMEPAD, "Pink0", nullptr, nullptr).input->key(game::Action::LEFT),
        Reg::gamepadInput.key(game::Action::LEFT));
    EXPECT_EQ(Cursor(0, 0, game::Controller::BOTH, "Pink0", nullptr, nullptr).input, nullptr);
}

TEST_F(CursorTest, ATapMovesExactlyOneCell) {
    key(true, FeKey::RIGHT);
    step();
    key(false, FeKey::RIGHT);
    step(30);
    // The 30 idle frames would expose a repeat that went on after the release.
    EXPECT_EQ(cursor->x, 315);
    key(true, FeKey::UP);
    step();
    key(false, FeKey::UP);
    step(5);
    EXPECT_EQ(cursor->y, 285);
}

TEST_F(CursorTest, AHeldKeyRepeatsAfterElevenFramesThenEverFaster) {
    // With the timer preset to its maximum the press moves the cursor on frame 1, to 315. Frames 2
    // to 11 add nothing, frame 12 brings 330, and by frame 22 the factor has reached 1, after
    // which each frame moves a whole cell: three frames, 45 pixels.
    cursor->moveTimerRight = cursor->moveTimerMax;
    key(true, FeKey::RIGHT);
    step();
    EXPECT_EQ(cursor->x, 315);
    step(10);
    EXPECT_EQ(cursor->x, 315);
    step();
    EXPECT_EQ(cursor->x, 330);
    // The factor grows by a fifth per repeating frame until it is 1 on the 21st.
    step(9);
    EXPECT_LT(cursor->moveTimerAccel, 1);
    step();
    EXPECT_EQ(cursor->moveTimerAccel, 1);
    const double before = cursor->x;
    step(3);
    EXPECT_EQ(cursor->x, before + 45);
    // Releasing the key puts the factor back, so the next hold starts slow again.
    key(false, FeKey::RIGHT);
    step();
    EXPECT_EQ(cursor->moveTimerAccel, cursor->moveTimerMinAccel);
}

TEST_F(CursorTest, LeftAndRightHeldTogetherGoRight) {
    key(true, FeKey::LEFT);
    key(true, FeKey::RIGHT);
    step(40);
    EXPECT_GT(cursor->x, 300);
}

TEST_F(CursorTest, ANotDrawingCursorIgnoresAllButTheSwitch) {
    cursor->disable();
    key(true, FeKey::RIGHT);
    key(true, FeKey::THREE);
    step(20);
    EXPECT_EQ(cursor->x, 300);
    EXPECT_EQ(cursor->tileType, 1);
    EXPECT_FALSE(cursor->visible);
}

TEST_F(CursorTest, NumberKeysChooseTilesAndShowThePalette) {
    key(true, FeKey::FOUR);
    step();
    EXPECT_EQ(cursor->tileType, 4);
    // Tile numbers count from 1 and palette entries from 0, so tile 4 is entry 3.
    EXPECT_EQ(cursor->palette->selectedIndex, 3);
    // The choice fills the timer and the palette's own update in the same frame takes one off.
    EXPECT_EQ(cursor->palette->fadeTimer, cursor->palette->fadeTimerMax - 1);
}

TEST_F(CursorTest, TileChoiceWrapsBothWays) {
    cursor->setTileType(6);
    EXPECT_EQ(cursor->tileType, 1);
    cursor->setTileType(0);
    EXPECT_EQ(cursor->tileType, 5);
}

TEST_F(CursorTest, MinusAndPlusSizeTheBrushWhichThenReplacesTheCursor) {
    step();
    EXPECT_TRUE(cursor->visible);
    key(true, FeKey::PLUS);
    step();
    EXPECT_EQ(cursor->brush->radius, 1);
    EXPECT_FALSE(cursor->visible);
    EXPECT_TRUE(cursor->brush->tl->visible);
    key(false, FeKey::PLUS);
    key(true, FeKey::MINUS);
    step();
    EXPECT_EQ(cursor->brush->radius, 0);
    EXPECT_TRUE(cursor->visible);
    EXPECT_FALSE(cursor->brush->tl->visible);
}

TEST_F(CursorTest, DrawingAndErasingHoldThePaletteHidden) {
    cursor->setTileType(2);
    key(true, FeKey::X);
    step();
    EXPECT_TRUE(cursor->drawing);
    EXPECT_EQ(cursor->palette->fadeTimer, 0);
    key(false, FeKey::X);
    cursor->setTileType(2);
    key(true, FeKey::Z);
    step();
    EXPECT_TRUE(cursor->erasing);
    EXPECT_FALSE(cursor->drawing);
    EXPECT_EQ(cursor->palette->fadeTimer, 0);
}

TEST_F(CursorTest, APadNumberBeyondThePadsSkipsPadControls) {
    auto pad = std::make_shared<Cursor>(300, 300, game::Controller::GAMEPAD, "Pink0", nullptr, nullptr);
    pad->enable();
    // No pad has been connected, so number 3 finds none and the weak pointer stays empty; the
    // three steps must neither fail nor move the cursor.
    pad->gamePadID = 3;
    state->add(pad);
    step(3);
    EXPECT_TRUE(pad->gamePad.expired());
    EXPECT_EQ(pad->x, 300);
}

struct StickCase {
    const char* name;
    double value;
    int stepsAfterTwentyFrames;
};

class CursorStick : public CursorTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(CursorStick, RepeatsOnlyBeyondThreeTenths) {
    // The preset timer would let the first call move the cursor, so a result of 0 comes from the
    // stick's value being too small. Full deflection gives 5 cells in 20 calls, from 300 to 375.
    cursor->moveTimerRight = cursor->moveTimerMax;
    for (int i = 0; i < 20; ++i) {
        cursor->move(GetParam().value, 0);
    }
    EXPECT_EQ((cursor->x - 300) / 15, GetParam().stepsAfterTwentyFrames);
}

INSTANTIATE_TEST_SUITE_P(Table, CursorStick,
                         ::testing::Values(StickCase{"AtThreshold", 0.3, 0}, StickCase{"Weak", 0.2, 0},
                                           StickCase{"Full", 1.0, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace game
