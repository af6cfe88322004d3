#include "game/match/PlayState.h"

#include <cmath>
#include <gtest/gtest.h>

#include "engine/core/FeG.h"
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
#include "platform/BitmapData.h"
#include "tests/game/match/MatchHarness.h"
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
    EXPECT_DOUBLE_EQ(state().aiMap->y, (1080 - state().aiMap->height) / 1.2);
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
