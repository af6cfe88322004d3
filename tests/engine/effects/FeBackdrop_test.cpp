// The scrolling backdrop: its tile layout, the wrapped offset, and the screen it covers, read back as
// pixels from the headless renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/base/FeG.h"
#include "engine/core/base/SignalFrontEnd.h"
#include "engine/core/loop/FeState.h"
#include "engine/effects/FeBackdrop.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/graphics/tile/FeDrawTilesItem.h"
#include "engine/input/mouse/FeMouse.h"
#include "engine/objects/FeCamera.h"
#include "platform/drawing/BitmapData.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineHarness.h"

namespace {

using namespace feather;

// The background and the tile differ in their lower 24 bits, which is what the pixel test at the
// end compares, so a bare background pixel cannot pass for a tile pixel.
constexpr uint32_t kBackdropBg = 0xFF000000u;
constexpr uint32_t kBackdropTile = 0xFF3366AAu;

// One colour all over, so a covered screen pixel reads the same whichever part of a tile lies on
// it. Each call makes a new bitmap, so two calls give two distinct pictures even at equal sizes.
std::shared_ptr<platform::BitmapData> backdropTile(int w, int h, uint32_t colour = kBackdropTile) {
    return std::make_shared<platform::BitmapData>(w, h, true, colour);
}

// Adds no objects, so a backdrop in the tests using this state reaches the camera when the test
// itself calls draw().
class BackdropBlankState : public FeState {
public:
    void create() override { FeG::camera->bgColor = kBackdropBg; }
};

// The engine at the game's own size (the layout depends on FeG.width and FeG.height), shown on a small
// stage when only the layout is read.
class BackdropLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<BackdropBlankState>(); },
                                                    1920, 1080, 192, 108);
        harness->step();
    }
    // The backdrop goes first, while the engine whose graphics, camera and signals it uses still
    // exists. It is null here when a test has already destroyed and dropped it, so destroy() does
    // not run a second time.
    void TearDown() override {
        if (backdrop) backdrop->destroy();
        backdrop.reset();
        harness.reset();
    }
    std::unique_ptr<qvtest::EngineHarness> harness;
    std::shared_ptr<FeBackdrop> backdrop;
};

// One picture with its gaps and scale, and the layout expected at 1920 x 1080. lastX and lastY are
// the position of the last copy: (columns - 1) and (rows - 1) steps from the origin.
struct BackdropLayoutCase {
    const char* name;
    int tileW, tileH;
    int spaceX, spaceY;
    double scale;
    bool repeatX, repeatY;
    int tiles;
    double lastX, lastY;
};

class BackdropLayout : public BackdropLayoutTest, public ::testing::WithParamInterface<BackdropLayoutCase> {};

TEST_P(BackdropLayout, CopiesLieOnTheStepLatticeRowByRow) {
    const auto& c = GetParam();
    // The constructor has no scale argument, so the scale is set afterwards and the layout has to
    // follow that change without a draw in between.
    backdrop = std::make_shared<FeBackdrop>(backdropTile(c.tileW, c.tileH), 1, 1, c.repeatX, c.repeatY,
                                            c.spaceX, c.spaceY);
    backdrop->scale->set(c.scale, c.scale);
    // These two checks stop the test on failure, because the indexes below are worked out from
    // c.tiles and would otherwise reach past the end. _tileInfo holds an x and a y for each copy,
    // hence twice the count.
    ASSERT_EQ(backdrop->_numTiles, c.tiles);
    ASSERT_EQ(backdrop->_tileInfo.size(), static_cast<std::size_t>(2 * c.tiles));
    EXPECT_EQ(backdrop->_tileInfo[0], 0);
    EXPECT_EQ(backdrop->_tileInfo[1], 0);
    EXPECT_DOUBLE_EQ(backdrop->_tileInfo[2 * c.tiles - 2], c.lastX);
    EXPECT_DOUBLE_EQ(backdrop->_tileInfo[2 * c.tiles - 1], c.lastY);
    // Entry 2 is the x of the second copy. With a single tile it does not exist, and without
    // repetition along x the second copy would start a new row at x = 0.
    if (c.tiles > 1 && c.repeatX) {
        EXPECT_DOUBLE_EQ(backdrop->_tileInfo[2], (c.tileW + c.spaceX) * c.scale); // the second copy
    }
}

