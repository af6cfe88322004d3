#include "game/screens/CampaignVsState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeSave.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/input/FeKey.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "engine/text/FeText.h"
#include "engine/tile/FeTilemap.h"
#include "game/core/Reg.h"
#include "game/match/CampaignPlayState.h"
#include "game/match/MemberAt.h"
#include "game/match/Player.h"
#include "game/screens/CampaignLevelSelectState.h"
#include "game/screens/HowToPlay.h"
#include "game/screens/NextScreenAssets.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/Assets.h"
#include "platform/files/FileSystem.h"
#include "platform/files/PictureLoad.h"
#include "platform/files/SharedObject.h"
#include "platform/text/TextField.h"
#include "platform/text/Utf8.h"
#include "shell/DefaultAssetLibrary.h"
#include "tests/support/FifoAt.h"
#include "tests/support/OneColourPng.h"
#include "tests/support/ScreenHarness.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace {

using feather::FeG;
using feather::FeGamepadInputID;
using feather::FeKey;
using game::CampaignVsState;

class VersusIntroTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        h = std::make_unique<qvtest::ScreenHarness>(1920, 1080);
        h->platform().gamepadAdded(0);
        h->step();
    }
    static void TearDownTestSuite() { h = nullptr; }
    void SetUp() override {
        intro = h->open(std::make_shared<CampaignVsState>("assets/campaign/2/", 1));
        fades = h->recordCamera();
    }
    void TearDown() override {
        intro = nullptr;
        fades = nullptr;
    }
    static inline std::unique_ptr<qvtest::ScreenHarness> h;
    std::shared_ptr<CampaignVsState> intro;
    std::shared_ptr<qvtest::RecordingCamera> fades;
};

TEST_F(VersusIntroTest, PortraitsStandSymmetricallyInTheirFrames) {
    EXPECT_DOUBLE_EQ(intro->birdLeft->x, 270);
    EXPECT_DOUBLE_EQ(intro->birdRight->x, 1305);
    EXPECT_DOUBLE_EQ(intro->birdLeft->y, 367.5);
    EXPECT_DOUBLE_EQ(intro->borderLeft->x, 260);
    EXPECT_DOUBLE_EQ(intro->borderRight->width, 365);
    EXPECT_DOUBLE_EQ(intro->fillRight->x, 1305);
}

TEST_F(VersusIntroTest, AKeyFadesOutOnceThenStartsTheMatch) {
    h->tapKey(FeKey::SPACE);
    h->tapKey(FeKey::ENTER);
    EXPECT_TRUE(intro->skipped);
    EXPECT_EQ(fades->fades, 1);
    EXPECT_GT(h->framesUntil<game::CampaignPlayState>(60), 0);
    auto match = qvtest::current<game::CampaignPlayState>();
    EXPECT_EQ(match->campaignPath, "assets/campaign/2/");
    EXPECT_EQ(match->levelIndex, 1);
}

TEST_F(VersusIntroTest, TheMatchsPicturesAndSoundsAreMadeWhileTheIntroShowsAndNotMadeAgain) {
    const auto pictures = game::PlayState::openingPictures(false);
    auto decoded = [&] {
        for (const auto& id : pictures)
            if (!FeG::bitmap->checkCache(id)) return false;
        return intro->match && intro->match->ready();
    };
    // Decoded on the asset worker, in real time: the game's clock stands still meanwhile.
    h->stepUntilInRealTime(decoded);
    ASSERT_TRUE(decoded()) << "the match's pictures and sounds were not read while the intro showed";
    std::vector<std::shared_ptr<feather::FeGraphic>> made;
    for (const auto& id : pictures)
        made.push_back(FeG::bitmap->get(id));
    // Every picture made from here on is newer than this one.
    const std::uint64_t skippedAt = platform::BitmapData(1, 1).serial();
    h->tapKey(FeKey::SPACE);
    ASSERT_GT(h->framesUntil<game::CampaignPlayState>(60), 0);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(FeG::bitmap->get(pictures[i]), made[i]) << pictures[i] << " was made again";
    // The court's outline is drawn on a picture of the game area made while the intro showed.
    auto match = qvtest::current<game::CampaignPlayState>();
    for (int wait = 0; wait < 100 && match->map == nullptr; ++wait)
        h->step();
    ASSERT_NE(match->map, nullptr);
    auto outline = qvtest::courtOutline(*match);
    ASSERT_NE(outline, nullptr);
    EXPECT_LT(outline->get_pixels()->serial(), skippedAt);
    // And the dimmed backdrop of the how-to card the match opens with.
    std::shared_ptr<game::HowToPlay> card;
    for (const auto& member : *match->members)
        if (auto page = std::dynamic_pointer_cast<game::HowToPlay>(member)) card = page;
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->bg && card->bg->graphic && card->bg->graphic->bitmap);
    EXPECT_LT(card->bg->graphic->bitmap->serial(), skippedAt);
    EXPECT_EQ(card->bg->graphic->bitmap->getPixel32(0, 0), game::Reg::black);
}

