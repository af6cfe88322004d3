// What pictures, blends, outlines, bitmap fills and turned clips look like on the headless backend,
// against a reference worked out pixel by pixel.
#include "platform/display/Matrix.h"
#include "platform/display/Sprite.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/ColorTransform.h"
#include "platform/drawing/Graphics.h"
#include "platform/drawing/Tilesheet.h"
#include "tests/support/HeadlessPlatform.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Red 64, green 96 and blue 128 all differ, so swapped channels show up as a mismatch. There is no
// alpha byte here, while a frame reads back opaque, so a comparison has to or in 0xFF000000 first.
constexpr uint32_t DRAW_BACKGROUND = 0x406080;

// Shift 24 picks alpha, 16 red, 8 green and 0 blue. The result is signed so that two channels can
// be subtracted without wrapping around.
int channelOf(uint32_t c, int shift) {
    return static_cast<int>((c >> shift) & 0xFF);
}

// Takes the largest gap in a single channel, not a sum: 0xFF102030 against 0xFF112E30 gives 14,
// from green. Alpha counts like the colours, so the right colour at the wrong opacity still fails.
int worstChannel(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift : {0, 8, 16, 24})
        worst = std::max(worst, std::abs(channelOf(a, shift) - channelOf(b, shift)));
    return worst;
}

// A 4 by 4 picture of different colours and alphas, opaque and translucent.
std::shared_ptr<BitmapData> sampler() {
    auto b = std::make_shared<BitmapData>(4, 4, true, 0);
    // Stored row by row. The eighth entry is white with alpha 0, so a plain draw that shows any of
    // its colour has ignored the alpha.
    const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0x80FF8040, 0x40FFFFFF,
                                0xFF000000, 0x00FFFFFF, 0xC0204060, 0xFF808080, 0x10FF00FF, 0xFF123456,
                                0x80000000, 0xFFFFFF00, 0xFF00FFFF, 0x20A0A0A0};
    // Index 6, opaque black, lands at column 6 % 4 = 2 and row 6 / 4 = 1.
    for (int i = 0; i < 16; ++i)
        b->setPixel32(i % 4, i / 4, colours[i]);
    return b;
}

// Where one of the two transforms is left at the identity, the case checks the other alone; with
// both set, the way they combine is checked too.
struct TintCase {
    const char* name;
    ColorTransform tile;   // what the tile record carries
    ColorTransform parent; // the sprite's own colour transform
};

class DrawingOffsets : public ::testing::TestWithParam<TintCase> {};

