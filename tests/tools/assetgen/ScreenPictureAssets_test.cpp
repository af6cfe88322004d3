/*
 * Checks the generated screen pictures pixel by pixel: sheet size, visible content in each frame,
 * manifest entry, and the differences and transparency the screens depend on. The case list drives
 * the layout test, which shares one parsed manifest across its suite. The later tests decode their
 * own pictures and compare areas within a single picture, either two frames of a sheet or opposite
 * edges of a tile. Sizes are asserted before pixels are read in the layout test, because its loops
 * take their limits from the case and not from the picture.
 */
#include "tests/tools/assetgen/GeneratedFiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

using namespace assetgen_test;

namespace {

// A screen picture with the size and frame layout the screens cut it into (frames in one row).
struct ScreenPictureCase {
    std::string path;
    // The size is that of one frame, so a sheet is frameWidth * frames wide: 433 * 4 = 1732 pixels
    // for menu_versus.png.
    int frameWidth, frameHeight, frames;
};

void PrintTo(const ScreenPictureCase& c, std::ostream* os) {
    *os << c.path;
}

std::vector<ScreenPictureCase> screenPictureCases() {
    return {
        {"assets/images/splash_overlay.png", 1920, 1080, 1},
        {"assets/images/logoSprite.png", 1920, 1080, 2},
        {"assets/images/credits.png", 1920, 1080, 2},
        {"assets/images/menu_versus.png", 433, 365, 4},
        {"assets/images/menu_career.png", 433, 365, 4},
        {"assets/images/howtoplaykeyboard.png", 450, 627, 2},
        {"assets/images/howtoplaygamepad.png", 450, 627, 2},
        {"assets/images/howtoeditorkeyboard.png", 450, 627, 2},
        {"assets/images/howtoeditorgamepad.png", 450, 627, 2},
    };
}

// Counts the pixels that differ between two areas of one sheet, starting at columns ax and bx and
// running the full height. Both areas must fit within the sheet's width.
int changedPixels(const Pixels& p, int ax, int bx, int width) {
    int count = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t *a = p.at(ax + x, y), *b = p.at(bx + x, y);
            // The differences of all four channels are added up, so a change in alpha counts too.
            // A difference of 15 in each channel makes 60 and is still ignored; 61 counts.
            count += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) +
                         std::abs(a[3] - b[3]) >
                     60;
        }
    return count;
}

class ScreenPicture : public testing::TestWithParam<ScreenPictureCase> {
protected:
    static void SetUpTestSuite() { manifest_ = readManifest(); }
    // Sets the JSON value to null, which frees the parsed manifest once the suite is done.
    static void TearDownTestSuite() { manifest_ = nullptr; }
    static inline nlohmann::ordered_json manifest_;
};

