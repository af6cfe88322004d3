/*
 * Checks the generated match pictures in two ways. pictureCases lists pictures with their frame
 * layout, and a parameterised test compares each with its decoded size, its manifest record and a
 * minimum of solid pixels per frame. The other tests mostly look at colour: sideShare measures how
 * much of a strip reads as yellow or pink, and differentPixels counts the pixels that set two
 * strips apart. Both take a starting column and a width because frames lie side by side. Widths
 * are asserted before strips are read, since Pixels::at does not check bounds.
 */
#include "tests/tools/assetgen/GeneratedFiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

using namespace assetgen_test;

namespace {

// A picture of the match with the size and frame layout the game cuts it into (frames in one row).
struct MatchPictureCase {
    // An owned string, because many paths are joined at run time in pictureCases and must outlive
    // that call.
    std::string path;
    int frameWidth, frameHeight, frames;
};

void PrintTo(const MatchPictureCase& c, std::ostream* os) {
    *os << c.path;
}

// GoogleTest names may hold only letters, digits and underscores, so "assets/images/ball.png"
// becomes "images_ball_png". Two paths that differ only in punctuation would collide. A path
// without a slash is kept whole, because npos + 1 wraps round to 0.
std::string pictureTestName(const std::string& path) {
    std::string name;
    for (char ch : path.substr(path.find('/') + 1))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

// Index 0 is yellow and 1 is pink here and in kEditorColours; the tests pick the expected share
// with side == 0, so the order must not change.
const char* const kSides[] = {"yellow", "pink"};
const char* const kEditorColours[] = {"Yellow", "Pink"};
const char* const kBirdTypes[] = {"10player", "seagull", "canary", "duck"};

// Gives 136 cases: 8 fixed ones, 13 for each of the 8 pairs of side and variant, 8 legs by side
// and bird type, and 2 for each of 8 opponents.
std::vector<MatchPictureCase> pictureCases() {
    std::vector<MatchPictureCase> cases = {
        {"assets/images/tiles.png", 15, 15, 10},        {"assets/images/ball.png", 40, 40, 1},
        {"assets/images/trophy.png", 120, 150, 1},      {"assets/images/snake.png", 200, 84, 2},
        {"assets/images/spawnTriangle.png", 64, 64, 1}, {"assets/images/crowd_yellow.png", 159, 310, 2},
        {"assets/images/crowd_pink.png", 159, 310, 2},  {"assets/campaignImages/botLeg.png", 84, 18, 1},
    };
    for (int side = 0; side < 2; ++side) {
        for (int n = 0; n < 4; ++n) {
            const std::string suffix = std::string(kSides[side]) + std::to_string(n) + ".png";
            cases.push_back({"assets/images/bird" + suffix, 108, 125, 4});
            cases.push_back({"assets/images/leg" + suffix, 84, 18, 1});
            cases.push_back({"assets/images/trail_" + suffix, 108, 125, 1});
            cases.push_back({"assets/images/trail_small_" + suffix, 108, 125, 1});
            // The editor pictures spell the colour with a capital, as in "brushTLYellow0.png", so
            // the lower-case suffix cannot be reused.
            const std::string colour = std::string(kEditorColours[side]) + std::to_string(n) + ".png";
            cases.push_back({"assets/images/cursor" + colour, 69, 69, 2});
            for (const char* corner : {"TL", "TR", "BL", "BR"})
                cases.push_back({std::string("assets/images/brush") + corner + colour, 30, 30, 1});
            for (const char* type : kBirdTypes)
                cases.push_back({std::string("assets/birds/") + type + "/bird" + suffix, 108, 125, 4});
        }
        // These legs carry no variant number, so they are added once per side; inside the loop
        // above they would repeat and clash as test names.
        for (const char* type : kBirdTypes)
            cases.push_back(
                {std::string("assets/birds/") + type + "/leg" + kSides[side] + ".png", 84, 18, 1});
    }
    for (int opponent = 1; opponent <= 8; ++opponent) {
        cases.push_back({"assets/campaignImages/bot" + std::to_string(opponent) + ".png", 108, 125, 4});
        cases.push_back({"assets/campaign/" + std::to_string(opponent) + "/portrait.png", 345, 345, 1});
    }
    return cases;
}

class MatchPicture : public testing::TestWithParam<MatchPictureCase> {
protected:
    // Read once for the whole suite instead of once per picture; the tests only look things up in
    // it.
    static void SetUpTestSuite() { manifest_ = readManifest(); }
    static void TearDownTestSuite() { manifest_ = nullptr; }
    static inline nlohmann::ordered_json manifest_;
};

TEST_P(MatchPicture, HasItsFrameLayoutAndIsListedUnderItsPath) {
    const MatchPictureCase& c = GetParam();
    const Pixels pixels = decodePng(binFolder() / c.path);
    ASSERT_EQ(pixels.width, c.frameWidth * c.frames);
    ASSERT_EQ(pixels.height, c.frameHeight);
    const nlohmann::ordered_json expected = {{"id", c.path}, {"path", c.path}, {"type", "IMAGE"}};
    // An unlisted path makes manifestRecord return null, which fails this comparison as well.
    EXPECT_EQ(manifestRecord(manifest_, c.path), expected);
    // Every frame shows something solid: no frame of a sheet is left empty.
    const int firstFrame = c.path == "assets/images/tiles.png" ? 1 : 0; // tile 0 is never drawn
    for (int frame = firstFrame; frame < c.frames; ++frame) {
        int opaque = 0;
        for (int y = 0; y < c.frameHeight; ++y)
            for (int x = frame * c.frameWidth; x < (frame + 1) * c.frameWidth; ++x)
                opaque += pixels.at(x, y)[3] > 100; // the goal net is see-through by design
        // More than a fortieth of the frame must be solid: for 108 x 125 that is 13500 / 40 = 337,
        // so at least 338 pixels.
        EXPECT_GT(opaque, c.frameWidth * c.frameHeight / 40) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Match, MatchPicture, testing::ValuesIn(pictureCases()),
                         [](const testing::TestParamInfo<MatchPictureCase>& info) {
                             return pictureTestName(info.param.path);
                         });

// Opaque pixels that read as one side's colour.
struct SideShare {
    double yellow = 0, pink = 0;
};

// Looks at columns x0 to x0 + width - 1 over the full height. Pixels with alpha below 200 are
// skipped, so soft edges and clear background do not dilute the shares.
SideShare sideShare(const Pixels& p, int x0, int width) {
    int opaque = 0, yellow = 0, pink = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = x0; x < x0 + width; ++x) {
            const std::uint8_t* c = p.at(x, y);
            if (c[3] < 200) continue;
            ++opaque;
            // Yellow needs green close to red and clearly less blue: (230, 200, 40) passes, as 200
            // > 184 and 40 < 150.
            if (c[0] > 150 && c[1] > 0.8 * c[0] && c[2] < 0.75 * c[1]) ++yellow;
            // Pink needs green well below both others: (240, 110, 180) passes, as 110 < 126. No
            // pixel can count as both colours, since yellow wants green above 0.8 of red.
            if (c[0] > 120 && c[2] > 120 && c[1] < 0.7 * std::min(c[0], c[2])) ++pink;
        }
    }
    // A strip without solid pixels gives 0 for both shares instead of dividing by zero.
    return opaque ? SideShare{double(yellow) / opaque, double(pink) / opaque} : SideShare{};
}

// A pixel counts when its four channel differences add up to more than 60, so a shift of 15 in
// each channel does not. The rows come from a, so b must be at least as tall.
int differentPixels(const Pixels& a, int ax, const Pixels& b, int bx, int width) {
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t *p = a.at(ax + x, y), *q = b.at(bx + x, y);
            count += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) +
                         std::abs(p[3] - q[3]) >
                     60;
        }
    return count;
}

