#include "platform/display/Sprite.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/BitmapDataChannel.h"
#include "platform/files/PngImageData.h"
#include <gtest/gtest.h>

#include "tests/support/AllocationCounter.h"
#include "tests/support/HeapBytes.h"
#include "tests/support/OneColourPng.h"
#include "tests/support/RefusedMemory.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

std::shared_ptr<BitmapData> bitmap(int w, int h, uint32_t fill = 0x00000000) {
    return std::make_shared<BitmapData>(w, h, true, fill);
}

int countColour(const BitmapData& b, uint32_t colour) {
    int n = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            n += b.getPixel32(x, y) == colour;
    return n;
}

struct FillCase {
    Rectangle rect;
    int expectedPixels;
};

void PrintTo(const FillCase& c, std::ostream* os) {
    *os << "rect " << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height;
}

class FillRectClipping : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillRectClipping, FillsOnlyTheVisiblePart) {
    auto b = bitmap(8, 6);
    b->fillRect(GetParam().rect, 0xFF112233);
    EXPECT_EQ(countColour(*b, 0xFF112233), GetParam().expectedPixels);
    EXPECT_EQ(countColour(*b, 0x00000000), 48 - GetParam().expectedPixels);
}

INSTANTIATE_TEST_SUITE_P(Cases, FillRectClipping,
                         ::testing::Values(FillCase{{1, 1, 2, 3}, 6},        // inside
                                           FillCase{{-2, -2, 4, 4}, 4},      // over the top left corner
                                           FillCase{{6, 4, 10, 10}, 4},      // over the bottom right corner
                                           FillCase{{-5, -5, 100, 100}, 48}, // whole bitmap
                                           FillCase{{9, 0, 3, 3}, 0},        // outside
                                           FillCase{{2, 2, -3, 4}, 0},       // negative width
                                           FillCase{{0, 0, 1e300, 1e300}, 48}));

TEST(BitmapData, OpaqueBitmapKeepsFullAlpha) {
    BitmapData b(2, 2, false, 0x00FF0000);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFFFF0000u);
    b.setPixel32(1, 1, 0x10203040);
    EXPECT_EQ(b.getPixel32(1, 1), 0xFF203040u);
}

// A picture is known to be all of its colour until its first change, whatever changes it.
struct PlainChange {
    const char* name;
    void (*change)(BitmapData&);
};

void PrintTo(const PlainChange& c, std::ostream* os) {
    *os << c.name;
}

class BitmapDataPlainColour : public ::testing::TestWithParam<PlainChange> {};

