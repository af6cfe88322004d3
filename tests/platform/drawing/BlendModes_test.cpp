// Every blend mode of BitmapData::draw, of a picture and of a display object, against the textbook
// formula worked out pixel by pixel; and the smoothing a draw is given.
#include "platform/display/Bitmap.h"
#include "platform/display/Matrix.h"
#include "platform/display/Sprite.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/BlendMode.h"
#include "platform/drawing/Graphics.h"
#include "tests/support/BlendReference.h"
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>

using namespace platform;

namespace {

const char* blendName(BlendMode mode) {
    static const char* const names[] = {"NORMAL", "LAYER",      "MULTIPLY", "SCREEN",   "LIGHTEN",
                                        "DARKEN", "DIFFERENCE", "ADD",      "SUBTRACT", "INVERT",
                                        "ALPHA",  "ERASE",      "OVERLAY",  "HARDLIGHT"};
    return names[static_cast<int>(mode)];
}

constexpr BlendMode kEveryBlend[] = {
    BlendMode::NORMAL, BlendMode::LAYER,      BlendMode::MULTIPLY, BlendMode::SCREEN,   BlendMode::LIGHTEN,
    BlendMode::DARKEN, BlendMode::DIFFERENCE, BlendMode::ADD,      BlendMode::SUBTRACT, BlendMode::INVERT,
    BlendMode::ALPHA,  BlendMode::ERASE,      BlendMode::OVERLAY,  BlendMode::HARDLIGHT};

// Opaque, translucent and clear pixels. The translucent alphas are fifths of full and their channels
// multiples of five, so a picture gathered premultiplied into 8 bits loses nothing on the way: what is
// measured is the blend.
std::shared_ptr<BitmapData> blendSource() {
    auto b = std::make_shared<BitmapData>(4, 4, true, 0);
    const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xCCFF8C3C, 0x99FFFFFF,
                                0xFF000000, 0x00000000, 0xCC1E3C5A, 0xFF808080, 0x66FF00FF, 0xFF123456,
                                0x33000000, 0xFFFFFF00, 0x9900FFFF, 0x33A0A0A0};
    for (int i = 0; i < 16; ++i)
        b->setPixel32(i % 4, i / 4, colours[i]);
    return b;
}

// Eight different pixels under each 2 by 2 block of the source scaled twice.
uint32_t blendDestinationPixel(int x, int y) {
    const uint32_t colours[] = {0xFF406080, 0x80C08040, 0x00000000, 0xFFFFFFFF,
                                0x40FF0000, 0xFF000000, 0xC0808080, 0x00FFFFFF};
    return colours[(x + 3 * y) % 8];
}

std::shared_ptr<BitmapData> blendDestination(int width, int height, bool transparent = true) {
    auto b = std::make_shared<BitmapData>(width, height, transparent, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b->setPixel32(x, y, blendDestinationPixel(x, y));
    return b;
}

enum class Drawn { PICTURE, DISPLAY_OBJECT };

class BlendModeDraw : public ::testing::TestWithParam<std::tuple<BlendMode, Drawn>> {
protected:
    // The source twice its size over the whole destination: as a picture through the matrix, or as a
    // picture scaled inside a sprite.
    void drawScaled(BitmapData& target, const std::optional<Rectangle>& clip = std::nullopt) {
        const auto [mode, drawn] = GetParam();
        auto picture = blendSource();
        if (drawn == Drawn::PICTURE) {
            target.draw(picture, Matrix(2, 0, 0, 2, 0, 0), std::nullopt, mode, clip);
            return;
        }
        auto holder = std::make_shared<Sprite>();
        auto shown = std::make_shared<Bitmap>(picture);
        shown->scaleX = shown->scaleY = 2;
        holder->addChild(shown);
        target.draw(std::static_pointer_cast<DisplayObject>(holder), std::nullopt, std::nullopt, mode, clip);
    }
};

TEST_P(BlendModeDraw, EveryPixelFollowsTheModesFormula) {
    const BlendMode mode = std::get<0>(GetParam());
    auto target = blendDestination(10, 10);
    drawScaled(*target);
    auto picture = blendSource();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const uint32_t below = blendDestinationPixel(x, y);
            const uint32_t got = target->getPixel32(x, y);
            if (x >= 8 || y >= 8) {
                // Beyond the picture only alpha, which keeps the destination as much as the source
                // covers it, clears what lies outside.
                EXPECT_EQ(got, mode == BlendMode::ALPHA ? 0u : below) << x << "," << y;
                continue;
            }
            const uint32_t expected = qvtest::blendReference(mode, picture->getPixel32(x / 2, y / 2), below);
            EXPECT_LE(qvtest::worstChannelDifference(got, expected), 1)
                << x << "," << y << std::hex << ": got " << got << ", expected " << expected;
        }
}

