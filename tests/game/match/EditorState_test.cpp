/*
 * Tests of the court editor from opening a picture file to saving it, leaving, and trying the
 * court out. Each test gets its own folder with a sample court in level3.png; open() switches to
 * an editor for a file, and from there tests paint through placeTile, the map, keys or a pad, and
 * check the map or the written picture. One pixel is one map cell, moved by one both ways for the
 * border ring: pixel (2, 2) is cell (3, 3).
 */
#include "game/match/EditorState.h"

#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/FeSpriteUtil.h"
#include "engine/input/FeKey.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeSprite.h"
#include "engine/text/FeText.h"
#include "engine/tile/FeTilemap.h"
#include "game/core/Reg.h"
#include "game/match/Ball.h"
#include "game/match/Cursor.h"
#include "game/match/EditorBrush.h"
#include "game/match/MatchSound.h"
#include "game/match/Player.h"
#include "game/screens/LevelSelectState.h"
#include "game/screens/Menu.h"
#include "game/screens/TextMenuItem.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/FileSystem.h"
#include "tests/support/MatchHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace game {
namespace {

using feather::FeG;
using feather::FeKey;
using Grid = std::vector<std::vector<int32_t>>;

constexpr int W = 24;
constexpr int H = 14;
// Half-transparent black: the editor reads it as a wall, while solid black is an empty cell.
constexpr uint32_t TRANSLUCENT_BLACK = 0x80000000u;
constexpr uint32_t PURE_RED = 0xFFFF0000u;

// A court with one of every kind of pixel the editor must keep or show.
std::shared_ptr<platform::BitmapData> sampleCourt() {
    auto image = std::make_shared<platform::BitmapData>(W, H, true, Reg::solidBlack);
    image->setPixel32(2, 2, Reg::blue);
    image->setPixel32(3, 2, TRANSLUCENT_BLACK);
    image->setPixel32(4, 2, Reg::red);
    image->setPixel32(5, 2, PURE_RED);
    image->setPixel32(6, 2, Reg::yellow);
    image->setPixel32(7, 2, Reg::pink);
    // The yellow goal is two pixels wide and the pink one a single pixel, both in rows 5 to 7, so
    // cells (1, 6) and (24, 6) lie inside them.
    for (int y = 5; y <= 7; ++y) {
        image->setPixel32(0, y, Reg::goalYellow);
        image->setPixel32(1, y, Reg::goalYellow);
        image->setPixel32(W - 1, y, Reg::goalPink);
    }
    for (int x = 10; x <= 12; ++x)
        image->setPixel32(x, 10, Reg::darkBlue);
    image->setPixel32(15, 3, Reg::verticalOrange);
    image->setPixel32(16, 3, Reg::verticalPink);
    return image;
}

// The guide lines as the editor's set-up gives them: a transparent picture of the game area on which the
// engine's line drawing draws three rows and five columns of 0xFF343533 across the map.
std::shared_ptr<platform::BitmapData> guideLinesAsDrawn(feather::FeTilemap& map) {
    auto sprite = std::make_shared<feather::FeSprite>();
    sprite->makeGraphic(FeG::width, FeG::height, Reg::transparent, true);
    feather::LineStyle style;
    style.color = 0xFF343533u;
    style.thickness = 1;
    const double mx = map.x, my = map.y, mw = map.get_width(), mh = map.get_height();
    for (int i = 1; i <= 3; ++i)
        feather::FeSpriteUtil::drawLine(*sprite, mx, my + mh * 0.25 * i, mx + mw, my + mh * 0.25 * i, &style);
    // Six equal columns need five lines: on a map 390 pixels wide they stand 65 apart, and the
    // three row lines split a height of 240 into steps of 60.
    for (int i = 1; i <= 5; ++i)
        feather::FeSpriteUtil::drawLine(*sprite, mx + mw / 6 * i, my, mx + mw / 6 * i, my + mh, &style);
    // A copy: the picture goes with the sprite's last use of it.
    return sprite->get_pixels()->clone();
}

std::string fileBytes(const std::string& path) {
    // Binary mode keeps every byte as it is. A file that cannot be opened gives an empty string,
    // not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class EditorStateTest : public ::testing::Test, public qvtest::MatchHarness {
protected:
    EditorStateTest() : MatchHarness(engineOnly(1920, 1080)) {}
    void SetUp() override {
        // The trailing slash matters, as file names are appended to this folder directly.
        EditorState::customLevelsFolder = dir.string() + "/";
        path = EditorState::customLevelsFolder + "level3.png";
        ASSERT_TRUE(sampleCourt()->savePNG(path));
        Reg::playersData.clear();
        Reg::initPlayers();
        auto& slot = Reg::playersData[0];
        slot.enabled = true;
        slot.controller = game::Controller::KEYBOARD;
        slot.teamName = game::Team::YELLOW;
        slot.teamColour = Reg::yellow;
        slot.birdType = "seagull";
        slot.assetID = 0;
    }
    std::shared_ptr<EditorState> open(const std::string& file, int32_t index = 3, bool firstLoad = false) {
        auto editor = std::make_shared<EditorState>(file, index, firstLoad);
        FeG::switchState(editor);
        step();
        skipHowToPlay();
        return editor;
    }
    // The editor's view of the court: erased cells read as the empty cells they show.
    static Grid shown(const EditorState& editor) {
        // Rows come first in the grid, so a cell is grid[row][column], while getTile takes the
        // column first.
        Grid grid;
        for (int32_t r = 0; r < editor.map->heightInTiles; ++r) {
            grid.emplace_back();
            for (int32_t c = 0; c < editor.map->widthInTiles; ++c) {
                const int32_t t = editor.map->getTile(c, r);
                grid.back().push_back(t == EditorState::ERASED ? 0 : t);
            }
        }
        return grid;
    }
    template <class S> std::shared_ptr<S> waitFor(int frames = 60) {
        // The state is looked at before each step and once more after the last, so a state already
        // reached costs no frame and null means it did not come within the limit.
        for (int i = 0; i < frames; ++i) {
            if (auto s = std::dynamic_pointer_cast<S>(FeG::get_state())) return s;
            step();
        }
        return std::dynamic_pointer_cast<S>(FeG::get_state());
    }

    qvtest::TempDir dir{"qv_editor"};
    std::string path;
};

TEST_F(EditorStateTest, ShowsTheCourtWithGoalsAsTilesAndNoObjects) {
    auto editor = open(path);
    ASSERT_NE(editor->map, nullptr);
    EXPECT_EQ(editor->map->widthInTiles, W + 2);
    EXPECT_EQ(editor->map->getTile(1, 6), EditorState::YELLOW_GOAL);
    EXPECT_EQ(editor->map->getTile(W, 6), EditorState::PINK_GOAL);
    EXPECT_EQ(editor->map->getTile(11, 11), 0); // a paddle pixel is an empty cell here
    EXPECT_EQ(editor->map->getTile(4, 3), 1);   // translucent black reads as a wall
    EXPECT_EQ(editor->goals->length, 0);
    EXPECT_EQ(editor->pongBlocks->length, 0);
    EXPECT_EQ(editor->outlineColour, Reg::orange);
    EXPECT_TRUE(editor->ballSpawnerAlwaysVisible);
    ASSERT_NE(editor->headingText, nullptr);
    EXPECT_EQ(editor->headingText->text, "LEVEL EDITOR");
    EXPECT_EQ(editor->headingText->y, editor->map->y - 38);
    EXPECT_FALSE(editor->score1Text->visible);
    EXPECT_FALSE(editor->score2Text->visible);
    // Guide lines split the whole map into 4 rows and 6 columns, drawn into one transparent picture of
    // the game area at the top left, pixel for pixel as the engine's line drawing draws them there.
    ASSERT_NE(editor->grid, nullptr);
    ASSERT_NE(editor->grid->graphic, nullptr);
    EXPECT_EQ(editor->grid->x, 0);
    EXPECT_EQ(editor->grid->y, 0);
    EXPECT_EQ(editor->grid->frameWidth, FeG::width);
    EXPECT_EQ(editor->grid->frameHeight, FeG::height);
    const auto& lines = *editor->grid->get_pixels();
    const auto expected = guideLinesAsDrawn(*editor->map);
    ASSERT_EQ(lines.width, expected->width);
    ASSERT_EQ(lines.height, expected->height);
    // drawn counts the guide colour in the expected picture, so two equally blank pictures cannot
    // pass as a match.
    int differing = 0, drawn = 0;
    for (int y = 0; y < lines.height; ++y)
        for (int x = 0; x < lines.width; ++x) {
            differing += lines.getPixel32(x, y) != expected->getPixel32(x, y);
            drawn += expected->getPixel32(x, y) == 0xFF343533u;
        }
    EXPECT_EQ(differing, 0);
    // Three rows across the map and five columns down it.
    EXPECT_GE(drawn, static_cast<int>(3 * editor->map->get_width() + 5 * editor->map->get_height()) - 8);
    // Nothing painted over the picture: the loaded court stays as it was.
    EXPECT_EQ(editor->bitmapData->getPixel32(11, 10), Reg::darkBlue);
}

// col and row are the cell at the brush's middle and may lie on the ring or outside the map; tile
// is what is painted.
struct BrushCase {
    const char* name;
    int col, row;
    int32_t tile;
};

class EditorBrushes : public EditorStateTest, public ::testing::WithParamInterface<BrushCase> {};

TEST_P(EditorBrushes, NeverTouchTheBorderRing) {
    auto editor = open(path);
    const auto& c = GetParam();
    const double bs = editor->blockSize;
    const Grid before = shown(*editor);
    // One pixel past the cell's corner picks the cell itself. Left of the map the division has to
    // round down: column -4 gives -4 * 15 + 1 = -59, and -59 / 15 rounded down is -4, where
    // cutting off the fraction would give -3 and paint column 5 as well.
    editor->placeTile(editor->map->x + bs * c.col + 1, editor->map->y + bs * c.row + 1, 8, c.tile);
    const int32_t cols = editor->map->widthInTiles, rows = editor->map->heightInTiles;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t col = 0; col < cols; ++col) {
            const int32_t t = editor->map->getTile(col, r);
            // The ring is tested first because the brush reaches over it: with radius 8 around (0,
            // 0) it covers 17 by 17 cells, of which only columns and rows 1 to 8 may change.
            const bool border = r == 0 || col == 0 || r == rows - 1 || col == cols - 1;
            const bool inBrush = std::abs(col - c.col) <= 8 && std::abs(r - c.row) <= 8;
            if (border)
                EXPECT_EQ(t, 6) << col << "," << r;
            else if (inBrush)
                EXPECT_EQ(t, c.tile) << col << "," << r;
            else
                EXPECT_EQ(t == EditorState::ERASED ? 0 : t, before[r][col]) << col << "," << r;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EditorBrushes,
                         ::testing::Values(BrushCase{"TopLeftCorner", 0, 0, 1},
                                           BrushCase{"BesideLeft", 1, 7, 3},
                                           BrushCase{"BottomRightErase", W + 1, H + 1, -1},
                                           BrushCase{"OutsideTheMap", -4, 5, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorStateTest, SaveWritesWhatTheEditorShowsAndKeepsTheSize) {
    auto editor = open(path);
    editor->map->setTile(3, 3, EditorState::ERASED); // the blue wall, erased
    editor->map->setTile(5, 3, 0);                   // the breakable wall, broken by a ball
    editor->map->setTile(9, 9, 2);                   // a new yellow wall on black
    // ERASED and 0 save differently. Cell (3, 3) is erased and turns pixel (2, 2) black, while the
    // 0 in cell (5, 3) leaves pixel (4, 2) red, since a broken block belongs to the court as
    // drawn.
    ASSERT_TRUE(editor->save());
    auto saved = platform::BitmapData::load(path);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->width, W);
    EXPECT_EQ(saved->height, H);
    EXPECT_EQ(saved->getPixel32(2, 2), Reg::solidBlack);
    EXPECT_EQ(saved->getPixel32(3, 2), Reg::blue); // a translucent wall is written as a wall
    EXPECT_EQ(saved->getPixel32(4, 2), Reg::red);
    EXPECT_EQ(saved->getPixel32(5, 2), PURE_RED);
    EXPECT_EQ(saved->getPixel32(6, 2), Reg::yellow);
    EXPECT_EQ(saved->getPixel32(7, 2), Reg::pink);
    EXPECT_EQ(saved->getPixel32(8, 8), Reg::yellow);
    EXPECT_EQ(saved->getPixel32(0, 5), Reg::goalYellow);
    EXPECT_EQ(saved->getPixel32(W - 1, 7), Reg::goalPink);
    // This paddle pixel shows as an empty cell in the editor, yet it must come back unchanged, as
    // nothing was painted over it.
    EXPECT_EQ(saved->getPixel32(11, 10), Reg::darkBlue);
    EXPECT_EQ(saved->getPixel32(15, 3), Reg::verticalOrange);
    EXPECT_EQ(saved->getPixel32(16, 3), Reg::verticalPink);
    EXPECT_EQ(saved->getPixel32(20, 12), Reg::solidBlack);
}

// Trying the court out breaks its blocks; the court as drawn still has them.
TEST_F(EditorStateTest, ABlockTheBallBrokeIsStillThereWhenTheCourtIsReopened) {
    auto editor = open(path);
    step(45);
    ASSERT_EQ(editor->balls->length, 1);
    // The person draws, so no bird takes the ball.
    editor->toggleMode(editor->cursors->members->at(0));
    auto ball = editor->balls->members->at(0);
    ball->revive();
    const double bs = editor->blockSize;
    // Under the breakable block at grid cell (5, 3), flying up into it; the block is the first of its
    // row the ball meets, so the walls beside it do not stop the ball first.
    ball->setPosition(editor->map->x + bs * 5 + 1, editor->map->y + bs * 5);
    // Moving up at 600 pixels a second, the ball has one empty row, 15 pixels, to cross before the
    // block.
    ball->velocity->set(0, -600);
    // The bound of 30 frames makes a ball that misses fail the check below instead of looping for
    // ever.
    for (int i = 0; i < 30 && editor->map->getTile(5, 3) == 9; ++i)
        step();
    ASSERT_EQ(editor->map->getTile(5, 3), 0);
    ASSERT_TRUE(editor->save());
    auto reopened = open(path);
    EXPECT_EQ(reopened->map->getTile(5, 3), 9);
}

TEST_F(EditorStateTest, AnErasedTranslucentWallReloadsEmpty) {
    auto editor = open(path);
    // This point is 2 pixels inside cell (4, 3), which is the half-transparent pixel (3, 2).
    // Erasing has to replace that pixel, as one left as it was would read as a wall again.
    editor->placeTile(editor->map->x + 4 * 15 + 2, editor->map->y + 3 * 15 + 2, 0, EditorState::ERASED);
    ASSERT_TRUE(editor->save());
    auto reopened = open(path);
    EXPECT_EQ(reopened->map->getTile(4, 3), 0);
}

TEST_F(EditorStateTest, SaveAndReloadRoundTripsTheCourtAndSavingTwiceGivesTheSameBytes) {
    auto editor = open(path);
    const double bs = editor->blockSize;
    editor->placeTile(editor->map->x + bs * 8, editor->map->y + bs * 8, 2, 3);
    editor->placeTile(editor->map->x + bs * 20, editor->map->y + bs * 4, 1, EditorState::PINK_GOAL);
    editor->placeTile(editor->map->x + bs * 3, editor->map->y + bs * 3, 0, EditorState::ERASED);
    // Taken through shown(), because an erased cell is stored as an ordinary empty one and comes
    // back as 0.
    const Grid drawn = shown(*editor);
    ASSERT_TRUE(editor->save());
    const std::string first = fileBytes(path);
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(fileBytes(path), first);
    auto reopened = open(path);
    ASSERT_NE(reopened->map, nullptr);
    EXPECT_EQ(shown(*reopened), drawn);
    // The reopened editor works from the saved picture, where the half-transparent wall is already
    // plain blue, so saving it again must change no byte.
    ASSERT_TRUE(reopened->save());
    EXPECT_EQ(fileBytes(path), first);
}

TEST_F(EditorStateTest, NoTemporaryFileIsLeftBehind) {
    auto editor = open(path);
    ASSERT_TRUE(editor->save());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"level3.png"});
}

