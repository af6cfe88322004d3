/*
 * Draws on a small transparent sprite through FeSpriteUtil and reads the pixels back. A draw goes
 * through one shared static surface: beginDraw sets the fill, commands go to flashGfx, and endDraw
 * moves the result onto the sprite and applies the draw style; the shape helpers take a sprite and
 * both style records in one call. Most tests probe a few telling pixels, while the fill and blend
 * tests compare the whole sprite. The last test boots the engine to see that redrawn pixels reach
 * the screen in the same frame.
 */
#include "engine/graphics/FeSpriteUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "engine/core/loop/FeState.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/Graphics.h"
#include "tests/support/BlendReference.h"
#include "tests/support/EngineHarness.h"

namespace {

using namespace feather;

// Provides a clear sprite of 20 by 10 pixels, the size behind the coordinates used throughout.
class FeSpriteUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the sprite makes its graphic and removed after the sprite is destroyed,
        // with its cache emptied in between.
        FeG::bitmap = std::make_shared<BitmapFrontEnd>();
        sprite = std::make_shared<FeSprite>();
        sprite->makeGraphic(20, 10, 0x00000000u, true);
        // Cleared so that a test finding it true knows that its own draw set it.
        sprite->dirty = false;
    }
    void TearDown() override {
        sprite->destroy();
        FeG::bitmap->clearCache();
        FeG::bitmap = nullptr;
    }
    uint32_t at(int x, int y) { return sprite->get_pixels()->getPixel32(x, y); }
    // For probes on curves and line ends, where smoothed edges may leave partial alpha and an
    // exact colour can't be expected.
    static uint32_t alphaOf(uint32_t p) { return p >> 24; }
    std::shared_ptr<FeSprite> sprite;
};

TEST_F(FeSpriteUtilTest, LineDefaultsToOnePixelOfOpaqueWhite) {
    // Centred on 0.5, a line one pixel thick covers row 0 exactly, so the probe sees the full
    // colour and not a smoothed part of it.
    FeSpriteUtil::drawLine(*sprite, 0, 0.5, 10, 0.5);
    EXPECT_EQ(at(5, 0), 0xFFFFFFFFu);
    EXPECT_EQ(at(5, 2), 0u);
    EXPECT_EQ(at(15, 0), 0u);
    EXPECT_TRUE(sprite->dirty);

    LineStyle style;
    style.thickness = 3.0;
    FeSpriteUtil::drawLine(*sprite, 0, 5, 10, 5, &style);
    // Given values stay as they are, while the missing colour is written back into the caller's
    // record as white.
    EXPECT_EQ(style.thickness, 3.0);
    EXPECT_EQ(style.color, 0xFFFFFFFFu);
}

TEST_F(FeSpriteUtilTest, OutlineWithoutColourIsBlackAndTheRecordIsFilledIn) {
    LineStyle style;
    // The half coordinates put the one-pixel outline squarely on column 2. A fill of 0 means no
    // fill, so the inside stays clear.
    FeSpriteUtil::drawRect(*sprite, 2.5, 2.5, 10, 6, 0, &style);
    EXPECT_EQ(at(2, 5), 0xFF000000u);
    EXPECT_EQ(at(7, 5), 0u);
    EXPECT_EQ(style.thickness, 1.0);
    EXPECT_EQ(style.pixelHinting, false);
    EXPECT_EQ(style.miterLimit, 3.0);
    // Unlike drawLine, which records its white, the black used here is not written back.
    EXPECT_FALSE(style.color.has_value());
}

struct FillCase {
    const char* name;
    uint32_t fill;
    uint32_t expected;
};

class FeSpriteUtilFillTest : public FeSpriteUtilTest, public ::testing::WithParamInterface<FillCase> {};

// On transparent pixels a translucent fill leaves exactly its own colour and alpha, pixel by pixel.
TEST_P(FeSpriteUtilFillTest, RectangleInteriorTakesTheFill) {
    // The edges fall on whole pixels, so no pixel is partly covered and exact comparison works.
    FeSpriteUtil::drawRect(*sprite, 2, 2, 10, 6, GetParam().fill);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 2 && x < 12 && y >= 2 && y < 8;
            EXPECT_EQ(at(x, y), inside ? GetParam().expected : 0u) << x << "," << y;
        }
}

// A fill with zero alpha leaves plain 0, whatever its colour channels hold.
INSTANTIATE_TEST_SUITE_P(Fills, FeSpriteUtilFillTest,
                         ::testing::Values(FillCase{"None", 0u, 0u}, FillCase{"Invisible", 0x00FFFFFFu, 0u},
                                           FillCase{"HalfRed", 0x80FF0000u, 0x80FF0000u},
                                           FillCase{"OpaqueWhite", 0xFFFFFFFFu, 0xFFFFFFFFu}),
                         [](const auto& info) { return std::string(info.param.name); });