// A repeated axis takes (step + screen) / step copies, rounded up, where a step is (tile + gap) *
// scale. The extra step makes up for an offset that can pull the first copy almost a whole step
// off the screen. GapAndScale has (240 + 1920) / 240 = 9 columns and (200 + 1080) / 200 = 6.4, so
// 7 rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackdropLayout,
    ::testing::Values(
        // One row of 8 along x: w = 300 + 1920 = 2220, so x = 0, 300, ..., 2100.
        BackdropLayoutCase{"AlongXOnly", 300, 200, 0, 0, 1, true, false, 8, 2100, 0},
        // A 100-pixel tile with a 20-pixel gap at scale 2 repeats every 240 pixels; rows every 200.
        BackdropLayoutCase{"GapAndScale", 100, 100, 20, 0, 2, true, true, 9 * 7, 8 * 240, 6 * 200},
        BackdropLayoutCase{"NotRepeated", 64, 64, 0, 0, 1, false, false, 1, 0, 0},
        // 128 x 96 tiles fill 1920 + 128 and 1080 + 96: 16 columns, 13 rows.
        BackdropLayoutCase{"BothAxes", 128, 96, 0, 0, 1, true, true, 16 * 13, 15 * 128, 12 * 96}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing is drawn in this test, so each count read shows that the setter, the load or the signal
// redid the layout at once. Repetition is along x alone, which makes the tile count the column
// count.
TEST_F(BackdropLayoutTest, ScaleChangesPictureLoadsAndResizesLayTheTilesOutAgain) {
    backdrop = std::make_shared<FeBackdrop>(backdropTile(300, 200), 1, 1, true, false);
    ASSERT_EQ(backdrop->_numTiles, 8);
    // 2520 / 600 = 4.2, which rounds up to 5.
    backdrop->scale->set_x(2); // steps of 600 over 2520
    EXPECT_EQ(backdrop->_numTiles, 5);
    // The scale of 2 set before stays in force for the new picture: 3920 / 2000 = 1.96, so 2
    // copies.
    backdrop->loadGraphic(backdropTile(1000, 10)); // steps of 2000 over 3920
    EXPECT_EQ(backdrop->_numTiles, 2);
    // (1000 + 1920) / 1000 = 2.92, so 3 copies.
    backdrop->scale->set_x(1);
    EXPECT_EQ(backdrop->_numTiles, 3);
    // The resize signal only asks for a new layout; the layout reads the game's size.
    const int32_t width = FeG::width;
    // With 4000 the count becomes (1000 + 4000) / 1000 = 5. The width is global, so it is put back
    // at the end; the EXPECT between does not leave the test, so that line is reached even when
    // the count is wrong.
    FeG::width = 4000;
    FeG::signals->gameResized->dispatch2(4000, 1080);
    EXPECT_EQ(backdrop->_numTiles, 5);
    FeG::width = width;
}

// A resize can arrive while _tileFrame is still null, so the layout has to give up before it reads
// a tile's size.
TEST_F(BackdropLayoutTest, AResizeBeforeAnyPictureDoesNothing) {
    backdrop = std::make_shared<FeBackdrop>();
    FeG::signals->gameResized->dispatch2(640, 480);
    EXPECT_EQ(backdrop->_numTiles, 0);
    EXPECT_TRUE(backdrop->_tileInfo.empty());
    EXPECT_EQ(backdrop->_tileFrame, nullptr);
}

TEST_F(BackdropLayoutTest, TheTileGraphicIsUsedWhileItIsTheTile) {
    auto first = backdropTile(10, 10);
    backdrop = std::make_shared<FeBackdrop>(first);
    // Holding the graphic here keeps it alive after the backdrop lets go of it, so its use count
    // can still be read. The counts are compared with earlier readings, since the backdrop need
    // not be the sole user.
    auto graphic = backdrop->_tileFrame->parent->shared_from_this();
    const int32_t uses = graphic->get_useCount();
    EXPECT_GE(uses, 1);
    backdrop->loadGraphic(backdropTile(12, 12));
    EXPECT_EQ(graphic->get_useCount(), uses - 1);
    auto second = backdrop->_tileFrame->parent->shared_from_this();
    const int32_t secondUses = second->get_useCount();
    backdrop->destroy();
    EXPECT_EQ(second->get_useCount(), secondUses - 1);
    EXPECT_EQ(backdrop->_tileFrame, nullptr);
    // Dropped here so that TearDown does not destroy it again.
    backdrop.reset();
}

// Drawn into a fresh draw stack, so the batch holds this backdrop's quads only.
FeDrawTilesItem* backdropDrawnBatch(FeBackdrop& backdrop) {
    FeG::camera->clearDrawStack();
    backdrop.draw();
    return FeG::camera->_headTiles;
}

// ox and oy are the offset expected in _ppoint after a draw, for a tile of 100 x 80 without gaps.
struct BackdropWrapCase {
    const char* name;
    double x, y;
    double scrollX, scrollY;
    double factorX, factorY;
    bool repeatX, repeatY;
    double ox, oy;
};

class BackdropWrap : public BackdropLayoutTest, public ::testing::WithParamInterface<BackdropWrapCase> {};

// The offset is the position less the scroll times its factor, brought into the range above -step
// up to and including 0 on a repeated axis. The first copy then starts on or before the screen's
// corner and leaves no strip bare. Position and scroll are set before the draw, which works the
// offset out.
TEST_P(BackdropWrap, TheOffsetWrapsIntoOneStepAboveAndLeftOfTheCorner) {
    const auto& c = GetParam();
    backdrop =
        std::make_shared<FeBackdrop>(backdropTile(100, 80), c.factorX, c.factorY, c.repeatX, c.repeatY);
    backdrop->x = c.x;
    backdrop->y = c.y;
    FeG::camera->scroll->set(c.scrollX, c.scrollY);
    ASSERT_NE(backdropDrawnBatch(*backdrop), nullptr);
    EXPECT_DOUBLE_EQ(backdrop->_ppoint.x, c.ox);
    EXPECT_DOUBLE_EQ(backdrop->_ppoint.y, c.oy);
}

// Positive: 130 leaves 30 over a step of 100, and 30 - 100 = -70; 250 leaves 10 over 80, and 10 -
// 80 = -70. Negative: -130 leaves -30 and -250 leaves -10, already in range. WholeSteps must give
// 0, not a full step back.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackdropWrap,
    ::testing::Values(BackdropWrapCase{"AtRest", 0, 0, 0, 0, 1, 1, true, true, 0, 0},
                      BackdropWrapCase{"Positive", 130, 250, 0, 0, 1, 1, true, true, -70, -70},
                      BackdropWrapCase{"Negative", -130, -250, 0, 0, 1, 1, true, true, -30, -10},
                      BackdropWrapCase{"WholeSteps", 300, -160, 0, 0, 1, 1, true, true, 0, 0},
                      BackdropWrapCase{"Fraction", 10.5, -0.25, 0, 0, 1, 1, true, true, -89.5, -0.25},
                      BackdropWrapCase{"CameraScroll", 0, 0, 30, 50, 1, 1, true, true, -30, -50},
                      // Scroll factor 0: the camera's scroll does not move it; its own position does.
                      BackdropWrapCase{"FixedOnScreen", 0, 2, 999, 999, 0, 0, true, true, 0, -78},
                      // Not repeated: one tile, moving freely without wrapping.
                      BackdropWrapCase{"Free", 130, -250, 0, 0, 1, 1, false, false, 130, -250}),
    [](const auto& info) { return std::string(info.param.name); });