// A save killed mid-write leaves its temporary in the folder; opening the editor clears those of
// processes that are gone, and only those.
TEST_F(EditorStateTest, OpeningRemovesStaleTemporariesOfGoneSavesOnly) {
    // A temporary's name ends in .tmp, a process number, an underscore and another number.
    // 999999999 is beyond the process numbers Linux gives out, so its owner is gone, and this
    // process's own number counts as stale as well.
    const std::vector<std::string> stale = {"level3.png.tmp999999999_0", "level12.png.tmp999999999_4",
                                            "level3.png.tmp" + std::to_string(::getpid()) + "_9",
                                            "other.png.tmp999999999_0", "My.Court.PNG.tmp999999999_2"};
    // Each of these misses one condition: process 1 is always running, tmpnotes has no numbers,
    // notes.txt is no picture, the next has an x after its last number, pngx is another ending,
    // and level3.png is the court itself.
    const std::vector<std::string> kept = {"level3.png.tmp1_0",          "level3.png.tmpnotes",
                                           "notes.txt.tmp999999999_0",   "level3.png.tmp999999999_0x",
                                           "level3.pngx.tmp999999999_0", "level3.png"};
    for (const auto& name : stale)
        std::ofstream(dir.path() / name) << "half a court";
    // level3.png already holds the sample court, and writing text over it would leave nothing to
    // open.
    for (const auto& name : kept)
        if (name != "level3.png") std::ofstream(dir.path() / name) << "not ours";
    open(path);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so both lists are sorted before they are compared.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

// Any court file directly in the custom folder is saved back to, whatever its name.
class EditorSavesACourt : public EditorStateTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EditorSavesACourt, OfAnyNameAndReadsItBack) {
    const std::string name = GetParam();
    const std::string court = EditorState::customLevelsFolder + name;
    // The sample court under another name: the ending counts in any letter case, and blanks or a
    // second .png do not matter.
    std::filesystem::copy_file(path, court);
    auto editor = open(court);
    ASSERT_NE(editor->map, nullptr);
    const double bs = editor->blockSize;
    editor->placeTile(editor->map->x + bs * 8, editor->map->y + bs * 8, 1, 3);
    editor->placeTile(editor->map->x + bs * 3, editor->map->y + bs * 3, 0, EditorState::ERASED);
    const Grid drawn = shown(*editor);
    ASSERT_TRUE(editor->save());
    auto reopened = open(court);
    ASSERT_NE(reopened->map, nullptr);
    EXPECT_EQ(shown(*reopened), drawn);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {"level3.png", name};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected); // written through a temporary that is gone
}