// Pixels of a 108 x 125 frame that must differ between two bird types.
constexpr int kTypeDifference = 900;

class BirdSheets : public testing::TestWithParam<const char*> {};

TEST_P(BirdSheets, TeamColourDominatesAndEveryVariantLooksDifferent) {
    const std::string folder = std::string("assets/birds/") + GetParam() + "/";
    for (int side = 0; side < 2; ++side) {
        std::vector<Pixels> variants;
        for (int n = 0; n < 4; ++n)
            variants.push_back(
                decodePng(binFolder() / (folder + "bird" + kSides[side] + std::to_string(n) + ".png")));
        for (int n = 0; n < 4; ++n) {
            SCOPED_TRACE(std::string(kSides[side]) + std::to_string(n));
            // Four frames of 108 columns; the offsets 216 and 324 below are the starts of frames 2
            // and 3.
            ASSERT_EQ(variants[n].width, 432);
            const SideShare share = sideShare(variants[n], 0, 108);
            EXPECT_GT(side == 0 ? share.yellow : share.pink, 0.45);
            EXPECT_LT(side == 0 ? share.pink : share.yellow, 0.02) << "a bird must never show the other side";
            // The wing beat frames move the wing visibly.
            EXPECT_GT(differentPixels(variants[n], 0, variants[n], 216, 108), 300);
            EXPECT_GT(differentPixels(variants[n], 0, variants[n], 324, 108), 300);
            // Looking only at earlier variants compares each pair once, and those have already
            // passed the width check.
            for (int m = 0; m < n; ++m)
                EXPECT_GT(differentPixels(variants[n], 0, variants[m], 0, 108), 150)
                    << "same as variant " << m;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Types, BirdSheets, testing::ValuesIn(kBirdTypes));

// A person's bird and a computer teammate, or two bird types, must tell apart across a room: for the
// same side and picture variant their resting frames differ in a large part of the picture.
TEST(BirdTypes, EveryTypeAndTheComputerBirdsLookTheirOwn) {
    for (int side = 0; side < 2; ++side) {
        for (int n = 0; n < 4; ++n) {
            const std::string suffix = std::string(kSides[side]) + std::to_string(n) + ".png";
            // Holds the computer's sheet and the four bird types, which makes ten pairs for each
            // side and variant.
            std::vector<std::pair<std::string, Pixels>> sheets;
            sheets.emplace_back("computer", decodePng(binFolder() / ("assets/images/bird" + suffix)));
            for (const char* type : kBirdTypes)
                sheets.emplace_back(
                    type, decodePng(binFolder() / (std::string("assets/birds/") + type + "/bird" + suffix)));
            for (std::size_t i = 0; i < sheets.size(); ++i) {
                ASSERT_EQ(sheets[i].second.width, 432) << sheets[i].first;
                for (std::size_t j = 0; j < i; ++j)
                    EXPECT_GT(differentPixels(sheets[i].second, 0, sheets[j].second, 0, 108), kTypeDifference)
                        << sheets[i].first << " looks like " << sheets[j].first << " (" << suffix << ")";
            }
        }
    }
}

TEST(CrowdPictures, RaiseTheirArmsInTheSecondFrameInTheirSidesColour) {
    for (int side = 0; side < 2; ++side) {
        const Pixels crowd =
            decodePng(binFolder() / (std::string("assets/images/crowd_") + kSides[side] + ".png"));
        ASSERT_EQ(crowd.width, 318);
        const SideShare share = sideShare(crowd, 0, 159);
        EXPECT_GT(side == 0 ? share.yellow : share.pink, 0.4);
        // Arms up put colour above the head in frame 1 only.
        int raisedDown = 0, raisedUp = 0;
        // The window is 30 columns by 40 rows at the left of each frame; 159 + x is the same spot
        // in frame 1. It must be free of solid pixels at first and then hold more than 50 of its
        // 1200.
        for (int y = 20; y < 60; ++y)
            for (int x = 0; x < 30; ++x) {
                raisedDown += crowd.at(x, y)[3] > 200;
                raisedUp += crowd.at(159 + x, y)[3] > 200;
            }
        EXPECT_EQ(raisedDown, 0);
        EXPECT_GT(raisedUp, 50);
    }
}

TEST(TileSheet, DrawsTheTeamWallsInTheirColoursAndLeavesTileZeroEmpty) {
    const Pixels tiles = decodePng(binFolder() / "assets/images/tiles.png");
    ASSERT_EQ(tiles.width, 150);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x)
            EXPECT_EQ(tiles.at(x, y)[3], 0);
    // Column 30 is where tile 2 starts and column 45 where tile 3 starts.
    EXPECT_GT(sideShare(tiles, 30, 15).yellow, 0.5);
    EXPECT_GT(sideShare(tiles, 45, 15).pink, 0.5);
    // Court tiles are solid blocks, so the court reads as one surface.
    for (int frame : {1, 2, 3, 6, 7, 9})
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x)
                ASSERT_EQ(tiles.at(frame * 15 + x, y)[3], 255) << "frame " << frame;
}

TEST(SpawnMarker, PointsStraightUpAtAngleZero) {
    const Pixels marker = decodePng(binFolder() / "assets/images/spawnTriangle.png");
    ASSERT_EQ(marker.width, 64);
    auto rowWidth = [&](int y) {
        int n = 0;
        for (int x = 0; x < 64; ++x)
            n += marker.at(x, y)[3] > 128;
        return n;
    };
    // The shape must widen from row 10 to row 40, which puts its tip at the top; the next check
    // wants that tip near the middle column.
    EXPECT_LT(rowWidth(10), rowWidth(40));
    EXPECT_GT(marker.at(32, 8)[3], 128);
}

} // namespace