// Neighbouring copies overlap a little, so rounding cannot open a seam between them. A copy 100
// wide at scale 2 becomes 200 + 1 / totalScaleX units wide, which is 200 units plus one screen
// pixel. The steps between copies do not grow with it.
TEST_F(BackdropLayoutTest, EachCopyIsDrawnAboutOneScreenPixelLargerThanItsStep) {
    backdrop = std::make_shared<FeBackdrop>(backdropTile(100, 50), 1, 1, true, false);
    backdrop->scale->set(2, 2);
    FeDrawTilesItem* batch = backdropDrawnBatch(*backdrop);
    ASSERT_NE(batch, nullptr);
    ASSERT_EQ(batch->get_numTiles(), backdrop->_numTiles);
    // In a quad's record, entry 0 is its x, and entries 6 and 9 are its scales along x and y. The
    // next record starts RECORD entries later.
    const double* quad = batch->drawData.data();
    EXPECT_DOUBLE_EQ(quad[6], 2 + 1.0 / (100 * FeG::camera->totalScaleX));
    EXPECT_DOUBLE_EQ(quad[9], 2 + 1.0 / (50 * FeG::camera->totalScaleY));

    backdrop->useScaleHack = false;
    batch = backdropDrawnBatch(*backdrop);
    ASSERT_NE(batch, nullptr);
    EXPECT_DOUBLE_EQ(batch->drawData[6], 2);
    EXPECT_DOUBLE_EQ(batch->drawData[9], 2);
}