INSTANTIATE_TEST_SUITE_P(Table, EditorSavesACourt,
                         ::testing::Values("myCourt.png", "level.png", "Court.PNG", "two words.Png",
                                           "level1.png.png"),
                         [](const auto& info) {
                             std::string name;
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "two words.Png" becomes twowordsPng. The cast is needed
                             // because isalnum must not be given a negative char.
                             for (const char c : std::string(info.param))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

// What lies at a refused path, and must still lie there unchanged after the save.
enum class Occupant { Nothing, LinkToAFile, Folder };

struct RefusedPath {
    const char* name;
    const char* file;
    Occupant there;
};

class EditorRefusesToWrite : public EditorStateTest, public ::testing::WithParamInterface<RefusedPath> {};

TEST_P(EditorRefusesToWrite, AnythingButACourtFileDirectlyInTheFolder) {
    auto editor = open(path);
    const std::string other = EditorState::customLevelsFolder + GetParam().file;
    const std::filesystem::path precious = dir / "precious";
    // The stream is a temporary, closed at the end of the statement, so the text is written out
    // before the save. In the link cases this file is the link's target.
    std::ofstream(precious) << "not a court";
    if (GetParam().there == Occupant::LinkToAFile) std::filesystem::create_symlink(precious, other);
    if (GetParam().there == Occupant::Folder) std::filesystem::create_directory(other);
    // The editor has opened a good court first and gets the refused path only now, so the refusal
    // is that of save and not of opening.
    editor->levelPath = other;
    EXPECT_FALSE(editor->save());
    EXPECT_EQ(fileBytes(precious.string()), "not a court");
    switch (GetParam().there) {
    case Occupant::Nothing:
        EXPECT_FALSE(platform::FileSystem::existsOrLink(other));
        break;
    case Occupant::LinkToAFile:
        // symlink_status does not follow the link, so this fails if the save replaced the link by
        // a plain file.
        EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(other)));
        break;
    case Occupant::Folder:
        // is_empty throws for a path that no longer exists, so this also checks that the folder
        // was not removed.
        EXPECT_TRUE(std::filesystem::is_empty(other));
        break;
    }
}