TEST_P(BlendModeDraw, TheClipKeepsEverythingOutsideIt) {
    const BlendMode mode = std::get<0>(GetParam());
    auto target = blendDestination(10, 10);
    drawScaled(*target, Rectangle(2, 4, 5, 3));
    auto picture = blendSource();
    // Normal draws go through SDL's own blitters, whose arithmetic for a stretched picture cut by the edge
    // of what it draws on can fall a level further short.
    const int tolerance = mode == BlendMode::NORMAL || mode == BlendMode::LAYER ? 2 : 1;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const uint32_t below = blendDestinationPixel(x, y);
            const uint32_t got = target->getPixel32(x, y);
            const bool inside = x >= 2 && x < 7 && y >= 4 && y < 7;
            if (!inside) {
                EXPECT_EQ(got, below) << x << "," << y;
                continue;
            }
            const uint32_t expected = qvtest::blendReference(mode, picture->getPixel32(x / 2, y / 2), below);
            EXPECT_LE(qvtest::worstChannelDifference(got, expected), tolerance) << x << "," << y;
        }
}

// An opaque bitmap keeps full alpha: the modes that only take alpha away change nothing there.
TEST_P(BlendModeDraw, AnOpaqueBitmapStaysOpaque) {
    const BlendMode mode = std::get<0>(GetParam());
    auto target = blendDestination(8, 8, false);
    drawScaled(*target);
    auto picture = blendSource();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint32_t below = blendDestinationPixel(x, y) | 0xFF000000u;
            const uint32_t got = target->getPixel32(x, y);
            ASSERT_EQ(got >> 24, 0xFFu) << x << "," << y;
            const uint32_t expected =
                mode == BlendMode::ALPHA || mode == BlendMode::ERASE
                    ? below
                    : qvtest::blendReference(mode, picture->getPixel32(x / 2, y / 2), below);
            EXPECT_LE(qvtest::worstChannelDifference(got, expected), 1) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Modes, BlendModeDraw,
                         ::testing::Combine(::testing::ValuesIn(kEveryBlend),
                                            ::testing::Values(Drawn::PICTURE, Drawn::DISPLAY_OBJECT)),
                         [](const auto& info) {
                             return std::string(blendName(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) == Drawn::PICTURE ? "_Picture"
                                                                               : "_DisplayObject");
                         });

struct BlendWorkedExample {
    const char* name;
    BlendMode mode;
    uint32_t source, destination, expected;
};

class BlendWorkedExamples : public ::testing::TestWithParam<BlendWorkedExample> {};

