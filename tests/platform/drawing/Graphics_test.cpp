/*
 * Checks the drawing commands of Graphics in two ways: by the pixels they leave in a headless
 * frame, and by the list of parts they record. The pixel tests fill a sprite's graphics, attach
 * the sprite to the platform's root, step once and then read pixels, and that order matters
 * because the step draws the frame. The tests of recorded parts use a bare Graphics and need no
 * platform. Tile tests share one small sheet whose two halves differ in colour, so a wrong source
 * rectangle shows as a wrong colour.
 */
#include "platform/display/Sprite.h"
#include "platform/drawing/Graphics.h"
#include "tests/support/HeadlessPlatform.h"
#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr int RECT = Tilesheet::TILE_RECT;
constexpr int T2 = Tilesheet::TILE_TRANS_2x2;
constexpr int ALPHA = Tilesheet::TILE_ALPHA;
constexpr int RGB = Tilesheet::TILE_RGB;

// A 4x2 sheet: a red square on the left, a white one on the right.
std::shared_ptr<Tilesheet> sheet() {
    auto bmp = std::make_shared<BitmapData>(4, 2, true, 0xFFFFFFFF);
    bmp->fillRect(Rectangle(0, 0, 2, 2), 0xFFFF0000);
    auto s = std::make_shared<Tilesheet>(bmp);
    // Registers the white half as tile 0. The "tile_index" case expects white for index 0, which a
    // lookup falling back to the sheet's top left corner would turn red.
    s->addTileRect(Rectangle(2, 0, 2, 2));
    return s;
}

struct Probe {
    int x, y;
    uint32_t colour;
};

// The values in data must be laid out as flags demand. The background carries no alpha byte,
// whereas the probes give the full opaque colour read back from the frame.
struct TileCase {
    const char* name;
    int flags;
    std::vector<double> data;
    uint32_t background;
    std::vector<Probe> probes;
};

// GoogleTest finds this through the argument's namespace and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const TileCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawTilesFlags : public ::testing::TestWithParam<TileCase> {};

TEST_P(DrawTilesFlags, LandsPixelsWhereTheRecordsSay) {
    const TileCase& c = GetParam();
    qvtest::HeadlessPlatform p(24, 24, 60.0, c.background);
    auto canvas = std::make_shared<Sprite>();
    // The sheet is a temporary here, so until the frame is drawn it lives on only through the
    // graphics that recorded it.
    canvas->graphics->drawTiles(sheet(), c.data, false, c.flags);
    p.root()->addChild(canvas);
    p.step();
    for (const Probe& probe : c.probes) {
        uint32_t got = p.pixel(probe.x, probe.y);
        // Two steps of tolerance cover rounding: red at alpha 0.5 over black is 127.5, expected as
        // 0x80.
        for (int shift : {0, 8, 16, 24})
            EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF),
                        static_cast<int>((probe.colour >> shift) & 0xFF), 2)
                << c.name << " at " << probe.x << "," << probe.y << std::hex << " got " << got;
    }
}

const uint32_t BG = 0xFF000000;