// The first four are refused for their name or place; the last three have names a court may have
// and are refused for what already lies there.
INSTANTIATE_TEST_SUITE_P(
    Table, EditorRefusesToWrite,
    ::testing::Values(RefusedPath{"NotAPicture", "court.txt", Occupant::Nothing},
                      RefusedPath{"PngNotAtTheEnd", "court.png.bak", Occupant::Nothing},
                      RefusedPath{"Climbing", "../level1.png", Occupant::Nothing},
                      RefusedPath{"Subfolder", "x/level1.png", Occupant::Nothing},
                      RefusedPath{"LinkNamedLikeACourt", "myCourt.png", Occupant::LinkToAFile},
                      RefusedPath{"LinkNamedLikeANewCourt", "level7.png", Occupant::LinkToAFile},
                      RefusedPath{"FolderNamedLikeACourt", "folder.PNG", Occupant::Folder}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorStateTest, ExitWithoutSavingRemovesANewCourtAndOpensTheListOneEarlier) {
    auto editor = open(path, 3, true);
    editor->placeTile(editor->map->x + 100, editor->map->y + 100, 1, 1);
    editor->exitWithoutSaving();
    EXPECT_FALSE(std::filesystem::exists(path));
    // A court on its first load leaves no trace, so the index goes back from 3 to 2 along with the
    // deleted file.
    EXPECT_EQ(editor->levelIndex, 2);
    EXPECT_NE(waitFor<LevelSelectState>(), nullptr);
}

TEST_F(EditorStateTest, ExitWithoutSavingKeepsAnExistingCourtAsItWas) {
    const std::string before = fileBytes(path);
    // With firstLoad false the file was there before this visit, so leaving keeps it and the index
    // stays at 3.
    auto editor = open(path, 3, false);
    editor->placeTile(editor->map->x + 100, editor->map->y + 100, 1, 1);
    editor->exitWithoutSaving();
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(editor->levelIndex, 3);
}

TEST_F(EditorStateTest, ExitWithoutSavingNeverDeletesThroughALink) {
    const std::string target = (dir / "precious.png").string();
    std::filesystem::copy_file(path, target);
    const std::string link = EditorState::customLevelsFolder + "level7.png";
    std::filesystem::create_symlink(target, link);
    // firstLoad is true, which would otherwise delete the court at levelPath; since that is a link
    // here, neither it nor its target goes, and the index keeps its 7 because nothing was removed.
    auto editor = open(path, 7, true);
    editor->levelPath = link;
    editor->exitWithoutSaving();
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(link)));
    EXPECT_EQ(editor->levelIndex, 7);
}