// One line to draw, the look asked for, and a single probe pixel that must or must not be touched.
struct LineLookCase {
    const char* name;
    std::optional<platform::CapsStyle> caps;
    std::optional<platform::LineScaleMode> scaleMode;
    bool pixelHinting;
    double scale; // of the draw's matrix
    double x0, y0, x1, y1;
    int probeX, probeY;
    bool covered;
};

class FeSpriteUtilLineLook : public FeSpriteUtilTest, public ::testing::WithParamInterface<LineLookCase> {};

// Caps, scale modes and pixel hinting of the record reach the drawing.
TEST_P(FeSpriteUtilLineLook, FollowsTheRecord) {
    const LineLookCase& c = GetParam();
    LineStyle style;
    // Hinting is tested at one pixel, where an unhinted line on a pixel edge would spread over two
    // rows; caps and scaling use two.
    style.thickness = c.pixelHinting ? 1.0 : 2.0;
    style.capsStyle = c.caps;
    style.scaleMode = c.scaleMode;
    style.pixelHinting = c.pixelHinting;
    DrawStyle draw;
    draw.matrix = platform::Matrix(c.scale, 0, 0, c.scale, 0, 0);
    // The matrix applies to the coordinates too: with a scale of 2 the line at x 3 is drawn at x
    // 6. Its scaled width of 4 covers 4 to 8, while a fixed width of 2 covers 5 to 7 and misses
    // the probe at 4.
    FeSpriteUtil::drawLine(*sprite, c.x0, c.y0, c.x1, c.y1, &style, &draw);
    EXPECT_EQ(alphaOf(at(c.probeX, c.probeY)) != 0, c.covered);
}

using platform::CapsStyle;
using platform::LineScaleMode;