// One pixel of each mode worked out by hand.
TEST_P(BlendWorkedExamples, GiveTheColourWorkedOutByHand) {
    const BlendWorkedExample& c = GetParam();
    auto target = std::make_shared<BitmapData>(2, 2, true, c.destination);
    target->draw(std::make_shared<BitmapData>(1, 1, true, c.source), Matrix(2, 0, 0, 2, 0, 0), std::nullopt,
                 c.mode);
    EXPECT_LE(qvtest::worstChannelDifference(target->getPixel32(1, 1), c.expected), 1)
        << std::hex << target->getPixel32(1, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, BlendWorkedExamples,
    ::testing::Values(
        BlendWorkedExample{"MultiplyHalvesByGrey", BlendMode::MULTIPLY, 0xFFFF8000, 0xFF4080C0, 0xFF404000},
        BlendWorkedExample{"ScreenLightensGrey", BlendMode::SCREEN, 0xFF808080, 0xFF808080, 0xFFC0C0C0},
        BlendWorkedExample{"LightenTakesTheLighter", BlendMode::LIGHTEN, 0xFF30A050, 0xFF805020, 0xFF80A050},
        BlendWorkedExample{"DarkenTakesTheDarker", BlendMode::DARKEN, 0xFF30A050, 0xFF805020, 0xFF305020},
        BlendWorkedExample{"DifferenceOfRed", BlendMode::DIFFERENCE, 0xFFFF0000, 0xFF4080C0, 0xFFBF80C0},
        BlendWorkedExample{"AddSums", BlendMode::ADD, 0xFF203040, 0xFF102030, 0xFF305070},
        BlendWorkedExample{"AddStopsAtFull", BlendMode::ADD, 0xFFC0C0C0, 0xFF808080, 0xFFFFFFFF},
        BlendWorkedExample{"HalfAddAddsHalf", BlendMode::ADD, 0x80FFFFFF, 0xFF000000, 0xFF808080},
        BlendWorkedExample{"SubtractTakesAway", BlendMode::SUBTRACT, 0xFF203040, 0xFF806040, 0xFF603000},
        BlendWorkedExample{"InvertTurnsTheDestination", BlendMode::INVERT, 0xFF123456, 0xFF4080C0,
                           0xFFBF7F3F},
        BlendWorkedExample{"HalfInvertGoesGrey", BlendMode::INVERT, 0x80000000, 0xFF000000, 0xFF808080},
        BlendWorkedExample{"AlphaHalvesAlpha", BlendMode::ALPHA, 0x80000000, 0xFF4080C0, 0x804080C0},
        BlendWorkedExample{"EraseTakesAQuarter", BlendMode::ERASE, 0x40000000, 0xFF4080C0, 0xBF4080C0},
        BlendWorkedExample{"EraseClearsWholly", BlendMode::ERASE, 0xFFFFFFFF, 0xFF4080C0, 0x00000000},
        BlendWorkedExample{"OverlayOfWhiteDoublesDarkColours", BlendMode::OVERLAY, 0xFFFFFFFF, 0xFF204060,
                           0xFF4080C0},
        BlendWorkedExample{"HardLightOnWhite", BlendMode::HARDLIGHT, 0xFF4080C0, 0xFFFFFFFF, 0xFF80FFFF},
        BlendWorkedExample{"ModesOverClearShowTheSource", BlendMode::MULTIPLY, 0xCC1E3C5A, 0x00000000,
                           0xCC1E3C5A},
        BlendWorkedExample{"InvertOverClearLeavesIt", BlendMode::INVERT, 0xFFFFFFFF, 0x00000000, 0x00000000}),
    [](const auto& info) { return std::string(info.param.name); });

// Two columns, black and white, shown eight times their size: smoothed, the edge between them passes
// through greys; unsmoothed, every pixel is one of the two.
std::set<uint32_t> greensOfScaledEdge(BitmapData& target) {
    std::set<uint32_t> greens;
    for (int x = 0; x < target.width; ++x)
        greens.insert((target.getPixel32(x, 4) >> 8) & 0xFF);
    return greens;
}

std::shared_ptr<BitmapData> blackAndWhiteColumns() {
    auto columns = std::make_shared<BitmapData>(2, 1, true, 0xFF000000);
    columns->setPixel32(1, 0, 0xFFFFFFFF);
    return columns;
}

class DrawSmoothing : public ::testing::TestWithParam<BlendMode> {};

TEST_P(DrawSmoothing, ADisplayObjectsPicturesAreSmoothedWhenAsked) {
    for (bool smoothing : {false, true}) {
        auto holder = std::make_shared<Sprite>();
        holder->addChild(std::make_shared<Bitmap>(blackAndWhiteColumns(), false));
        auto target = std::make_shared<BitmapData>(16, 8, true, 0xFF000000);
        target->draw(std::static_pointer_cast<DisplayObject>(holder), Matrix(8, 0, 0, 8, 0, 0), std::nullopt,
                     GetParam(), std::nullopt, smoothing);
        const std::set<uint32_t> greens = greensOfScaledEdge(*target);
        if (smoothing)
            EXPECT_GT(greens.size(), 4u) << "smoothed";
        else
            EXPECT_EQ(greens, (std::set<uint32_t>{0x00, 0xFF})) << "unsmoothed";
    }
}

TEST_P(DrawSmoothing, APictureIsSmoothedWhenAsked) {
    for (bool smoothing : {false, true}) {
        auto target = std::make_shared<BitmapData>(16, 8, true, 0xFF000000);
        target->draw(blackAndWhiteColumns(), Matrix(8, 0, 0, 8, 0, 0), std::nullopt, GetParam(), std::nullopt,
                     smoothing);
        const std::set<uint32_t> greens = greensOfScaledEdge(*target);
        if (smoothing)
            EXPECT_GT(greens.size(), 4u) << "smoothed";
        else
            EXPECT_EQ(greens, (std::set<uint32_t>{0x00, 0xFF})) << "unsmoothed";
    }
}

TEST(DrawSmoothingOff, LeavesAPictureThatSmoothsItselfSmoothed) {
    auto holder = std::make_shared<Sprite>();
    holder->addChild(std::make_shared<Bitmap>(blackAndWhiteColumns(), true));
    auto target = std::make_shared<BitmapData>(16, 8, true, 0xFF000000);
    target->draw(std::static_pointer_cast<DisplayObject>(holder), Matrix(8, 0, 0, 8, 0, 0), std::nullopt,
                 std::nullopt, std::nullopt, false);
    EXPECT_GT(greensOfScaledEdge(*target).size(), 4u);
}

// Normal, and a mode drawn through a layer, smooth alike.
INSTANTIATE_TEST_SUITE_P(Modes, DrawSmoothing, ::testing::Values(BlendMode::NORMAL, BlendMode::SCREEN),
                         [](const auto& info) { return std::string(blendName(info.param)); });

// A display object that draws nothing, drawn with any blend that keeps what nothing is drawn on, leaves
// every pixel exactly as it was.
TEST(BlendModeDrawEdges, NothingDrawnLeavesEveryPixelExactly) {
    auto target = blendDestination(8, 8);
    auto empty = std::make_shared<Sprite>();
    for (BlendMode mode : kEveryBlend) {
        if (mode == BlendMode::ALPHA) continue;
        target->draw(std::static_pointer_cast<DisplayObject>(empty), std::nullopt, std::nullopt, mode);
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(target->getPixel32(x, y), blendDestinationPixel(x, y)) << x << "," << y;
    // Alpha with nothing drawn keeps nothing.
    target->draw(std::static_pointer_cast<DisplayObject>(empty), std::nullopt, std::nullopt,
                 BlendMode::ALPHA);
    EXPECT_EQ(target->getPixel32(3, 3), 0u);
}

} // namespace