// The opponent's birds come in one after another from a second into play, each with its aim line's canvas
// and a computer bird's shot prediction, and each reading its pictures: all of it is made and read while
// the intro shows, and no bird's entry makes or reads any of it again.
TEST_F(VersusIntroTest, WhatTheBirdsComeInWithIsMadeWhileTheIntroShowsAndNotMadeAgain) {
    const auto slots = game::Reg::playersData;
    qvtest::MatchHarness::slots({{"yellow", "keyboard"}});
    // Two computer birds.
    const std::string opponent = "assets/campaign/3/";
    intro = h->open(std::make_shared<CampaignVsState>(opponent, 2));
    const auto entry = game::CampaignPlayState::entryAhead(opponent);
    ASSERT_EQ(entry.pictures.size(), 8u)
        << "the player's bird, legs and trails; the two birds' own and their legs "
           "and trails";
    auto decoded = [&] {
        for (const auto& id : entry.pictures)
            if (!FeG::bitmap->checkCache(id)) return false;
        return intro->match && intro->match->ready();
    };
    h->stepUntilInRealTime(decoded);
    ASSERT_TRUE(decoded()) << "what the birds come in with was not made while the intro showed";
    std::vector<std::shared_ptr<feather::FeGraphic>> read;
    for (const auto& id : entry.pictures)
        read.push_back(FeG::bitmap->get(id));
    const std::uint64_t skippedAt = platform::BitmapData(1, 1).serial();
    h->tapKey(FeKey::SPACE);
    ASSERT_GT(h->framesUntil<game::CampaignPlayState>(60), 0);
    auto match = qvtest::current<game::CampaignPlayState>();
    for (int wait = 0; wait < 100 && match->map == nullptr; ++wait)
        h->step();
    ASSERT_TRUE(qvtest::MatchHarness::skipHowToPlay());
    // The player, then each bird, half a second apart.
    for (int frame = 0; frame < 200 && match->players->length < 3; ++frame)
        h->step();
    ASSERT_EQ(match->players->length, 3);

    qvtest::expectBirdCanvasesMadeBefore(*match, skippedAt);
    for (std::size_t i = 0; i < entry.pictures.size(); ++i)
        EXPECT_EQ(FeG::bitmap->get(entry.pictures[i]), read[i]) << entry.pictures[i] << " was read again";
    // Each bird shows its own copy of the sheet read ahead, pixel for pixel.
    for (int32_t i = 1; i < match->players->length; ++i) {
        auto bird = game::memberAt(*match->players, i);
        const auto sheet = FeG::bitmap->get("assets/campaignImages/" +
                                            match->bots[static_cast<std::size_t>(i - 1)].birdGraphic);
        ASSERT_TRUE(bird && bird->graphic && sheet);
        const platform::BitmapData& own = *bird->graphic->bitmap;
        const platform::BitmapData& readAhead = *sheet->bitmap;
        EXPECT_NE(&own, &readAhead);
        ASSERT_EQ(own.width, readAhead.width);
        ASSERT_EQ(own.height, readAhead.height);
        EXPECT_TRUE(std::equal(own.pixels(), own.pixels() + static_cast<std::size_t>(own.width) * own.height,
                               readAhead.pixels()));
    }
    game::Reg::playersData = slots;
}

