#include "game/screens/LevelSelectState.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/input/FeKey.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "engine/tile/FeTilemap.h"
#include "game/core/Reg.h"
#include "game/match/EditorState.h"
#include "game/match/PlayState.h"
#include "game/screens/LevelPreview.h"
#include "game/screens/LevelSelector.h"
#include "game/screens/LevelSubMenu.h"
#include "game/screens/NextScreenAssets.h"
#include "game/screens/PreviewGrid.h"
#include "game/screens/TeamSelectState.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/FileSystem.h"
#include "tests/support/OneColourPng.h"
#include "tests/support/ScreenHarness.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using feather::FeG;
using feather::FeKey;
using game::Direction;
using game::EditorState;
using game::LevelSelectState;
using game::Reg;
using qvtest::current;

std::string courtFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path blankCourt() {
    return fs::path(platform::FileSystem::executableDirectory()) / LevelSelectState::BLANK_COURT;
}

// A custom courts' folder of its own for each case, with the editor (and so the screen) pointed at it.
class CourtScreenTest : public qvtest::SharedScreenTest {
protected:
    void SetUp() override {
        dir = std::make_unique<qvtest::TempDir>("courts");
        EditorState::customLevelsFolder = dir->string() + "/";
        Reg::playersData.assign(4, game::PlayerSlot{});
        sounds = h->recordSounds();
    }
    void TearDown() override {
        sounds = nullptr;
        if (FeG::camera && FeG::camera->scroll.get()) FeG::camera->scroll->set(0, 0);
        // Leave the courts screen before its folder goes.
        FeG::switchState(std::make_shared<feather::FeState>());
        h->step();
        dir = nullptr;
    }
    void addCourt(const std::string& name) { fs::copy_file(blankCourt(), *dir / name); }
    // a.png, B.PNG, c.png.bak, a folder x.png and a link y.png.
    void makeMixedFolder() {
        addCourt("a.png");
        addCourt("B.PNG");
        addCourt("c.png.bak");
        fs::create_directory(*dir / "x.png");
        fs::create_symlink(*dir / "a.png", *dir / "y.png");
    }
    std::shared_ptr<LevelSelectState> openCourts(int selected = 0, bool pastDelay = true) {
        auto screen = h->open(std::make_shared<LevelSelectState>(selected));
        if (pastDelay) h->step(16);
        return screen;
    }
    std::string custom(const std::string& name) const { return EditorState::customLevelsFolder + name; }

    std::unique_ptr<qvtest::TempDir> dir;
    std::shared_ptr<qvtest::RecordingSoundFrontEnd> sounds;
};

TEST_F(CourtScreenTest, ListsCourtNamesOfBothFoldersThenThePencil) {
    makeMixedFolder();
    auto screen = openCourts();
    EXPECT_EQ(screen->numRegularLevels, 5);
    ASSERT_EQ(screen->numCustomLevels, 4);
    const std::vector<std::string> customs(screen->levels.begin() + 5, screen->levels.begin() + 9);
    EXPECT_EQ(customs,
              (std::vector<std::string>{custom("B.PNG"), custom("a.png"), custom("x.png"), custom("y.png")}));
    EXPECT_EQ(screen->levels.front().compare(0, 14, "assets/levels/"), 0);
    EXPECT_EQ(screen->levels.back(), LevelSelectState::PENCIL_PICTURE);
    ASSERT_EQ(screen->boxes.size(), 10u);
    EXPECT_TRUE(screen->boxes.back()->isLevelEditor);
    // Index alone picks the frame colour: the first nine cyan, then yellow.
    EXPECT_EQ(screen->boxes[8]->unselectedColour, Reg::blue);
    EXPECT_EQ(screen->boxes[9]->unselectedColour, Reg::yellow);
    // The pencil sits in column 9 mod 3 of row 9 / 3.
    EXPECT_DOUBLE_EQ(screen->boxes[9]->x, screen->startX - 155);
    EXPECT_DOUBLE_EQ(screen->boxes[9]->y, screen->startY + 3 * screen->rowHeight - 87.5);
    // Entering: "pop" and then the cursor's tick.
    ASSERT_GE(sounds->played.size(), 2u);
    EXPECT_EQ(sounds->played[0], "pop");
    EXPECT_EQ(sounds->played[1], "hat1");
}