// Were the sign kept in the step, the layout would have a step of -100 and could not advance
// across the screen. With the absolute value it is (100 + 1920) / 100 = 20.2, so 21 copies, and
// the second one lies at +100.
TEST_F(BackdropLayoutTest, ANegativeScaleMirrorsEachCopyAboutItsOwnAnchor) {
    backdrop = std::make_shared<FeBackdrop>(backdropTile(100, 50), 1, 1, true, false);
    backdrop->useScaleHack = false;
    backdrop->scale->set(-1, 1);
    EXPECT_EQ(backdrop->_numTiles, 21); // positions use the absolute scale
    FeDrawTilesItem* batch = backdropDrawnBatch(*backdrop);
    ASSERT_NE(batch, nullptr);
    EXPECT_DOUBLE_EQ(batch->drawData[6], -1);
    EXPECT_DOUBLE_EQ(batch->drawData[0], 0); // anchored where the unmirrored copy starts
    EXPECT_DOUBLE_EQ(batch->drawData[FeDrawTilesItem::RECORD], 100);
}

TEST_F(BackdropLayoutTest, DrawingAStillBackdropAllocatesNothing) {
    backdrop = std::make_shared<FeBackdrop>(backdropTile(64, 64));
    backdropDrawnBatch(*backdrop); // the batch grows to its size once
    // Moved before the counter starts, so the three counted frames draw a backdrop at rest. Each
    // of them clears the stack and draws again, so the batch has to be reused for the count to
    // stay at 0.
    FeG::camera->scroll->set(-37, 12);
    qvtest::AllocationCounter counter;
    for (int i = 0; i < 3; ++i) {
        FeG::camera->clearDrawStack();
        backdrop->draw();
    }
    EXPECT_EQ(counter.count(), 0);
}

// Steps that would never end the layout's loops, and a picture that does not exist.
struct BackdropGuardCase {
    const char* name;
    double scaleX, scaleY;
};

class BackdropGuard : public BackdropLayoutTest, public ::testing::WithParamInterface<BackdropGuardCase> {};

