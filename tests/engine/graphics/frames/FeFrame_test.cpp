/*
 * Checks the geometry of a single frame: the matrices that place its pixels, its texture
 * coordinates, clipping and cutting, painting into a bitmap, copying and sorting by name. A frame
 * has an area on the sheet, an angle of 0, 90 or -90, and an offset and source size in the upright
 * space in which it is shown. Most tests build one through makeFrame, which fills these in and
 * then computes the cached matrix that drawing relies on. Expected values move between sheet
 * coordinates and shown coordinates, so width and height swap for turned frames.
 */
#include "engine/graphics/frames/FeFrame.h"

#include <array>

#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/frames/FeImageFrame.h"
#include "engine/graphics/frames/FeTileFrames.h"
#include "tests/engine/graphics/GraphicsFixture.h"

namespace {

using feather::FeFrame;
using feather::FeGraphic;
using feather::FeMatrix;
using feather::FePoint;
using feather::FeRect;
using qvtest::GraphicsTest;
using Six = std::array<double, 6>;

using FeFrameTest = GraphicsTest;

// The order is a, b, c, d, tx, ty, where a point (x, y) goes to (a*x + c*y + tx, b*x + d*y + ty).
void expectMatrix(const FeMatrix& m, const Six& want) {
    EXPECT_DOUBLE_EQ(m.a, want[0]);
    EXPECT_DOUBLE_EQ(m.b, want[1]);
    EXPECT_DOUBLE_EQ(m.c, want[2]);
    EXPECT_DOUBLE_EQ(m.d, want[3]);
    EXPECT_DOUBLE_EQ(m.tx, want[4]);
    EXPECT_DOUBLE_EQ(m.ty, want[5]);
}

// Width and height are those of the area on the sheet. For a turned frame the source size is the
// swapped pair, since it describes the picture as shown.
std::shared_ptr<FeFrame> makeFrame(FeGraphic* parent, int angle, double x, double y, double w, double h,
                                   double ox = 0, double oy = 0) {
    auto frame = std::make_shared<FeFrame>(parent, angle);
    frame->set_frame(FeRect::get(x, y, w, h));
    frame->offset->set(ox, oy);
    frame->sourceSize->set(angle == 0 ? w : h, angle == 0 ? h : w);
    // This comes last because the cached matrix depends on the angle, area and offset set above;
    // changing them later would leave it stale.
    frame->cacheFrameMatrix();
    return frame;
}

// The tile matrix starts from the frame's own top-left corner, the blit matrix from the corner of
// the whole sheet.
struct MatrixCase {
    const char* name;
    int angle;
    double x, y, w, h, ox, oy;
    Six tile;
    Six blit;
};

class FrameMatrixTest : public GraphicsTest, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(FrameMatrixTest, TileAndBlitMatricesPlaceThePixels) {
    const MatrixCase& c = GetParam();
    auto g = FeGraphic::fromRectangle(64, 64, 0xFFFFFFFFu);
    auto frame = makeFrame(g.get(), c.angle, c.x, c.y, c.w, c.h, c.ox, c.oy);
    FeMatrix m;
    m.setTo(frame->tileMatrix[0], frame->tileMatrix[1], frame->tileMatrix[2], frame->tileMatrix[3],
            frame->tileMatrix[4], frame->tileMatrix[5]);
    expectMatrix(m, c.tile);
    // The same matrix object is used again, so the call has to replace the tile values left in it,
    // not multiply onto them.
    frame->fillBlitMatrix(&m);
    expectMatrix(m, c.blit);
}

// The blit matrix first takes off the frame's place on the sheet. Upright: 2 - 10 = -8 and 3 - 20
// = -17. ForwardMoved: the corner (4, 6) must land on (40, 0) as in the tile matrix, so tx is 40 +
// 6 = 46 and ty is -4.
INSTANTIATE_TEST_SUITE_P(
    Turns, FrameMatrixTest,
    ::testing::Values(
        MatrixCase{"Upright", 0, 10, 20, 30, 40, 2, 3, {1, 0, 0, 1, 2, 3}, {1, 0, 0, 1, -8, -17}},
        MatrixCase{"Forward", 90, 0, 0, 30, 40, 0, 0, {0, 1, -1, 0, 40, 0}, {0, 1, -1, 0, 40, 0}},
        MatrixCase{"Back", -90, 0, 0, 30, 40, 0, 0, {0, -1, 1, 0, 0, 30}, {0, -1, 1, 0, 0, 30}},
        MatrixCase{"ForwardMoved", 90, 4, 6, 30, 40, 0, 0, {0, 1, -1, 0, 40, 0}, {0, 1, -1, 0, 46, -4}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FlipCase {
    const char* name;
    int rotation;
    bool flipX, flipY;
    Six want;
};

class FrameFlipTest : public GraphicsTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(FrameFlipTest, PrepareMatrixTurnsAndFlipsOverTheSourceSize) {
    const FlipCase& c = GetParam();
    auto g = FeGraphic::fromRectangle(64, 64, 0xFFFFFFFFu);
    auto frame = makeFrame(g.get(), 0, 0, 0, 16, 8);
    FeMatrix m;
    frame->prepareMatrix(&m, c.rotation, c.flipX, c.flipY);
    expectMatrix(m, c.want);
}

// A flip mirrors over the source size: for X, x becomes 16 - x. Turn90FlipX fixes the order: the
// turn gives x = 8 - y and y = x, then the flip over the turned width of 8 gives x = 8 - (8 - y) =
// y, hence no translation. Flipping before the turn would give other values.
INSTANTIATE_TEST_SUITE_P(Flips, FrameFlipTest,
                         ::testing::Values(FlipCase{"None", 0, false, false, {1, 0, 0, 1, 0, 0}},
                                           FlipCase{"X", 0, true, false, {-1, 0, 0, 1, 16, 0}},
                                           FlipCase{"Y", 0, false, true, {1, 0, 0, -1, 0, 8}},
                                           FlipCase{"XY", 0, true, true, {-1, 0, 0, -1, 16, 8}},
                                           FlipCase{"Turn90", 90, false, false, {0, 1, -1, 0, 8, 0}},
                                           FlipCase{"TurnBack", -90, false, false, {0, -1, 1, 0, 0, 16}},
                                           FlipCase{"Turn90FlipX", 90, true, false, {0, 1, 1, 0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeFrameTest, OwnFlipCancelsTheAskedFlip) {
    auto g = FeGraphic::fromRectangle(64, 64, 0xFFFFFFFFu);
    auto frame = makeFrame(g.get(), 0, 0, 0, 16, 8);
    // The frame's own flip and the requested one combine as an exclusive or, so two flips on one
    // axis leave the picture as it was.
    frame->flipX = true;
    FeMatrix m;
    frame->prepareMatrix(&m, 0, true, false);
    expectMatrix(m, {1, 0, 0, 1, 0, 0});
}

TEST_F(FeFrameTest, UvHoldsEdgesAsFractions) {
    auto g = FeGraphic::fromRectangle(64, 32, 0xFFFFFFFFu);
    auto frame = makeFrame(g.get(), 0, 16, 0, 16, 16);
    EXPECT_DOUBLE_EQ(frame->uv->x, 0.25);
    EXPECT_DOUBLE_EQ(frame->uv->y, 0);
    // Width and height hold the right and bottom edges, not extents: (16 + 16) / 64 = 0.5, whereas
    // the extent would be 0.25.
    EXPECT_DOUBLE_EQ(frame->uv->width, 0.5);
    EXPECT_DOUBLE_EQ(frame->uv->height, 0.5);
}

TEST_F(FeFrameTest, ClipToCutsAndLeavesTheCallersRectangle) {
    auto g = FeGraphic::fromRectangle(64, 64, 0xFFFFFFFFu);
    auto frame = makeFrame(g.get(), 0, 10, 20, 30, 40, 2, 3);
    FeRect* clip = FeRect::get(5, 5, 10, 100);
    auto clipped = frame->clipTo(clip);
    EXPECT_EQ(clipped->type, FeFrame::REGULAR);
    // The clip is given in source coordinates, where the picture starts at the offset (2, 3). The
    // left edge at 5 is 3 pixels into it, so the sheet position is 10 + 3 = 13, and likewise 20 +
    // 2 = 22. The picture ends at row 43, which leaves 43 - 5 = 38 rows of the 100 asked for.
    EXPECT_DOUBLE_EQ(clipped->frame->x, 13);
    EXPECT_DOUBLE_EQ(clipped->frame->y, 22);
    EXPECT_DOUBLE_EQ(clipped->frame->width, 10);
    EXPECT_DOUBLE_EQ(clipped->frame->height, 38);
    EXPECT_DOUBLE_EQ(clipped->offset->x, 5);
    EXPECT_DOUBLE_EQ(clipped->offset->y, 5);
    EXPECT_DOUBLE_EQ(clipped->sourceSize->x, 30);
    EXPECT_DOUBLE_EQ(clip->x, 5);
    EXPECT_DOUBLE_EQ(clip->y, 5);
    clip->set(100, 100, 5, 5);
    // The second argument is a frame to refill, and it is returned instead of a new one. A clip
    // that misses the picture turns it into an empty frame with no width.
    auto missed = frame->clipTo(clip, clipped);
    EXPECT_EQ(missed, clipped);
    EXPECT_EQ(missed->type, FeFrame::EMPTY);
    EXPECT_DOUBLE_EQ(missed->frame->width, 0);
    EXPECT_DOUBLE_EQ(clip->x, 100);
    clip->put();
}

TEST_F(FeFrameTest, ClipOfATurnedFrameMapsBackToTheSheet) {
    auto g = FeGraphic::fromRectangle(64, 64, 0xFFFFFFFFu);
    // Stored 30 wide and 40 high, shown 40 wide and 30 high.
    auto frame = makeFrame(g.get(), 90, 0, 0, 30, 40);
    FeRect* clip = FeRect::get(0, 0, 10, 30);
    auto clipped = frame->clipTo(clip);
    // The shown left 10 columns come from the sheet's bottom 10 rows.
    EXPECT_DOUBLE_EQ(clipped->frame->x, 0);
    // The forward turn shows stored row y at column 40 - y, so columns 0 to 10 are rows 30 to 40.
    EXPECT_DOUBLE_EQ(clipped->frame->y, 30);
    EXPECT_DOUBLE_EQ(clipped->frame->width, 30);
    EXPECT_DOUBLE_EQ(clipped->frame->height, 10);
    clip->put();
}

TEST_F(FeFrameTest, SubFrameToCutsATileInSourceCoordinates) {
    auto g = FeGraphic::fromRectangle(64, 64, 0xFFFFFFFFu);
    auto frame = makeFrame(g.get(), 0, 8, 8, 32, 16);
    FeRect* cell = FeRect::get(16, 0, 16, 16);
    auto tile = frame->subFrameTo(cell);
    EXPECT_DOUBLE_EQ(tile->frame->x, 24);
    EXPECT_DOUBLE_EQ(tile->frame->y, 8);
    EXPECT_DOUBLE_EQ(tile->frame->width, 16);
    // The tile gets a source size of its own, that of the cell. A clipped frame differs here: it
    // keeps the source size of the original.
    EXPECT_DOUBLE_EQ(tile->sourceSize->x, 16);
    cell->set(64, 0, 16, 16);
    // The cell starts at column 64, beyond the 32 columns of the frame, so there is nothing to
    // cut.
    EXPECT_EQ(frame->subFrameTo(cell)->type, FeFrame::EMPTY);
    cell->put();
}

TEST_F(FeFrameTest, PaintCopiesThePixelsAndAnEmptyFramePaintsNothing) {
    auto g = FeGraphic::createGraphic(grid(32, 16, 16), "grid");
    auto frame = makeFrame(g.get(), 0, 16, 0, 16, 16);
    auto painted = frame->paint();
    EXPECT_EQ(painted->width, 16);
    EXPECT_EQ(painted->getPixel32(0, 0), code(16, 0));
    EXPECT_EQ(painted->getPixel32(15, 15), code(31, 15));
    // An empty frame has a source size but no pixels, so painting gives a 5 x 4 bitmap that is
    // fully transparent.
    auto empty = g->getEmptyFrame(FePoint::weak(5, 4));
    auto blank = empty->paint();
    EXPECT_EQ(blank->width, 5);
    EXPECT_EQ(blank->height, 4);
    EXPECT_EQ(blank->getPixel32(0, 0), 0u);
}

TEST_F(FeFrameTest, PaintOfATurnedFrameShowsItUpright) {
    // Quarters of a 32 x 16 sheet: red, blue on top; green, white below.
    auto sheet = std::make_shared<platform::BitmapData>(32, 16, true, 0);
    sheet->fillRect(platform::Rectangle(0, 0, 16, 8), 0xFFFF0000u);
    sheet->fillRect(platform::Rectangle(16, 0, 16, 8), 0xFF0000FFu);
    sheet->fillRect(platform::Rectangle(0, 8, 16, 8), 0xFF00FF00u);
    sheet->fillRect(platform::Rectangle(16, 8, 16, 8), 0xFFFFFFFFu);
    auto g = FeGraphic::createGraphic(sheet, "quarters");
    auto frame = makeFrame(g.get(), 90, 0, 0, 32, 16);
    auto painted = frame->paint();
    ASSERT_EQ(painted->width, 16);
    ASSERT_EQ(painted->height, 32);
    // Turned forward, the sheet's top edge becomes the right edge.
    EXPECT_EQ(painted->getPixel32(12, 8), 0xFFFF0000u);
    EXPECT_EQ(painted->getPixel32(4, 8), 0xFF00FF00u);
    EXPECT_EQ(painted->getPixel32(12, 24), 0xFF0000FFu);
    EXPECT_EQ(painted->getPixel32(4, 24), 0xFFFFFFFFu);
}

TEST_F(FeFrameTest, CopyToGivesAnOwnRectangle) {
    auto g = FeGraphic::fromRectangle(64, 64, 0xFFFFFFFFu);
    auto frame = makeFrame(g.get(), 0, 1, 2, 3, 4, 5, 6);
    frame->name = "a";
    frame->flipY = true;
    auto copy = frame->copyTo();
    // The copy must not share the rectangle, or moving one frame's area would move the other's as
    // well.
    EXPECT_NE(copy->frame.get(), frame->frame.get());
    EXPECT_DOUBLE_EQ(copy->frame->height, 4);
    EXPECT_EQ(copy->name, "a");
    EXPECT_TRUE(copy->flipY);
    EXPECT_EQ(copy->tileMatrix, frame->tileMatrix);
}

TEST_F(FeFrameTest, SortByNameReadsTheNumberBetweenPrefixAndPostfix) {
    auto a = std::make_shared<FeFrame>(nullptr);
    auto b = std::make_shared<FeFrame>(nullptr);
    a->name = "walk10.png";
    b->name = "walk9.png";
    // The two lengths cut off "walk" and ".png", leaving 10 and 9, and the result is their
    // difference. Compared as text, "walk10" would come before "walk9".
    EXPECT_EQ(FeFrame::sortByName(a, b, 4, 4), 1);
    b->name = "walkxx.png";
    // "xx" is not a number and counts as 0, so the result is 10 - 0.
    EXPECT_EQ(FeFrame::sortByName(a, b, 4, 4), 10);
    a->name = "idle";
    EXPECT_EQ(a->toString(), "(name: idle)");
}

} // namespace
