/*
 * Tests of the row of tile swatches and of the square brush outline in the court editor. Choosing
 * an entry makes the palette opaque and fills a timer; stepping the state runs that timer down and
 * only then fades the name and the swatches, at different speeds. The brush tests build a brush of
 * their own, outside the state, and so destroy it by hand.
 */
#include "game/match/EditorPalette.h"

#include "engine/effects/FeFlicker.h"
#include "engine/math/FePoint.h"
#include "engine/text/FeText.h"
#include "game/core/Reg.h"
#include "game/match/EditorBrush.h"
#include "game/match/ExtendedSprite.h"
#include "tests/support/MatchHarness.h"

#include <gtest/gtest.h>

namespace game {
namespace {

class EditorPaletteTest : public ::testing::Test, public qvtest::MatchHarness {
protected:
    EditorPaletteTest() : MatchHarness(engineOnly(1920, 1080)) {}
    void SetUp() override {
        palette = std::make_shared<EditorPalette>(100, 200);
        state->add(palette);
    }
    std::shared_ptr<EditorPalette> palette;
};

TEST_F(EditorPaletteTest, StartsInvisibleWithTheFiveEntriesAndBlinkingGoals) {
    ASSERT_EQ(palette->squares.size(), 5u);
    EXPECT_EQ(palette->names, (std::vector<std::string>{"WALL", "WALL", "WALL", "GOAL", "GOAL"}));
    EXPECT_EQ(palette->colours,
              (std::vector<uint32_t>{Reg::blue, Reg::yellow, Reg::pink, Reg::goalYellow, Reg::goalPink}));
    for (std::size_t i = 0; i < 5; ++i) {
        // Each swatch is 25 wide with a gap of 4, so entry 2 stands at 100 + 58 = 158.
        EXPECT_EQ(palette->squares[i]->x, 100 + 29.0 * static_cast<double>(i));
        EXPECT_EQ(palette->squares[i]->alpha, 0);
        EXPECT_EQ(palette->squares[i]->get_width(), 25);
        EXPECT_EQ(feather::FeFlicker::isFlickering(
                      std::static_pointer_cast<feather::FeObject>(palette->squares[i])),
                  i >= 3);
    }
    EXPECT_EQ(palette->tileText->alpha, 0);
}

TEST_F(EditorPaletteTest, AChoiceStaysFor120FramesThenTheNameFadesInTenAndTheSwatchesInFifty) {
    palette->select(3);
    EXPECT_EQ(palette->tileText->text, "GOAL");
    EXPECT_EQ(palette->tileText->color & 0xFFFFFF, Reg::goalYellow & 0xFFFFFF);
    step(120);
    EXPECT_EQ(palette->fadeTimer, 0);
    EXPECT_EQ(palette->squares[0]->alpha, 1);
    EXPECT_EQ(palette->tileText->alpha, 1);
    step(10);
    EXPECT_NEAR(palette->tileText->alpha, 0, 1e-9);
    // The name loses 0.1 a frame and the swatches 0.02: after 10 frames they stand at 0 and 0.8,
    // after 49 the swatches still have 0.02, and the 50th clears them.
    EXPECT_NEAR(palette->squares[0]->alpha, 0.8, 1e-9);
    step(39);
    EXPECT_GT(palette->squares[0]->alpha, 0);
    step(1);
    EXPECT_NEAR(palette->squares[0]->alpha, 0, 1e-9);
}

TEST_F(EditorPaletteTest, TheChosenSwatchIsFullHeightAndTheOthersHalf) {
    palette->select(1);
    step(10);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(palette->squares[i]->scale->y, i == 1 ? 1 : 0.5, 1e-9);
    step(50);
    // Choosing the entry already chosen must also refill the timer, which has run for 60 frames by
    // now.
    palette->select(1);
    EXPECT_EQ(palette->fadeTimer, palette->fadeTimerMax);
    EXPECT_EQ(palette->squares[4]->alpha, 1);
}

TEST_F(EditorPaletteTest, HideStartsTheFadeAtOnce) {
    palette->select(0);
    palette->hide();
    step();
    // hide skips the wait, so a single frame already takes 0.02 off.
    EXPECT_NEAR(palette->squares[0]->alpha, 0.98, 1e-9);
}

TEST_F(EditorPaletteTest, SetPositionCentresTheRowAndTheNameAboveTheChoice) {
    palette->select(2);
    palette->setPosition(500, 400);
    // The row starts 50 left of and 35 above the given point. Entry 2 begins 58 further on, at
    // 508; the name goes 12.5 on to that swatch's middle and 50 back, to 470.5.
    EXPECT_EQ(palette->x, 450);
    EXPECT_EQ(palette->y, 365);
    EXPECT_EQ(palette->squares[2]->x, 450 + 58);
    EXPECT_EQ(palette->tileText->x, 450 + 58 + 12.5 - 50);
    EXPECT_EQ(palette->tileText->y, 335);
}

TEST(EditorBrush, RadiusStaysWithinZeroAndEight) {
    qvtest::MatchHarness engine(qvtest::MatchHarness::engineOnly(1920, 1080));
    auto brush = std::make_shared<EditorBrush>(0, 0, 15, "Yellow0");
    brush->changeSize(-1);
    EXPECT_EQ(brush->radius, 0);
    brush->changeSize(20);
    EXPECT_EQ(brush->radius, 8);
    brush->changeSize(1);
    EXPECT_EQ(brush->radius, 8);
    brush->destroy();
}

TEST(EditorBrush, CornersStandAtTheRadiusAroundThePositionPlusThree) {
    qvtest::MatchHarness engine(qvtest::MatchHarness::engineOnly(1920, 1080));
    auto brush = std::make_shared<EditorBrush>(0, 0, 15, "Pink1");
    EXPECT_DOUBLE_EQ(brush->tl->scale->x, Reg::assetScale);
    brush->setPosition(100, 200);
    for (auto* corner : {&brush->tl, &brush->tr, &brush->bl, &brush->br}) {
        EXPECT_EQ((*corner)->x, 103);
        EXPECT_EQ((*corner)->y, 203);
    }
    // The offset is radius times cell size: 2 * 15 = 30 either side of 103 and 203. The position
    // is set again after the size changes so that the corners are placed for the new radius.
    brush->changeSize(2);
    brush->setPosition(100, 200);
    EXPECT_EQ(brush->tl->x, 73);
    EXPECT_EQ(brush->tl->y, 173);
    EXPECT_EQ(brush->br->x, 133);
    EXPECT_EQ(brush->br->y, 233);
    EXPECT_EQ(brush->tr->x, 133);
    EXPECT_EQ(brush->bl->y, 233);
    brush->destroy();
}

} // namespace
} // namespace game
