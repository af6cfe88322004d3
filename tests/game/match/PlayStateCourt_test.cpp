#include "game/match/PlayState.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <utility>

#include "engine/core/base/FeG.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/FeSpriteUtil.h"
#include "engine/objects/FeSprite.h"
#include "engine/text/FeText.h"
#include "engine/tile/FeTile.h"
#include "engine/tile/FeTilemap.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/FeTweenManager.h"
#include "game/match/Ball.h"
#include "game/match/Goal.h"
#include "game/match/MemberAt.h"
#include "game/match/PongPaddle.h"
#include "game/screens/LevelSelectState.h"
#include "platform/drawing/BitmapData.h"
#include "tests/support/MatchHarness.h"
#include "tests/support/TempDir.h"

namespace {

using game::Reg;

// A court read from a picture file of the test's own, left at the built court (no overlay).
class GeneratedCourt : public game::PlayState {
public:
    explicit GeneratedCourt(std::string file_) : file(std::move(file_)) {}
    void loadLevel() override { levelDataOnLoad(platform::BitmapData::load(file)); }
    void instructionsOverlay() override {}
    std::string file;
};

struct PixelCase {
    const char* name;
    uint32_t pixel;
    int32_t tile;
};

// One pixel per colour code along the top row, two columns apart so no two touch.
const PixelCase kPixels[] = {
    {"solidBlack", 0xFF000000u, 0},     {"goalYellow", 0xFF6A683Cu, 8}, {"goalPink", 0xFF681D67u, 8},
    {"regRed", 0xFFFB0000u, 9},         {"yellow", 0xFFFFF769u, 2},     {"pink", 0xFFFB00FAu, 3},
    {"pureRed", 0xFFFF0000u, 7},        {"darkBlue", 0xFF0300FBu, 0},   {"verticalOrange", 0xFFFFC90Eu, 0},
    {"verticalPink", 0xFFFFAEC9u, 0},   {"editorBlue", 0xFF00FFFFu, 1}, {"white", 0xFFFFFFFFu, 1},
    {"halfAlphaBlack", 0x80000000u, 1}, {"grey", 0xFF4B4C4Au, 1},       {"transparent", 0x00000000u, 1},
};
constexpr int kWidth = 32;
constexpr int kHeight = 12;

class CourtBuilding : public ::testing::TestWithParam<PixelCase> {
protected:
    static void SetUpTestSuite() {
        temp = new qvtest::TempDir("qv_court");
        auto picture = std::make_shared<platform::BitmapData>(kWidth, kHeight, true, 0xFF000000u);
        int x = 0;
        for (const auto& c : kPixels) {
            picture->setPixel32(x, 0, c.pixel);
            x += 2;
        }
        // A 3 by 2 pink goal with its corner at (4, 5).
        for (int gy = 5; gy < 7; ++gy)
            for (int gx = 4; gx < 7; ++gx)
                picture->setPixel32(gx, gy, Reg::goalPink);
        // An L of paddle pixels: a column of two with a foot to the right.
        picture->setPixel32(10, 8, Reg::darkBlue);
        picture->setPixel32(10, 9, Reg::darkBlue);
        picture->setPixel32(11, 9, Reg::darkBlue);
        // Two moving blocks four pixels high: one rising, one sinking.
        for (int by = 5; by < 9; ++by) {
            picture->setPixel32(20, by, Reg::verticalOrange);
            picture->setPixel32(24, by, Reg::verticalPink);
        }
        // A second, separate yellow goal.
        picture->setPixel32(28, 10, Reg::goalYellow);
        const std::string file = (*temp / "court.png").string();
        ASSERT_TRUE(picture->savePNG(file));
        match = new qvtest::MatchHarness();
        qvtest::MatchHarness::slots({});
        court = new std::shared_ptr<GeneratedCourt>(match->enter(std::make_shared<GeneratedCourt>(file)));
    }
    static void TearDownTestSuite() {
        delete court;
        delete match;
        delete temp;
    }
    static GeneratedCourt& state() { return **court; }

