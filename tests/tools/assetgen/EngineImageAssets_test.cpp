/*
 * Checks the generated button, logo and auto-tile pictures by reading them back from the builtin
 * folder beside the test program. One parameterised suite reads the raw PNG header bytes and then
 * compares the decoded size, while the other tests decode a picture and probe chosen pixels
 * through Pixels. The auto-tile tests turn an 8 x 8 tile into eight lines of letters, so an
 * expected tile can be written as text and a mismatch shows up as a readable drawing. Nothing here
 * creates the pictures, so they must have been written before the tests run.
 */
#include "tests/tools/assetgen/GeneratedFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace assetgen_test;

namespace {

Pixels decode(const std::string& assetId) {
    return decodePng(builtinFile(assetId));
}

struct PictureCase {
    const char* id;
    int width, height;
};

// GoogleTest finds this overload through the namespace of PictureCase, so the two must stay
// together; without it a failing parameter would be printed as raw bytes.
void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.id;
}

class EngineImageFormat : public testing::TestWithParam<PictureCase> {};

TEST_P(EngineImageFormat, IsAnEightBitRgbaPngOfTheGivenSize) {
    const Bytes png = readBytes(builtinFile(GetParam().id));
    // 33 bytes are the 8-byte signature plus the whole IHDR chunk: 4 length, 4 type, 13 data and 4
    // CRC. The check is fatal because the signature comparison and png[24] below do no bounds
    // checking.
    ASSERT_GE(png.size(), 33u);
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, png.begin()));
    // IHDR is always the first chunk: width, height, bit depth, colour type (6 = RGBA).
    EXPECT_EQ(be32(png, 16), static_cast<std::uint32_t>(GetParam().width));
    EXPECT_EQ(be32(png, 20), static_cast<std::uint32_t>(GetParam().height));
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 6);
    // The header only states a size. Decoding shows that the pixel data can be read as well, since
    // decodePng gives 0 x 0 on failure.
    const Pixels pixels = decode(GetParam().id);
    EXPECT_EQ(pixels.width, GetParam().width);
    EXPECT_EQ(pixels.height, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(BuiltinPictures, EngineImageFormat,
                         testing::Values(PictureCase{"feather/images/ui/button.png", 80, 60},
                                         PictureCase{"feather/images/logo/default.png", 16, 16},
                                         PictureCase{"resources/bitmap_feather_tile_GraphicAuto", 128, 8},
                                         PictureCase{"resources/bitmap_feather_tile_GraphicAutoAlt", 128,
                                                     8}));

TEST(EngineButtonImage, StacksThreeRoundedFramesThatReadAsNormalHighlightAndPressed) {
    const Pixels button = decode("feather/images/ui/button.png");
    // Pixels::at does not check bounds and the last frame is read down to row 59, so a wrong
    // height has to stop the test here.
    ASSERT_EQ(button.height, 60);
    double face[3];
    for (int frame = 0; frame < 3; ++frame) {
        const int top = frame * 20;
        SCOPED_TRACE(frame);
        // Rounded corners leave the very corners clear, and each frame fills its own 20 rows.
        EXPECT_LT(button.at(0, top)[3], 64);
        EXPECT_LT(button.at(79, top + 19)[3], 64);
        EXPECT_EQ(button.at(40, top)[3], 255);
        EXPECT_EQ(button.at(40, top + 19)[3], 255);
        // A dark rim around a lighter face.
        EXPECT_LT(button.luminance(40, top), 60.0);
        // Row 10 of a frame lies in its face and row 0 in its rim. The value is kept because the
        // frames are compared with each other after the loop.
        face[frame] = button.luminance(40, top + 10);
        EXPECT_GT(face[frame], button.luminance(40, top) + 20.0);
    }
    EXPECT_GT(face[1], face[0] + 40.0) << "the highlight must stand out from the normal frame";
    EXPECT_LT(face[2], face[0]) << "the pressed frame must look sunk";
}

TEST(EngineLogoImage, IsAnOpaqueTileWithABrightMarkInTheMiddle) {
    const Pixels logo = decode("feather/images/logo/default.png");
    ASSERT_EQ(logo.width, 16);
    EXPECT_EQ(logo.at(8, 1)[3], 255);
    EXPECT_LT(logo.at(0, 0)[3], 255); // rounded tile corner
    // Luminance runs from 0 to 255, so the mark must be clearly bright here while the tile near
    // its left edge stays dark.
    EXPECT_GT(logo.luminance(9, 7), 150.0);
    EXPECT_LT(logo.luminance(1, 8), 60.0);
}

// The auto-tile sheets, pixel by pixel: 'B' opaque black, 'G' opaque grey (94, 94, 94), '.' clear.
char autoTilePixel(const Pixels& sheet, int tile, int x, int y) {
    // The tiles lie side by side in one row: x = 3 in tile 5 is sheet column 43.
    const std::uint8_t* p = sheet.at(tile * 8 + x, y);
    // Alpha alone decides this case, so the colour stored under a fully transparent pixel does not
    // matter.
    if (p[3] == 0) return '.';
    if (p[3] == 255 && p[0] == 0 && p[1] == 0 && p[2] == 0) return 'B';
    if (p[3] == 255 && p[0] == 94 && p[1] == 94 && p[2] == 94) return 'G';
    // A half-transparent or off-colour pixel ends up here. No expected drawing below contains '?',
    // so it fails the comparison instead of passing as a near match.
    return '?';
}

// Gives 72 characters: 8 letters and a line feed for each row, the last row included, so an
// expected string must end in a line feed too.
std::string autoTileRows(const Pixels& sheet, int tile) {
    std::string rows;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            rows += autoTilePixel(sheet, tile, x, y);
        rows += '\n';
    }
    return rows;
}