// The editor opens only courts the game can show; a larger picture goes back as an unreadable one.
TEST_F(EditorStateTest, ACourtLargerThanTheScreenIsNotOpened) {
    const std::string big = EditorState::customLevelsFolder + "level8.png";
    // 127 pixels and the ring make 129 cells of 15 pixels, 1935 in all and more than the screen's
    // 1920; 126 would fill it exactly. The height is no obstacle: 66 cells take 990 of 1080.
    ASSERT_TRUE(std::make_shared<platform::BitmapData>(127, 64, true, Reg::solidBlack)->savePNG(big));
    auto editor = open(big, 8);
    EXPECT_EQ(editor->map, nullptr);
    EXPECT_EQ(editor->headingText, nullptr);
    EXPECT_NE(waitFor<LevelSelectState>(), nullptr);
}

TEST_F(EditorStateTest, ThePauseMenuOffersResumeExitAndSave) {
    auto editor = open(path);
    editor->pause();
    ASSERT_NE(editor->pauseMenu, nullptr);
    std::vector<std::string> labels;
    for (const auto& item : editor->pauseMenu->menuItems)
        labels.push_back(std::dynamic_pointer_cast<TextMenuItem>(item)->name);
    EXPECT_EQ(labels, (std::vector<std::string>{"RESUME", "EXIT WITHOUT SAVING", "SAVE AND EXIT"}));
    EXPECT_EQ(FeG::timeScale, 0);
    auto menu = editor->pauseMenu;
    // A second pause while paused must keep the open menu, so the pointer is compared with the one
    // held from before.
    editor->pause();
    EXPECT_EQ(editor->pauseMenu, menu);
    editor->pauseMenu->menuItems[2]->select();
    EXPECT_NE(waitFor<LevelSelectState>(), nullptr);
    // The time scale belongs to the whole game, so leaving must undo the pause or the next screen
    // would stand still.
    EXPECT_EQ(FeG::timeScale, 1);
}