// Each tile is the picture scaled up four times, so every source pixel covers whole target pixels. The
// reference is the picture with the transform applied on the CPU (BitmapData::colorTransform), drawn
// plainly beside it.
TEST_P(DrawingOffsets, TilesShowTheWholeColourTransform) {
    const TintCase& c = GetParam();
    // Room for four pictures of 16 by 16 pixels, with left and top edges at 2 and 22, which leaves
    // four pixels of background between neighbours.
    qvtest::HeadlessPlatform p(44, 44, 60.0, DRAW_BACKGROUND);
    auto picture = sampler();
    // The flags fix the layout of a record: position 2 values, source rectangle 4, matrix 4,
    // colour multipliers 3, alpha 1 and offsets 4, so 18 in all. A flag added or removed here
    // needs the same change in the list below, or the values after it are read as something else.
    const int flags = Tilesheet::TILE_RECT | Tilesheet::TILE_TRANS_2x2 | Tilesheet::TILE_RGB |
                      Tilesheet::TILE_ALPHA | Tilesheet::TILE_COLOR_OFFSET;
    auto tile = [](double x, double y, const ColorTransform& t) {
        return std::vector<double>{x,
                                   y,
                                   0,
                                   0,
                                   4,
                                   4,
                                   4,
                                   0,
                                   0,
                                   4,
                                   t.redMultiplier,
                                   t.greenMultiplier,
                                   t.blueMultiplier,
                                   t.alphaMultiplier,
                                   t.redOffset,
                                   t.greenOffset,
                                   t.blueOffset,
                                   t.alphaOffset};
    };
    // Above: the record's transform, and beside it a record without one, both under the sprite's own.
    std::vector<double> data = tile(2, 2, c.tile);
    // Sent in the same call as the tinted record, so a transform carried over from one record to
    // the next would show in this tile.
    const std::vector<double> plainTile = tile(22, 2, ColorTransform());
    data.insert(data.end(), plainTile.begin(), plainTile.end());
    auto canvas = std::make_shared<Sprite>();
    canvas->graphics->drawTiles(std::make_shared<Tilesheet>(picture), data, false, flags);
    canvas->transform.set_colorTransform(c.parent);
    p.root()->addChild(canvas);
    // Below: the reference pictures.
    ColorTransform whole = c.tile;
    // The reference depends on concat combining in the same order as the renderer. The case "Both"
    // tells the orders apart: with a red offset of 30 in the tile and a red multiplier of 0.5 in
    // the parent, tile first gives 0.5r + 15, parent first 0.5r + 30.
    whole.concat(c.parent);
    ColorTransform plain;
    plain.concat(c.parent);
    auto reference = [&](const ColorTransform& t, double x) {
        // Work on a clone, because the original is still the source of the tiles above and is read
        // again below for the expected colours.
        auto copy = picture->clone();
        copy->colorTransform(copy->rect, t);
        auto s = std::make_shared<Sprite>();
        s->graphics->drawTiles(std::make_shared<Tilesheet>(copy), {x, 22, 0, 0, 4, 4, 4, 0, 0, 4}, false,
                               Tilesheet::TILE_RECT | Tilesheet::TILE_TRANS_2x2);
        p.root()->addChild(s);
    };
    reference(whole, 2);
    reference(plain, 22);
    // The frame is drawn here, so everything must be attached to the root before this call and
    // pixels read after it.
    p.step();
    int worst = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // A tile and its reference lie exactly 20 rows apart, so the same x and y address the
            // same source pixel in both.
            worst = std::max(worst, worstChannel(p.pixel(2 + x, 2 + y), p.pixel(2 + x, 22 + y)));
            worst = std::max(worst, worstChannel(p.pixel(22 + x, 2 + y), p.pixel(22 + x, 22 + y)));
            // Where the transformed pixel is opaque, the picture shows exactly its colour.
            const uint32_t transformed = whole.apply(picture->getPixel32(x / 4, y / 4));
            // The comparison above sets one rendering against another, so an error common to both
            // would pass. This ties the tile to the colour worked out by apply. Translucent
            // results are left out because the background is mixed into them.
            if ((transformed >> 24) == 255) {
                EXPECT_EQ(p.pixel(2 + x, 2 + y), transformed) << x << "," << y;
            }
        }
    // One step per channel is allowed, since the tile is tinted while drawing and the reference is
    // rounded to whole bytes before it is drawn and blended.
    EXPECT_LE(worst, 1);
}