struct AutoTileCase {
    // Also used as the test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* sheet;
    int tile;
    const char* rows;
};

void PrintTo(const AutoTileCase& c, std::ostream* os) {
    *os << c.name;
}

class AutoTileSheet : public testing::TestWithParam<AutoTileCase> {};

TEST_P(AutoTileSheet, FollowsThePixelRules) {
    const Pixels sheet = decode(GetParam().sheet);
    // Tile 15 reaches column 127, and Pixels::at would read past the row if the sheet were
    // narrower.
    ASSERT_EQ(sheet.width, 128);
    EXPECT_EQ(autoTileRows(sheet, GetParam().tile), GetParam().rows);
}

// A tile number adds up the joined sides: 1 up, 2 right, 4 down, 8 left. UpDown is 1 + 4 = 5, so
// its grey lines run down the left and right and its top and bottom stay open. In the Alt sheet
// the numbers 1, 2, 4 and 8 draw a single inner corner instead.
INSTANTIATE_TEST_SUITE_P(
    Tiles, AutoTileSheet,
    testing::Values(
        AutoTileCase{"Closed", "resources/bitmap_feather_tile_GraphicAuto", 0,
                     ".BBBBBB.\nBGGGGGGB\nBGBBBBGB\nBGBBBBGB\nBGBBBBGB\nBGBBBBGB\nBGGGGGGB\n.BBBBBB.\n"},
        AutoTileCase{"UpDown", "resources/bitmap_feather_tile_GraphicAuto", 5,
                     "BGBBBBGB\nBGBBBBGB\nBGBBBBGB\nBGBBBBGB\nBGBBBBGB\nBGBBBBGB\nBGBBBBGB\nBGBBBBGB\n"},
        AutoTileCase{"LeftRight", "resources/bitmap_feather_tile_GraphicAuto", 10,
                     "BBBBBBBB\nGGGGGGGG\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nGGGGGGGG\nBBBBBBBB\n"},
        AutoTileCase{"UpRight", "resources/bitmap_feather_tile_GraphicAuto", 3,
                     "BGBBBBBB\nBGBBBBBB\nBGBBBBBB\nBGBBBBBB\nBGBBBBBB\nBGBBBBBB\nBGGGGGGG\n.BBBBBBB\n"},
        AutoTileCase{"AltUpRight", "resources/bitmap_feather_tile_GraphicAutoAlt", 3,
                     "BGBBBBBB\nBGBBBBBB\nBGBBBBBB\nBGBBBBBB\nBGBBBBBB\nBGBBBBBB\nBGGGGGGG\n.BBBBBBB\n"},
        AutoTileCase{"Full", "resources/bitmap_feather_tile_GraphicAuto", 15,
                     "BBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\n"},
        AutoTileCase{"AltFull", "resources/bitmap_feather_tile_GraphicAutoAlt", 15,
                     "BBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\n"},
        AutoTileCase{"AltBottomLeft", "resources/bitmap_feather_tile_GraphicAutoAlt", 1,
                     "BBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nGGBBBBBB\nBGBBBBBB\n"},
        AutoTileCase{"AltTopLeft", "resources/bitmap_feather_tile_GraphicAutoAlt", 2,
                     "BGBBBBBB\nGGBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\n"},
        AutoTileCase{"AltTopRight", "resources/bitmap_feather_tile_GraphicAutoAlt", 4,
                     "BBBBBBGB\nBBBBBBGG\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\n"},
        AutoTileCase{"AltBottomRight", "resources/bitmap_feather_tile_GraphicAutoAlt", 8,
                     "BBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBGG\nBBBBBBGB\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AutoTileSheets, OnlyOpenCornersAreClearAndTheNonCornerTilesAgree) {
    const Pixels sheet = decode("resources/bitmap_feather_tile_GraphicAuto");
    const Pixels alt = decode("resources/bitmap_feather_tile_GraphicAutoAlt");
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE(k);
        // A set bit means a joined side, so these flags are true for the open ones. For k = 3 up
        // and right are joined, which leaves down and left open, and only the corner at (0, 7) may
        // be clear.
        const bool up = (k & 1) == 0, right = (k & 2) == 0, down = (k & 4) == 0, left = (k & 8) == 0;
        // Comparing two booleans tests both directions: the corner is clear when both its sides
        // are open and filled otherwise.
        EXPECT_EQ(autoTilePixel(sheet, k, 0, 0) == '.', up && left);
        EXPECT_EQ(autoTilePixel(sheet, k, 7, 0) == '.', up && right);
        EXPECT_EQ(autoTilePixel(sheet, k, 0, 7) == '.', down && left);
        EXPECT_EQ(autoTilePixel(sheet, k, 7, 7) == '.', down && right);
        // The four numbers with a single bit are left out because the second sheet draws a lone
        // inner corner there; the other twelve tiles must be the same in both sheets.
        if (k != 1 && k != 2 && k != 4 && k != 8) {
            EXPECT_EQ(autoTileRows(alt, k), autoTileRows(sheet, k));
        }
    }
}

} // namespace