// In "rect_2x2_rotated" the matrix 0, 1, -1, 0 sends (u, v) to (10 - v, 10 + u), so the tile
// covers x 8 to 10 and y 10 to 12, and (10, 10) stays background. With the two middle values
// swapped it would land to the upper right instead. In "rect_2x2_rgb_alpha" the white square
// tinted 0, 0, 1 at alpha 0.5 over black gives blue 128. In "blend_multiply", red 255 * 128 / 255
// is 128, while green and blue drop to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawTilesFlags,
    ::testing::Values(TileCase{"rect",
                               RECT,
                               {10, 10, 0, 0, 2, 2},
                               0,
                               {{10, 10, 0xFFFF0000}, {11, 11, 0xFFFF0000}, {12, 12, BG}, {9, 9, BG}}},
                      TileCase{"rect_2x2",
                               RECT | T2,
                               {10, 10, 0, 0, 2, 2, 2, 0, 0, 2},
                               0,
                               {{10, 10, 0xFFFF0000}, {13, 13, 0xFFFF0000}, {14, 14, BG}}},
                      TileCase{"rect_2x2_rotated",
                               RECT | T2,
                               {10, 10, 0, 0, 2, 2, 0, 1, -1, 0},
                               0,
                               {{9, 10, 0xFFFF0000}, {8, 11, 0xFFFF0000}, {10, 10, BG}}},
                      TileCase{
                          "rect_alpha", RECT | ALPHA, {10, 10, 0, 0, 2, 2, 0.5}, 0, {{10, 10, 0xFF800000}}},
                      TileCase{"rect_rgb_alpha",
                               RECT | RGB | ALPHA,
                               {10, 10, 2, 0, 2, 2, 0, 1, 0, 1},
                               0,
                               {{11, 11, 0xFF00FF00}}},
                      TileCase{"rect_2x2_rgb_alpha",
                               RECT | T2 | RGB | ALPHA,
                               {4, 4, 2, 0, 2, 2, 1, 0, 0, 1, 0, 0, 1, 0.5},
                               0,
                               {{4, 4, 0xFF000080}, {6, 6, BG}}},
                      TileCase{"later_tiles_over_earlier",
                               RECT,
                               {10, 10, 0, 0, 2, 2, 11, 11, 2, 0, 2, 2},
                               0,
                               {{10, 10, 0xFFFF0000}, {11, 11, 0xFFFFFFFF}, {12, 12, 0xFFFFFFFF}}},
                      TileCase{"tile_index", 0, {3, 3, 0}, 0, {{3, 3, 0xFFFFFFFF}, {5, 5, BG}}},
                      TileCase{"blend_add",
                               RECT | Tilesheet::TILE_BLEND_ADD,
                               {10, 10, 0, 0, 2, 2},
                               0x0000FF,
                               {{10, 10, 0xFFFF00FF}}},
                      TileCase{"blend_multiply",
                               RECT | Tilesheet::TILE_BLEND_MULTIPLY,
                               {10, 10, 0, 0, 2, 2},
                               0x808080,
                               {{10, 10, 0xFF800000}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a rectangle a record is x, y and a tile index, so 3 values. A rectangle puts four values
// in place of the index, giving 6. The matrix adds 4, the colour 3, and alpha, scale and rotation
// 1 each.
TEST(Tilesheet, RecordLengthFollowsTheFlags) {
    struct {
        int flags, length;
    } cases[] = {{0, 3},
                 {RECT, 6},
                 {RECT | T2, 10},
                 {RECT | T2 | ALPHA, 11},
                 {RECT | T2 | RGB | ALPHA, 14},
                 {RECT | RGB, 9},
                 {Tilesheet::TILE_SCALE | Tilesheet::TILE_ROTATION, 5}};
    for (auto& c : cases)
        EXPECT_EQ(Tilesheet::recordLength(c.flags), c.length) << c.flags;
}

TEST(Graphics, DrawTilesUsesOnlyTheCountedWholeRecords) {
    Graphics g;
    std::vector<double> data = {1, 1, 0, 0, 2, 2, 9, 9, 0, 0, 2, 2};
    g.drawTiles(sheet(), data, false, RECT, 8); // the second record is cut short: dropped
    ASSERT_EQ(g.parts().size(), 1u);
    // The count is in values, not records: of the 8 offered, one whole record of 6 is kept.
    EXPECT_EQ(g.parts()[0].count, 6u);
    // Neither an empty count nor a null sheet may leave a part behind, so the list still has one
    // entry afterwards.
    g.drawTiles(sheet(), data, false, RECT, 0);
    g.drawTiles(nullptr, data, false, RECT);
    EXPECT_EQ(g.parts().size(), 1u);
}

// Parts of pictures taking turns, of many pictures, and handed over as a pointer and a count: each part
// keeps its own sheet and a copy of its values, and the drawing keeps its sheets alive until cleared.
TEST(Graphics, TilePartsKeepTheirOwnSheetsAndValues) {
    Graphics g;
    std::vector<std::shared_ptr<Tilesheet>> sheets;
    for (int i = 0; i < 6; ++i)
        sheets.push_back(sheet());
    // A weak pointer watches the sheet without keeping it alive, so its expiry shows exactly when
    // the last owner lets go.
    const std::weak_ptr<Tilesheet> first = sheets[0];
    std::vector<double> data = {1, 1, 0, 0, 2, 2, 9}; // the last value is a record cut short
    // Neighbouring entries always differ, so no two calls in a row share a sheet and nine separate
    // parts are expected. Sheet 0 comes back at the end, after five others.
    const size_t order[] = {0, 1, 0, 1, 2, 3, 4, 5, 0};
    for (size_t i : order) {
        g.drawTiles(sheets[i], data.data(), data.size(), false, RECT);
        // Changes the buffer that was just handed over. If a part referred to the buffer instead
        // of copying it, all parts would show the final value; as it is, part n must start with 1
        // + n.
        data[0] += 1;
    }
    ASSERT_EQ(g.parts().size(), std::size(order));
    for (size_t n = 0; n < std::size(order); ++n) {
        const Graphics::Part& part = g.parts()[n];
        EXPECT_EQ(g.sheetOf(part), sheets[order[n]]) << n;
        EXPECT_EQ(g.bitmapOf(part), nullptr) << n;
        EXPECT_EQ(part.count, 6u) << n;
        EXPECT_EQ(g.tileData()[part.first], 1.0 + static_cast<double>(n)) << n;
    }
    sheets.clear();
    // The vector has given up its sheets, so the graphics is now the owner that keeps this one
    // alive, and clearing it must release the sheet.
    EXPECT_FALSE(first.expired());
    g.clear();
    EXPECT_TRUE(first.expired());
}

TEST(Graphics, FillsAndLinesLandInDrawingOrder) {
    qvtest::HeadlessPlatform p(32, 32);
    auto s = std::make_shared<Sprite>();
    auto& g = *s->graphics;
    g.beginFill(0xFF0000);
    g.drawRect(2, 2, 10, 10);
    g.endFill();
    g.beginFill(0x00FF00, 1.0);
    g.drawCircle(20, 20, 5);
    g.endFill();
    g.lineStyle(2, 0x0000FF);
    g.moveTo(0, 28);
    g.lineTo(31, 28);
    // A concave outline made of path segments.
    g.lineStyle();
    g.beginFill(0xFFFFFF);
    g.moveTo(14, 2);
    g.lineTo(30, 2);
    g.lineTo(30, 10);
    g.lineTo(22, 5);
    g.lineTo(14, 10);
    // The outline was never drawn back to its start at (14, 2); the fill is expected to close it.
    // The probe at (15, 3) sits just inside that closing edge, and (22, 8) lies below the inward
    // point at (22, 5), where a fill of the outer hull would reach.
    g.endFill();
    p.root()->addChild(s);
    p.step();
    EXPECT_EQ(p.pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(p.pixel(20, 20), 0xFF00FF00u);
    EXPECT_EQ(p.pixel(26, 26), 0xFF000000u);
    EXPECT_EQ(p.pixel(10, 28), 0xFF0000FFu);
    EXPECT_EQ(p.pixel(15, 3), 0xFFFFFFFFu);
    EXPECT_EQ(p.pixel(22, 8), 0xFF000000u) << "the notch of the concave shape stays empty";

    // The cleared drawing disappears from the frame with the next step, so the pixel is read after
    // it.
    g.clear();
    p.step();
    EXPECT_EQ(p.pixel(5, 5), 0xFF000000u);
}

TEST(Graphics, AlphaAndColorTransformTintSolidFills) {
    qvtest::HeadlessPlatform p(8, 8);
    auto s = std::make_shared<Sprite>();
    s->graphics->beginFill(0xFFFFFF);
    s->graphics->drawRect(0, 0, 8, 8);
    s->alpha = 0.5;
    // Green and blue are multiplied by 0 and must be exactly 0, whatever the alpha. Red keeps its
    // 255 and is halved by the sprite's alpha over black, giving about 128.
    s->transform.set_colorTransform(ColorTransform(1, 0, 0, 1));
    p.root()->addChild(s);
    p.step();
    uint32_t c = p.pixel(4, 4);
    EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), 128, 2);
    EXPECT_EQ(c & 0xFFFF, 0u);
}

TEST(Graphics, TexturedTrianglesTakeVertexColoursAndBlendInOneCall) {
    qvtest::HeadlessPlatform p(8, 8, 60.0, 0x202020);
    auto s = std::make_shared<Sprite>();
    auto& g = *s->graphics;
    // The bitmap is plain white, so multiplying by it leaves the vertex colours as they are.
    g.beginBitmapFill(std::make_shared<BitmapData>(2, 2, true, 0xFFFFFFFF));
    std::vector<double> vertices = {0, 0, 4, 0, 4, 8, 0, 8, 4, 0, 8, 0, 8, 8, 4, 8};
    // Two quads of two triangles each: vertices 0 to 3 span x 0 to 4, and vertices 4 to 7 span x 4
    // to 8.
    std::vector<int> indices = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
    std::vector<double> uv = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1};
    // The right quad's vertices lie past the colour list: they take 0, fully transparent.
    std::vector<int32_t> colors = {static_cast<int32_t>(0xFFFF0000), static_cast<int32_t>(0xFFFF0000),
                                   static_cast<int32_t>(0xFFFF0000), static_cast<int32_t>(0xFFFF0000)};
    g.drawTriangles(vertices, indices, uv, TriangleCulling::NONE, &colors, Tilesheet::TILE_BLEND_ADD);
    g.endFill();
    ASSERT_EQ(g.parts().size(), 1u);
    EXPECT_EQ(g.parts()[0].flags, Tilesheet::TILE_BLEND_ADD);
    p.root()->addChild(s);
    p.step();
    // Red 0x20 + 0xFF stops at 0xFF, while green and blue stay at 0x20. A normal blend would have
    // replaced them with 0.
    EXPECT_EQ(p.pixel(1, 4), 0xFFFF2020u) << "red added onto the background";
    EXPECT_EQ(p.pixel(6, 4), 0xFF202020u);
}

TEST(Graphics, FrameCanBeSavedAsPng) {
    qvtest::HeadlessPlatform p(8, 8, 60.0, 0x336699);
    p.step();
    std::string path = ::testing::TempDir() + "/platform_frame.png";
    ASSERT_TRUE(p.savePNG(path));
    auto loaded = BitmapData::load(path);
    ASSERT_TRUE(loaded);
    // PNG is lossless, so the colour must return exactly, with the alpha byte opaque although the
    // background was given without one.
    EXPECT_EQ(loaded->getPixel32(3, 3), 0xFF336699u);
    std::remove(path.c_str());
}

} // namespace