// For the caps, the line ends at x 8 and a square cap adds half the thickness, reaching 9. Pixel 8
// is therefore covered with that cap and clear when the line is cut.
INSTANTIATE_TEST_SUITE_P(
    Looks, FeSpriteUtilLineLook,
    ::testing::Values(
        // Half a pixel past the end of a line two wide.
        LineLookCase{"CutCap", CapsStyle::NONE, std::nullopt, false, 1, 2, 5, 8, 5, 8, 5, false},
        LineLookCase{"SquareCap", CapsStyle::SQUARE, std::nullopt, false, 1, 2, 5, 8, 5, 8, 5, true},
        // Doubled by the draw's matrix, a line two wide covers x 4 to 8 unless its width stays in pixels.
        LineLookCase{"ScaledWidth", std::nullopt, std::nullopt, false, 2, 3, 1, 3, 4, 4, 4, true},
        LineLookCase{"FixedWidth", std::nullopt, LineScaleMode::NONE, false, 2, 3, 1, 3, 4, 4, 4, false},
        // Hinted, a one pixel line on a pixel edge takes the row below the edge, and only that row.
        LineLookCase{"HintedRow", std::nullopt, std::nullopt, true, 1, 2, 5, 18, 5, 10, 5, true},
        LineLookCase{"HintedRowAbove", std::nullopt, std::nullopt, true, 1, 2, 5, 18, 5, 10, 4, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeSpriteUtilTest, CircleDefaultsToTheMiddleOfTheFrame) {
    // The clear probes at 3 and 17 rule out a radius of half the frame's width; the circle has to
    // fit the shorter side.
    FeSpriteUtil::drawCircle(*sprite);
    EXPECT_EQ(at(10, 5), 0xFFFFFFFFu);
    EXPECT_EQ(at(7, 5), 0xFFFFFFFFu);
    EXPECT_EQ(at(3, 5), 0u);
    EXPECT_EQ(at(17, 5), 0u);
}

TEST_F(FeSpriteUtilTest, CircleKeepsAGivenCentreCoordinate) {
    // The -1 puts y in the middle, at 5, while x keeps its 3. The radius of 0.5 isn't taken
    // literally: pixel 6 is filled, so the circle falls back to a larger default size.
    FeSpriteUtil::drawCircle(*sprite, 3, -1, 0.5, 0xFF00FF00u);
    EXPECT_EQ(at(3, 5), 0xFF00FF00u);
    EXPECT_EQ(at(6, 5), 0xFF00FF00u);
    EXPECT_EQ(at(10, 5), 0u);
    // Wipes the first circle so that the next probe sees the second one alone.
    sprite->get_pixels()->fillRect(sprite->get_pixels()->rect, 0);
    // Only exactly -1 means "the middle".
    FeSpriteUtil::drawCircle(*sprite, -0.999, 5, 2, 0xFF00FF00u);
    EXPECT_EQ(at(10, 5), 0u);
}

TEST_F(FeSpriteUtilTest, TriangleHasItsApexUpInTheMiddle) {
    FeSpriteUtil::drawTriangle(*sprite, 0, 0, 10, 0xFFFF0000u);
    EXPECT_EQ(at(5, 8), 0xFFFF0000u);
    EXPECT_EQ(at(5, 1), 0xFFFF0000u);
    // The top corners stay clear because the sides slope down from an apex near x 5.
    EXPECT_EQ(at(1, 1), 0u);
    EXPECT_EQ(at(9, 1), 0u);
}

TEST_F(FeSpriteUtilTest, EllipseRoundRectAndCurveLandInsideTheirBoxes) {
    // The position is the corner of the bounding box, not the centre, so the middle lies at 5, 5
    // and the corner pixel stays clear.
    FeSpriteUtil::drawEllipse(*sprite, 0, 0, 10, 10, 0xFF0000FFu);
    EXPECT_EQ(at(5, 5), 0xFF0000FFu);
    EXPECT_EQ(at(0, 0), 0u);
    FeSpriteUtil::drawRoundRect(*sprite, 10, 0, 10, 10, 6, 6, 0xFF00FF00u);
    EXPECT_EQ(at(15, 5), 0xFF00FF00u);
    sprite->get_pixels()->fillRect(sprite->get_pixels()->rect, 0);
    // The curve is pulled towards its control point without reaching it: halfway, y is 9.5 / 4 -
    // 9.5 / 2 + 9.5 / 4 = 0, so the top is looked for in rows 0 and 1.
    FeSpriteUtil::drawCurve(*sprite, 0, 9.5, 10, -9.5, 19, 9.5);
    EXPECT_EQ(alphaOf(at(10, 0)) > 0 || alphaOf(at(10, 1)) > 0, true);
    EXPECT_EQ(at(10, 8), 0u);
}

TEST_F(FeSpriteUtilTest, PolygonLeavesTheListAsItWas) {
    // The points come from a pool and remain the test's own: drawPolygon must neither release nor
    // reorder them, and the test returns them at the end.
    FePoint* a = FePoint::get(0, 0);
    FePoint* b = FePoint::get(10, 0);
    FePoint* c = FePoint::get(0, 10);
    std::vector<FePoint*> list{a, b, c};
    LineStyle style;
    style.thickness = 1.0;
    style.color = 0xFFFF0000u;
    FeSpriteUtil::drawPolygon(*sprite, list, 0xFF00FF00u, &style);
    EXPECT_EQ(list, (std::vector<FePoint*>{a, b, c}));
    EXPECT_EQ(at(2, 2), 0xFF00FF00u);
    // The long side runs along x + y = 10, which leaves 8, 8 outside.
    EXPECT_EQ(at(8, 8), 0u);

    sprite->dirty = false;
    std::vector<FePoint*> one{a};
    // A single point encloses nothing, yet the draw still marks the sprite dirty.
    FeSpriteUtil::drawPolygon(*sprite, one);
    EXPECT_TRUE(sprite->dirty);
    std::vector<FePoint*> none;
    // Nothing is checked afterwards; the call only has to return when given an empty list.
    FeSpriteUtil::drawPolygon(*sprite, none);
    for (FePoint* p : list)
        p->put();
}

TEST_F(FeSpriteUtilTest, ClipRectLimitsTheChangeAndSmoothingIsWrittenBack) {
    DrawStyle style;
    style.clipRect = platform::Rectangle(0, 0, 5, 10);
    FeSpriteUtil::drawRect(*sprite, 0, 0, 20, 10, 0xFFFFFFFFu, nullptr, &style);
    EXPECT_EQ(at(2, 2), 0xFFFFFFFFu);
    // The clip rectangle ends at x 5, so the rectangle's remaining columns are dropped.
    EXPECT_EQ(at(10, 2), 0u);
    // A smoothing left unset is written back as false.
    EXPECT_EQ(style.smoothing, false);
}

struct DrawStyleBlendCase {
    platform::BlendMode mode;
    const char* name;
};

class FeSpriteUtilBlendTest : public FeSpriteUtilTest,
                              public ::testing::WithParamInterface<std::tuple<DrawStyleBlendCase, uint32_t>> {
protected:
    // Opaque, translucent and clear pixels under the shape.
    static uint32_t below(int x, int y) {
        const uint32_t colours[] = {0xFF406080u, 0x80C08040u, 0x00000000u, 0xFFFFFFFFu, 0xC0808080u};
        // Any five neighbours in a row hold all five colours, and each row is shifted by two, so
        // every colour lies beneath the ten-pixel-wide rectangle in each of its rows.
        return colours[(x + 2 * y) % 5];
    }
};

// The draw style's blend reaches the rasterisation: every pixel of the rectangle is its fill blended over
// what was there, by the mode's formula; outside it nothing changes, but alpha keeps nothing there.
TEST_P(FeSpriteUtilBlendTest, TheDrawStylesBlendMixesTheShapeIntoThePixels) {
    const auto& [blend, fill] = GetParam();
    // Must come before the draw, since the blend reads what is already on the sprite; the same
    // function supplies the expected values later.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            sprite->get_pixels()->setPixel32(x, y, below(x, y));
    DrawStyle style;
    style.blendMode = blend.mode;
    FeSpriteUtil::drawRect(*sprite, 2, 2, 10, 6, fill, nullptr, &style);
    EXPECT_TRUE(sprite->dirty);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 2 && x < 12 && y >= 2 && y < 8;
            const uint32_t expected = inside ? qvtest::blendReference(blend.mode, fill, below(x, y))
                                      : blend.mode == platform::BlendMode::ALPHA ? 0u
                                                                                 : below(x, y);
            // One step per channel is allowed for rounding in 8-bit blending.
            EXPECT_LE(qvtest::worstChannelDifference(at(x, y), expected), 1)
                << x << "," << y << std::hex << ": got " << at(x, y) << ", expected " << expected;
        }
}

// Each mode runs with both fills. The translucent one has alpha 0xCC, which is 204 / 255 = 0.8, so
// its channels 30, 60 and 90 premultiply to exactly 24, 48 and 72 and add no rounding of their
// own.
INSTANTIATE_TEST_SUITE_P(
    Modes, FeSpriteUtilBlendTest,
    ::testing::Combine(::testing::Values(DrawStyleBlendCase{platform::BlendMode::NORMAL, "Normal"},
                                         DrawStyleBlendCase{platform::BlendMode::LAYER, "Layer"},
                                         DrawStyleBlendCase{platform::BlendMode::MULTIPLY, "Multiply"},
                                         DrawStyleBlendCase{platform::BlendMode::SCREEN, "Screen"},
                                         DrawStyleBlendCase{platform::BlendMode::LIGHTEN, "Lighten"},
                                         DrawStyleBlendCase{platform::BlendMode::DARKEN, "Darken"},
                                         DrawStyleBlendCase{platform::BlendMode::DIFFERENCE, "Difference"},
                                         DrawStyleBlendCase{platform::BlendMode::ADD, "Add"},
                                         DrawStyleBlendCase{platform::BlendMode::SUBTRACT, "Subtract"},
                                         DrawStyleBlendCase{platform::BlendMode::INVERT, "Invert"},
                                         DrawStyleBlendCase{platform::BlendMode::ALPHA, "Alpha"},
                                         DrawStyleBlendCase{platform::BlendMode::ERASE, "Erase"},
                                         DrawStyleBlendCase{platform::BlendMode::OVERLAY, "Overlay"},
                                         DrawStyleBlendCase{platform::BlendMode::HARDLIGHT, "HardLight"}),
                       // Opaque, and four fifths opaque with channels in fives (which an 8-bit premultiplied
                       // layer holds exactly).
                       ::testing::Values(0xFFFF8C3Cu, 0xCC1E3C5Au)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) >> 24 == 0xFF ? "_Opaque" : "_Translucent");
    });