TEST_F(EditorStateTest, AFailedSaveKeepsTheEditorOpen) {
    auto editor = open(path);
    editor->levelPath = EditorState::customLevelsFolder + "court.png";
    // The name is one a court may have, but a folder lies there, so the save fails for what it
    // finds and not for the name.
    std::filesystem::create_directory(editor->levelPath);
    editor->saveAndExit();
    step(30);
    EXPECT_EQ(FeG::get_state(), editor);
    EXPECT_EQ(editor->headingText->text, "LEVEL NOT SAVED");
}

TEST_F(EditorStateTest, APersonSwitchesBetweenFlyingAndDrawing) {
    auto editor = open(path);
    step(45); // the bird enters half a second after the match starts
    ASSERT_EQ(editor->cursors->length, 1);
    auto cursor = editor->cursors->members->at(0);
    auto bird = cursor->player;
    ASSERT_NE(bird, nullptr);
    EXPECT_FALSE(cursor->visible);
    EXPECT_FALSE(cursor->isActive);
    EXPECT_EQ(cursor->controller, Controller::KEYBOARD);

    key(true, FeKey::SPACE);
    step();
    key(false, FeKey::SPACE);
    EXPECT_TRUE(cursor->isActive);
    EXPECT_FALSE(bird->exists);
    step();
    EXPECT_TRUE(cursor->visible);
    // The cursor stands in the middle of the bird's nearest cell.
    const double bs = editor->blockSize;
    // col is whole only when the cursor, 1 pixel added, stands half a cell into a cell: 156.5
    // pixels from the map's left edge gives (157.5 - 7.5) / 15 = 10.
    const double col = (cursor->x + 1 - editor->map->x - bs * 0.5) / bs;
    EXPECT_DOUBLE_EQ(col, std::floor(col));

    key(true, FeKey::X);
    step();
    key(false, FeKey::X);
    feather::FeOwned<feather::FePoint> mid{cursor->getMidpoint()};
    const auto c = static_cast<int32_t>(std::floor((mid->x - editor->map->x) / bs));
    const auto r = static_cast<int32_t>(std::floor((mid->y - editor->map->y) / bs));
    EXPECT_EQ(editor->map->getTile(c, r), 1);

    key(true, FeKey::SPACE);
    step();
    key(false, FeKey::SPACE);
    EXPECT_FALSE(cursor->isActive);
    EXPECT_TRUE(bird->exists);
}