// A court file that is a link previews the court it leads to; a folder in a court's place previews
// nothing. (Neither can be edited or deleted.)
TEST_F(CourtScreenTest, ALinkedCourtPreviewsTheCourtItLeadsTo) {
    makeMixedFolder();
    auto screen = openCourts();
    h->settlePictures();
    const auto& linked = *screen->boxes[8];
    ASSERT_NE(linked.bitmapData, nullptr);
    EXPECT_TRUE(linked.image->visible);
    const auto& original = *screen->boxes[6];
    ASSERT_NE(original.bitmapData, nullptr);
    EXPECT_EQ(linked.bitmapData->width, original.bitmapData->width);
    EXPECT_EQ(linked.bitmapData->height, original.bitmapData->height);
    EXPECT_EQ(linked.bitmapData->getPixel32(0, 0), original.bitmapData->getPixel32(0, 0));
    EXPECT_EQ(screen->boxes[7]->bitmapData, nullptr);
    EXPECT_FALSE(screen->boxes[7]->image->visible);
}

struct GridCase {
    const char* name;
    int from;
    Direction direction;
    int to; // == from when refused
};

class CourtGridTest : public CourtScreenTest, public ::testing::WithParamInterface<GridCase> {};

// Five built-in courts, four custom entries and the pencil: three full rows and one entry in the fourth.
TEST_P(CourtGridTest, MovesWithinTheGridAndStopsAtItsEdges) {
    const GridCase& c = GetParam();
    makeMixedFolder();
    auto screen = openCourts(c.from);
    ASSERT_EQ(screen->boxes.size(), 10u);
    sounds->played.clear();
    screen->changePosition(c.direction);
    EXPECT_EQ(screen->selectedLevel, c.to);
    EXPECT_EQ(sounds->count("hat1"), c.to == c.from ? 0 : 1) << "refused moves are silent";
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(screen->boxes[static_cast<std::size_t>(i)]->selected, i == c.to) << i;
}