// A picture drawn on the surface (here a bitmap fill that does not smooth itself) is smoothed when the
// draw style asks for it.
TEST_F(FeSpriteUtilTest, TheDrawStylesSmoothingSmoothsPictures) {
    auto columns = std::make_shared<platform::BitmapData>(2, 1, true, 0xFF000000u);
    columns->setPixel32(1, 0, 0xFFFFFFFFu);
    // Both passes use the same sprite. The opaque picture covers all of it, so nothing of the
    // first pass shows in the second.
    for (bool smoothing : {false, true}) {
        FeSpriteUtil::beginDraw(0);
        // Scaled by ten, the two pixels fill the 20 by 10 sprite with a black and a white half.
        // The last argument keeps the fill itself unsmoothed, so any blending must come from the
        // draw style.
        FeSpriteUtil::flashGfx->beginBitmapFill(columns, platform::Matrix(10, 0, 0, 10, 0, 0), false, false);
        FeSpriteUtil::flashGfx->drawRect(0, 0, 20, 10);
        DrawStyle style;
        style.smoothing = smoothing;
        FeSpriteUtil::endDraw(*sprite, &style);
        // The picture is grey, so one channel is enough. Unsmoothed, the row holds just 0 and 255;
        // smoothed, it has steps between them.
        std::set<uint32_t> greens;
        for (int x = 0; x < 20; ++x)
            greens.insert((at(x, 5) >> 8) & 0xFF);
        if (smoothing)
            EXPECT_GT(greens.size(), 4u);
        else
            EXPECT_EQ(greens, (std::set<uint32_t>{0x00, 0xFF}));
    }
}