TEST_P(ScreenPicture, HasItsFrameLayoutShowsSomethingInEachFrameAndIsListed) {
    const ScreenPictureCase& c = GetParam();
    const Pixels pixels = decodePng(binFolder() / c.path);
    ASSERT_EQ(pixels.width, c.frameWidth * c.frames);
    ASSERT_EQ(pixels.height, c.frameHeight);
    const nlohmann::ordered_json expected = {{"id", c.path}, {"path", c.path}, {"type", "IMAGE"}};
    EXPECT_EQ(manifestRecord(manifest_, c.path), expected);
    for (int frame = 0; frame < c.frames; ++frame) {
        int opaque = 0;
        for (int y = 0; y < c.frameHeight; ++y)
            for (int x = frame * c.frameWidth; x < (frame + 1) * c.frameWidth; ++x)
                opaque += pixels.at(x, y)[3] > 200;
        // More than a fortieth of the frame must be nearly opaque: over 51840 pixels for a 1920 by
        // 1080 frame, over 3951 for a 433 by 365 one.
        EXPECT_GT(opaque, c.frameWidth * c.frameHeight / 40) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenPicture, testing::ValuesIn(screenPictureCases()),
                         [](const testing::TestParamInfo<ScreenPictureCase>& info) {
                             std::string name;
                             // Keeps only the file name, so assets/images/credits.png becomes
                             // credits_png. A path without a slash is used whole, as npos + 1
                             // wraps round to 0.
                             for (char ch : info.param.path.substr(info.param.path.rfind('/') + 1))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// Animated sheets: the frames the screens alternate differ visibly.
TEST(ScreenAnimations, AlternatingFramesDiffer) {
    struct Pair {
        const char* path;
        int frameWidth, a, b;
    };
    for (const Pair& p :
         {Pair{"assets/images/logoSprite.png", 1920, 0, 1}, Pair{"assets/images/credits.png", 1920, 0, 1},
          Pair{"assets/images/menu_versus.png", 433, 2, 3}, Pair{"assets/images/menu_career.png", 433, 2, 3},
          Pair{"assets/images/howtoplaykeyboard.png", 450, 0, 1},
          Pair{"assets/images/howtoplaygamepad.png", 450, 0, 1},
          Pair{"assets/images/howtoeditorkeyboard.png", 450, 0, 1},
          Pair{"assets/images/howtoeditorgamepad.png", 450, 0, 1}}) {
        const Pixels pixels = decodePng(binFolder() / p.path);
        ASSERT_GT(pixels.width, 0) << p.path;
        EXPECT_GT(changedPixels(pixels, p.a * p.frameWidth, p.b * p.frameWidth, p.frameWidth), 500) << p.path;
    }
    // "over" (frames 2 and 3) is not the resting look (frame 0).
    for (const char* path : {"assets/images/menu_versus.png", "assets/images/menu_career.png"}) {
        const Pixels pixels = decodePng(binFolder() / path);
        // Frame 2 starts at column 2 * 433 = 866.
        EXPECT_GT(changedPixels(pixels, 0, 2 * 433, 433), 2000) << path;
    }
}

// The pattern repeats without a seam: its edges continue into each other, it is opaque everywhere.
TEST(PineapplePattern, IsAnOpaqueTileWhoseEdgesMeet) {
    const Pixels tile = decodePng(binFolder() / "assets/images/pattern_pineapple.png");
    ASSERT_GT(tile.width, 32);
    ASSERT_GT(tile.height, 32);
    EXPECT_NE(manifestRecord(readManifest(), "assets/images/pattern_pineapple.png"), nullptr);
    for (int y = 0; y < tile.height; ++y)
        for (int x = 0; x < tile.width; ++x)
            ASSERT_EQ(tile.at(x, y)[3], 255) << x << "," << y;
    // Across a seam neighbours differ no more than neighbours inside the tile do.
    auto step = [&](int x0, int y0, int x1, int y1) {
        // Alpha is left out because the loop above has already required 255 everywhere.
        const std::uint8_t *a = tile.at(x0, y0), *b = tile.at(x1, y1);
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    double seam = 0, inside = 0;
    // Each row adds one pair across the left and right edges and one pair at the middle, and the
    // next loop does the same for columns. Both sums therefore hold equally many pairs and can be
    // compared directly.
    for (int y = 0; y < tile.height; ++y) {
        seam += step(tile.width - 1, y, 0, y);
        inside += step(tile.width / 2 - 1, y, tile.width / 2, y);
    }
    for (int x = 0; x < tile.width; ++x) {
        seam += step(x, tile.height - 1, x, 0);
        inside += step(x, tile.height / 2 - 1, x, tile.height / 2);
    }
    // The part that depends on width keeps a tile with a flat middle from failing over small
    // differences at its edges. With a width of 100 and inside at 4000, seam must stay below 6000
    // + 2000 = 8000.
    EXPECT_LT(seam, inside * 1.5 + tile.width * 20);
}

// The splash overlay leaves the pattern visible around its card.
TEST(SplashOverlay, IsSeeThroughAroundItsMiddle) {
    const Pixels overlay = decodePng(binFolder() / "assets/images/splash_overlay.png");
    ASSERT_EQ(overlay.width, 1920);
    // Alpha runs from 0 to 255, so below 80 is less than a third opaque.
    EXPECT_LT(overlay.at(300, 540)[3], 80);
    EXPECT_LT(overlay.at(960, 60)[3], 120);
    EXPECT_EQ(overlay.at(960, 540)[3], 255);
}

} // namespace