TEST_P(BitmapDataPlainColour, IsKnownUntilTheFirstChange) {
    BitmapData b(4, 3, true, 0x80102030u);
    ASSERT_EQ(b.plainColour(), std::optional<uint32_t>(0x80102030u));
    GetParam().change(b);
    EXPECT_EQ(b.plainColour(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, BitmapDataPlainColour,
    ::testing::Values(PlainChange{"setPixel", [](BitmapData& b) { b.setPixel32(1, 1, 0x80102030u); }},
                      PlainChange{"fillRect", [](BitmapData& b) { b.fillRect(Rectangle(0, 0, 1, 1), 0); }},
                      PlainChange{"mutablePixels", [](BitmapData& b) { b.mutablePixels()[0] = 0; }},
                      PlainChange{"mutableRows", [](BitmapData& b) { b.mutableRows(2, 3)[8] = 0; }},
                      PlainChange{"drawn into", [](BitmapData& b) { b.draw(bitmap(2, 2, 0xFF00FF00u)); }},
                      PlainChange{"adopting another's pixels",
                                  [](BitmapData& b) {
                                      BitmapData other(4, 3, true, 0x80102030u);
                                      b.adoptPixels(other);
                                  }},
                      PlainChange{"disposed", [](BitmapData& b) { b.dispose(); }}),
    [](const auto& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            if (*c != ' ' && *c != '\'') name += *c;
        return name;
    });

// However a picture comes by its pixels, it is never said to be all of one colour that its pixels are
// not: the game's sprites draw copies of decoded pictures, which were made clear and took their pixels
// whole at their first version.
struct MadePicture {
    const char* name;
    std::shared_ptr<BitmapData> (*make)();
    // The colour it must be known to be all of; none where it is not, or is not known to be.
    std::optional<uint32_t> plain;
};

void PrintTo(const MadePicture& c, std::ostream* os) {
    *os << c.name;
}

std::shared_ptr<BitmapData> twoColours() {
    auto b = bitmap(5, 4, 0xFF102030u);
    b->setPixel32(3, 2, 0x80FFEE00u);
    return b;
}

class BitmapDataPlainOrNot : public ::testing::TestWithParam<MadePicture> {};

TEST_P(BitmapDataPlainOrNot, IsSaidToBeOneColourOnlyWhenEveryPixelIs) {
    const auto picture = GetParam().make();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->plainColour(), GetParam().plain);
    if (const auto plain = picture->plainColour()) {
        for (int y = 0; y < picture->height; ++y)
            for (int x = 0; x < picture->width; ++x)
                ASSERT_EQ(picture->getPixel32(x, y), *plain) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Made, BitmapDataPlainOrNot,
    ::testing::Values(
        MadePicture{"Filled", [] { return bitmap(5, 4, 0x40506070u); }, 0x40506070u},
        MadePicture{"Decoded", [] { return BitmapData::fromPNG(twoColours()->encodePNG()); }, std::nullopt},
        MadePicture{"DecodedOfOneColour",
                    [] { return BitmapData::fromPNG(bitmap(3, 3, 0xFF00FF00u)->encodePNG()); }, std::nullopt},
        MadePicture{"CloneOfAChangedPicture", [] { return twoColours()->clone(); }, std::nullopt},
        MadePicture{"CloneOfADecodedPicture",
                    [] { return BitmapData::fromPNG(twoColours()->encodePNG())->clone(); }, std::nullopt},
        MadePicture{"CloneOfAFilledPicture", [] { return bitmap(5, 4, 0x40506070u)->clone(); }, 0x40506070u},
        MadePicture{"CloneOfAPictureWithoutAlpha",
                    [] { return std::make_shared<BitmapData>(2, 2, false, 0x00FF0000u)->clone(); },
                    0xFFFF0000u},
        MadePicture{"CloneOfADisposedPicture",
                    [] {
                        auto b = bitmap(2, 2, 0xFF00FF00u);
                        b->dispose();
                        return b->clone();
                    },
                    std::nullopt},
        MadePicture{"AdoptingAChangedPicture",
                    [] {
                        auto b = bitmap(1, 1, 0xFF00FF00u);
                        b->adoptPixels(*twoColours());
                        return b;
                    },
                    std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapData, APictureWithoutAlphaIsPlainInItsOpaqueColour) {
    EXPECT_EQ(BitmapData(2, 2, false, 0x00FF0000u).plainColour(), std::optional<uint32_t>(0xFFFF0000u));
    EXPECT_EQ(BitmapData(0, 0, true, 0xFFFF0000u).plainColour(), std::nullopt);
}

TEST(BitmapData, Pixel32RoundTripKeepsUnpremultipliedValues) {
    BitmapData b(3, 1);
    const uint32_t colours[] = {0x80FF8040u, 0x01FFFFFFu, 0x00123456u};
    for (int i = 0; i < 3; ++i)
        b.setPixel32(i, 0, colours[i]);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b.getPixel32(i, 0), colours[i]);
    EXPECT_EQ(b.getPixel32(-1, 0), 0u);
    EXPECT_EQ(b.getPixel32(3, 0), 0u);
    b.setPixel32(5, 5, 0xFFFFFFFF); // outside: ignored
}

TEST(BitmapData, CopyPixelsReplacesAlphaWithoutMerge) {
    auto src = bitmap(2, 2, 0x80FF0000);
    auto dst = bitmap(4, 4, 0xFF0000FF);
    dst->copyPixels(src, Rectangle(0, 0, 2, 2), Point(1, 1));
    EXPECT_EQ(dst->getPixel32(1, 1), 0x80FF0000u);
    EXPECT_EQ(dst->getPixel32(2, 2), 0x80FF0000u);
    EXPECT_EQ(dst->getPixel32(0, 0), 0xFF0000FFu);
    EXPECT_EQ(dst->getPixel32(3, 3), 0xFF0000FFu);
}

TEST(BitmapData, CopyPixelsMergeAlphaLaysSourceOver) {
    auto src = bitmap(1, 1, 0x80FF0000);
    auto dst = bitmap(1, 1, 0xFF0000FF);
    dst->copyPixels(src, Rectangle(0, 0, 1, 1), Point(0, 0), nullptr, std::nullopt, true);
    uint32_t c = dst->getPixel32(0, 0);
    EXPECT_EQ(c >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), 128, 1);
    EXPECT_NEAR(static_cast<int>(c & 0xFF), 127, 1);

    auto clear = bitmap(1, 1, 0x00FF0000);
    dst->copyPixels(clear, Rectangle(0, 0, 1, 1), Point(0, 0), nullptr, std::nullopt, true);
    EXPECT_EQ(dst->getPixel32(0, 0), c) << "a fully transparent source changes nothing";
}

TEST(BitmapData, CopyPixelsClipsAtEveryEdge) {
    auto src = bitmap(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src->setPixel32(x, y, 0xFF000000u | static_cast<uint32_t>(y * 4 + x));
    auto dst = bitmap(3, 3);
    dst->copyPixels(src, Rectangle(-1, 1, 10, 10), Point(-1, 0));
    // Source (0,1) lands at (0,0) after both clips.
    EXPECT_EQ(dst->getPixel32(0, 0), 0xFF000004u);
    EXPECT_EQ(dst->getPixel32(2, 2), 0xFF00000Eu);
}

TEST(BitmapData, CopyPixelsWithinOneBitmapHandlesOverlap) {
    auto b = bitmap(5, 1);
    for (int x = 0; x < 5; ++x)
        b->setPixel32(x, 0, 0xFF000000u | static_cast<uint32_t>(x));
    b->copyPixels(b, Rectangle(0, 0, 4, 1), Point(1, 0));
    const uint32_t expected[] = {0, 0, 1, 2, 3};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(b->getPixel32(x, 0), 0xFF000000u | expected[x]) << x;
}

TEST(BitmapData, ColorTransformMultipliesAndOffsetsWithClamping) {
    BitmapData b(2, 1, true, 0x80402010);
    b.colorTransform(Rectangle(0, 0, 1, 1), ColorTransform(2, 0.5, 1, 1, 0, 0, 300, -200));
    EXPECT_EQ(b.getPixel32(0, 0), 0x008010FFu);
    EXPECT_EQ(b.getPixel32(1, 0), 0x80402010u);
}

TEST(BitmapData, GetPixelsGivesArgbBytesRowByRow) {
    BitmapData b(2, 2);
    b.setPixel32(1, 0, 0x11223344);
    b.setPixel32(0, 1, 0x55667788);
    auto bytes = b.getPixels(Rectangle(0, 0, 2, 2));
    ASSERT_EQ(bytes->get_length(), 16u);
    const uint8_t expected[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bytes->data[4 + i], expected[i]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bytes->data[8 + i], expected[4 + i]);
    EXPECT_EQ(bytes->readUnsignedByte(), 0xFFu);
}

TEST(BitmapData, CopyChannelMovesOneChannel) {
    auto src = bitmap(1, 1, 0x00AB0000);
    auto dst = bitmap(1, 1, 0xFF112233);
    dst->copyChannel(src, Rectangle(0, 0, 1, 1), Point(0, 0), BitmapDataChannel::RED,
                     BitmapDataChannel::ALPHA);
    EXPECT_EQ(dst->getPixel32(0, 0), 0xAB112233u);
}

TEST(BitmapData, CopyChannelWithinOneBitmapReadsTheOldValues) {
    auto b = bitmap(4, 1);
    for (int x = 0; x < 4; ++x)
        b->setPixel32(x, 0, 0xFF000000u | static_cast<uint32_t>(x * 10) << 16);
    b->copyChannel(b, Rectangle(0, 0, 3, 1), Point(1, 0), BitmapDataChannel::RED, BitmapDataChannel::RED);
    const uint32_t expected[] = {0, 0, 10, 20};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(b->getPixel32(x, 0), 0xFF000000u | expected[x] << 16) << x;
}

// The alpha bitmap lines up with the source rectangle, so a clipped copy reads it from the same offset.
TEST(BitmapData, CopyPixelsMasksWithTheAlphaBitmapAlignedToTheSourceRect) {
    auto src = bitmap(3, 1, 0xFFFF0000);
    auto mask = bitmap(3, 1);
    mask->setPixel32(0, 0, 0x20000000);
    mask->setPixel32(1, 0, 0x80000000);
    mask->setPixel32(2, 0, 0xFF000000);
    auto dst = bitmap(3, 1);
    dst->copyPixels(src, Rectangle(0, 0, 3, 1), Point(-1, 0), mask, Point(0, 0));
    EXPECT_EQ(dst->getPixel32(0, 0), 0x80FF0000u);
    EXPECT_EQ(dst->getPixel32(1, 0), 0xFFFF0000u);
    EXPECT_EQ(dst->getPixel32(2, 0), 0x00000000u);
}

TEST(BitmapData, PngRoundTripKeepsEveryPixel) {
    BitmapData b(3, 2);
    const uint32_t colours[] = {0xFF000000, 0x80FF0000, 0x0000FF00, 0xFF0000FF, 0x7F7F7F7F, 0xFFFFFFFF};
    for (int i = 0; i < 6; ++i)
        b.setPixel32(i % 3, i / 3, colours[i]);
    auto decoded = BitmapData::fromPNG(b.encodePNG());
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, 3);
    ASSERT_EQ(decoded->height, 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(decoded->getPixel32(i % 3, i / 3), colours[i]);
}

TEST(BitmapData, UndecodableBytesGiveNull) {
    EXPECT_EQ(BitmapData::fromPNG({}), nullptr);
    EXPECT_EQ(BitmapData::fromPNG({1, 2, 3, 4}), nullptr);
    EXPECT_EQ(BitmapData::load("/nonexistent/file.png"), nullptr);
}

TEST(BitmapData, DrawPlacesSourceThroughMatrixAndTint) {
    auto src = bitmap(2, 2, 0xFFFF0000);
    auto dst = bitmap(6, 6, 0xFF000000);
    dst->draw(src, Matrix(1, 0, 0, 1, 3, 3), ColorTransform(1, 1, 1, 1, 0, 255, 0, 0));
    EXPECT_EQ(dst->getPixel32(3, 3), 0xFFFFFF00u);
    EXPECT_EQ(dst->getPixel32(4, 4), 0xFFFFFF00u);
    EXPECT_EQ(dst->getPixel32(2, 2), 0xFF000000u);
    EXPECT_EQ(dst->getPixel32(5, 5), 0xFF000000u);
}

TEST(BitmapData, DrawDisplayObjectUsesItsGraphics) {
    auto sprite = std::make_shared<Sprite>();
    sprite->x = 100; // the source's own placement is ignored
    sprite->graphics->beginFill(0x00FF00);
    sprite->graphics->drawRect(1, 1, 2, 2);
    sprite->graphics->endFill();
    auto dst = bitmap(4, 4, 0xFF000000);
    dst->draw(std::static_pointer_cast<DisplayObject>(sprite));
    EXPECT_EQ(dst->getPixel32(1, 1), 0xFF00FF00u);
    EXPECT_EQ(dst->getPixel32(2, 2), 0xFF00FF00u);
    EXPECT_EQ(dst->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(dst->getPixel32(3, 3), 0xFF000000u);
}

// Aim lines: pictures of their own, each redrawn every frame with a translucent line whose end moves.
// Once each has been drawn, a frame's redraws ask SDL for no surface, renderer or texture while no more
// pictures are drawn into than the draws keep SDL renderers for; more than that still draw right. Every
// redraw gives the pixels of the same draw into a picture just made.
struct RedrawCase {
    const char* name;
    int pictures;
    bool buildsNothing;
};

class BitmapRedraws : public ::testing::TestWithParam<RedrawCase> {};

TEST_P(BitmapRedraws, RedrawnPicturesAskSdlForNothingOnceDrawn) {
    const RedrawCase& c = GetParam();
    auto line = [](int frame, int i) {
        auto sprite = std::make_shared<Sprite>();
        sprite->graphics->lineStyle(3, 0xFF8040, 0.5);
        sprite->graphics->moveTo(2 + i, 2);
        sprite->graphics->lineTo(30, 4 + (frame * 3 + i) % 24);
        return std::static_pointer_cast<DisplayObject>(sprite);
    };
    std::vector<std::shared_ptr<BitmapData>> pictures;
    for (int i = 0; i < c.pictures; ++i)
        pictures.push_back(bitmap(32, 32));
    auto redraw = [&](int frame, long* allocations) {
        for (int i = 0; i < c.pictures; ++i) {
            const auto drawn = line(frame, i);
            {
                std::optional<qvtest::AllocationCounter> counter;
                if (allocations) counter.emplace();
                pictures[i]->fillRect(Rectangle(0, 0, 32, 32), 0);
                pictures[i]->draw(drawn);
                if (counter) *allocations += counter->count();
            }
            auto fresh = bitmap(32, 32);
            fresh->draw(drawn);
            EXPECT_EQ(std::memcmp(pictures[i]->pixels(), fresh->pixels(), 32 * 32 * 4), 0)
                << "picture " << i << " in frame " << frame;
        }
    };
    // A cycle of the line's ends: the renderer's room has grown to the largest of them.
    constexpr int kCycle = 8;
    for (int frame = 0; frame < kCycle; ++frame)
        redraw(frame, nullptr);
    long allocations = 0;
    for (int frame = kCycle; frame < 2 * kCycle; ++frame)
        redraw(frame, &allocations);
    if (c.buildsNothing) {
        EXPECT_EQ(allocations, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(AimLines, BitmapRedraws,
                         ::testing::Values(RedrawCase{"One", 1, true}, RedrawCase{"FourBirds", 4, true},
                                           RedrawCase{"MoreThanKept", 12, false}),
                         [](const ::testing::TestParamInfo<RedrawCase>& info) { return info.param.name; });

TEST(BitmapData, DisposedBitmapIsInert) {
    auto b = bitmap(2, 2, 0xFFFFFFFF);
    b->dispose();
    b->dispose();
    EXPECT_EQ(b->width, 0);
    EXPECT_EQ(b->getPixel32(0, 0), 0u);
    b->fillRect(Rectangle(0, 0, 2, 2), 0xFF000000);
    b->copyPixels(bitmap(1, 1), Rectangle(0, 0, 1, 1), Point());
}

} // namespace

namespace {

std::vector<uint8_t> smallPng() {
    platform::BitmapData b(2, 3, true, 0xFF336699u);
    return b.encodePNG();
}

void setDeclaredSize(std::vector<uint8_t>& png, uint32_t w, uint32_t h) {
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
        png[20 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));
    }
}

// Pictures come from files a player can change: anything but a PNG of a sane declared size is refused
// before it is decoded, and a picture of no pixels is a failed load.
struct PictureCase {
    const char* name;
    std::vector<uint8_t> bytes;
};

class BitmapDataRefusedPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(BitmapDataRefusedPicture, GivesNoBitmap) {
    EXPECT_EQ(platform::BitmapData::fromPNG(GetParam().bytes), nullptr);
}

PictureCase withSize(const char* name, uint32_t w, uint32_t h) {
    std::vector<uint8_t> png = smallPng();
    setDeclaredSize(png, w, h);
    return {name, png};
}

// An 18-byte TGA header declaring 16384 x 16384 pixels of 32 bits.
std::vector<uint8_t> hugeTga() {
    std::vector<uint8_t> tga(18, 0);
    tga[2] = 2;
    tga[12] = 0x00;
    tga[13] = 0x40;
    tga[14] = 0x00;
    tga[15] = 0x40;
    tga[16] = 32;
    return tga;
}

INSTANTIATE_TEST_SUITE_P(Pictures, BitmapDataRefusedPicture,
                         ::testing::Values(PictureCase{"OtherFormat", hugeTga()},
                                           PictureCase{"FiveBytes", {'P', '5', ' ', '0', ' '}},
                                           withSize("HugeDeclared", 16384, 16384),
                                           withSize("TooWide", 16385, 1), withSize("NoPixels", 0, 3),
                                           withSize("NoRows", 2, 0)),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapData, APngWithinTheLimitsStillDecodes) {
    auto bitmap = platform::BitmapData::fromPNG(smallPng());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 2);
    EXPECT_EQ(bitmap->height, 3);
    EXPECT_EQ(bitmap->getPixel32(1, 2), 0xFF336699u);
}

// Every kind of PNG a player may save keeps loading with the pixels it holds, the interlaced ones (whose
// data is longer than a plain picture's of the same size) and those of fewer or more than 8 bits among them.
struct DecodedCase {
    const char* name;
    qvtest::PngSamples picture;
    std::vector<uint32_t> pixels;
};

class BitmapDataDecodes : public ::testing::TestWithParam<DecodedCase> {};

TEST_P(BitmapDataDecodes, EveryPixel) {
    const DecodedCase& c = GetParam();
    auto bitmap = BitmapData::fromPNG(qvtest::pngOfSamples(c.picture));
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(bitmap->width, static_cast<int>(c.picture.width));
    ASSERT_EQ(bitmap->height, static_cast<int>(c.picture.height));
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x)
            EXPECT_EQ(bitmap->getPixel32(x, y), c.pixels[static_cast<size_t>(y * bitmap->width + x)])
                << "at " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, BitmapDataDecodes,
    ::testing::Values(
        DecodedCase{"InterlacedRgba",
                    {3, 3, 8, 6, true, {1,  2,  3,  255, 4,  5,  6,  250, 7,  8,  9,  245,
                                        10, 11, 12, 240, 13, 14, 15, 235, 16, 17, 18, 230,
                                        19, 20, 21, 225, 22, 23, 24, 220, 25, 26, 27, 215}},
                    {0xFF010203, 0xFA040506, 0xF5070809, 0xF00A0B0C, 0xEB0D0E0F, 0xE6101112, 0xE1131415,
                     0xDC161718, 0xD7191A1B}},
        DecodedCase{"Rgb16",
                    {2, 1, 16, 2, false, {0x12AB, 0x34CD, 0x56EF, 0xFF00, 0x0001, 0x80FF}},
                    {0xFF123456, 0xFFFF0080}},
        DecodedCase{"InterlacedGreyAlpha16",
                    {3,
                     2,
                     16,
                     4,
                     true,
                     {0x1000, 0xFFFF, 0x2000, 0x8000, 0x3000, 0x0100, 0x4000, 0xFF00, 0x5000, 0x7F00, 0x6000,
                      0x0000}},
                    {0xFF101010, 0x80202020, 0x01303030, 0xFF404040, 0x7F505050, 0x00606060}},
        DecodedCase{"GreyAlpha8", {2, 1, 8, 4, false, {0x40, 0xFF, 0xC0, 0x80}}, {0xFF404040, 0x80C0C0C0}},
        DecodedCase{"Grey1",
                    {9, 1, 1, 0, false, {1, 0, 1, 1, 0, 0, 1, 0, 1}},
                    {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF,
                     0xFF000000, 0xFFFFFFFF}},
        DecodedCase{"InterlacedGrey2",
                    {5, 2, 2, 0, true, {0, 1, 2, 3, 0, 3, 2, 1, 0, 3}},
                    {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFAAAAAA,
                     0xFF555555, 0xFF000000, 0xFFFFFFFF}},
        DecodedCase{"Grey4", {3, 1, 4, 0, false, {0, 7, 15}}, {0xFF000000, 0xFF777777, 0xFFFFFFFF}},
        DecodedCase{"Grey16", {2, 1, 16, 0, false, {0xABCD, 0x00FF}}, {0xFFABABAB, 0xFF000000}},
        DecodedCase{"Palette2WithTransparency",
                    {3,
                     2,
                     2,
                     3,
                     false,
                     {0, 1, 2, 3, 2, 1},
                     {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0},
                     {0x00, 0x80}},
                    {0x00102030, 0x80405060, 0xFF708090, 0xFFA0B0C0, 0xFF708090, 0x80405060}},
        DecodedCase{"InterlacedPalette4",
                    {9, 9, 4, 3, true, std::vector<uint16_t>(81, 1), {0, 0, 0, 0x11, 0x22, 0x33}},
                    std::vector<uint32_t>(81, 0xFF112233)},
        DecodedCase{"Palette1",
                    {3, 1, 1, 3, false, {1, 0, 1}, {0xFF, 0, 0, 0, 0, 0xFF}},
                    {0xFF0000FF, 0xFFFF0000, 0xFF0000FF}}),
    [](const auto& info) { return std::string(info.param.name); });

// Image data a little past what the header declares (rows and their filter bytes, over the passes of
// an interlaced picture), as encoders in the wild leave it, is decoded as the decoder underneath takes
// it; only data far past it, more than twice the declared size and 64 KB, is refused.
TEST(BitmapData, ImageDataALittlePastTheDeclaredRowsLoadsAndFarPastIsRefused) {
    const std::vector<uint32_t> pixels{0xFF0A141E, 0x80283C50, 0x00000000, 0xFFFFFFFF,
                                       0xC8C8C8C8, 0x01020304, 0x7F7F7F7F, 0xFF000000,
                                       0x10203040, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    std::vector<uint16_t> samples;
    for (const uint32_t p : pixels)
        for (const int shift : {16, 8, 0, 24})
            samples.push_back(static_cast<uint16_t>((p >> shift) & 0xFF));
    for (const bool interlaced : {false, true}) {
        qvtest::PngSamples picture{4, 3, 8, 6, interlaced, samples};
        const auto whole = qvtest::pngOfSamples(picture);
        // A filter byte and 16 bytes a row, over the passes when interlaced.
        const uint64_t declared = *platform::PngImageData::declaredSize(whole.data(), whole.size());
        ASSERT_EQ(declared, interlaced ? 54u : 51u);
        const uint64_t bound = 2 * declared + (64u << 10);
        for (const auto& [extra, loads] : {std::pair<uint64_t, bool>{0, true},
                                           {16, true},
                                           {declared + (64u << 10), true},
                                           {declared + (64u << 10) + 1, false}}) {
            SCOPED_TRACE(testing::Message() << (interlaced ? "interlaced, " : "") << extra << " extra bytes");
            picture.extraBytes = extra;
            BitmapData::LoadFailure failure = BitmapData::LoadFailure::NONE;
            auto bitmap = BitmapData::fromPNG(qvtest::pngOfSamples(picture), &failure);
            ASSERT_EQ(bitmap != nullptr, loads) << "bound " << bound;
            if (!loads) {
                EXPECT_EQ(failure, BitmapData::LoadFailure::INFLATES_PAST_ITS_HEADER);
                continue;
            }
            EXPECT_EQ(failure, BitmapData::LoadFailure::NONE);
            ASSERT_EQ(bitmap->width, 4);
            ASSERT_EQ(bitmap->height, 3);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(bitmap->getPixel32(x, y), pixels[static_cast<size_t>(y * 4 + x)])
                        << x << ", " << y;
        }
    }
}

// A file of tens of kilobytes whose header declares 120 x 64 and whose data inflates to 80 MB: refused
// without the decoder asking for more than the declared rows and an inflater's window.
TEST(BitmapData, AFewKilobytesInflatingToMegabytesAreRefusedWithoutAskingForThem) {
    const auto png = qvtest::oneColourPngInflatingTo(120, 64, 0x336699, 80ull << 20);
    ASSERT_LT(png.size(), 100u << 10);
    ASSERT_NE(BitmapData::fromPNG(qvtest::oneColourPng(120, 64, 0x336699)), nullptr);
    if (!qvtest::HeapBytes::available()) GTEST_SKIP() << "no allocation hooks without the address sanitizer";
    qvtest::HeapBytes heap;
    BitmapData::LoadFailure failure = BitmapData::LoadFailure::NONE;
    EXPECT_EQ(BitmapData::fromPNG(png, &failure), nullptr);
    EXPECT_LT(heap.total(), 1u << 20);
    EXPECT_EQ(failure, BitmapData::LoadFailure::INFLATES_PAST_ITS_HEADER);
}

// A file past the largest a picture's may be, here a picture of 120 x 64 followed by up to gigabytes of
// nothing (a sparse file, so the test writes none of it), is refused by its size, not read into memory
// first.
TEST(BitmapData, AFileLargerThanAnyPicturesIsRefusedWithoutBeingRead) {
    const qvtest::TempDir folder("qv_picture_file_size");
    const auto png = qvtest::oneColourPng(120, 64, 0x336699);
    const std::string path = (folder / "court.png").string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    ASSERT_NE(BitmapData::load(path), nullptr);
    for (const uint64_t size : {uint64_t{BitmapData::MAX_FILE_BYTES + 1}, uint64_t{4} << 30}) {
        SCOPED_TRACE(size);
        std::filesystem::resize_file(path, size);
        std::optional<qvtest::HeapBytes> heap;
        if (qvtest::HeapBytes::available()) heap.emplace();
        BitmapData::LoadFailure failure = BitmapData::LoadFailure::NONE;
        EXPECT_EQ(BitmapData::load(path, &failure), nullptr);
        if (heap) {
            EXPECT_LT(heap->total(), 1u << 20);
        }
        EXPECT_EQ(failure, BitmapData::LoadFailure::FILE_TOO_LARGE);
    }
}

TEST(BitmapDataAdoptPixels, TakesTheOtherBitmapsSizeAndPixelsAndLeavesItDisposed) {
    BitmapData receiver(100, 100, true, 0xFF00FF00);
    BitmapData decoded(3, 2, true, 0x80FFFFFF);
    decoded.setPixel32(2, 1, 0xFF102030);
    const auto version = receiver.version();
    receiver.adoptPixels(decoded);
    EXPECT_EQ(receiver.width, 3);
    EXPECT_EQ(receiver.height, 2);
    EXPECT_EQ(receiver.rect, Rectangle(0, 0, 3, 2));
    EXPECT_EQ(receiver.getPixel32(2, 1), 0xFF102030u);
    EXPECT_EQ(receiver.getPixel32(0, 0), 0x80FFFFFFu);
    EXPECT_GT(receiver.version(), version);
    EXPECT_TRUE(decoded.isDisposed());
    EXPECT_FALSE(receiver.isDisposed());
}

// Taken at another size: at the same width the rows stay and rows gained are the fill colour, at another
// width every pixel is; within the memory kept beforehand the pixels stay where they were.
TEST(BitmapDataAdoptPixels, AtAnotherSizeKeepsTheRowsOfTheSameWidthInTheSameMemory) {
    struct Case {
        const char* name;
        int width;
        int height;
        bool rowsKept;
    };
    const std::vector<Case> cases{
        {"taller", 4, 5, true},
        {"shorter", 4, 1, true},
        {"wider", 6, 2, false},
        {"narrower", 2, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapData before(4, 2, true, 0xFF0000FF);
        before.setPixel32(3, 0, 0xFF102030);
        before.setPixel32(1, 1, 0x80405060);
        before.reservePixels(64);
        const uint32_t* memory = before.pixels();
        BitmapData after(0, 0);
        const auto version = after.version();
        after.adoptPixels(before, c.width, c.height, 0x00000000);
        EXPECT_EQ(after.width, c.width);
        EXPECT_EQ(after.height, c.height);
        EXPECT_EQ(after.rect, Rectangle(0, 0, c.width, c.height));
        EXPECT_EQ(after.pixels(), memory);
        EXPECT_GT(after.version(), version);
        EXPECT_TRUE(before.isDisposed());
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                uint32_t expected = 0;
                if (c.rowsKept && y < 2)
                    expected = x == 3 && y == 0 ? 0xFF102030u : x == 1 && y == 1 ? 0x80405060u : 0xFF0000FFu;
                EXPECT_EQ(after.getPixel32(x, y), expected) << x << ", " << y;
            }
    }
}

// Memory kept beforehand changes no pixel and no size, and a disposed bitmap keeps none.
TEST(BitmapDataAdoptPixels, ReservingPixelsChangesNothingShown) {
    BitmapData b(3, 2, true, 0xFF112233);
    const auto version = b.version();
    b.reservePixels(1 << 16);
    EXPECT_GE(b.reservedPixels(), 1u << 16);
    EXPECT_EQ(b.width, 3);
    EXPECT_EQ(b.height, 2);
    EXPECT_EQ(b.version(), version);
    EXPECT_EQ(b.getPixel32(2, 1), 0xFF112233u);
    b.dispose();
    b.reservePixels(1 << 16);
    EXPECT_TRUE(b.isDisposed());
    EXPECT_EQ(b.width, 0);
    EXPECT_EQ(b.reservedPixels(), 0u);
}

} // namespace

namespace {

// Run in a process of its own whose allocator gives no block past `megabytes`.
int checkPictureWithoutMemory(const std::string& file, std::size_t megabytes) {
    if (!qvtest::RefusedMemory::holdHere(megabytes)) return 10;
    BitmapData::LoadFailure failure = BitmapData::LoadFailure::NONE;
    if (BitmapData::load(file, &failure) != nullptr) return 1;
    return BitmapData::failureText(failure, file) == "it cannot be read for lack of memory" ? 0 : 2;
}

struct RefusedBlockCase {
    const char* name;
    std::uint32_t width, height;
    std::size_t megabytes;
};

void PrintTo(const RefusedBlockCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureWithoutMemoryDeathTest : public ::testing::TestWithParam<RefusedBlockCase> {};

// A picture whose decoding finds no memory says so, rather than that it is no picture, whichever of the
// decoder's blocks is refused: the first, for the rows the image data inflates to (of which the decoder
// gives no reason), or a later one, for the pixels its palette gives.
TEST_P(PictureWithoutMemoryDeathTest, SaysSo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const RefusedBlockCase& c = GetParam();
    qvtest::TempDir dir(std::string("pictureNoMemory") + c.name);
    // One colour, indexed: a file of a few hundred kilobytes at most.
    const auto png = qvtest::oneColourPng(c.width, c.height, 0x336699);
    const std::string file = (dir / "large.png").string();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    const qvtest::RefusedMemory refused(c.megabytes);
    EXPECT_EXIT(std::_Exit(checkPictureWithoutMemory(file, c.megabytes)), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, PictureWithoutMemoryDeathTest,
    ::testing::Values(
        // 16 MB of rows and their filter bytes, past the bound: the decoder's first block.
        RefusedBlockCase{"InflatedRows", 4096, 4096, 16},
        // 4.4 MB of rows, then 17.6 MB of pixels from the palette.
        RefusedBlockCase{"PaletteExpanded", 2100, 2100, 16},
        // 32 MB of rows, then 128 MB of pixels.
        RefusedBlockCase{"LargestPicture", 16384, 2048, 64}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// What a load costs is reckoned from the file's size and its header alone: the file read whole, the image
// data its header declares inflated twice, and four bytes for each pixel made. A file of one pixel with
// megabytes beside it costs its megabytes; one that cannot be read, nothing; one whose header refuses it
// before any decoding, its bytes only.
struct CostCase {
    const char* name;
    std::function<void(const std::string& path)> write; // none: no file there
    std::function<uint64_t(uint64_t fileBytes)> cost;
};

class BitmapDataLoadCost : public ::testing::TestWithParam<CostCase> {};

TEST_P(BitmapDataLoadCost, IsWhatTheFileAndItsHeaderTell) {
    qvtest::TempDir dir("qv-cost");
    const std::string path = (dir / "picture.png").string();
    if (GetParam().write) GetParam().write(path);
    const uint64_t fileBytes = GetParam().write ? std::filesystem::file_size(path) : 0;
    EXPECT_EQ(BitmapData::loadCost(path), GetParam().cost(fileBytes));
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BitmapDataLoadCost,
    ::testing::Values(
        // 8-bit palette indices: a row of 4096 is its filter byte and 4096 bytes.
        CostCase{"OneColourOfManyPixels",
                 [](const std::string& p) { qvtest::writeOneColourPng(p, 4096, 64, 0x336699); },
                 [](uint64_t file) { return file + 2 * 64 * 4097ull + 4096 * 64 * 4ull; }},
        CostCase{"OnePixelWithMegabytesBeside",
                 [](const std::string& p) {
                     qvtest::writePngCarrying(p, qvtest::oneColourPng(1, 1, 0), 8u << 20);
                 },
                 [](uint64_t file) { return file + 2 * 2ull + 4; }},
        // 16 bits a channel, red, green, blue and alpha: eight bytes a pixel.
        CostCase{"NoiseAtSixteenBits", [](const std::string& p) { qvtest::writeNoisePng(p, 300, 20, 16); },
                 [](uint64_t file) { return file + 2 * 20 * (300 * 8 + 1ull) + 300 * 20 * 4ull; }},
        CostCase{"NoFile", nullptr, [](uint64_t) { return uint64_t{0}; }},
        CostCase{"NoPng", [](const std::string& p) { writeBytes(p, hugeTga()); },
                 [](uint64_t file) { return file; }},
        CostCase{"MorePixelsThanAnyPicture",
                 [](const std::string& p) { writeBytes(p, withSize("", 16384, 16384).bytes); },
                 [](uint64_t file) { return file; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapData, ANoisePictureDecodesToTheSizeItWasWritten) {
    qvtest::TempDir dir("qv-noise");
    const std::string path = (dir / "noise.png").string();
    qvtest::writeNoisePng(path, 300, 20, 16);
    BitmapData::LoadFailure failure = BitmapData::LoadFailure::NONE;
    auto picture = BitmapData::load(path, &failure);
    ASSERT_NE(picture, nullptr) << BitmapData::failureText(failure, path);
    EXPECT_EQ(picture->width, 300);
    EXPECT_EQ(picture->height, 20);
}

// A silhouette is the picture's shape in one colour: every pixel that colour's red, green and blue with
// its own alpha, the picture itself untouched.
TEST(BitmapData, ASilhouetteKeepsEveryAlphaInOneColour) {
    auto picture = bitmap(3, 2);
    picture->setPixel32(0, 0, 0xFF102030u);
    picture->setPixel32(1, 0, 0x80405060u);
    picture->setPixel32(2, 1, 0x00708090u);
    auto silhouette = picture->silhouette(0x12ABCDEFu);
    ASSERT_EQ(silhouette->width, 3);
    ASSERT_EQ(silhouette->height, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint32_t alpha = picture->getPixel32(x, y) & 0xFF000000u;
            EXPECT_EQ(silhouette->getPixel32(x, y), alpha | 0xABCDEFu) << x << "," << y;
        }
    EXPECT_EQ(picture->getPixel32(0, 0), 0xFF102030u);
    EXPECT_FALSE(silhouette->plainColour().has_value());
}

} // namespace