TEST_F(EditorStateTest, APadDrawsWithItsOwnLayout) {
    auto& pad = platform();
    pad.gamepadAdded(0);
    // Axes 2 and 5 rest at -1 and keep that value throughout; only axis 0 changes later, to push
    // the cursor right.
    pad.gamepadAxes(0, {0, 0, -1, 0, 0, -1});
    Reg::playersData[0].controller = game::Controller::GAMEPAD;
    Reg::playersData[0].gamepadID = 0;
    auto editor = open(path);
    step(45);
    ASSERT_EQ(editor->cursors->length, 1);
    auto cursor = editor->cursors->members->at(0);
    EXPECT_EQ(cursor->gamePadID, 0);
    // Press and release each get a step of their own; without the second, the two taps of button
    // 13 in a row would be one long press.
    auto tap = [&](int raw) {
        pad.gamepadButton(true, 0, raw);
        step();
        pad.gamepadButton(false, 0, raw);
        step();
    };
    tap(3); // Y
    ASSERT_TRUE(cursor->isActive);
    tap(5); // right shoulder
    EXPECT_EQ(cursor->brush->radius, 1);
    tap(14); // pad right
    EXPECT_EQ(cursor->tileType, 2);
    tap(13); // pad left
    tap(13);
    // From tile 2 the first tap left gives 1 and the second wraps round to 5, the pink goal.
    EXPECT_EQ(cursor->tileType, 5);
    const double x = cursor->x;
    pad.gamepadAxes(0, {1, 0, -1, 0, 0, -1});
    step(20);
    pad.gamepadAxes(0, {0, 0, -1, 0, 0, -1});
    step();
    EXPECT_GT(cursor->x, x);
    pad.gamepadButton(true, 0, 0); // A held: draws the chosen tile under the brush
    step();
    pad.gamepadButton(false, 0, 0);
    feather::FeOwned<feather::FePoint> mid{cursor->getMidpoint()};
    const double bs = editor->blockSize;
    EXPECT_EQ(editor->map->getTile(static_cast<int32_t>(std::floor((mid->x - editor->map->x) / bs)),
                                   static_cast<int32_t>(std::floor((mid->y - editor->map->y) / bs))),
              EditorState::PINK_GOAL);
    tap(7); // START
    EXPECT_TRUE(editor->paused);
}