// The offsets reach past both ends of a channel. A blue offset of -255 brings any blue down to 0,
// and a red offset of 80 pushes 255 beyond the top, so both need clamping. With "AlphaOffset",
// alpha 255 becomes about 191 and alpha 0 becomes 64, so even the transparent pixel appears.
INSTANTIATE_TEST_SUITE_P(
    Transforms, DrawingOffsets,
    ::testing::Values(
        TintCase{"RaisedColours", ColorTransform(1, 1, 1, 1, 80, 40, 20, 0), ColorTransform()},
        TintCase{"LoweredColours", ColorTransform(1, 1, 1, 1, -100, 0, -255, 0), ColorTransform()},
        TintCase{"TintAndOffset", ColorTransform(0.5, 1, 0.25, 1, 100, -50, 30, 0), ColorTransform()},
        TintCase{"AlphaOffset", ColorTransform(1, 1, 1, 0.5, 0, 0, 0, 64), ColorTransform()},
        TintCase{"HiddenByAlpha", ColorTransform(1, 1, 1, 1, 0, 0, 0, -255), ColorTransform()},
        TintCase{"OnlyTheParentsOffsets", ColorTransform(), ColorTransform(1, 1, 1, 1, 0, 120, 0, 0)},
        TintCase{"Both", ColorTransform(1, 0.5, 1, 1, 30, 0, 0, 0),
                 ColorTransform(0.5, 1, 1, 1, 0, 0, 60, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Drawing, ABitmapFillWithOffsetsShowsThemToo) {
    qvtest::HeadlessPlatform p(12, 8, 60.0, DRAW_BACKGROUND);
    auto picture = sampler();
    const ColorTransform ct(1, 1, 1, 1, 100, 0, -40, 0);
    auto filled = [&](const std::shared_ptr<BitmapData>& bitmap, double x) {
        auto s = std::make_shared<Sprite>();
        // The matrix moves the picture along with the rectangle. Without the shift, the rectangle
        // at x = 6 would not start at the picture's first column and the two halves could not be
        // compared.
        s->graphics->beginBitmapFill(bitmap, Matrix(1, 0, 0, 1, x, 0));
        s->graphics->drawRect(x, 0, 4, 4);
        s->graphics->endFill();
        p.root()->addChild(s);
        return s;
    };
    // The tint is set on the sprite and the bitmap is left alone, so the renderer has to apply the
    // offsets to the fill itself.
    filled(picture, 0)->transform.set_colorTransform(ct);
    auto reference = picture->clone();
    reference->colorTransform(reference->rect, ct);
    filled(reference, 6);
    p.step();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_LE(worstChannel(p.pixel(x, y), p.pixel(6 + x, y)), 1) << x << "," << y;
}

// The flag serves twice: it goes into the tile flags and it selects the formula for the expected
// colour.
struct BlendCase {
    const char* name;
    int flag;
    double alpha;
};

class DrawingBlends : public ::testing::TestWithParam<BlendCase> {};

TEST_P(DrawingBlends, ScreenAndSubtractFollowTheirFormulas) {
    const BlendCase& c = GetParam();
    qvtest::HeadlessPlatform p(20, 20, 60.0, DRAW_BACKGROUND);
    auto picture = sampler();
    auto sheet = std::make_shared<Tilesheet>(picture);
    const int flags = Tilesheet::TILE_RECT | Tilesheet::TILE_TRANS_2x2 | Tilesheet::TILE_ALPHA | c.flag;
    // One record of 11 values: position, source rectangle, a matrix scaling by four, and the alpha
    // last.
    std::vector<double> data = {2, 2, 0, 0, 4, 4, 4, 0, 0, 4, c.alpha};
    auto canvas = std::make_shared<Sprite>();
    canvas->graphics->drawTiles(sheet, data, false, flags);
    p.root()->addChild(canvas);
    p.step();
    const uint32_t d = 0xFF000000u | DRAW_BACKGROUND;
    int worst = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint32_t s = picture->getPixel32(x / 4, y / 4);
            // The tile's alpha reaches the renderer in 255ths.
            const double a = channelOf(s, 24) / 255.0 * std::round(c.alpha * 255.0) / 255.0;
            uint32_t expected = 0xFF000000u;
            for (int shift : {0, 8, 16}) {
                // For the opaque red pixel at full alpha over the background, screen gives red 64
                // + 255 * 191 / 255 = 255 and leaves green at 96. Subtract gives red 64 - 255,
                // held at 0, and leaves blue at 128.
                const double premultiplied = channelOf(s, shift) * a, below = channelOf(d, shift);
                const double v = c.flag == Tilesheet::TILE_BLEND_SCREEN
                                     ? below + premultiplied * (255 - below) / 255
                                     : std::max(0.0, below - premultiplied);
                expected |= static_cast<uint32_t>(std::lround(v)) << shift;
            }
            worst = std::max(worst, worstChannel(p.pixel(2 + x, 2 + y), expected));
        }
    EXPECT_LE(worst, 1);
    EXPECT_EQ(p.pixel(0, 0), d) << "nothing outside the tile changes";
}

INSTANTIATE_TEST_SUITE_P(Modes, DrawingBlends,
                         ::testing::Values(BlendCase{"Screen", Tilesheet::TILE_BLEND_SCREEN, 1.0},
                                           BlendCase{"HalfScreen", Tilesheet::TILE_BLEND_SCREEN, 0.5},
                                           BlendCase{"Subtract", Tilesheet::TILE_BLEND_SUBTRACT, 1.0},
                                           BlendCase{"HalfSubtract", Tilesheet::TILE_BLEND_SUBTRACT, 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

// Drawing into a transparent bitmap: what lands is the colour and alpha drawn, not a darkened one.
TEST(DrawingIntoBitmaps, ATranslucentShapeOnTransparentPixelsKeepsItsColour) {
    auto target = std::make_shared<BitmapData>(12, 12, true, 0);
    target->setPixel32(11, 11, 0x00FFFFFF); // transparent, but not black: left exactly as it is
    // A translucent pixel outside the shape must come through bit for bit. Passing it through
    // 8-bit premultiplied values would change it: red 16 at alpha 60 becomes 4, and dividing back
    // gives 17.
    target->setPixel32(10, 11, 0x3C102030);
    auto shape = std::make_shared<Sprite>();
    // 128 / 255 is exactly the alpha byte 0x80, so the expected value can be compared for
    // equality; 0.5 would fall between 127 and 128.
    shape->graphics->beginFill(0xFF0000, 128 / 255.0);
    shape->graphics->drawRect(2, 2, 6, 6);
    shape->graphics->endFill();
    target->draw(std::static_pointer_cast<DisplayObject>(shape));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 2 && x < 8 && y >= 2 && y < 8;
            // Red stays at 255. Blending the colour with the transparent black below would leave
            // it near 128 instead.
            uint32_t expected = inside ? 0x80FF0000u : 0u;
            if (x == 11 && y == 11) expected = 0x00FFFFFF;
            if (x == 10 && y == 11) expected = 0x3C102030;
            EXPECT_EQ(target->getPixel32(x, y), expected) << x << "," << y;
        }
}

TEST(DrawingIntoBitmaps, TranslucentOverTranslucentIsTheOverOperator) {
    auto target = std::make_shared<BitmapData>(4, 4, true, 0x800000FFu);
    auto shape = std::make_shared<Sprite>();
    shape->graphics->beginFill(0xFF0000, 0.5);
    shape->graphics->drawRect(0, 0, 4, 4);
    shape->graphics->endFill();
    target->draw(std::static_pointer_cast<DisplayObject>(shape));
    // alpha 0.5 + 0.5 * 0.5 = 0.75; red 0.5 / 0.75, blue 0.25 / 0.75 of full.
    const uint32_t got = target->getPixel32(1, 1);
    // 0xBF is 191, or 0.75 of 255; 0xAA is 170, two thirds, and 0x55 is 85, one third. Dividing by
    // the resulting alpha enlarges rounding errors, hence a tolerance of 2.
    EXPECT_LE(worstChannel(got, 0xBFAA0055u), 2) << std::hex << got;
}

// Outlines drawn into a bitmap, measured by what they cover.
class StrokeFixture : public ::testing::Test {
protected:
    // Starts fully transparent, so a pixel with any alpha at all was reached by the outline.
    std::shared_ptr<BitmapData> target = std::make_shared<BitmapData>(64, 64, true, 0);
    std::shared_ptr<Sprite> shape = std::make_shared<Sprite>();
    // Bound once, when the fixture is built. It must stay declared after shape, since members are
    // initialised in the order of declaration, and a test that replaced shape would still be
    // drawing into the old graphics.
    Graphics& g = *shape->graphics;

    // Draws over whatever the target already holds. A test that draws more than once has to empty
    // the target in between.
    void draw(const std::optional<Matrix>& matrix = std::nullopt) {
        target->draw(std::static_pointer_cast<DisplayObject>(shape), matrix);
    }
    // Any alpha above 0 counts, so a faintly touched pixel is covered just like a solid one.
    // Colour is ignored.
    bool covered(int x, int y) const { return (target->getPixel32(x, y) >> 24) != 0; }
    int coveredInRow(int y) const {
        int n = 0;
        for (int x = 0; x < target->width; ++x)
            n += covered(x, y) ? 1 : 0;
        return n;
    }
    int coveredInColumn(int x) const {
        int n = 0;
        for (int y = 0; y < target->height; ++y)
            n += covered(x, y) ? 1 : 0;
        return n;
    }
};

struct CapCase {
    const char* name;
    CapsStyle caps;
    bool beyondEnd, beyondCorner;
};

class StrokeCaps : public StrokeFixture, public ::testing::WithParamInterface<CapCase> {};

// The line is 4 wide, so it fills y from 8 to 12 and ends at x = 20. A square cap reaches x = 22,
// a round one is a half circle of radius 2. Pixel (21, 8) has its centre at (21.5, 8.5), about
// 2.12 from the end point: outside the round cap, inside the square one. Pixel (23, 10) is past
// both.
TEST_P(StrokeCaps, EndsAsTheCapsSay) {
    const CapCase& c = GetParam();
    g.lineStyle(4, 0xFFFFFF, 1, false, LineScaleMode::NORMAL, c.caps);
    g.moveTo(10, 10);
    g.lineTo(20, 10);
    draw();
    EXPECT_TRUE(covered(15, 9));
    EXPECT_TRUE(covered(19, 10));
    EXPECT_EQ(covered(20, 10), c.beyondEnd);   // centre 0.5 past the end, on the line
    EXPECT_EQ(covered(21, 8), c.beyondCorner); // 1.5 past the end and 1.5 off the line
    EXPECT_FALSE(covered(23, 10));
}

INSTANTIATE_TEST_SUITE_P(Caps, StrokeCaps,
                         ::testing::Values(CapCase{"None", CapsStyle::NONE, false, false},
                                           CapCase{"Round", CapsStyle::ROUND, true, false},
                                           CapCase{"Square", CapsStyle::SQUARE, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct JointCase {
    const char* name;
    JointStyle joints;
    bool tip, roundEdge;
};

class StrokeJoints : public StrokeFixture, public ::testing::WithParamInterface<JointCase> {};

// A right-angled turn, ten wide: the outer corner lies at (35, 25).
TEST_P(StrokeJoints, MeetAsTheJointsSay) {
    const JointCase& c = GetParam();
    // Half the width is 5, and the corner point is (30, 30). Pixel (34, 25) has its centre 6.36
    // away, beyond the round joint. Pixel (32, 26) is 4.30 away, so within it, but still outside
    // the bevel, which cuts straight from (30, 25) to (35, 30).
    g.lineStyle(10, 0xFFFFFF, 1, false, LineScaleMode::NORMAL, CapsStyle::NONE, c.joints);
    g.moveTo(10, 30);
    g.lineTo(30, 30);
    g.lineTo(30, 50);
    draw();
    EXPECT_EQ(covered(34, 25), c.tip);       // in the miter's square corner only
    EXPECT_EQ(covered(32, 26), c.roundEdge); // within the round joint's radius, outside the bevel
    EXPECT_TRUE(covered(30, 29));
}

INSTANTIATE_TEST_SUITE_P(Joints, StrokeJoints,
                         ::testing::Values(JointCase{"Bevel", JointStyle::BEVEL, false, false},
                                           JointCase{"Round", JointStyle::ROUND, false, true},
                                           JointCase{"Miter", JointStyle::MITER, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StrokeFixture, AMiterLongerThanItsLimitIsCutOff) {
    // An acute turn: the miter would reach about 15 pixels beyond the point.
    for (double limit : {10.0, 1.0}) {
        // Both the target and the drawing are emptied for each limit; otherwise the long miter of
        // the first round would still cover the pixel in the second.
        target->fillRect(target->rect, 0);
        g.clear();
        g.lineStyle(2, 0xFFFFFF, 1, false, LineScaleMode::NORMAL, CapsStyle::NONE, JointStyle::MITER, limit);
        g.moveTo(10, 60);
        g.lineTo(40, 62);
        g.lineTo(10, 64);
        draw();
        // The miter is about 15 times the line's width ratio, over both limits. With 10 it must be
        // shortened, not replaced by a bevel, because the pixel 5.5 beyond the point is still
        // expected; with 1 it must end before that.
        EXPECT_EQ(covered(45, 61), limit == 10.0) << "limit " << limit;
        EXPECT_TRUE(covered(40, 61));
    }
}

TEST_F(StrokeFixture, TranslucentTurnsAreNotDarkerWhereTheirLinesMeet) {
    g.lineStyle(6, 0xFFFFFF, 0.5, false, LineScaleMode::NORMAL, CapsStyle::NONE, JointStyle::MITER);
    g.moveTo(10, 30);
    g.lineTo(30, 30);
    g.lineTo(30, 50);
    draw();
    // Pixel (29, 31) lies inside both lines. Blending them one after the other would give alpha
    // 0.5 + 0.5 * 0.5 = 0.75 there instead of 0.5.
    EXPECT_EQ(target->getPixel32(29, 31) >> 24, target->getPixel32(20, 30) >> 24);
    // Pixel (31, 29) lies in neither line but in the miter's corner, so the joint must match the
    // lines as well.
    EXPECT_EQ(target->getPixel32(31, 29) >> 24, target->getPixel32(20, 30) >> 24);
}

TEST_F(StrokeFixture, PixelHintingPutsThinLinesOnWholePixels) {
    // Centred on y = 10 without hinting, this line would run from 9.5 to 10.5 and straddle two
    // rows.
    g.lineStyle(1, 0xFFFFFF, 1, true);
    g.moveTo(5, 10);
    g.lineTo(50, 10);
    // A width of 1.6 is expected to round to 2, and the centre to move from 20.5 to 21, so that it
    // fills 20 to 22 exactly.
    g.lineStyle(1.6, 0xFFFFFF, 1, true);
    g.moveTo(5, 20.5);
    g.lineTo(50, 20.5);
    draw();
    // Row 10 for the first; the second, two pixels wide, runs along the nearest pixel edge: rows 20, 21.
    EXPECT_EQ(coveredInColumn(30), 3);
    EXPECT_TRUE(covered(30, 10));
    EXPECT_TRUE(covered(30, 20));
    EXPECT_TRUE(covered(30, 21));
}

struct ScaleCase {
    const char* name;
    LineScaleMode mode;
    double sx, sy;
    int width; // of a vertical line two units wide, in pixels
};

class StrokeScaleModes : public StrokeFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(StrokeScaleModes, WidenTheLineAsTheModeSays) {
    const ScaleCase& c = GetParam();
    g.lineStyle(2, 0xFFFFFF, 1, false, c.mode, CapsStyle::NONE);
    g.moveTo(5, 2);
    g.lineTo(5, 14);
    draw(Matrix(c.sx, 0, 0, c.sy, 0, 0));
    // Row 8 * sy is halfway along the scaled line, well away from its ends: with sy = 3 it is row
    // 24 of a line running from 6 to 42.
    EXPECT_EQ(coveredInRow(static_cast<int>(8 * c.sy)), c.width);
}

// A vertical line in normal mode widens with the horizontal scale alone. The vertical mode ignores
// vertical scaling, and the horizontal mode ignores horizontal scaling but takes the vertical one
// for the whole width: 2 * 3 = 6 in "HorizontalTall", where normal mode stays at 2.
INSTANTIATE_TEST_SUITE_P(Modes, StrokeScaleModes,
                         ::testing::Values(ScaleCase{"NormalWide", LineScaleMode::NORMAL, 3, 1, 6},
                                           ScaleCase{"NoneWide", LineScaleMode::NONE, 3, 1, 2},
                                           ScaleCase{"VerticalWide", LineScaleMode::VERTICAL, 3, 1, 6},
                                           ScaleCase{"HorizontalWide", LineScaleMode::HORIZONTAL, 3, 1, 2},
                                           ScaleCase{"NormalTall", LineScaleMode::NORMAL, 1, 3, 2},
                                           ScaleCase{"VerticalTall", LineScaleMode::VERTICAL, 1, 3, 2},
                                           ScaleCase{"HorizontalTall", LineScaleMode::HORIZONTAL, 1, 3, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// A 4 by 4 picture of four 2 by 2 quarters, one colour each.
std::shared_ptr<BitmapData> quarters() {
    // The whole picture starts red and the three fills below replace the other quarters, so red is
    // left at the top left.
    auto b = std::make_shared<BitmapData>(4, 4, true, 0xFFFF0000);
    b->fillRect(Rectangle(2, 0, 2, 2), 0xFF00FF00);
    b->fillRect(Rectangle(0, 2, 2, 2), 0xFF0000FF);
    b->fillRect(Rectangle(2, 2, 2, 2), 0xFFFFFFFF);
    return b;
}

TEST(DrawingFills, ARepeatingBitmapFillTilesThePlane) {
    qvtest::HeadlessPlatform p(16, 16, 60.0, 0);
    auto picture = quarters();
    auto s = std::make_shared<Sprite>();
    // The picture is moved by (1, -2), so screen x shows column x - 1 and screen y shows row y +
    // 2. The check adds 3 instead of subtracting 1, which is the same modulo 4 and keeps the index
    // from going negative at x = 0.
    s->graphics->beginBitmapFill(picture, Matrix(1, 0, 0, 1, 1, -2), true);
    s->graphics->drawRect(0, 0, 16, 16);
    s->graphics->endFill();
    p.root()->addChild(s);
    p.step();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(p.pixel(x, y), picture->getPixel32((x + 3) % 4, (y + 2) % 4)) << x << "," << y;
}

TEST(DrawingFills, ANonRepeatingBitmapFillStretchesItsEdges) {
    qvtest::HeadlessPlatform p(12, 12, 60.0, 0);
    auto picture = quarters();
    auto s = std::make_shared<Sprite>();
    // The picture covers 4 to 7 both ways, and the rectangle extends four pixels past it on all
    // sides. Screen x = 0 then shows column 0 and x = 11 shows column 3, the nearest edge.
    s->graphics->beginBitmapFill(picture, Matrix(1, 0, 0, 1, 4, 4), false);
    s->graphics->drawRect(0, 0, 12, 12);
    s->graphics->endFill();
    p.root()->addChild(s);
    p.step();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(p.pixel(x, y), picture->getPixel32(std::clamp(x - 4, 0, 3), std::clamp(y - 4, 0, 3)))
                << x << "," << y;
}

TEST(DrawingClips, ATurnedScrollRectangleClipsToItself) {
    qvtest::HeadlessPlatform p(40, 40, 60.0, 0);
    auto clip = std::make_shared<Sprite>();
    clip->set_scrollRect(Rectangle(0, 0, 20, 20));
    clip->x = 20;
    // The sprite turns about its own origin, which becomes the top of the diamond at y = 5.86. The
    // diagonal of a 20 by 20 square is 28.28, so the centre lies 14.14 lower, at 20.
    clip->y = 20 - 10 * std::sqrt(2.0);
    clip->rotation = 45;
    auto inside = std::make_shared<Sprite>();
    inside->graphics->beginFill(0xFFFFFF);
    // Far larger than the clip in all directions, so the edges seen in the frame are the clip's.
    inside->graphics->drawRect(-100, -100, 200, 200);
    inside->graphics->endFill();
    clip->addChild(inside);
    p.root()->addChild(clip);
    p.step();
    // A diamond about (20, 20): its centre is drawn, the corners of its bounds are not.
    EXPECT_EQ(p.pixel(20, 20), 0xFFFFFFFFu);
    // The diamond reaches 14.14 from its centre, measured as |dx| + |dy|. This pixel's centre is
    // 11.5 + 10.5 = 22 away, yet it lies inside the upright bounds, which begin at 5.86, so
    // clipping to the bounds would paint it.
    EXPECT_EQ(p.pixel(8, 9), 0xFF000000u);
    EXPECT_EQ(p.pixel(31, 9), 0xFF000000u);
    EXPECT_EQ(p.pixel(8, 30), 0xFF000000u);
    EXPECT_EQ(p.pixel(31, 30), 0xFF000000u);
    int drawn = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            drawn += p.pixel(x, y) == 0xFFFFFFFFu ? 1 : 0;
    EXPECT_NEAR(drawn, 400, 30); // the square's own area, not its bounds' 800
}

} // namespace