INSTANTIATE_TEST_SUITE_P(Grid, CourtGridTest,
                         ::testing::Values(GridCase{"UpFromZero", 0, Direction::UP, 0},
                                           GridCase{"LeftFromZero", 0, Direction::LEFT, 0},
                                           GridCase{"RightFromZero", 0, Direction::RIGHT, 1},
                                           GridCase{"RightAtRowEnd", 2, Direction::RIGHT, 2},
                                           GridCase{"DownFromSevenIntoNothing", 7, Direction::DOWN, 7},
                                           GridCase{"DownFromSixToTheLast", 6, Direction::DOWN, 9},
                                           GridCase{"DownFromTheLast", 9, Direction::DOWN, 9},
                                           GridCase{"RightFromTheLast", 9, Direction::RIGHT, 9},
                                           GridCase{"UpFromTheLast", 9, Direction::UP, 6}),
                         [](const ::testing::TestParamInfo<GridCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(CourtScreenTest, TheCameraScrollsOnlyForRowsLowOnTheScreen) {
    makeMixedFolder();
    auto screen = openCourts(6);
    EXPECT_DOUBLE_EQ(FeG::camera->scroll->y, 0);
    screen->changePosition(Direction::DOWN);
    EXPECT_NEAR(FeG::camera->scroll->y, 3 * screen->rowHeight - 0.77 * screen->rowHeight, 1e-9);
    screen->changePosition(Direction::UP);
    EXPECT_DOUBLE_EQ(FeG::camera->scroll->y, 0);
}

TEST_F(CourtScreenTest, PreviewsArriveLaterAndScaleTheCourtToTheBox) {
    // Two 62 x 35 courts of the players' own, entries 5 and 6.
    platform::BitmapData court(62, 35, false, 0xFF292A28u);
    const std::vector<uint8_t> png = court.encodePNG();
    for (const char* name : {"a.png", "b.png"})
        std::ofstream(*dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    auto screen = openCourts(5, false);
    auto& pencil = *screen->boxes.back();
    EXPECT_FALSE(pencil.image->visible || screen->boxes[5]->image->visible) << "pictures arrive later";
    h->settlePictures();
    auto& selected = *screen->boxes[5];
    auto& other = *screen->boxes[6];
    ASSERT_TRUE(selected.image->visible && other.image->visible);
    ASSERT_EQ(selected.image->width, 62);
    EXPECT_DOUBLE_EQ(selected.imageScale, 5);
    EXPECT_DOUBLE_EQ(selected.image->scale->x, 5);
    EXPECT_DOUBLE_EQ(other.image->scale->x, 3.5);
    EXPECT_DOUBLE_EQ(other.square->scale->x, 0.7);
    ASSERT_TRUE(pencil.image->visible);
    EXPECT_DOUBLE_EQ(pencil.image->scale->x, 0.7) << "the pencil keeps its own size";
    EXPECT_DOUBLE_EQ(pencil.image->x + pencil.image->width / 2, pencil.black->x + pencil.black->width / 2);
}

// The boxes stand in the screen's order as one member, which reaches only those in view.
std::shared_ptr<game::PreviewGrid> gridOf(LevelSelectState& screen) {
    for (int i = 0; i < screen.length; ++i)
        if (auto grid =
                std::dynamic_pointer_cast<game::PreviewGrid>((*screen.members)[static_cast<std::size_t>(i)]))
            return grid;
    return nullptr;
}

// Ninety courts of the players' own: thirty-one rows, of which a screen shows about five. A frame updates
// and draws the rows in view, wherever the cursor takes the camera, never the whole grid.
TEST_F(CourtScreenTest, AFrameReachesOnlyTheBoxesInView) {
    for (int i = 0; i < 90; ++i)
        addCourt("court" + std::to_string(i) + ".png");
    auto screen = openCourts();
    const auto count = static_cast<std::int32_t>(screen->boxes.size());
    auto grid = gridOf(*screen);
    ASSERT_NE(grid, nullptr);
    const auto inView = [&](std::int32_t index) {
        const auto [first, last] = screen->boxesInView();
        return first <= index && index < last;
    };
    EXPECT_GT(grid->drawn, 0);
    EXPECT_LE(grid->drawn, 8 * screen->maxCol);
    EXPECT_LE(grid->updated, 8 * screen->maxCol);
    EXPECT_TRUE(inView(0));
    EXPECT_FALSE(inView(count - 1));
    for (int row = 0; row < 40; ++row)
        h->tapKey(FeKey::DOWN);
    ASSERT_EQ(screen->selectedLevel / screen->maxCol, (count - 1) / screen->maxCol);
    h->step();
    EXPECT_TRUE(inView(screen->selectedLevel));
    EXPECT_FALSE(inView(0));
    EXPECT_GT(grid->drawn, 0);
    EXPECT_LE(grid->drawn, 8 * screen->maxCol);
    // The box drawn at the selected entry is the selected one, at full size in its colour.
    EXPECT_TRUE(screen->boxes[static_cast<std::size_t>(screen->selectedLevel)]->selected);
    EXPECT_FALSE(screen->boxes[0]->selected);
}

// Opened at the far end of ninety courts, the screen reads the pictures around its cursor first: the
// first court's picture comes only after them.
TEST_F(CourtScreenTest, PicturesNearestTheCursorArriveFirst) {
    for (int i = 0; i < 90; ++i)
        addCourt("court" + std::to_string(i) + ".png");
    auto screen = openCourts(90, false);
    const std::size_t cached = FeG::bitmap->_cache->size();
    // The frame in which each of these boxes got its picture: how many pictures a frame hands over
    // depends on the machine's speed, the order they come in does not.
    const std::vector<std::size_t> watched{90, 87, 0};
    std::vector<int> arrived(watched.size(), -1);
    for (int frame = 0; frame < 60 && arrived.back() < 0; ++frame) {
        platform::PictureLoad::waitForAll();
        h->step();
        for (std::size_t i = 0; i < watched.size(); ++i)
            if (arrived[i] < 0 && screen->boxes[watched[i]]->bitmapData != nullptr) arrived[i] = frame;
    }
    ASSERT_GE(arrived[0], 0) << "the box at the cursor";
    ASSERT_GE(arrived[1], 0) << "the row above the cursor";
    ASSERT_GE(arrived[2], 0) << "every picture arrives in the end";
    EXPECT_LT(arrived[0], arrived[2]);
    EXPECT_LT(arrived[1], arrived[2]);
    h->settlePictures();
    // Every graphic the cache holds is walked to find a picture's key there: the pictures stay out of it.
    EXPECT_LT(FeG::bitmap->_cache->size(), cached + 10);
    EXPECT_EQ(game::PreviewLoader::pending(), 0u);
}

struct CourtSizeCase {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    bool shown;
};

class CourtPictureBoundTest : public CourtScreenTest, public ::testing::WithParamInterface<CourtSizeCase> {};

// A picture larger than any court the match plays previews nothing that can be played; such a picture
// of one colour is a small file that would unpack to hundreds of megabytes. It is turned away by its
// header: the box stays black, as for a picture that cannot be read, and the pencil still shows.
TEST_P(CourtPictureBoundTest, APictureLargerThanAnyCourtLeavesItsBoxBlack) {
    const CourtSizeCase& c = GetParam();
    qvtest::writeOneColourPng((*dir / "a.png").string(), c.width, c.height, 0x40A040);
    addCourt("b.png");
    auto screen = openCourts(0, false);
    const auto first = static_cast<std::size_t>(screen->numRegularLevels);
    ASSERT_EQ(screen->boxes.size(), first + 3);
    h->settlePictures();
    EXPECT_EQ(game::PreviewLoader::pending(), 0u);
    auto& box = *screen->boxes[first];
    EXPECT_EQ(box.image->visible, c.shown);
    EXPECT_EQ(box.bitmapData != nullptr, c.shown);
    if (c.shown) {
        EXPECT_DOUBLE_EQ(box.imageScale, 310.0 / c.width);
    }
    EXPECT_TRUE(screen->boxes[first + 1]->image->visible) << "the court after it";
    EXPECT_TRUE(screen->boxes.back()->image->visible) << "the pencil";
    EXPECT_EQ(box.black->graphic->bitmap->getPixel32(0, 0), 0xFF000000u);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CourtPictureBoundTest,
    ::testing::Values(CourtSizeCase{"TheLargestCourt", game::PlayState::MAX_COURT_WIDTH,
                                    game::PlayState::MAX_COURT_HEIGHT, true},
                      CourtSizeCase{"OneColumnMore", game::PlayState::MAX_COURT_WIDTH + 1,
                                    game::PlayState::MAX_COURT_HEIGHT, false},
                      CourtSizeCase{"OneRowMore", game::PlayState::MAX_COURT_WIDTH,
                                    game::PlayState::MAX_COURT_HEIGHT + 1, false},
                      CourtSizeCase{"WideOfOneColour", 16384, 2048, false},
                      CourtSizeCase{"TallOfOneColour", 8192, 4096, false}),
    [](const ::testing::TestParamInfo<CourtSizeCase>& info) { return std::string(info.param.name); });

// Each picture handed over is copied to the renderer when next drawn: a pump hands over many small
// pictures but no more than one large one, however much time it is given.
TEST_F(CourtScreenTest, APumpHandsOverManySmallPicturesButOneLargeOne) {
    std::vector<std::shared_ptr<game::LevelPreview>> previews;
    const auto add = [&](const std::string& name, std::uint32_t side) {
        const std::string file = (*dir / name).string();
        qvtest::writeOneColourPng(file, side, side, 0x808080);
        auto preview = std::make_shared<game::LevelPreview>(100, 100, file, Reg::blue, 345, 345);
        preview->maxPictureWidth = preview->maxPictureHeight = 2048;
        previews.push_back(preview);
    };
    for (const char* name : {"small0.png", "small1.png", "small2.png"})
        add(name, 64);
    add("large0.png", 1024);
    add("large1.png", 1024);
    EXPECT_EQ(game::PreviewLoader::pump(1.0), 0) << "a picture arrives after the pump that asks for it";
    platform::PictureLoad::waitForAll();
    EXPECT_EQ(game::PreviewLoader::pump(1.0), 3) << "the small ones; a large one would pass the pixels";
    EXPECT_EQ(game::PreviewLoader::pump(1.0), 1);
    EXPECT_EQ(game::PreviewLoader::pump(1.0), 1);
    EXPECT_EQ(game::PreviewLoader::pending(), 0u);
    for (const auto& preview : previews) {
        EXPECT_TRUE(preview->image->visible) << preview->imagePath;
        preview->destroy();
    }
}

TEST_F(CourtScreenTest, APreviewGoneBeforeItsPictureIgnoresIt) {
    auto preview =
        std::make_shared<game::LevelPreview>(100, 100, std::string(LevelSelectState::BLANK_COURT), Reg::blue);
    preview->destroy();
    preview = nullptr;
    EXPECT_EQ(game::PreviewLoader::pump(1.0), 0);
    EXPECT_EQ(game::PreviewLoader::pending(), 0u);
}

TEST_F(CourtScreenTest, ThePencilCopiesTheBlankCourtUnderAFreeNameAndOpensTheEditor) {
    // One custom court that already bears the name the count would give.
    addCourt("level1.png");
    std::ofstream(*dir / "level1.png", std::ios::app) << "drawn";
    auto screen = openCourts(6);
    ASSERT_TRUE(screen->boxes[6]->isLevelEditor);
    screen->mainButtonPressed();
    h->step();
    auto editor = current<EditorState>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->levelPath, custom("level2.png"));
    EXPECT_TRUE(editor->firstLoad);
    EXPECT_EQ(courtFileBytes(*dir / "level2.png"), courtFileBytes(blankCourt()));
    EXPECT_NE(courtFileBytes(*dir / "level1.png"), courtFileBytes(blankCourt())) << "never replaced";
}

struct OpeningCase {
    const char* name;
    bool editor; // the pencil, else the first built-in court
};

class CourtOpeningTest : public CourtScreenTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(CourtOpeningTest, WhatTheNextScreenOpensWithIsMadeWhileCourtsAreChosenAndNotMadeAgain) {
    const OpeningCase& c = GetParam();
    auto screen = openCourts(0);
    const auto pictures = game::PlayState::openingPictures(c.editor);
    auto decoded = [&] {
        for (const auto& id : pictures)
            if (!FeG::bitmap->checkCache(id)) return false;
        return screen->nextScreen && screen->nextScreen->ready();
    };
    // Decoded on the asset worker, in real time: the game's clock stands still meanwhile.
    h->stepUntilInRealTime(decoded);
    ASSERT_TRUE(decoded()) << "the next screen's pictures and sounds were not read while courts were chosen";
    std::vector<std::shared_ptr<feather::FeGraphic>> made;
    for (const auto& id : pictures)
        made.push_back(FeG::bitmap->get(id));
    // Every picture made from here on is newer than this one.
    const std::uint64_t chosen = platform::BitmapData(1, 1).serial();

    screen->selectedLevel = c.editor ? static_cast<std::int32_t>(screen->boxes.size()) - 1 : 0;
    screen->mainButtonPressed();
    h->step();
    if (c.editor)
        ASSERT_TRUE(current<EditorState>());
    else
        ASSERT_TRUE(current<game::PlayState>());
    for (std::size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(FeG::bitmap->get(pictures[i]), made[i]) << pictures[i] << " was made again";
    // The transparent pictures of the game area that the court's outline and the editor's guide lines
    // are drawn on were made while courts were chosen, and only those the screen that opened draws on
    // were kept.
    auto court = std::dynamic_pointer_cast<game::PlayState>(FeG::get_state());
    for (int wait = 0; wait < 100 && court->map == nullptr; ++wait)
        h->step();
    ASSERT_NE(court->map, nullptr);
    auto outline = qvtest::courtOutline(*court);
    ASSERT_NE(outline, nullptr);
    EXPECT_LT(outline->get_pixels()->serial(), chosen);
    const std::string gridKey =
        feather::FeGraphic::rectangleKey(FeG::width, FeG::height, game::Reg::transparent);
    if (auto editor = std::dynamic_pointer_cast<EditorState>(court)) {
        ASSERT_NE(editor->grid->get_pixels(), nullptr);
        EXPECT_LT(editor->grid->get_pixels()->serial(), chosen);
    } else {
        EXPECT_FALSE(FeG::bitmap->checkCache(gridKey));
    }
}

INSTANTIATE_TEST_SUITE_P(NextScreens, CourtOpeningTest,
                         ::testing::Values(OpeningCase{"match", false}, OpeningCase{"editor", true}),
                         [](const ::testing::TestParamInfo<OpeningCase>& info) {
                             return std::string(info.param.name);
                         });

// A player's bird and a computer bird come in a second into the match, each with its aim line's canvas,
// the computer bird with its shot prediction's, each reading its pictures: all of it made and read while
// the courts are chosen, and made or read again by neither entry.
TEST_F(CourtScreenTest, WhatTheBirdsComeInWithIsMadeWhileCourtsAreChosenAndNotMadeAgain) {
    qvtest::MatchHarness::slots({{"yellow", "keyboard"}, {"pink", "ai"}});
    auto screen = openCourts(0);
    const auto pictures = game::PlayState::entryPictures();
    ASSERT_EQ(pictures.size(), 8u) << "each bird's sheet, legs and two trails";
    auto decoded = [&] {
        for (const auto& id : pictures)
            if (!FeG::bitmap->checkCache(id)) return false;
        return screen->nextScreen && screen->nextScreen->ready();
    };
    h->stepUntilInRealTime(decoded);
    ASSERT_TRUE(decoded()) << "what the birds come in with was not made while courts were chosen";
    std::vector<std::shared_ptr<feather::FeGraphic>> read;
    for (const auto& id : pictures)
        read.push_back(FeG::bitmap->get(id));
    const std::uint64_t chosen = platform::BitmapData(1, 1).serial();
    screen->mainButtonPressed();
    h->step();
    auto match = current<game::PlayState>();
    ASSERT_TRUE(match);
    for (int wait = 0; wait < 100 && match->map == nullptr; ++wait)
        h->step();
    ASSERT_TRUE(qvtest::MatchHarness::skipHowToPlay());
    for (int frame = 0; frame < 100 && match->players->length < 2; ++frame)
        h->step();
    ASSERT_EQ(match->players->length, 2);
    qvtest::expectBirdCanvasesMadeBefore(*match, chosen);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(FeG::bitmap->get(pictures[i]), read[i]) << pictures[i] << " was read again";
}

TEST_F(CourtScreenTest, TheFirstNewCourtInAnEmptyFolderIsLevelZero) {
    auto screen = openCourts(5);
    ASSERT_TRUE(screen->boxes[5]->isLevelEditor);
    EXPECT_EQ(screen->freeCourtPath(), custom("level0.png"));
}

// Opening the court list clears what a save killed half-way left in the custom court folder, and only
// that: a temporary whose writer still runs stays.
TEST_F(CourtScreenTest, OpeningRemovesStaleCourtTemporariesOfGoneSavesOnly) {
    std::ofstream(*dir / "level2.png.tmp999999999_3") << "half a court";
    std::ofstream(*dir / "level2.png.tmp1_0") << "a running writer's";
    openCourts(4);
    EXPECT_FALSE(fs::exists(*dir / "level2.png.tmp999999999_3"));
    EXPECT_TRUE(fs::exists(*dir / "level2.png.tmp1_0"));
}

TEST_F(CourtScreenTest, DeleteRemovesOnlyThatCourtAndReopensOnTheSameIndex) {
    makeMixedFolder();
    auto screen = openCourts(6); // a.png
    screen->deleteLevel();
    h->step();
    auto reopened = current<LevelSelectState>();
    ASSERT_TRUE(reopened && reopened != screen);
    EXPECT_FALSE(fs::exists(*dir / "a.png"));
    EXPECT_TRUE(fs::exists(*dir / "B.PNG"));
    EXPECT_TRUE(fs::exists(*dir / "c.png.bak"));
    EXPECT_EQ(reopened->selectedLevel, 6);
}

struct RefusalCase {
    const char* name;
    int index;
    bool edit; // else delete
};

class CourtRefusalTest : public CourtScreenTest, public ::testing::WithParamInterface<RefusalCase> {};

// Built-in courts, the pencil, and a folder or a link that only looks like a court are never written.
TEST_P(CourtRefusalTest, RefusesWithTheFlashAndTheBuzzerAndTouchesNothing) {
    const RefusalCase& c = GetParam();
    makeMixedFolder();
    auto screen = openCourts(c.index);
    sounds->played.clear();
    auto& box = *screen->boxes[static_cast<std::size_t>(c.index)];
    if (c.edit)
        screen->editLevel();
    else
        screen->deleteLevel();
    EXPECT_EQ(sounds->count("buzzer2"), 1);
    EXPECT_TRUE(box.frameFlashing());
    EXPECT_EQ(box.square->graphic->bitmap->getPixel32(0, 0), Reg::red) << "the frame flashes red";
    h->step();
    EXPECT_EQ(current<LevelSelectState>(), screen);
    EXPECT_TRUE(fs::is_directory(*dir / "x.png"));
    EXPECT_TRUE(fs::is_symlink(*dir / "y.png"));
    EXPECT_TRUE(fs::exists(*dir / "a.png"));
    h->step(8);
    EXPECT_FALSE(box.frameFlashing());
    EXPECT_EQ(box.square->graphic->bitmap->getPixel32(0, 0), Reg::darkBlue);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, CourtRefusalTest,
    ::testing::Values(RefusalCase{"EditBuiltIn", 0, true}, RefusalCase{"DeleteBuiltIn", 4, false},
                      RefusalCase{"EditFolder", 7, true}, RefusalCase{"DeleteFolder", 7, false},
                      RefusalCase{"EditLink", 8, true}, RefusalCase{"DeleteLink", 8, false},
                      RefusalCase{"DeletePencil", 9, false}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(CourtScreenTest, TheSubMenuOpeningPressDoesNotAlsoPlayAndBackClosesItFirst) {
    makeMixedFolder();
    auto screen = openCourts(6);
    h->tapKey(FeKey::ENTER);
    ASSERT_TRUE(screen->subMenuOpen);
    h->step();
    EXPECT_EQ(current<LevelSelectState>(), screen);
    EXPECT_DOUBLE_EQ(screen->boxes[0]->square->alpha, 0.3);
    EXPECT_DOUBLE_EQ(screen->boxes[6]->square->alpha, 1);
    // Moves are ignored while it is open.
    screen->changePosition(Direction::LEFT);
    EXPECT_EQ(screen->selectedLevel, 6);
    h->tapKey(FeKey::ESCAPE);
    EXPECT_FALSE(screen->subMenuOpen);
    EXPECT_DOUBLE_EQ(screen->boxes[0]->square->alpha, 1);
    h->step();
    EXPECT_EQ(current<LevelSelectState>(), screen);
    h->tapKey(FeKey::ESCAPE);
    h->step();
    EXPECT_TRUE(current<game::TeamSelectState>());
}

TEST_F(CourtScreenTest, ChoosingACustomCourtsPlayStartsTheMatchOnIt) {
    makeMixedFolder();
    auto screen = openCourts(6);
    h->tapKey(FeKey::ENTER);
    h->step();
    h->tapKey(FeKey::ENTER);
    h->step();
    auto match = current<game::PlayState>();
    ASSERT_TRUE(match);
    EXPECT_EQ(match->levelPath, custom("a.png"));
    EXPECT_EQ(match->levelIndex, 6);
}

TEST_F(CourtScreenTest, ChooseAndBackWaitForTheInputDelayWhileMovesDoNot) {
    auto screen = openCourts(0, false);
    screen->changePosition(Direction::RIGHT);
    EXPECT_EQ(screen->selectedLevel, 1);
    screen->mainButtonPressed();
    screen->goBack();
    h->step();
    EXPECT_EQ(current<LevelSelectState>(), screen);
}

TEST_F(CourtScreenTest, ALockedBoxRefusesToStartAndShowsItsLockScaledWithTheBox) {
    auto screen = openCourts(0);
    auto& box = *screen->boxes[0];
    box.lock();
    EXPECT_TRUE(box.lockSprite->visible);
    EXPECT_DOUBLE_EQ(box.lockSprite->scale->x, 1);
    sounds->played.clear();
    screen->selectLevel();
    EXPECT_EQ(sounds->count("buzzer2"), 1);
    h->step();
    EXPECT_EQ(current<LevelSelectState>(), screen);
    box.unlock();
    EXPECT_FALSE(box.lockSprite->visible);
    screen->changePosition(Direction::RIGHT);
    EXPECT_DOUBLE_EQ(box.lockSprite->scale->x, 0.7);
}

TEST_F(CourtScreenTest, AnIndexPastTheEndSelectsTheLastEntry) {
    auto screen = openCourts(40);
    EXPECT_EQ(screen->selectedLevel, static_cast<int>(screen->boxes.size()) - 1);
    EXPECT_TRUE(screen->boxes.back()->selected);
}

TEST_F(CourtScreenTest, OneCursorPerJoinedPlayerPlusTheKeyboardWhenNoKeyboardPlayerJoined) {
    Reg::playersData[0].enabled = true;
    Reg::playersData[0].controller = game::Controller::GAMEPAD;
    Reg::playersData[0].teamName = game::Team::YELLOW;
    Reg::playersData[0].gamepadID = 0;
    auto screen = openCourts();
    int pads = 0, keyboards = 0;
    for (int i = 0; i < screen->length; ++i) {
        auto cursor =
            std::dynamic_pointer_cast<game::LevelSelector>((*screen->members)[static_cast<std::size_t>(i)]);
        if (!cursor) continue;
        pads += cursor->controller == game::Controller::GAMEPAD;
        keyboards += cursor->controller == game::Controller::KEYBOARD;
    }
    EXPECT_EQ(pads, 1);
    EXPECT_EQ(keyboards, 1);
    // The pad moves the shared cursor; once it is gone its cursor reads nothing and stays safe.
    h->tapPad(0, feather::FeGamepadInputID::DPAD_RIGHT);
    EXPECT_EQ(screen->selectedLevel, 1);
    h->platform().gamepadRemoved(0);
    h->step(2);
    h->platform().gamepadAdded(0);
    h->step();
    h->tapPad(0, feather::FeGamepadInputID::DPAD_RIGHT);
    EXPECT_EQ(screen->selectedLevel, 2);
}

} // namespace