struct PadCase {
    const char* name;
    int button;
    bool skips;
};

class VersusIntroPad : public VersusIntroTest, public ::testing::WithParamInterface<PadCase> {};

TEST_P(VersusIntroPad, OnlyAOrXSkip) {
    h->tapPad(0, GetParam().button);
    h->step();
    EXPECT_EQ(intro->skipped, GetParam().skips);
}

INSTANTIATE_TEST_SUITE_P(Career, VersusIntroPad,
                         ::testing::Values(PadCase{"A", FeGamepadInputID::A, true},
                                           PadCase{"X", FeGamepadInputID::X, true},
                                           PadCase{"B", FeGamepadInputID::B, false},
                                           PadCase{"START", FeGamepadInputID::START, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- An opponent's portrait as a player may put it where the game reads it

constexpr const char* kTooLarge = "is larger than 2048 pixels a side and is not shown";

// What lies in the portrait's place.
enum class PortraitFile { Picture, LinkToAPicture, NamedPipe, DataInflatingToTenMegabytes };

struct PortraitCase {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    bool shown;
    PortraitFile file = PortraitFile::Picture;
    // The one line the intro gives, after "The portrait <id> " ("{file}" stands for the file's path);
    // none when empty.
    const char* told = "";
};

class VersusIntroPortrait : public VersusIntroTest, public ::testing::WithParamInterface<PortraitCase> {
protected:
    static constexpr const char* kOpponent = "assets/campaign/outsider/";
    static constexpr std::uint32_t kColour = 0x40C060;

    void SetUp() override {
        dir = std::make_unique<qvtest::TempDir>("versusPortrait");
        const std::string file = (*dir / "portrait.png").string();
        switch (GetParam().file) {
        case PortraitFile::Picture:
            qvtest::writeOneColourPng(file, GetParam().width, GetParam().height, kColour);
            break;
        case PortraitFile::LinkToAPicture:
            qvtest::writeOneColourPng((*dir / "picture.png").string(), GetParam().width, GetParam().height,
                                      kColour);
            std::filesystem::create_symlink("picture.png", file);
            break;
        case PortraitFile::NamedPipe:
            fifo = std::make_unique<qvtest::FifoAt>(file);
            ASSERT_TRUE(fifo->made());
            break;
        case PortraitFile::DataInflatingToTenMegabytes: {
            const auto png =
                qvtest::oneColourPngInflatingTo(GetParam().width, GetParam().height, kColour, 10u << 20);
            ASSERT_TRUE(platform::FileSystem::writeFile(file, std::string(png.begin(), png.end())));
            break;
        }
        }
        // Listed by the game's own library, its path taken from the executable's folder as the
        // manifest's paths are.
        library =
            std::dynamic_pointer_cast<game::DefaultAssetLibrary>(platform::Assets::getLibrary("default"));
        ASSERT_NE(library, nullptr);
        const std::string relative =
            std::filesystem::relative(file, platform::FileSystem::executableDirectory()).string();
        onDisk = platform::FileSystem::executableDirectory() + relative;
        library->path[id()] = relative;
        library->type[id()] = platform::AssetType::IMAGE;
        trace = std::make_unique<qvtest::TraceLines>();
        intro = h->open(std::make_shared<CampaignVsState>(kOpponent, 3));
    }
    void TearDown() override {
        VersusIntroTest::TearDown();
        trace = nullptr;
        library->path.erase(id());
        library->type.erase(id());
        library = nullptr;
        if (fifo) {
            EXPECT_FALSE(fifo->readerCame());
        }
        fifo = nullptr;
        dir = nullptr;
    }
    static std::string id() { return std::string(kOpponent) + "portrait.png"; }
    // The colour the opponent's portrait shows at its top left.
    std::uint32_t portraitPixel() const {
        auto pixels = intro->birdRight->get_pixels();
        return pixels ? pixels->getPixel32(0, 0) : 0;
    }

    std::unique_ptr<qvtest::TempDir> dir;
    std::unique_ptr<qvtest::FifoAt> fifo;
    // The portrait's file as the intro names it.
    std::string onDisk;
    std::shared_ptr<game::DefaultAssetLibrary> library;
    std::unique_ptr<qvtest::TraceLines> trace;
};

// The portrait shows from the first frame, read on it as nothing read it ahead; one larger than 2048 a
// side is never decoded. One that cannot be shown (too large, a named pipe, data that inflates far past
// its header) says so once, in a line that says what the file is, and leaves the box black.
TEST_P(VersusIntroPortrait, ShowsFromTheFirstFrameWithinTheBound) {
    const PortraitCase& c = GetParam();
    const std::uint32_t shows = c.shown ? 0xFF000000u | kColour : 0x00000000u;
    EXPECT_DOUBLE_EQ(intro->birdRight->x, 1305);
    EXPECT_DOUBLE_EQ(intro->birdRight->y, 367.5);
    EXPECT_DOUBLE_EQ(intro->birdRight->width, 345);
    EXPECT_DOUBLE_EQ(intro->birdRight->height, 345);
    EXPECT_EQ(portraitPixel(), shows) << "on the first frame";
    h->step(10);
    EXPECT_EQ(portraitPixel(), shows);
    EXPECT_DOUBLE_EQ(intro->birdRight->x, 1305);
    EXPECT_DOUBLE_EQ(intro->birdRight->y, 367.5);
    std::vector<std::string> told;
    if (*c.told != '\0') {
        std::string line = std::string("The portrait ") + id() + " " + c.told;
        if (const auto at = line.find("{file}"); at != std::string::npos) line.replace(at, 6, onDisk);
        told.push_back(line);
    }
    EXPECT_EQ(trace->lines, told);
}

INSTANTIATE_TEST_SUITE_P(
    Career, VersusIntroPortrait,
    ::testing::Values(PortraitCase{"Shipped", 345, 345, true}, PortraitCase{"AtTheBound", 2048, 400, true},
                      PortraitCase{"Square4096", 4096, 4096, false, PortraitFile::Picture, kTooLarge},
                      PortraitCase{"OnePixelTooTall", 345, 2049, false, PortraitFile::Picture, kTooLarge},
                      PortraitCase{"Wide8192", 8192, 4096, false, PortraitFile::Picture, kTooLarge},
                      PortraitCase{"LinkToAPictureBesideIt", 345, 345, true, PortraitFile::LinkToAPicture},
                      PortraitCase{"NamedPipe", 345, 345, false, PortraitFile::NamedPipe,
                                   "is not shown: \"{file}\" is a named pipe; only a regular file is read"},
                      PortraitCase{"DataInflatingFarPastItsHeader", 345, 345, false,
                                   PortraitFile::DataInflatingToTenMegabytes,
                                   "is not shown: the image data of \"{file}\" inflates far past the "
                                   "size its header declares"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The opponent's portrait on the intro's first frame, whichever way the intro is reached

// Portraits of four colours, a quarter each, so that a frame shows where each part of one went; the
// second opponent's has them in the other order.
constexpr std::uint32_t kQuarters[2][4] = {{0xFF3040, 0x30FF40, 0x4030FF, 0xFFFFFF},
                                           {0xFFFFFF, 0x4030FF, 0x30FF40, 0xFF3040}};
constexpr std::uint32_t kPortraitSide = 345;
// Where the quarters' middles fall in the portrait: top left, top right, bottom left, bottom right.
constexpr int kQuarterMiddles[4][2] = {{86, 86}, {258, 86}, {86, 258}, {258, 258}};

void writeQuarteredPortrait(const std::string& file, const std::uint32_t (&quarters)[4]) {
    qvtest::PngSamples png;
    png.width = png.height = kPortraitSide;
    png.colourType = 2;
    for (std::uint32_t y = 0; y < kPortraitSide; ++y)
        for (std::uint32_t x = 0; x < kPortraitSide; ++x) {
            const std::uint32_t rgb =
                quarters[(y < kPortraitSide / 2 ? 0 : 2) + (x < kPortraitSide / 2 ? 0 : 1)];
            for (int shift : {16, 8, 0})
                png.samples.push_back(static_cast<std::uint16_t>((rgb >> shift) & 0xFF));
        }
    const auto bytes = qvtest::pngOfSamples(png);
    ASSERT_TRUE(platform::FileSystem::writeFile(file, std::string(bytes.begin(), bytes.end())));
}

// `over` seen through a fill of `fill` at `alpha`, a channel at a time.
std::uint32_t throughFill(std::uint32_t fill, double alpha, std::uint32_t over) {
    std::uint32_t mixed = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        const double f = (fill >> shift) & 0xFF, o = (over >> shift) & 0xFF;
        mixed |= static_cast<std::uint32_t>(std::lround(f * alpha + o * (1 - alpha))) << shift;
    }
    return mixed;
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift : {16, 8, 0})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
            tolerance)
            return false;
    return true;
}

// ChosenOnTheFrameItIsSelected: RIGHT and ENTER pressed together, so that the intro is asked for on the
// frame its opponent's portrait starts to be read ahead, whether or not that read is done when it starts.
enum class WayIn { ByItself, ChosenOnTheSelection, ChosenOnTheFrameItIsSelected, ChosenAfterAWin };

struct WayInCase {
    const char* name;
    WayIn way;
    // The career's locks as the record holds them before the selection opens.
    const char* locks;
    // Which of the two opponents the intro is for.
    int opponent;
};

// Two opponents in a folder of the case's own, their portraits listed by the game's asset library as
// the shipped opponents' are; the saved record in a folder of its own.
class VersusIntroFirstFrame : public VersusIntroTest, public ::testing::WithParamInterface<WayInCase> {
protected:
    void SetUp() override {
        store = std::make_unique<qvtest::TempDir>("versusFirstFrameRecord");
        platform::SharedObject::setStorageDirectory(store->path().string());
        FeG::save->bind("feather");
        (*FeG::save->data)[game::CampaignLevelSelectState::LOCKED_KEY] =
            nlohmann::ordered_json::parse(GetParam().locks);
        FeG::save->flush();
        game::Reg::playersData.assign(4, game::PlayerSlot{});
        folder = std::make_unique<qvtest::TempDir>("versusFirstFrame");
        library =
            std::dynamic_pointer_cast<game::DefaultAssetLibrary>(platform::Assets::getLibrary("default"));
        ASSERT_NE(library, nullptr);
        // Relative to the executable's folder, as the shipped opponents' folder is.
        const std::string root =
            std::filesystem::relative(folder->path(), platform::FileSystem::executableDirectory()).string() +
            "/";
        game::CampaignLevelSelectState::opponentsFolder = root;
        for (int i = 0; i < 2; ++i) {
            const std::string name = i == 0 ? "a" : "b";
            std::filesystem::create_directories(*folder / name);
            writeQuarteredPortrait((*folder / name / "portrait.png").string(), kQuarters[i]);
            ids.push_back(root + name + "/portrait.png");
            library->path[ids.back()] = ids.back();
            library->type[ids.back()] = platform::AssetType::IMAGE;
        }
    }
    void TearDown() override {
        FeG::switchState(std::make_shared<feather::FeState>());
        h->step();
        intro = nullptr;
        for (const auto& id : ids) {
            library->path.erase(id);
            library->type.erase(id);
        }
        library = nullptr;
        game::CampaignLevelSelectState::opponentsFolder = game::CampaignLevelSelectState::LEVELS_PATH;
        platform::SharedObject::setStorageDirectory("");
        FeG::save->bind("feather");
        folder = nullptr;
        store = nullptr;
    }
    std::string opponentPath(int opponent) const {
        return game::CampaignLevelSelectState::opponentsFolder + (opponent == 0 ? "a/" : "b/");
    }
    // ENTER on the selection, with RIGHT on the same frame when `movingRight`: the intro asked for on the
    // press's frame starts on the next, which is the frame drawn last when this returns.
    void choose(bool movingRight) {
        if (movingRight) h->key(true, FeKey::RIGHT);
        h->key(true, FeKey::ENTER);
        h->step();
        ASSERT_EQ(qvtest::current<CampaignVsState>(), nullptr) << "the intro started on the press's frame";
        if (movingRight) h->key(false, FeKey::RIGHT);
        h->key(false, FeKey::ENTER);
        h->step();
        intro = qvtest::current<CampaignVsState>();
        ASSERT_NE(intro, nullptr);
    }

    std::unique_ptr<qvtest::TempDir> store;
    std::unique_ptr<qvtest::TempDir> folder;
    std::shared_ptr<game::DefaultAssetLibrary> library;
    std::vector<std::string> ids;
};

TEST_P(VersusIntroFirstFrame, ShowsTheOpponentsPortraitInItsBox) {
    const WayInCase& c = GetParam();
    // Pictures made after this one are newer: those made once the choice was made.
    std::uint64_t chosenAt = 0;
    if (c.way == WayIn::ByItself) {
        chosenAt = platform::BitmapData(1, 1).serial();
        intro = h->open(std::make_shared<CampaignVsState>(opponentPath(c.opponent), c.opponent));
    } else {
        const bool afterAWin = c.way == WayIn::ChosenAfterAWin;
        auto selection = h->open(std::make_shared<game::CampaignLevelSelectState>(0, afterAWin));
        // Past the selection's input delay, its pictures read.
        h->step(20);
        platform::PictureLoad::waitForAll();
        h->step();
        chosenAt = platform::BitmapData(1, 1).serial();
        ASSERT_NO_FATAL_FAILURE(choose(c.way == WayIn::ChosenOnTheFrameItIsSelected));
        ASSERT_EQ(selection->selectedLevel, c.opponent);
    }
    ASSERT_EQ(intro->campaignPath, opponentPath(c.opponent));
    auto& bird = *intro->birdRight;
    EXPECT_DOUBLE_EQ(bird.x, 1305);
    EXPECT_DOUBLE_EQ(bird.y, 367.5);
    EXPECT_DOUBLE_EQ(bird.width, kPortraitSide);
    EXPECT_DOUBLE_EQ(bird.height, kPortraitSide);
    const auto pixels = bird.get_pixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width, static_cast<int>(kPortraitSide));
    if (c.way == WayIn::ChosenOnTheSelection || c.way == WayIn::ChosenAfterAWin) {
        EXPECT_LT(pixels->serial(), chosenAt) << "read while the selection showed";
    }
    // The frame drawn: the portrait under the fade-in's first step from the screen's black.
    const double fade = FeG::camera->_fxFadeAlpha;
    ASSERT_GT(fade, 0.9);
    ASSERT_LT(fade, 1);
    for (int quarter = 0; quarter < 4; ++quarter) {
        const int x = kQuarterMiddles[quarter][0], y = kQuarterMiddles[quarter][1];
        const std::uint32_t colour = kQuarters[c.opponent][quarter];
        EXPECT_EQ(pixels->getPixel32(x, y), 0xFF000000u | colour) << quarter;
        const std::uint32_t drawn = h->pixel(static_cast<int>(bird.x) + x, static_cast<int>(bird.y) + y);
        EXPECT_TRUE(near(drawn, throughFill(game::Reg::black, fade, colour), 2))
            << "quarter " << quarter << " drawn as " << std::hex << drawn << ", its colour " << colour
            << " through the fade as " << throughFill(game::Reg::black, fade, colour);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Career, VersusIntroFirstFrame,
    ::testing::Values(WayInCase{"ByItself", WayIn::ByItself, "[false,false]", 1},
                      WayInCase{"ChosenOnTheSelection", WayIn::ChosenOnTheSelection, "[false,true]", 0},
                      WayInCase{"ChosenOnTheFrameItIsSelected", WayIn::ChosenOnTheFrameItIsSelected,
                                "[false,false]", 1},
                      WayInCase{"ChosenAfterAWin", WayIn::ChosenAfterAWin, "[false,true]", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- An opponent's name as a player may write it

class VersusIntroName : public VersusIntroTest {
protected:
    // The intro of an opponent named `name`, listed by the game's own library.
    std::shared_ptr<CampaignVsState> introOf(const std::string& folder, const std::string& name) {
        const std::string file = (*dir / (folder + ".json")).string();
        EXPECT_TRUE(platform::FileSystem::writeFile(file, nlohmann::ordered_json{{"name", name}}.dump()));
        const std::string id = "assets/campaign/" + folder + "/data.json";
        library->path[id] =
            std::filesystem::relative(file, platform::FileSystem::executableDirectory()).string();
        library->type[id] = platform::AssetType::TEXT;
        ids.push_back(id);
        auto opened = h->open(std::make_shared<CampaignVsState>("assets/campaign/" + folder + "/", 3));
        h->step(3);
        return opened;
    }
    static std::shared_ptr<feather::FeText> textShowing(const CampaignVsState& screen,
                                                        const std::string& text) {
        for (int i = 0; i < screen.length; ++i)
            if (auto shown = std::dynamic_pointer_cast<feather::FeText>(
                    (*screen.members)[static_cast<std::size_t>(i)]);
                shown && shown->text == text)
                return shown;
        return nullptr;
    }
    void SetUp() override {
        dir = std::make_unique<qvtest::TempDir>("versusName");
        library =
            std::dynamic_pointer_cast<game::DefaultAssetLibrary>(platform::Assets::getLibrary("default"));
        ASSERT_NE(library, nullptr);
    }
    void TearDown() override {
        VersusIntroTest::TearDown();
        for (const std::string& id : ids) {
            library->path.erase(id);
            library->type.erase(id);
        }
        library = nullptr;
        dir = nullptr;
    }

    std::unique_ptr<qvtest::TempDir> dir;
    std::shared_ptr<game::DefaultAssetLibrary> library;
    std::vector<std::string> ids;
};

// A letter with sixteen thousand accents took seconds a frame to shape: the name is cut to its first
// thousand characters, and shows as the letter with its first thirty, as a name of those alone would;
// each cut says so once.
TEST_F(VersusIntroName, ALetterWithSixteenThousandAccentsShowsItsFirstThirty) {
    auto accented = [](int accents) {
        std::string name = "a";
        for (int i = 0; i < accents; ++i)
            platform::appendUtf8(name, U'\u0301');
        return name;
    };
    std::vector<std::string> told;
    std::shared_ptr<platform::BitmapData> thirty;
    {
        qvtest::TraceLines trace;
        auto screen = introOf("thirtyAccents", accented(30));
        auto name = textShowing(*screen, accented(30));
        ASSERT_NE(name, nullptr);
        // The screen takes its pictures with it.
        thirty = name->get_pixels()->clone();
        EXPECT_EQ(trace.lines, told);
    }
    qvtest::TraceLines trace;
    auto screen = introOf("sixteenThousandAccents", accented(16000));
    const int shown = game::CampaignLevelSelectState::MAX_CAREER_TEXT_CHARACTERS - 1;
    auto name = textShowing(*screen, accented(shown));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->textField->get_text(), accented(shown));
    // The font is handed the letter and its thirty accents, never the whole run.
    EXPECT_LT(name->textField->get_measuredCharacters(), shown);
    auto pixels = name->get_pixels();
    ASSERT_NE(pixels, nullptr);
    ASSERT_NE(thirty, nullptr);
    EXPECT_EQ(pixels->width, thirty->width);
    EXPECT_EQ(pixels->height, thirty->height);
    auto all = [](const platform::BitmapData& b) {
        return std::vector<std::uint32_t>(b.pixels(),
                                          b.pixels() + static_cast<std::size_t>(b.width) * b.height);
    };
    EXPECT_EQ(all(*pixels), all(*thirty));
    told.push_back("An opponent's name of 16001 characters is shown as its first 1000");
    told.push_back("A text's run of 999 combining marks in a row is shown as its first 30");
    EXPECT_EQ(trace.lines, told);
}

} // namespace
