/*
 * Tests the dotted line that shows where a charging bird will throw, by reading pixels back from
 * the canvas it is drawn on. Each bird has its own line, and updateGraphics() redraws it from the
 * power, a scale and the bird's place and angle, while disable() hides and empties it. Most tests
 * call these two directly; one drives them through the keyboard. The helpers turn the canvas into
 * a list of dot numbers, so a test compares positions and not pictures.
 */
#include "tests/support/MatchHarness.h"

#include "engine/graphics/FeGraphic.h"
#include "platform/drawing/BitmapData.h"
#include "tests/support/AllocationCounter.h"

namespace qvtest {
namespace {

using game::Reg;

class AimLineTest : public PlayerFixture {
protected:
    // Reads a pixel in the canvas's own coordinates, where the bird's centre is at (radius,
    // radius). Dots fall on fractional places, so they are rounded to the nearest pixel.
    uint32_t canvasPixel(const game::AimLine& line, double x, double y) {
        return line.graphic->bitmap->getPixel32(static_cast<int>(std::lround(x)),
                                                static_cast<int>(std::lround(y)));
    }
    // Dots drawn at the i-th n-ths of the step, straight above the centre for a bird at angle 0.
    std::vector<int> dotsAbove(const game::AimLine& line, double step, int n) {
        std::vector<int> found;
        // The top byte is the alpha, so any drawn pixel counts whatever its colour. With a step of
        // 320 and n = 10, dot 5 is looked for at y = 480 - 160 = 320.
        for (int i = 0; i <= n; ++i)
            if ((canvasPixel(line, line.radius, line.radius - step * i / n) >> 24) != 0) found.push_back(i);
        return found;
    }
};

TEST_F(AimLineTest, StartsAsAnInvisibleEmptySquareAroundTheGameAreasQuarter) {
    auto bird = addBird();
    auto& line = *bird->aimLine;
    EXPECT_EQ(line.radius, 480);
    // Twice the radius, so a line of full length fits in any direction.
    EXPECT_EQ(line.frameWidth, 960);
    EXPECT_EQ(line.frameHeight, 960);
    EXPECT_FALSE(line.visible);
    EXPECT_EQ(line.teamColour, Reg::yellow);
    EXPECT_EQ(line.lineStyle.thickness, 3);
    EXPECT_EQ(canvasPixel(line, 480, 480) >> 24, 0u);
    EXPECT_NE(line.simBall, nullptr);
}

TEST_F(AimLineTest, PowerSetsTheNumberOfDotsAlongTheHeading) {
    auto bird = addBird();
    bird->set_angle(0);
    auto& line = *bird->aimLine;
    // Power 100 at 16 per unit: a 320-pixel step in tenths, dots from the second to the ninth.
    line.updateGraphics(100, 16, *bird);
    EXPECT_TRUE(line.visible);
    EXPECT_EQ(dotsAbove(line, 320, 10), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    // Dot 2 lies 2 x 32 = 64 pixels above the centre. The mask drops the alpha and compares the
    // colour alone.
    EXPECT_EQ(canvasPixel(line, 480, 480 - 32 * 2) & 0xFFFFFF, Reg::yellow & 0xFFFFFF);
    // The canvas is centred on the bird.
    feather::FePoint* mid = bird->getMidpoint();
    EXPECT_EQ(line.x, mid->x - 480);
    EXPECT_EQ(line.y, mid->y - 480);
    mid->put();
    // Nothing beside the line.
    EXPECT_EQ(canvasPixel(line, 480 + 40, 480 - 160) >> 24, 0u);

    // The number of parts follows a tenth of the power, rounded: 24 gives 2 parts and 25 gives 3.
    // Dots start at the second part and stop before the last, so 2 parts leave none and 3 leave
    // one.
    line.updateGraphics(24, 16, *bird);
    EXPECT_TRUE(dotsAbove(line, 24 * 16 / 5.0, 2).empty());
    line.updateGraphics(25, 16, *bird);
    EXPECT_EQ(dotsAbove(line, 25 * 16 / 5.0, 3), (std::vector<int>{2}));

    line.disable();
    EXPECT_FALSE(line.visible);
    // The canvas is emptied as well as hidden, so old dots cannot reappear.
    EXPECT_TRUE(dotsAbove(line, 80, 3).empty());
}

TEST_F(AimLineTest, ASidewaysBirdDrawsItsDotsSideways) {
    auto bird = addBird();
    bird->set_angle(90);
    auto& line = *bird->aimLine;
    line.updateGraphics(100, 16, *bird);
    // At 90 degrees the heading is to the right, so dot 5 moves from 160 pixels above the centre
    // to 160 pixels beside it.
    EXPECT_NE(canvasPixel(line, 480 + 32 * 5, 480) >> 24, 0u);
    EXPECT_EQ(canvasPixel(line, 480, 480 - 32 * 5) >> 24, 0u);
}

TEST_F(AimLineTest, TwoBirdsChargingAtOnceKeepTheirLinesApart) {
    auto first = addBird();
    auto second = addBird();
    first->set_angle(0);
    second->set_angle(0);
    first->aimLine->updateGraphics(100, 16, *first);
    // Clearing the second line must leave the first with its eight dots, which would fail if the
    // two shared a canvas.
    second->aimLine->disable();
    EXPECT_EQ(dotsAbove(*first->aimLine, 320, 10).size(), 8u);
}

TEST_F(AimLineTest, ChargingAPassShowsTheLineAndThrowingClearsIt) {
    auto bird = addBird();
    auto ball = addBall(0, 0);
    step();
    ball->owner = bird;
    bird->carry(ball);
    // The key stays down until it is released below, so the pass charges through all five frames.
    key(true, feather::FeKey::Z);
    step(5);
    EXPECT_TRUE(bird->aimLine->visible);
    key(false, feather::FeKey::Z);
    step();
    EXPECT_FALSE(bird->aimLine->visible);
}

// A charging bird redraws its line every frame: after the first redraws, the dots are drawn without
// building anything, and drawn the same.
TEST_F(AimLineTest, RedrawingTheLineAfterTheFirstAllocatesNothing) {
    auto bird = addBird();
    bird->set_angle(0);
    auto& line = *bird->aimLine;
    // Goes through the same three powers as the counted loop, so whatever is built on first use
    // exists before counting starts.
    for (double power = 90; power <= 100; power += 5)
        line.updateGraphics(power, 16, *bird);
    long allocations = 0;
    {
        // The counter lives in its own block, so only the redraws fall within its count.
        AllocationCounter counter;
        for (double power = 90; power <= 100; power += 5)
            line.updateGraphics(power, 16, *bird);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(dotsAbove(line, 320, 10), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(canvasPixel(line, 480, 480 - 32 * 2) & 0xFFFFFF, Reg::yellow & 0xFFFFFF);
}

} // namespace
} // namespace qvtest