TEST_F(FeSpriteUtilTest, BeginAndEndDrawAroundOwnCommands) {
    FeSpriteUtil::beginDraw(0xFF00FF00u);
    // Own commands go between beginDraw and endDraw; the rectangle covers columns 4 to 9 and rows
    // 2 to 5 in the fill set by beginDraw.
    FeSpriteUtil::flashGfx->drawRect(4, 2, 6, 4);
    FeSpriteUtil::endDraw(*sprite);
    EXPECT_EQ(at(6, 4), 0xFF00FF00u);
    EXPECT_EQ(at(2, 4), 0u);
}

TEST_F(FeSpriteUtilTest, FillReplacesEveryPixelAndMarksOnlyASeparateFrameBitmap) {
    FeSpriteUtil::fill(*sprite, 0x80123456u);
    // The translucent colour is stored as given rather than blended, and filling with 0 clears the
    // sprite again.
    EXPECT_EQ(at(0, 0), 0x80123456u);
    EXPECT_EQ(at(19, 9), 0x80123456u);
    EXPECT_TRUE(sprite->dirty);
    FeSpriteUtil::fill(*sprite, 0);
    EXPECT_EQ(at(4, 4), 0u);

    // When the frame's pixels are the very bitmap being filled, there is no second copy to
    // refresh, so the flag must stay false.
    sprite->framePixels = sprite->get_pixels();
    sprite->dirty = false;
    FeSpriteUtil::fill(*sprite, 0xFFFFFFFFu);
    EXPECT_FALSE(sprite->dirty);
    // Ends the sharing before TearDown destroys the sprite.
    sprite->framePixels = nullptr;
}

// A sprite's pixels redrawn during a frame show on the screen of that frame.
class CanvasState : public FeState {
public:
    std::shared_ptr<FeSprite> canvas;
    void create() override {
        FeG::camera->bgColor = 0xFF000000u;
        // At 50, 50 with a side of 40, the canvas covers screen pixels 50 to 89, which holds both
        // probes of the test.
        canvas = std::make_shared<FeSprite>(50, 50);
        canvas->makeGraphic(40, 40, 0xFF000000u, true);
        add(canvas);
    }
    // Runs during the frame's update, before that frame draws.
    std::function<void()> duringUpdate;
    void update(double elapsed) override {
        FeState::update(elapsed);
        // The exchange empties the hook before calling it, so it runs once and a later frame
        // doesn't repeat the draw.
        if (duringUpdate) std::exchange(duringUpdate, nullptr)();
    }
};

TEST(FeSpriteUtilFrameTest, RedrawnPixelsShowInTheSameFrame) {
    std::shared_ptr<CanvasState> state;
    // The state is created inside the callback, and the captured reference gives the test its
    // handle on it.
    auto harness = qvtest::EngineHarness::bootEngine([&state] {
        state = std::make_shared<CanvasState>();
        return std::static_pointer_cast<FeState>(state);
    });
    harness->step(2);
    EXPECT_EQ(harness->pixel(60, 60) & 0xFFFFFFu, 0x000000u);
    // The draw is deferred to the next update. Canvas pixels 5 to 14 land on screen pixels 55 to
    // 64, so 60, 60 turns red and 80, 80 stays black.
    state->duringUpdate = [&state] { FeSpriteUtil::drawRect(*state->canvas, 5, 5, 10, 10, 0xFFFF0000u); };
    // A single step must both run the update and show its result; a picture that is one frame late
    // fails here.
    harness->step(1);
    EXPECT_EQ(harness->pixel(60, 60) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(harness->pixel(80, 80) & 0xFFFFFFu, 0x000000u);
    state->duringUpdate = [&state] { FeSpriteUtil::fill(*state->canvas, 0xFF0000FFu); };
    harness->step(1);
    EXPECT_EQ(harness->pixel(80, 80) & 0xFFFFFFu, 0x0000FFu);
    harness.reset();
}

} // namespace
