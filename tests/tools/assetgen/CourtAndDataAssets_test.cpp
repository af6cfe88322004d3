/*
 * Checks the generated courts, bird descriptions and career opponents by loading them from the bin
 * folder. A Court turns a picture into a grid of tiles placed on the screen, and searches over
 * that grid show whether birds and ball have room to start and travel. The parameterised suites
 * repeat their checks for each court path, bird type and opponent number, and the plain tests look
 * at a whole set or at fixed values.
 */
#include "tests/tools/assetgen/GeneratedFiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <set>
#include <string>
#include <vector>

using namespace assetgen_test;

namespace {

// Pixels are compared with these as whole 32-bit values, alpha in the top byte, so a slightly
// different shade or a transparent pixel matches none of them.
constexpr std::uint32_t kEmpty = 0xFF000000, kGoalYellow = 0xFF6A683C, kGoalPink = 0xFF681D67,
                        kBreakable = 0xFFFB0000, kYellowWall = 0xFFFFF769, kPinkWall = 0xFFFB00FA,
                        kSolid = 0xFFFF0000, kPaddle = 0xFF0300FB, kRising = 0xFFFFC90E,
                        kSinking = 0xFFFFAEC9, kWall = 0xFF00FFFF;

// The tile a court pixel becomes, as the court builder reads it.
int tileOf(std::uint32_t code) {
    // Paddle, rising and sinking pixels leave their cell open, like empty ones, so the searches
    // pass through them. A colour not listed becomes tile 1 just as kWall does, so a stray colour
    // goes unnoticed here; the first BuiltCourt test checks the colours themselves.
    switch (code) {
    case kEmpty:
        return 0;
    case kGoalYellow:
    case kGoalPink:
        return 8;
    case kBreakable:
        return 9;
    case kYellowWall:
        return 2;
    case kPinkWall:
        return 3;
    case kSolid:
        return 7;
    case kPaddle:
    case kRising:
    case kSinking:
        return 0;
    default:
        return 1;
    }
}

// The colour a pixel's mirror image must have: goals and coloured walls swap sides, and other
// colours stay as they are.
std::uint32_t otherSide(std::uint32_t code) {
    switch (code) {
    case kGoalYellow:
        return kGoalPink;
    case kGoalPink:
        return kGoalYellow;
    case kYellowWall:
        return kPinkWall;
    case kPinkWall:
        return kYellowWall;
    default:
        return code;
    }
}

// The court as the match builds it: a grid one tile larger on every side, placed on a 1920 x 1080 screen.
struct Court {
    Pixels image;
    int columns = 0, rows = 0;
    std::vector<int> grid;
    double mapX = 0, mapY = 0;