// The warning is captured around the scale change, so it must come from the layout and not wait
// for a draw. Its text is matched in two parts because the step printed between them differs from
// case to case.
TEST_P(BackdropGuard, AStepOfNothingDrawsNothingAndSaysWhy) {
    backdrop = std::make_shared<FeBackdrop>(backdropTile(40, 40));
    ::testing::internal::CaptureStdout();
    backdrop->scale->set(GetParam().scaleX, GetParam().scaleY);
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(backdrop->_numTiles, 0);
    EXPECT_NE(said.find("Warning: FeBackdrop: a tile step of"), std::string::npos) << said;
    EXPECT_NE(said.find("covers nothing; the backdrop draws nothing"), std::string::npos) << said;
    // Said once, however often the layout is redone with the same step.
    ::testing::internal::CaptureStdout();
    // The size is unchanged, so this redoes the layout with the very same step.
    FeG::signals->gameResized->dispatch2(FeG::width, FeG::height);
    FeG::signals->gameResized->dispatch2(FeG::width, FeG::height);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    FeDrawTilesItem* batch = backdropDrawnBatch(*backdrop);
    // Either no batch or an empty one will do, as both put nothing on the screen.
    EXPECT_TRUE(batch == nullptr || batch->get_numTiles() == 0);
    harness->step(2);
}