    static inline qvtest::TempDir* temp = nullptr;
    static inline qvtest::MatchHarness* match = nullptr;
    static inline std::shared_ptr<GeneratedCourt>* court = nullptr;
};

TEST_P(CourtBuilding, EachColourCodeGivesItsTile) {
    int index = 0;
    while (std::string(kPixels[index].name) != GetParam().name)
        ++index;
    ASSERT_TRUE(state().map);
    EXPECT_EQ(state().map->getTile(index * 2 + 1, 1), GetParam().tile);
}

INSTANTIATE_TEST_SUITE_P(Pixels, CourtBuilding, ::testing::ValuesIn(kPixels),
                         [](const ::testing::TestParamInfo<PixelCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(CourtBuilding, TheBorderRingIsSixAndTheMapSitsCentredAndLow) {
    auto& map = *state().map;
    ASSERT_EQ(map.widthInTiles, kWidth + 2);
    ASSERT_EQ(map.heightInTiles, kHeight + 2);
    for (int c = 0; c < map.widthInTiles; ++c) {
        EXPECT_EQ(map.getTile(c, 0), 6);
        EXPECT_EQ(map.getTile(c, map.heightInTiles - 1), 6);
    }
    for (int r = 0; r < map.heightInTiles; ++r) {
        EXPECT_EQ(map.getTile(0, r), 6);
        EXPECT_EQ(map.getTile(map.widthInTiles - 1, r), 6);
    }
    EXPECT_DOUBLE_EQ(map.width, (kWidth + 2) * 15.0);
    EXPECT_DOUBLE_EQ(map.x, (1920 - map.width) * 0.5);
    EXPECT_DOUBLE_EQ(map.y, (1080 - map.height) * 0.5 + 1080 * 0.02);
    // The path map lies exactly over the drawn one.
    EXPECT_DOUBLE_EQ(state().aiMap->x, map.x);
    EXPECT_DOUBLE_EQ(state().aiMap->y, map.y);
    EXPECT_EQ(state().aiMap->getTile(5, 1), map.getTile(5, 1));
}

TEST_F(CourtBuilding, TheOutlineIsOnePictureOfTheGameAreaWithTheEnginesFourPixelRectangle) {
    auto& s = state();
    // Drawn right after the map.
    auto outline = qvtest::courtOutline(s);
    ASSERT_NE(outline, nullptr);
    ASSERT_NE(outline->graphic, nullptr);
    EXPECT_EQ(outline->x, 0);
    EXPECT_EQ(outline->y, 0);
    EXPECT_EQ(outline->frameWidth, feather::FeG::width);
    EXPECT_EQ(outline->frameHeight, feather::FeG::height);
    // A transparent picture of the game area on which the engine draws the rectangle along the court's
    // inner edge, its fill clear and its line 4 pixels of the outline's colour.
    auto expected = std::make_shared<feather::FeSprite>();
    expected->makeGraphic(feather::FeG::width, feather::FeG::height, 0x00FFFFFFu, true);
    feather::LineStyle line;
    line.color = s.outlineColour;
    line.thickness = 4.0;
    feather::FeSpriteUtil::drawRect(*expected, s.map->x + 15, s.map->y + 15, s.map->width - 30.0,
                                    s.map->height - 30.0, 0x00FFFFFFu, &line);
    const auto& shown = *outline->get_pixels();
    const auto& drawn = *expected->get_pixels();
    ASSERT_EQ(shown.width, drawn.width);
    ASSERT_EQ(shown.height, drawn.height);
    int differing = 0, lined = 0;
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x) {
            differing += shown.getPixel32(x, y) != drawn.getPixel32(x, y);
            lined += drawn.getPixel32(x, y) == s.outlineColour;
        }
    EXPECT_EQ(differing, 0);
    // Four pixels wide around the inner edge.
    const double ow = s.map->width - 30.0, oh = s.map->height - 30.0;
    EXPECT_NEAR(lined, (ow + 4) * (oh + 4) - (ow - 4) * (oh - 4), 4 * (ow + oh) * 0.25);
}

// The outline as a window of 1280 by 720 shows it, the game area drawn at two thirds of its size, on a
// court of the shipped size with a goal at each end, one the other's mirror image.
TEST(CourtOutlineOnScreen, AtTwoThirdsTheBandIsUnbrokenRoundTheCornersAndAlikeOnBothSides) {
    qvtest::TempDir temp("qv_outline");
    auto picture = std::make_shared<platform::BitmapData>(120, 64, true, Reg::solidBlack);
    for (int y = 26; y < 38; ++y)
        for (int x = 0; x < 2; ++x) {
            picture->setPixel32(x, y, Reg::goalYellow);
            picture->setPixel32(119 - x, y, Reg::goalPink);
        }
    const std::string file = (temp / "court.png").string();
    ASSERT_TRUE(picture->savePNG(file));
    qvtest::MatchHarness harness({true, 1280, 720, 1, true});
    qvtest::MatchHarness::slots({});
    auto court = harness.enter(std::make_shared<GeneratedCourt>(file));
    ASSERT_NE(court->map, nullptr);
    harness.step(2);
    const auto frame = harness.frame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->width, 1280);
    ASSERT_EQ(frame->height, 720);
    // The outline's colour, give or take what smoothing the scaled picture mixes into it from beside.
    auto lined = [&](int x, int y) {
        const uint32_t pixel = frame->getPixel32(x, y);
        for (int shift : {16, 8, 0})
            if (std::abs(int((pixel >> shift) & 0xFF) - int((court->outlineColour >> shift) & 0xFF)) > 40)
                return false;
        return true;
    };
    // Where the band crosses the court's middle row and the screen's middle column.
    const int middleRow = static_cast<int>((court->map->y + court->map->height * 0.5) * 2 / 3);
    int left0 = -1, left1 = -1, right0 = -1, right1 = -1, top0 = -1, top1 = -1, bottom0 = -1, bottom1 = -1;
    for (int x = 0; x < 1280; ++x)
        if (lined(x, middleRow)) {
            int& first = x < 640 ? left0 : right0;
            if (first < 0) first = x;
            (x < 640 ? left1 : right1) = x;
        }
    for (int y = 0; y < 720; ++y)
        if (lined(640, y)) {
            int& first = y < 360 ? top0 : bottom0;
            if (first < 0) first = y;
            (y < 360 ? top1 : bottom1) = y;
        }
    ASSERT_TRUE(left0 >= 0 && right0 >= 0 && top0 >= 0 && bottom0 >= 0);
    EXPECT_EQ(left0, 1279 - right1);
    EXPECT_EQ(left1, 1279 - right0);
    // Nowhere broken, round the corners included: every row from the top band to the bottom one crosses
    // both sides, and every column from the left side to the right one crosses both bands.
    int broken = 0;
    for (int y = top0; y <= bottom1; ++y)
        for (auto [x0, x1] : {std::pair{left0, left1}, std::pair{right0, right1}}) {
            bool seen = false;
            for (int x = x0; x <= x1; ++x)
                seen = seen || lined(x, y);
            broken += !seen;
        }
    for (int x = left0; x <= right1; ++x)
        for (auto [y0, y1] : {std::pair{top0, top1}, std::pair{bottom0, bottom1}}) {
            bool seen = false;
            for (int y = y0; y <= y1; ++y)
                seen = seen || lined(x, y);
            broken += !seen;
        }
    EXPECT_EQ(broken, 0);
    // Along the sides, goal mouths included, each is the other's mirror image (the corners' round joins
    // are drawn each its own way).
    int unlike = 0;
    for (int y = top1 + 3; y <= bottom0 - 3; ++y)
        for (int x = left0 - 2; x <= left1 + 2; ++x)
            unlike += lined(x, y) != lined(1279 - x, y);
    EXPECT_EQ(unlike, 0);
}

TEST_F(CourtBuilding, TheGoalRectangleIsFoundFromItsCornerAndPaintedOver) {
    auto& s = state();
    for (int r = 6; r <= 7; ++r)
        for (int c = 5; c <= 7; ++c)
            EXPECT_EQ(s.map->getTile(c, r), 8) << c << "," << r;
    std::shared_ptr<game::Goal> found;
    int pinkGoals = 0;
    int yellowGoals = 0;
    for (int i = 0; i < s.goals->length; ++i) {
        auto g = game::memberAt(*s.goals, i);
        if (!g) continue;
        (g->goalColour == Reg::goalPink ? pinkGoals : yellowGoals)++;
        if (g->x == std::floor(s.map->x + 75) && g->y == std::floor(s.map->y + 90)) found = g;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->goalColour, Reg::goalPink);
    EXPECT_DOUBLE_EQ(found->width, 45);
    EXPECT_DOUBLE_EQ(found->height, 30);
    EXPECT_DOUBLE_EQ(found->alpha, 0.2);
    // The top-row pink pixel and the big one; the top-row yellow pixel and the separate one.
    EXPECT_EQ(pinkGoals, 2);
    EXPECT_EQ(yellowGoals, 2);
    EXPECT_EQ(s.bitmapData->getPixel32(5, 6), Reg::solidBlack);
}

TEST_F(CourtBuilding, AnLShapedPaddlePatchGivesTwoPaddlesInsideIt) {
    auto& s = state();
    std::vector<std::shared_ptr<game::PongPaddle>> inPatch;
    for (int i = 0; i < s.pongBlocks->length; ++i) {
        auto p = game::memberAt(*s.pongBlocks, i);
        if (p && p->y > s.map->y + 15 * 5) inPatch.push_back(p);
    }
    ASSERT_EQ(inPatch.size(), 2u);
    const double left = s.map->x + 15 * 11;
    const double top = s.map->y + 15 * 9;
    EXPECT_DOUBLE_EQ(inPatch[0]->x, std::floor(left));
    EXPECT_DOUBLE_EQ(inPatch[0]->y, std::floor(top));
    EXPECT_DOUBLE_EQ(inPatch[0]->height, 30);
    EXPECT_DOUBLE_EQ(inPatch[0]->width, 15);
    EXPECT_DOUBLE_EQ(inPatch[1]->x, std::floor(left + 15));
    EXPECT_DOUBLE_EQ(inPatch[1]->y, std::floor(top + 15));
    EXPECT_DOUBLE_EQ(inPatch[1]->height, 15);
    EXPECT_TRUE(inPatch[0]->immovable);
    EXPECT_EQ(inPatch[0]->items.lock(), s.items);
    EXPECT_EQ(inPatch[0]->map.lock(), s.map);
    // Paddles and moving blocks leave empty tiles under them.
    EXPECT_EQ(s.map->getTile(11, 9), 0);
    EXPECT_EQ(s.map->getTile(21, 6), 0);
}

TEST_F(CourtBuilding, MovingBlocksTravelTheMapHeightLessTheirOwnUpOrDown) {
    auto& s = state();
    std::shared_ptr<feather::FeSprite> rising, sinking;
    for (int i = 0; i < s.blocks->length; ++i) {
        auto b = game::memberAt(*s.blocks, i);
        if (!b || b->height != 60) continue;
        (b->x < s.map->x + 15 * 23 ? rising : sinking) = b;
    }
    ASSERT_TRUE(rising && sinking);
    const double start = s.map->y + 15 * 6;
    const double travel = s.map->height - 60;
    // Half a ping-pong of four seconds: the far end.
    feather::FeTween::globalManager->update(4.0);
    EXPECT_NEAR(rising->y, start - travel, 1e-6);
    EXPECT_NEAR(sinking->y, start + travel, 1e-6);
    feather::FeTween::globalManager->update(4.0);
    // Back where it was made: at the whole pixel its position was rounded down to.
    EXPECT_NEAR(rising->y, std::floor(start), 1e-6);
}

TEST_F(CourtBuilding, TheScoreTextsStandEitherSideOfTheCentreLine) {
    auto& s = state();
    ASSERT_TRUE(s.score1Text && s.score2Text);
    EXPECT_DOUBLE_EQ(s.score1Text->x, 1920 * 0.5 - 65);
    EXPECT_DOUBLE_EQ(s.score2Text->x, 1920 * 0.5 + 15);
    EXPECT_DOUBLE_EQ(s.score1Text->y, s.map->y - 44);
}

} // namespace