    explicit Court(const std::string& path) : image(decodePng(binFolder() / path)) {
        columns = image.width + 2;
        rows = image.height + 2;
        // The whole grid starts as 6 and the pixels then overwrite the inside, pixel (x, y)
        // landing in cell (x + 1, y + 1), so the 6s that remain form the border ring.
        grid.assign(static_cast<std::size_t>(columns) * rows, 6);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                grid[(y + 1) * columns + x + 1] = tileOf(image.argb(x, y));
        // Cells are 15 pixels wide. The court is centred, then lowered by 2% of the screen height,
        // 21.6 pixels: 100 columns and 60 rows give a mapX of (1920 - 1500) / 2 = 210 and a mapY
        // of 90 + 21.6 = 111.6.
        mapX = (1920 - columns * 15) * 0.5;
        mapY = (1080 - rows * 15) * 0.5 + 1080 * 0.02;
    }
    int tile(int c, int r) const { return grid[r * columns + c]; }
    // Cells a box covering the screen rectangle touches.
    bool clear(double x, double y, double w, double h, bool breakablesBlock) const {
        // The - 1 makes the far edge the last pixel inside the box, so a box that ends on a cell
        // border does not touch the next cell. A width of 65 starting on a border covers pixels 0
        // to 64, which is five cells.
        for (int r = int((y - mapY) / 15); r <= int((y + h - 1 - mapY) / 15); ++r)
            for (int c = int((x - mapX) / 15); c <= int((x + w - 1 - mapX) / 15); ++c) {
                // A box that sticks out of the grid counts as blocked; the test comes before tile,
                // which checks no bounds.
                if (r < 0 || c < 0 || r >= rows || c >= columns) return false;
                const int t = tile(c, r);
                if (t != 0 && t != 8 && !(t == 9 && !breakablesBlock)) return false;
            }
        return true;
    }
    // Whether a square box of `size` cells can travel from the cell at a screen point to a goal cell of
    // the colour. Breakable walls let a ball through (it breaks them) but stop a bird.
    bool reaches(double sx, double sy, int size, std::uint32_t goal, bool breakablesBlock) const {
        // Whether the whole box fits with its upper left cell at (c, r). It checks no bounds, so
        // the box must already lie within the grid: the search makes sure of that for each step,
        // and the starting point has to allow for it.
        auto open = [&](int c, int r) {
            for (int dr = 0; dr < size; ++dr)
                for (int dc = 0; dc < size; ++dc) {
                    const int t = tile(c + dc, r + dr);
                    if (t != 0 && t != 8 && !(t == 9 && !breakablesBlock)) return false;
                }
            return true;
        };
        // The picture has no border ring, so grid cell (c, r) is pixel (c - 1, r - 1). One cell of
        // the box on the goal is enough.
        auto touchesGoal = [&](int c, int r) {
            for (int dr = 0; dr < size; ++dr)
                for (int dc = 0; dc < size; ++dc)
                    if (image.argb(c + dc - 1, r + dr - 1) == goal && tile(c + dc, r + dr) == 8) return true;
            return false;
        };
        // A breadth-first search in four directions, in which a position is the upper left cell of
        // the box. Cells are marked as seen when they are queued, so one reached from two
        // neighbours is queued once and the search ends.
        const int startC = int((sx - mapX) / 15), startR = int((sy - mapY) / 15);
        std::vector<bool> seen(grid.size());
        std::deque<std::pair<int, int>> queue;
        if (!open(startC, startR)) return false;
        queue.push_back({startC, startR});
        seen[startR * columns + startC] = true;
        while (!queue.empty()) {
            const auto [c, r] = queue.front();
            queue.pop_front();
            if (touchesGoal(c, r)) return true;
            for (const auto& [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nc = c + dc, nr = r + dr;
                // Keeps the whole box off the border ring. With 40 columns and a size of 3, the
                // last column allowed is 36: the box covers 36 to 38 and the ring is 39. This must
                // come before the lookups in seen and open.
                if (nc < 1 || nr < 1 || nc + size > columns - 1 || nr + size > rows - 1) continue;
                if (seen[nr * columns + nc] || !open(nc, nr)) continue;
                seen[nr * columns + nc] = true;
                queue.push_back({nc, nr});
            }
        }
        return false;
    }
};

// The fourteen paths are spelled out rather than found on disk, so a court that was not generated
// still gets a test, which then fails.
std::vector<std::string> courtPaths() {
    std::vector<std::string> paths;
    for (int i = 1; i <= 5; ++i)
        paths.push_back("assets/levels/level" + std::to_string(i) + ".png");
    for (int i = 1; i <= 8; ++i)
        paths.push_back("assets/campaign/" + std::to_string(i) + "/level.png");
    paths.push_back("assets/images/levelBlank.png");
    return paths;
}

// Test names may hold only letters, digits and underscores, and must differ within a suite. The
// first folder is dropped and the rest converted: assets/campaign/3/level.png becomes
// campaign_3_level_png.
std::string testName(const std::string& path) {
    std::string name;
    for (char ch : path.substr(path.find('/') + 1))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

class BuiltCourt : public testing::TestWithParam<std::string> {};

TEST_P(BuiltCourt, IsListedUsesOnlyCourtCodesAndFitsTheScreenWithItsBorderRing) {
    const Court court(GetParam());
    // Must stop here for an empty picture, since the pixel loops below would pass without looking
    // at anything.
    ASSERT_GT(court.image.width, 0) << "cannot read " << GetParam();
    // ordered_json compares members in order, so the record must hold id, path and type in this
    // sequence and nothing else.
    const nlohmann::ordered_json expected = {{"id", GetParam()}, {"path", GetParam()}, {"type", "IMAGE"}};
    EXPECT_EQ(manifestRecord(readManifest(), GetParam()), expected);
    const std::set<std::uint32_t> codes = {kEmpty, kGoalYellow, kGoalPink, kBreakable, kYellowWall, kPinkWall,
                                           kSolid, kPaddle,     kRising,   kSinking,   kWall};
    for (int y = 0; y < court.image.height; ++y)
        for (int x = 0; x < court.image.width; ++x)
            ASSERT_TRUE(codes.count(court.image.argb(x, y)))
                << std::hex << court.image.argb(x, y) << " at " << std::dec << x << "," << y;
    // The border ring the builder adds, and room for the scores above the court.
    for (int c = 0; c < court.columns; ++c)
        EXPECT_TRUE(court.tile(c, 0) == 6 && court.tile(c, court.rows - 1) == 6);
    for (int r = 0; r < court.rows; ++r)
        EXPECT_TRUE(court.tile(0, r) == 6 && court.tile(court.columns - 1, r) == 6);
    // Together these limits allow at most 128 columns and 69 rows, a picture of 126 x 67. At 69
    // rows mapY is 22.5 + 21.6 = 44.1, which just leaves the 44 pixels, and the court ends at
    // 1079.1.
    EXPECT_GE(court.mapX, 0);
    EXPECT_GE(court.mapY - 44, 0) << "the scores sit 44 pixels above the court";
    EXPECT_LE(court.mapY + court.rows * 15, 1080);
}

TEST_P(BuiltCourt, IsFairAndPlayable) {
    const Court court(GetParam());
    ASSERT_GT(court.image.width, 0);
    // Mirror symmetric, with the sides' colours swapped.
    for (int y = 0; y < court.image.height; ++y)
        for (int x = 0; x < court.image.width; ++x)
            ASSERT_EQ(court.image.argb(court.image.width - 1 - x, y), otherSide(court.image.argb(x, y)))
                << x << "," << y;
    // Birds enter at a quarter and three quarters of the width, 300 pixels down; the ball comes out of
    // the middle of the screen up to 50 pixels away; all of that must be open air.
    EXPECT_TRUE(court.clear(480, 300, 65, 75, true));
    EXPECT_TRUE(court.clear(1440, 300, 65, 75, true));
    // The square reaches 70 pixels left of and above the middle and 90 right of and below it.
    // Breakable walls count as obstacles here, although the ball could break them.
    EXPECT_TRUE(court.clear(960 - 70, 540 - 70, 160, 160, true));
    // The ball (40 pixels: three cells) reaches both goals, and a bird (five cells) reaches the middle.
    for (std::uint32_t goal : {kGoalYellow, kGoalPink})
        EXPECT_TRUE(court.reaches(960 - 20, 540 - 20, 3, goal, false)) << std::hex << goal;
    // A bird from either side can fly to where the ball appears.
    for (double x : {480.0, 1440.0}) {
        const Court& c = court;
        // Works like Court::reaches, except that it looks for a cell instead of a goal and that
        // breakable walls block. The starting box is not tested, because the clear checks above
        // cover the same two places.
        auto birdReachesMiddle = [&] {
            // Flood with a bird-sized box and look for the middle cell.
            const int size = 5;
            std::vector<bool> seen(c.grid.size());
            std::deque<std::pair<int, int>> queue;
            const int sc = int((x - c.mapX) / 15), sr = int((300 - c.mapY) / 15);
            const int tc = int((960 - c.mapX) / 15), tr = int((540 - c.mapY) / 15);
            queue.push_back({sc, sr});
            seen[sr * c.columns + sc] = true;
            while (!queue.empty()) {
                const auto [cc, rr] = queue.front();
                queue.pop_front();
                // The position is the box's upper left cell, so it may be up to two cells off
                // either way: with tc at 64, columns 62 to 66 are near enough.
                if (std::abs(cc - tc) <= 2 && std::abs(rr - tr) <= 2) return true;
                for (const auto& [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nc = cc + dc, nr = rr + dr;
                    if (nc < 1 || nr < 1 || nc + size > c.columns - 1 || nr + size > c.rows - 1) continue;
                    if (seen[nr * c.columns + nc]) continue;
                    bool open = true;
                    for (int a = 0; a < size && open; ++a)
                        for (int b = 0; b < size && open; ++b) {
                            const int t = c.tile(nc + b, nr + a);
                            open = t == 0 || t == 8;
                        }
                    if (!open) continue;
                    seen[nr * c.columns + nc] = true;
                    queue.push_back({nc, nr});
                }
            }
            return false;
        };
        EXPECT_TRUE(birdReachesMiddle()) << "from x " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Courts, BuiltCourt, testing::ValuesIn(courtPaths()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return testName(info.param);
                         });

TEST(CourtSet, TheDefaultCourtExistsAndTheBuiltInCourtsShowEveryFeature) {
    // Colours of all five courts are gathered in one set, so a feature has to appear in at least
    // one of them, not in each. The career courts do not count.
    std::set<std::uint32_t> seen;
    for (int i = 1; i <= 5; ++i) {
        const Court court("assets/levels/level" + std::to_string(i) + ".png");
        for (int y = 0; y < court.image.height; ++y)
            for (int x = 0; x < court.image.width; ++x)
                seen.insert(court.image.argb(x, y));
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(binFolder() / "assets/levels/level4.png"));
    for (std::uint32_t feature : {kBreakable, kYellowWall, kPinkWall, kSolid, kPaddle, kRising, kSinking})
        EXPECT_TRUE(seen.count(feature)) << std::hex << feature;
}

nlohmann::ordered_json readJson(const std::string& path) {
    const Bytes bytes = readBytes(binFolder() / path);
    // With exceptions turned off, broken text gives a discarded value, which the callers'
    // is_object checks turn into an ordinary failure.
    return nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
}

// What the bird reads from a description, whether a bird type's file or a career bot.
void expectBirdDescription(const nlohmann::ordered_json& d) {
    // A failed ASSERT leaves only this function, and the calling test goes on. contains has to
    // come first, since reading a missing key of a const object is undefined.
    for (const char* key : {"carrySpeed", "flySpeed", "thrustPower", "angularSpeed", "maxTackleSpeed"}) {
        ASSERT_TRUE(d.contains(key) && d[key].is_number()) << key;
        EXPECT_GT(d[key].get<double>(), 0) << key;
    }
    for (const char* key : {"attack", "defense"})
        ASSERT_TRUE(d.contains(key) && d[key].is_number_integer()) << key;
    ASSERT_TRUE(d.contains("special") && d["special"].is_string());
    const std::set<std::string> specials = {"boost", "duckBoost", "teleport", "shout", "burst"};
    EXPECT_TRUE(specials.count(d["special"].get<std::string>()));
    EXPECT_LT(d["carrySpeed"].get<double>(), d["flySpeed"].get<double>());
}

class BirdDescription : public testing::TestWithParam<const char*> {};

TEST_P(BirdDescription, ParsesWithEveryValueTheBirdReads) {
    const std::string path = std::string("assets/birds/") + GetParam() + "/data.json";
    const nlohmann::ordered_json data = readJson(path);
    ASSERT_TRUE(data.is_object()) << path;
    expectBirdDescription(data);
    const nlohmann::ordered_json expected = {{"id", path}, {"path", path}, {"type", "TEXT"}};
    EXPECT_EQ(manifestRecord(readManifest(), path), expected);
}

INSTANTIATE_TEST_SUITE_P(Types, BirdDescription, testing::Values("10player", "seagull", "canary", "duck"));

// A plain test beside the parameterised suite of the same name, which gtest lists apart as
// Types/BirdDescription. The values are exact, so retuning this bird means changing them here too.
TEST(BirdDescription, TheSlotsBirdKeepsTheBirdsOwnDefaults) {
    const nlohmann::ordered_json data = readJson("assets/birds/10player/data.json");
    EXPECT_EQ(data["carrySpeed"], 400);
    EXPECT_EQ(data["flySpeed"], 650);
    EXPECT_EQ(data["thrustPower"], 6000);
    EXPECT_EQ(data["angularSpeed"], 4750);
    EXPECT_EQ(data["maxTackleSpeed"], 1750);
    EXPECT_EQ(data["special"], "boost");
}

class CareerOpponent : public testing::TestWithParam<int> {};

TEST_P(CareerOpponent, HasItsFilesAndEveryFieldTheCareerReads) {
    const std::string folder = "assets/campaign/" + std::to_string(GetParam()) + "/";
    const nlohmann::ordered_json manifest = readManifest();
    const nlohmann::ordered_json data = readJson(folder + "data.json");
    ASSERT_TRUE(data.is_object());
    EXPECT_EQ(manifestRecord(manifest, folder + "data.json")["type"], "TEXT");
    ASSERT_TRUE(data.contains("name") && data["name"].is_string());
    EXPECT_FALSE(data["name"].get<std::string>().empty());
    ASSERT_TRUE(data.contains("trainingDialogue") && data["trainingDialogue"].is_array());
    EXPECT_FALSE(data["trainingDialogue"].empty());
    for (const auto& line : data["trainingDialogue"])
        EXPECT_TRUE(line.is_string() && !line.get<std::string>().empty());
    ASSERT_TRUE(data.contains("bots") && data["bots"].is_array());
    EXPECT_GE(data["bots"].size(), 1u);
    for (const auto& bot : data["bots"]) {
        SCOPED_TRACE(bot.dump());
        expectBirdDescription(bot);
        // All three must be numbers, but only accuracy and chanceToShoot have an upper limit, 1.
        for (const char* key : {"accuracy", "chanceToShoot", "aggression"})
            ASSERT_TRUE(bot.contains(key) && bot[key].is_number()) << key;
        EXPECT_LE(bot["accuracy"].get<double>(), 1.0);
        EXPECT_LE(bot["chanceToShoot"].get<double>(), 1.0);
        for (const char* key : {"birdGraphic", "legGraphic"}) {
            ASSERT_TRUE(bot.contains(key) && bot[key].is_string()) << key;
            // The description gives the picture relative to the campaignImages folder, and the
            // manifest must list the full path.
            const std::string picture = "assets/campaignImages/" + bot[key].get<std::string>();
            EXPECT_EQ(manifestRecord(manifest, picture)["type"], "IMAGE") << picture;
        }
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(binFolder() / (folder + "level.png")));
    EXPECT_TRUE(std::filesystem::is_regular_file(binFolder() / (folder + "portrait.png")));
}

// Range leaves out its end, so the opponents are 1 to 8.
INSTANTIATE_TEST_SUITE_P(Career, CareerOpponent, testing::Range(1, 9));

TEST(Career, HasEightOpponentsWhoGetHarder) {
    int folders = 0;
    // Counts every entry, files as well as folders, so anything extra lying beside the opponents
    // fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(binFolder() / "assets/campaign")) {
        (void)entry;
        ++folders;
    }
    EXPECT_EQ(folders, 8);
    double previous = 0;
    for (int i = 1; i <= 8; ++i) {
        const nlohmann::ordered_json data = readJson("assets/campaign/" + std::to_string(i) + "/data.json");
        // An opponent is rated by its best bot, accuracy plus chanceToShoot: bots of 0.5 + 0.3 and
        // 0.6 + 0.4 rate 1.0. The rating may stay level from one opponent to the next but must not
        // fall.
        double best = 0;
        for (const auto& bot : data["bots"])
            best = std::max(best, bot["accuracy"].get<double>() + bot["chanceToShoot"].get<double>());
        EXPECT_GE(best, previous) << "opponent " << i;
        previous = best;
    }
}

} // namespace