// ZeroY leaves a good step of 40 along x: one bad axis is enough to blank the backdrop. NaN
// compares false with every number, so a test for step <= 0 alone would let it through, and
// infinity is greater than 0 as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackdropGuard,
    ::testing::Values(BackdropGuardCase{"Zero", 0, 0}, BackdropGuardCase{"ZeroY", 1, 0},
                      BackdropGuardCase{"NaN", std::numeric_limits<double>::quiet_NaN(), 1},
                      BackdropGuardCase{"Infinite", std::numeric_limits<double>::infinity(), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed load must leave both the frame and its layout as they were, so that the backdrop can go
// on drawing.
TEST_F(BackdropLayoutTest, AMissingPictureIsReportedAndTheFormerOneStays) {
    backdrop = std::make_shared<FeBackdrop>(backdropTile(40, 40));
    auto before = backdrop->_tileFrame;
    ::testing::internal::CaptureStdout();
    backdrop->loadGraphic(std::string("assets/images/no_such_pattern.png"));
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("Warning: FeBackdrop: no picture \"assets/images/no_such_pattern.png\" to repeat; "
                        "the backdrop keeps its former one\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(backdrop->_tileFrame, before);
    EXPECT_GT(backdrop->_numTiles, 0);
}

TEST_F(BackdropLayoutTest, TilesTooSmallToCountAreDrawnInLargerCells) {
    backdrop = std::make_shared<FeBackdrop>(backdropTile(10, 10));
    ::testing::internal::CaptureStdout();
    // A step of 0.5 would need 1920.5 / 0.5 = 3841 columns and 1080.5 / 0.5 = 2161 rows, about 8.3
    // million quads. Instead one cell spans several steps, equally many on both axes here, until
    // the count fits within MAX_TILES.
    backdrop->scale->set(0.05, 0.05); // half-pixel tiles: millions of copies
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_LE(backdrop->_numTiles, FeBackdrop::MAX_TILES);
    EXPECT_GT(backdrop->_cellStepsX, 1);
    EXPECT_EQ(backdrop->_cellStepsX, backdrop->_cellStepsY);
    EXPECT_NE(said.find("Warning: FeBackdrop: tiles of 0.5 x 0.5 pixels would take"), std::string::npos)
        << said;
}

TEST_F(BackdropLayoutTest, TilesTooSmallForAnyCellDrawNothing) {
    backdrop = std::make_shared<FeBackdrop>(backdropTile(10, 10));
    ::testing::internal::CaptureStdout();
    // The step of 1e-299 is positive and finite, so it is not a step of nothing. Yet one row would
    // take about 1.9e302 copies, beyond any integer type, and columns times rows overflows even a
    // double.
    backdrop->scale->set(1e-300, 1e-300);
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(backdrop->_numTiles, 0);
    EXPECT_NE(said.find("are too small to draw; the backdrop draws nothing"), std::string::npos) << said;
}

// Pixels: a solid tile must leave no pixel of the camera's background showing.
struct BackdropCoverCase {
    const char* name;
    double x, y;
    double scrollX, scrollY;
    double zoom;
    double scale;
};

class BackdropCoverState : public FeState {
public:
    // Set before the engine boots, because create() reads it.
    BackdropCoverCase params{};
    std::shared_ptr<FeBackdrop> backdrop;
    void create() override {
        FeG::camera->bgColor = kBackdropBg;
        // A visible cursor would be drawn over the tiles and its pixels counted as uncovered.
        FeG::mouse->set_visible(false);
        FeG::camera->set_zoom(params.zoom);
        FeG::camera->scroll->set(params.scrollX, params.scrollY);
        // Neither side divides the 96 x 54 screen evenly, so the right and bottom edges cut
        // through tiles, where a missing column or row would show.
        backdrop = std::make_shared<FeBackdrop>(backdropTile(13, 11));
        backdrop->scale->set(params.scale, params.scale);
        backdrop->x = params.x;
        backdrop->y = params.y;
        add(backdrop);
    }
};

class BackdropCover : public ::testing::TestWithParam<BackdropCoverCase> {};

// Game and stage have the same size here, so at zoom 1 a game pixel is a screen pixel. The
// backdrop belongs to the state and is drawn by the engine's own frames, not by a direct call.
TEST_P(BackdropCover, EveryPixelOfTheScreenShowsTheTile) {
    auto state = std::make_shared<BackdropCoverState>();
    state->params = GetParam();
    testing::internal::CaptureStdout(); // the small-tile case says it draws larger cells
    auto harness = qvtest::EngineHarness::bootEngine([state] { return state; }, 96, 54, 96, 54);
    harness->step(2);
    testing::internal::GetCapturedStdout();
    auto frame = harness->frame();
    ASSERT_NE(frame, nullptr);
    int uncovered = 0;
    // The mask drops the top byte, so only the colour is compared. All misses are counted before
    // the check, and the picture is saved when there are some.
    for (int py = 0; py < frame->height; ++py)
        for (int px = 0; px < frame->width; ++px)
            if ((frame->getPixel32(px, py) & 0xFFFFFFu) != (kBackdropTile & 0xFFFFFFu)) ++uncovered;
    EXPECT_EQ(uncovered, 0);
    if (uncovered > 0) harness->savePng("/tmp/backdrop_" + std::string(GetParam().name) + ".png");
    // The test's own pointer keeps the state alive beyond the harness, since locals go in reverse
    // order; the backdrop is therefore destroyed while the engine is still there.
    state->backdrop->destroy();
}

// At zoom 0.5 the screen shows 192 x 108 units, so a layout for the game's size alone would leave
// a border bare. At scale 0.37 the steps are 4.81 and 4.07, so copies meet between pixels, where
// seams would show. At 0.04 a tile is 0.52 x 0.44 pixels, less than one pixel each way.
INSTANTIATE_TEST_SUITE_P(Cases, BackdropCover,
                         ::testing::Values(BackdropCoverCase{"AtRest", 0, 0, 0, 0, 1, 1},
                                           BackdropCoverCase{"Offset", 7.3, 123.9, 0, 0, 1, 1},
                                           BackdropCoverCase{"NegativeOffset", -5.5, -1000.25, 0, 0, 1, 1},
                                           BackdropCoverCase{"CameraScrolled", 3, 4, -71.7, 33.3, 1, 1},
                                           BackdropCoverCase{"ZoomedOut", -9, 2, 10, -20, 0.5, 1},
                                           BackdropCoverCase{"FarOut", 1, 1, 0, 0, 0.23, 1.7},
                                           BackdropCoverCase{"ZoomedIn", 4, -4, 5, 5, 2.5, 1},
                                           BackdropCoverCase{"FractionalScale", 2, 3, 0, 0, 1, 0.37},
                                           BackdropCoverCase{"SubPixelTiles", -3, 5, 0, 0, 1, 0.04},
                                           BackdropCoverCase{"SubPixelZoomedOut", 1, -2, 7, 7, 0.5, 0.03}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