namespace {

// A block of breakable wall on a court of the given size, drawn at the given cell.
std::shared_ptr<platform::BitmapData> brickCourt(int width, int height, int left, int top) {
    auto p = std::make_shared<platform::BitmapData>(width, height, true, Reg::solidBlack);
    for (int y = top; y < top + 10; ++y)
        for (int x = left; x < left + 10; ++x)
            p->setPixel32(x, y, Reg::red);
    return p;
}

class PictureCourt : public game::PlayState {
public:
    explicit PictureCourt(std::shared_ptr<platform::BitmapData> picture_) : picture(std::move(picture_)) {}
    void loadLevel() override { levelDataOnLoad(picture); }
    void instructionsOverlay() override {}
    std::shared_ptr<platform::BitmapData> picture;
};

struct BrickCase {
    const char* name;
    int width, height;
    // The first column and row cleared, from the touched cell: the window counted from the tile's place on
    // screen where that window holds the cell, otherwise the one a court of 120 by 64 lays over it.
    int left, top;
};

void PrintTo(const BrickCase& c, std::ostream* os) {
    *os << c.name;
}

class BreakableWindow : public ::testing::TestWithParam<BrickCase> {};

// A ball touching a brick clears the bricks of a window of six by six cells and no other: the window
// counted from the tile's place on screen, three columns left of it to two right and six rows up to one
// up, where that holds the touched cell.
TEST_P(BreakableWindow, IsCountedFromTheTilesPlaceOnScreen) {
    const BrickCase& c = GetParam();
    qvtest::MatchHarness h;
    qvtest::MatchHarness::slots({});
    auto state = h.enter(std::make_shared<PictureCourt>(brickCourt(c.width, c.height, 6, 5)));
    auto& map = *state->map;
    // The brick at picture (10, 9) is grid cell (11, 10); a ball of two pixels in its middle touches it
    // alone, and the tile map hands over the tile at its place on screen.
    const int col = 11, row = 10;
    auto ball = std::make_shared<game::Ball>();
    ball->set_width(2);
    ball->set_height(2);
    ball->x = map.x + col * 15 + 6.5;
    ball->y = map.y + row * 15 + 6.5;
    map.overlapsWithCallback(ball);
    for (int r = 5; r <= 16; ++r) {
        for (int cc = 6; cc <= 17; ++cc) {
            const bool brick = cc >= 7 && cc <= 16 && r >= 6 && r <= 15;
            const bool inWindow =
                cc >= col + c.left && cc <= col + c.left + 5 && r >= row + c.top && r <= row + c.top + 5;
            EXPECT_EQ(map.getTile(cc, r), brick && !inWindow ? 9 : 0) << cc << "," << r;
        }
    }
    // A shot prediction's ball breaks nothing.
    auto simulated = std::make_shared<game::Ball>();
    simulated->simulated = true;
    auto tile = std::static_pointer_cast<feather::FeTile>(map.tileObjectFor(9)->shared_from_this());
    tile->mapIndex = 7 * map.widthInTiles + 15;
    state->ballTouchBreakable(tile, simulated);
    EXPECT_EQ(map.getTile(15, 7), 9);
}

INSTANTIATE_TEST_SUITE_P(Courts, BreakableWindow,
                         ::testing::Values(
                             // At x = 45, y = 66.6 the tile's place gives column + 3 and row + 4.
                             BrickCase{"standard", 120, 64, 0, -2},
                             // At x = 37.5: column + 2.
                             BrickCase{"oneColumnWider", 121, 64, -1, -2},
                             // At x = 165, y = 111.6 the window would lie right of and below the cell.
                             BrickCase{"career5", 104, 58, 0, -2}, BrickCase{"narrow", 30, 20, 0, -2}),
                         [](const ::testing::TestParamInfo<BrickCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(BreakableWindow, CellsOutsideTheGridAreSkipped) {
    qvtest::MatchHarness h;
    qvtest::MatchHarness::slots({});
    auto state = h.enter(std::make_shared<PictureCourt>(brickCourt(12, 12, 0, 0)));
    auto& map = *state->map;
    auto tile = std::static_pointer_cast<feather::FeTile>(map.tileObjectFor(9)->shared_from_this());
    tile->mapIndex = 1 * map.widthInTiles + 1;
    state->ballTouchBreakable(tile, std::make_shared<game::Ball>());
    EXPECT_EQ(map.getTile(1, 1), 0);
    EXPECT_EQ(map.getTile(0, 0), 6);
    EXPECT_EQ(map.getTile(map.widthInTiles - 1, 0), 6);
}

struct PathCase {
    const char* name;
    const char* path;
    // Why it cannot be read, as the one line says.
    const char* why;
};

class CourtPath : public ::testing::TestWithParam<PathCase> {};

// A court that cannot be read, or a path that leaves the assets folder, sends the players back to
// the court selection with one line that says why, instead of ending the program.
TEST_P(CourtPath, UnusableCourtsLeadBackToTheCourtSelection) {
    qvtest::MatchHarness h;
    qvtest::MatchHarness::slots({});
    game::MatchLog::clear();
    auto state = h.enter(std::make_shared<game::PlayState>(std::string(GetParam().path), 2));
    EXPECT_FALSE(state->map);
    EXPECT_EQ(game::MatchLog::lines(),
              std::vector<std::string>{"Cannot read the court image \"" + std::string(GetParam().path) +
                                       "\" (" + GetParam().why + "); back to the court selection"});
    std::shared_ptr<game::LevelSelectState> selection;
    for (int i = 0; i < 40 && !selection; ++i) {
        h.step(1);
        selection = std::dynamic_pointer_cast<game::LevelSelectState>(feather::FeG::get_state());
    }
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->selectedLevel, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CourtPath,
    ::testing::Values(PathCase{"missing", "assets/levels/level99.png", "it is missing"},
                      PathCase{"notAPicture", "assets/birds/10player/data.json",
                               "it is no PNG picture, or a damaged one"},
                      PathCase{"folder", "assets/levels", "it is a folder; only a regular file is read"},
                      PathCase{"climbsOut", "assets/../manifest", "its path leaves the assets folder"},
                      PathCase{"absolute", "/etc/passwd", "its path leaves the assets folder"},
                      PathCase{"outsideAssets", "manifest", "its path leaves the assets folder"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// A court made of a picture the test hands over, under a path of its own for the log.
class NamedPictureCourt : public game::PlayState {
public:
    explicit NamedPictureCourt(std::shared_ptr<platform::BitmapData> picture_)
        : PlayState(std::string("assets/customLevels/level7.png"), 3), picture(std::move(picture_)) {}
    void loadLevel() override { levelDataOnLoad(picture); }
    std::shared_ptr<platform::BitmapData> picture;
};

struct CourtSizeCase {
    const char* name;
    int width, height;
    bool built;
};

void PrintTo(const CourtSizeCase& c, std::ostream* os) {
    *os << c.width << " x " << c.height;
}

class CourtSize : public ::testing::TestWithParam<CourtSizeCase> {};

// Goals, paddles and moving blocks are sized from the picture: a court larger than the game can show
// is refused as an unreadable one is, back to the court selection with the reason logged.
TEST_P(CourtSize, CourtsUpToTheScreenAreBuiltLargerOnesRefused) {
    const CourtSizeCase& c = GetParam();
    qvtest::MatchHarness h;
    qvtest::MatchHarness::slots({});
    auto picture = std::make_shared<platform::BitmapData>(c.width, c.height, true, Reg::goalYellow);
    auto state = h.enter(std::make_shared<NamedPictureCourt>(picture));
    if (c.built) {
        ASSERT_TRUE(state->map);
        EXPECT_LE(state->map->width, 1920);
        EXPECT_LE(state->map->height, 1080);
        return;
    }
    EXPECT_FALSE(state->map);
    ASSERT_FALSE(game::MatchLog::lines().empty());
    EXPECT_EQ(game::MatchLog::lines().back(),
              "The court image \"assets/customLevels/level7.png\" is " + std::to_string(c.width) + " by " +
                  std::to_string(c.height) + " cells, more than 126 by 70; back to the court selection");
    std::shared_ptr<game::LevelSelectState> selection;
    for (int i = 0; i < 40 && !selection; ++i) {
        h.step(1);
        selection = std::dynamic_pointer_cast<game::LevelSelectState>(feather::FeG::get_state());
    }
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->selectedLevel, 3);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CourtSize,
                         ::testing::Values(CourtSizeCase{"shipped", 120, 64, true},
                                           CourtSizeCase{"largest", 126, 70, true},
                                           CourtSizeCase{"oneTooWide", 127, 70, false},
                                           CourtSizeCase{"oneTooHigh", 126, 71, false},
                                           CourtSizeCase{"longStrip", 2000, 2, false}),
                         [](const ::testing::TestParamInfo<CourtSizeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(CourtPath, EveryBuiltInCourtBuildsWithItsGoals) {
    qvtest::MatchHarness h;
    qvtest::MatchHarness::slots({});
    for (int i = 1; i <= 5; ++i) {
        auto state =
            h.enter(std::make_shared<game::PlayState>("assets/levels/level" + std::to_string(i) + ".png", i));
        ASSERT_TRUE(state->map) << i;
        int pink = 0, yellow = 0;
        for (int g = 0; g < state->goals->length; ++g)
            (game::memberAt(*state->goals, g)->goalColour == Reg::goalPink ? pink : yellow)++;
        EXPECT_GE(pink, 1) << i;
        EXPECT_GE(yellow, 1) << i;
        EXPECT_LE(state->map->y + state->map->height, 1080) << i;
    }
}

} // namespace