TEST_F(EditorStateTest, BackToFlyingAtTheFarRightLeavesFourCellsToTheEdge) {
    auto editor = open(path);
    step(45);
    auto cursor = editor->cursors->members->at(0);
    // toggleMode switches to the other mode, so the cursor has to be drawing first for the bird to
    // come back.
    cursor->enable();
    cursor->setPosition(editor->map->x + editor->map->get_width(), editor->map->y + 60);
    editor->toggleMode(cursor);
    EXPECT_EQ(cursor->player->x, editor->map->x + editor->map->get_width() - 4 * editor->blockSize);
}

TEST_F(EditorStateTest, ABallFlyingIntoADrawnGoalIsTakenAndANewOneServed) {
    auto editor = open(path);
    step(45);
    ASSERT_EQ(editor->balls->length, 1);
    auto ball = editor->balls->members->at(0);
    ball->revive();
    const double bs = editor->blockSize;
    // Inside the yellow goal cells at the left edge, at rest.
    ball->setPosition(editor->map->x + bs * 1.2, editor->map->y + bs * 6.2);
    // With no speed the ball touches the goal only by where it stands, in cell (1, 6).
    ball->velocity->set(0, 0);
    ball->acceleration->set(0, 0);
    // Cleared so that a cheer found below comes from this goal.
    sounds.clear();
    step(2);
    EXPECT_FALSE(ball->alive);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "crowdCheer"), sounds.end());
    EXPECT_EQ(editor->score1, 0);
    EXPECT_EQ(editor->score2, 0);
    EXPECT_FALSE(editor->score1Text->visible);
}

TEST_F(EditorStateTest, AServedBallInAGoalCellIsKilledWithoutScore) {
    auto editor = open(path);
    // The ball is never added to the match and the handler is called directly, so its death can
    // come only from the handler.
    auto ball = std::make_shared<Ball>(0, 0);
    auto tile = std::make_shared<feather::FeObject>();
    editor->spriteTouchGoalTile(tile, ball);
    EXPECT_FALSE(ball->alive);
    EXPECT_EQ(editor->score1, 0);
    EXPECT_EQ(editor->score2, 0);
    // Other objects are not goal-scorers here.
    auto other = std::make_shared<ExtendedSprite>(0, 0);
    editor->spriteTouchGoalTile(tile, other);
    EXPECT_TRUE(other->alive);
}

} // namespace
} // namespace game
