/*
 * Checks how a scale mode turns a window size into a game size, a scale and an offset. Measuring
 * reads the initial size and zoom from globals, so the fixture sets these before each test and
 * zeroes them afterwards. A test that needs other values must change them before it calls
 * onMeasure.
 */
#include "engine/core/base/RatioScaleMode.h"

#include <gtest/gtest.h>

#include "engine/core/base/FeG.h"
#include "engine/math/FePoint.h"

using namespace feather;

namespace {

class ScaleModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        FeG::initialWidth = 1920;
        FeG::initialHeight = 1080;
        FeG::initialZoom = 1;
    }
    void TearDown() override {
        // Zeroes the globals that the tests and measuring have written, so that nothing carries
        // over into the next test.
        FeG::width = FeG::height = FeG::initialWidth = FeG::initialHeight = 0;
        FeG::initialZoom = 0;
    }
};

// A window and alignment, followed by the results expected from measuring.
struct FitCase {
    int windowWidth, windowHeight;
    bool fillScreen;
    FeHorizontalAlign horizontal;
    FeVerticalAlign vertical;
    double gameWidth, gameHeight, scaleX, scaleY, offsetX, offsetY;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.windowWidth << "x" << c.windowHeight << (c.fillScreen ? " fill" : " fit") << " align "
        << static_cast<int>(c.horizontal) << "," << static_cast<int>(c.vertical);
}

class RatioFit : public ScaleModeTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(RatioFit, GivesGameSizeScaleAndWholePixelOffset) {
    const FitCase& c = GetParam();
    RatioScaleMode mode(c.fillScreen);
    // Sets the fields directly before measuring; the setters, which also move the offset, have a
    // test of their own.
    mode.horizontalAlign = c.horizontal;
    mode.verticalAlign = c.vertical;
    mode.onMeasure(c.windowWidth, c.windowHeight);
    EXPECT_DOUBLE_EQ(mode.gameSize->x, c.gameWidth);
    EXPECT_DOUBLE_EQ(mode.gameSize->y, c.gameHeight);
    EXPECT_DOUBLE_EQ(mode.scale->x, c.scaleX);
    EXPECT_DOUBLE_EQ(mode.scale->y, c.scaleY);
    EXPECT_DOUBLE_EQ(mode.offset->x, c.offsetX);
    EXPECT_DOUBLE_EQ(mode.offset->y, c.offsetY);
    EXPECT_DOUBLE_EQ(mode.deviceSize->x, c.windowWidth);
    EXPECT_DOUBLE_EQ(mode.deviceSize->y, c.windowHeight);
}

constexpr auto L = FeHorizontalAlign::LEFT;
constexpr auto C = FeHorizontalAlign::CENTER;
constexpr auto R = FeHorizontalAlign::RIGHT;
constexpr auto T = FeVerticalAlign::TOP;
constexpr auto M = FeVerticalAlign::CENTER;
constexpr auto B = FeVerticalAlign::BOTTOM;

// A 1920x1200 window leaves 120 pixels below a 1080 high game: offset 60 centred, 0 at the top,
// 120 at the bottom. Filling it instead takes a width of 1200 * 16 / 9, cut to 2133, which
// overhangs by 213; half of that, -106.5, goes up to -106.
INSTANTIATE_TEST_SUITE_P(
    Windows, RatioFit,
    ::testing::Values(FitCase{1920, 1080, false, C, M, 1920, 1080, 1, 1, 0, 0},
                      FitCase{1920, 1200, false, C, M, 1920, 1080, 1, 1, 0, 60},
                      FitCase{1920, 1200, false, C, T, 1920, 1080, 1, 1, 0, 0},
                      FitCase{1920, 1200, false, C, B, 1920, 1080, 1, 1, 0, 120},
                      FitCase{2560, 1080, false, C, M, 1920, 1080, 1, 1, 320, 0},
                      FitCase{2560, 1080, false, L, M, 1920, 1080, 1, 1, 0, 0},
                      FitCase{2560, 1080, false, R, M, 1920, 1080, 1, 1, 640, 0},
                      FitCase{1920, 1200, true, C, M, 2133, 1200, 2133.0 / 1920, 1200.0 / 1080, -106, 0},
                      FitCase{960, 540, false, C, M, 960, 540, 0.5, 0.5, 0, 0},
                      // An odd free space of 5 pixels centres at the next whole pixel up.
                      FitCase{1925, 1080, false, C, M, 1920, 1080, 1, 1, 3, 0}));

TEST_F(ScaleModeTest, BaseModeFillsTheWholeWindow) {
    BaseScaleMode mode;
    mode.onMeasure(1000, 500);
    EXPECT_DOUBLE_EQ(mode.gameSize->x, 1000);
    EXPECT_DOUBLE_EQ(mode.gameSize->y, 500);
    // The ratio is not kept here, so the two scales differ: about 0.52 across and 0.46 down.
    EXPECT_DOUBLE_EQ(mode.scale->x, 1000.0 / 1920);
    EXPECT_DOUBLE_EQ(mode.scale->y, 500.0 / 1080);
    EXPECT_DOUBLE_EQ(mode.offset->x, 0);
}

TEST_F(ScaleModeTest, ScaleAccountsForTheInitialZoom) {
    FeG::initialWidth = 960;
    FeG::initialHeight = 540;
    FeG::initialZoom = 2;
    RatioScaleMode mode;
    mode.onMeasure(1920, 1080);
    // The scale is relative to the initial size times the zoom: 960 * 2 equals the window's 1920,
    // hence 1.
    EXPECT_DOUBLE_EQ(mode.scale->x, 1);
    EXPECT_DOUBLE_EQ(mode.scale->y, 1);
}

TEST_F(ScaleModeTest, MeasuringRestoresTheInitialGameSize) {
    FeG::width = 100;
    FeG::height = 100;
    RatioScaleMode mode;
    mode.onMeasure(1920, 1200);
    // Measuring overwrites the stale 100x100 with the initial size before it fits the game to the
    // window.
    EXPECT_EQ(FeG::width, 1920);
    EXPECT_EQ(FeG::height, 1080);
    EXPECT_DOUBLE_EQ(mode.offset->y, 60);
}

TEST_F(ScaleModeTest, ChangingAlignmentMovesOnlyTheOffset) {
    RatioScaleMode mode;
    mode.onMeasure(2560, 1080);
    ASSERT_DOUBLE_EQ(mode.offset->x, 320);
    // The setter returns the new alignment and recomputes the offset at once, with no second
    // onMeasure.
    EXPECT_EQ(mode.set_horizontalAlign(FeHorizontalAlign::LEFT), FeHorizontalAlign::LEFT);
    EXPECT_DOUBLE_EQ(mode.offset->x, 0);
    EXPECT_DOUBLE_EQ(mode.scale->x, 1);
    mode.set_verticalAlign(FeVerticalAlign::BOTTOM);
    // The window is exactly as high as the game, so there is no free space and even bottom
    // alignment gives 0.
    EXPECT_DOUBLE_EQ(mode.offset->y, 0);
}

} // namespace
