/*
 * Runs the title screen inside a booted game and checks what it highlights, plays, opens and
 * keeps. The cases share one path: openTitle puts up a fresh title and runs a frame, the case sets
 * the menu's entry and taps a key, and a further step lets the change of screen happen before the
 * current screen is looked at. Entries are numbered 0 versus, 1 career, 2 credits and 3 quit
 * throughout. The picture cases compare pointers rather than pixels, since they ask whether the
 * same object came back and not whether it looks alike.
 */
#include "game/screens/MainMenuState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/animation/FeAnimation.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/input/FeKey.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeSprite.h"
#include "engine/text/FeText.h"
#include "game/core/Reg.h"
#include "game/match/ExtendedSprite.h"
#include "game/match/PlayState.h"
#include "game/screens/CampaignLevelSelectState.h"
#include "game/screens/CreditsState.h"
#include "game/screens/ImageMenuItem.h"
#include "game/screens/MainMenu.h"
#include "game/screens/TeamSelectState.h"
#include "game/screens/TextMenuItem.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/SharedObject.h"
#include "platform/window/Application.h"
#include "tests/support/ScreenHarness.h"
#include "tests/support/TempDir.h"

namespace {

using feather::FeG;
using feather::FeGamepadInputID;
using feather::FeKey;
using game::MainMenuState;
using qvtest::current;

// Boots a game of its own for each case, so a case may leave the title, plug in a pad or ask the
// program to close without touching the next one.
class TitleTest : public ::testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<qvtest::ScreenHarness>(640, 360);
        h->step();
        sounds = h->recordSounds();
    }
    // The screen and the recorder go before the harness they were made in, so neither is held here
    // once the game is gone.
    void TearDown() override {
        title = nullptr;
        sounds = nullptr;
        h = nullptr;
    }
    void openTitle(MainMenuState::GameType type = MainMenuState::GameType::Regular) {
        title = h->open(std::make_shared<MainMenuState>(type));
        // The menu reads no input in its first frame.
        h->step();
    }
    // Declared first, and so destroyed last should the members go without TearDown.
    std::unique_ptr<qvtest::ScreenHarness> h;
    std::shared_ptr<qvtest::RecordingSoundFrontEnd> sounds;
    std::shared_ptr<MainMenuState> title;
};

// The tables open a fresh title screen for each case in one booted game: booting is most of a case's time.
class TitleTableTest : public ::testing::Test {
protected:
    // GoogleTest calls this once for each suite built on the fixture, so TitleHighlight and
    // TitleMoves each boot one game and share it among their own cases only.
    static void SetUpTestSuite() {
        h = std::make_unique<qvtest::ScreenHarness>(320, 180);
        h->step();
    }
    static void TearDownTestSuite() { h = nullptr; }
    void SetUp() override { sounds = h->recordSounds(); }
    // Drops only what the case held. The harness stays up, and the next case's openTitle replaces
    // the screen left in it.
    void TearDown() override {
        title = nullptr;
        sounds = nullptr;
    }
    void openTitle(MainMenuState::GameType type = MainMenuState::GameType::Regular) {
        title = h->open(std::make_shared<MainMenuState>(type));
        h->step();
    }
    static inline std::unique_ptr<qvtest::ScreenHarness> h;
    std::shared_ptr<qvtest::RecordingSoundFrontEnd> sounds;
    std::shared_ptr<MainMenuState> title;
};

// One way of opening the title: the game type it is given and the entry expected to be highlighted
// for it.
struct TitleOpening {
    const char* name;
    MainMenuState::GameType type;
    int index;
};

class TitleHighlight : public TitleTableTest, public ::testing::WithParamInterface<TitleOpening> {};

// Checks all four entries, not just the chosen one, so a second highlighted entry fails too. Each
// item is tried as a picture and as a text, because the two show the highlight differently: a
// picture by its animation, a text by its colour. With Training, for example, index 2 must be
// blue, 3 yellow, and both pictures on "default".
TEST_P(TitleHighlight, OpensWithItsEntryHighlightedAndPops) {
    openTitle(GetParam().type);
    EXPECT_EQ(title->menu->index, GetParam().index);
    for (int i = 0; i < 4; ++i) {
        auto item = title->menu->menuItems[static_cast<std::size_t>(i)];
        if (auto picture = std::dynamic_pointer_cast<game::ImageMenuItem>(item)) {
            EXPECT_EQ(picture->image->animation->get_name(), i == GetParam().index ? "over" : "default");
        }
        if (auto text = std::dynamic_pointer_cast<game::TextMenuItem>(item)) {
            // The mask drops the alpha byte on both sides, so only red, green and blue are
            // compared.
            EXPECT_EQ(text->nameText->color & 0xFFFFFFu,
                      (i == GetParam().index ? game::Reg::blue : game::Reg::yellow) & 0xFFFFFFu);
        }
    }
    EXPECT_EQ(sounds->count("pop"), 1);
}

INSTANTIATE_TEST_SUITE_P(Types, TitleHighlight,
                         ::testing::Values(TitleOpening{"Regular", MainMenuState::GameType::Regular, 0},
                                           TitleOpening{"Campaign", MainMenuState::GameType::Campaign, 1},
                                           TitleOpening{"Training", MainMenuState::GameType::Training, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleTest, PicturesSideBySideAboveTheListAndTheLogoOverTheWholeWidth) {
    openTitle();
    ASSERT_EQ(title->menu->menuItems.size(), 4u);
    auto versus = std::dynamic_pointer_cast<game::ImageMenuItem>(title->menu->menuItems[0]);
    auto career = std::dynamic_pointer_cast<game::ImageMenuItem>(title->menu->menuItems[1]);
    ASSERT_TRUE(versus && career);
    // An image's x is its left edge, so half the frame's width of 433 is added to reach its
    // centre. The centres stand at 3/8 and 5/8 of the screen, an eighth to either side of the
    // middle. Dividing by 2.0 keeps the half pixel: 216.5, not 216.
    EXPECT_DOUBLE_EQ(versus->image->x + 433 / 2.0, FeG::width * 0.375);
    EXPECT_DOUBLE_EQ(career->image->x + 433 / 2.0, FeG::width * 0.625);
    EXPECT_DOUBLE_EQ(versus->image->y + 365 / 2.0, FeG::height * 0.55);
    EXPECT_EQ(versus->image->numFrames, 4) << "menu_versus.png has four frames";
    auto credits = std::dynamic_pointer_cast<game::TextMenuItem>(title->menu->menuItems[2]);
    auto quit = std::dynamic_pointer_cast<game::TextMenuItem>(title->menu->menuItems[3]);
    ASSERT_TRUE(credits && quit);
    EXPECT_EQ(credits->name, "CREDITS");
    EXPECT_EQ(quit->name, "QUIT");
    EXPECT_DOUBLE_EQ(credits->nameText->y, FeG::height * 0.77);
    EXPECT_DOUBLE_EQ(quit->nameText->y, FeG::height * 0.84);
    // Relies on the logo being the first member the title adds; anything added before it would be
    // tested in its place.
    auto logo = std::dynamic_pointer_cast<feather::FeSprite>((*title->members)[0]);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->frameWidth, 1920);
    EXPECT_EQ(logo->numFrames, 2);
    EXPECT_EQ(logo->animation->get_name(), "wiggle");
}

// One key press: the entry it starts from and the entry it must end on, which equals the start
// when the move is refused.
struct TitleMove {
    const char* name;
    int from;
    int key;
    int to;
};

class TitleMoves : public TitleTableTest, public ::testing::WithParamInterface<TitleMove> {};

TEST_P(TitleMoves, ArrowKeysWalkTheEntriesAndRefusedMovesStay) {
    openTitle();
    title->menu->set(GetParam().from);
    // Forgets whatever opening the title and setting the entry played, so that the count below is
    // of the key press alone.
    sounds->played.clear();
    h->tapKey(GetParam().key);
    EXPECT_EQ(title->menu->index, GetParam().to);
    // Every move plays the move sound, a refused one too.
    EXPECT_EQ(sounds->count("hat1"), 1);
}

// The moves are not symmetrical: down from either picture leads to the credits, but up from the
// credits leads to career, so versus goes 0 to 2 while the way back goes 2 to 1.
INSTANTIATE_TEST_SUITE_P(
    Table, TitleMoves,
    ::testing::Values(
        TitleMove{"VersusRight", 0, FeKey::RIGHT, 1}, TitleMove{"VersusDown", 0, FeKey::DOWN, 2},
        TitleMove{"VersusUpRefused", 0, FeKey::UP, 0}, TitleMove{"VersusLeftRefused", 0, FeKey::LEFT, 0},
        TitleMove{"CareerLeft", 1, FeKey::LEFT, 0}, TitleMove{"CareerDown", 1, FeKey::DOWN, 2},
        TitleMove{"CareerUpRefused", 1, FeKey::UP, 1}, TitleMove{"CareerRightRefused", 1, FeKey::RIGHT, 1},
        TitleMove{"CreditsUp", 2, FeKey::UP, 1}, TitleMove{"CreditsDown", 2, FeKey::DOWN, 3},
        TitleMove{"CreditsLeftRefused", 2, FeKey::LEFT, 2},
        TitleMove{"CreditsRightRefused", 2, FeKey::RIGHT, 2}, TitleMove{"QuitUp", 3, FeKey::UP, 2},
        TitleMove{"QuitDownRefused", 3, FeKey::DOWN, 3}, TitleMove{"QuitRightRefused", 3, FeKey::RIGHT, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The pad is added only after the title is open, so the menu has to notice it while running. Down
// from versus reaches the credits at 2, and A then opens them.
TEST_F(TitleTest, APadPluggedInOnTheTitleMovesAndChoosesAtOnce) {
    openTitle();
    h->platform().gamepadAdded(0);
    h->step();
    h->tapPad(0, FeGamepadInputID::DPAD_DOWN);
    EXPECT_EQ(title->menu->index, 2);
    h->tapPad(0, FeGamepadInputID::A);
    h->step();
    EXPECT_NE(current<game::CreditsState>(), nullptr);
}

TEST_F(TitleTest, CreditsOpensTheCredits) {
    openTitle();
    title->menu->set(2);
    h->tapKey(FeKey::ENTER);
    h->step();
    EXPECT_NE(current<game::CreditsState>(), nullptr);
}

TEST_F(TitleTest, VersusAndCareerLeadToTheirTeamSelections) {
    openTitle();
    title->menu->set(0);
    h->tapKey(FeKey::X);
    h->step();
    auto versus = current<game::TeamSelectState>();
    ASSERT_NE(versus, nullptr);
    // A pointer to TeamSelectState may hold a class derived from it, so the cast makes sure versus
    // did not lead to the campaign's selection.
    EXPECT_EQ(std::dynamic_pointer_cast<game::CampaignTeamSelectState>(versus), nullptr);
    openTitle();
    title->menu->set(1);
    h->tapKey(FeKey::X);
    h->step();
    EXPECT_NE(current<game::CampaignTeamSelectState>(), nullptr);
}

// Every screen leads back to the title: its pictures are decoded once and the same ones show on every
// return, while a picture of another screen goes with its screen.
TEST_F(TitleTest, TheTitlesPicturesAreKeptForEveryReturn) {
    openTitle();
    // Holding the bitmaps keeps their addresses from being used again, so an equal pointer after
    // the return can only mean the same bitmap.
    std::vector<std::shared_ptr<platform::BitmapData>> shown;
    for (const std::string& id : MainMenuState::openingPictures()) {
        auto graphic = FeG::bitmap->get(id);
        ASSERT_NE(graphic, nullptr) << id;
        shown.push_back(graphic->bitmap);
    }
    title->menu->set(2);
    h->tapKey(FeKey::ENTER);
    h->step();
    ASSERT_NE(current<game::CreditsState>(), nullptr);
    h->step();
    // Held until the end of the case: were it freed, a newly made page could land at the same
    // address and the last check would fail by chance.
    auto page = FeG::bitmap->get(game::CreditsState::PICTURE);
    ASSERT_NE(page, nullptr);
    openTitle();
    const auto ids = MainMenuState::openingPictures();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto graphic = FeG::bitmap->get(ids[i]);
        ASSERT_NE(graphic, nullptr) << ids[i];
        EXPECT_EQ(graphic->bitmap, shown[i]) << ids[i];
    }
    // The title reads the page again for the next visit; the one shown went with the credits.
    EXPECT_NE(FeG::bitmap->get(game::CreditsState::PICTURE), page);
}

// The credits' page is read while the title shows, on every visit, so that the credits open on it in
// the frame after the choice rather than after decoding a picture of two screens; when the title leads
// elsewhere, the page leaves the graphic cache with the change.
TEST_F(TitleTest, TheCreditsOpenOnTheirPageMadeWhileTheTitleShowedOnEveryVisit) {
    auto pageMade = [] { return FeG::bitmap->checkCache(game::CreditsState::PICTURE); };
    // The second visit matters because the page left with the first credits: it shows that the
    // title reads it afresh, not just once in a run.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit == 0 ? "first visit" : "second visit");
        openTitle();
        // Read beside the frames, in real time: the game's clock stands still meanwhile.
        h->stepUntilInRealTime(pageMade);
        ASSERT_TRUE(pageMade()) << "the credits' page was not made while the title showed";
        auto made = FeG::bitmap->get(game::CreditsState::PICTURE);
        title->menu->set(2);
        h->tapKey(FeKey::ENTER);
        h->step();
        auto credits = current<game::CreditsState>();
        ASSERT_NE(credits, nullptr);
        auto page = std::dynamic_pointer_cast<feather::FeSprite>((*credits->members)[0]);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->graphic, made) << "the page was made again";
        EXPECT_FALSE(made->persist) << "the page is kept past the credits";
    }

    // A third visit that leads to versus instead, to see the page dropped without the credits ever
    // having shown it.
    openTitle();
    h->stepUntilInRealTime(pageMade);
    // Without this the last check would also pass for a page that had never been made.
    ASSERT_TRUE(pageMade());
    title->menu->set(0);
    h->tapKey(FeKey::ENTER);
    h->step();
    ASSERT_NE(current<game::TeamSelectState>(), nullptr);
    EXPECT_FALSE(pageMade()) << "the page stayed after the title led elsewhere";
}

// A class of sprite with a fill of its own: it paints every pixel one colour, keeping the alpha, and notes
// its calls and whether each was given a copy of the picture.
class EntryFilledItsOwnWay : public game::ExtendedSprite {
public:
    using ExtendedSprite::ExtendedSprite;
    // The top byte is zero so that the colour can be joined to a pixel's own alpha: 0x80FFFFFF
    // becomes 0x802468AC.
    static constexpr std::uint32_t PAINT = 0x2468ACu;
    int calls = 0;
    // Starts true and can only turn false, so one bad call is remembered. It also stays true when
    // the fill is never called, which is why the number of calls is checked beside it.
    bool givenACopy = true;
    void fillWithColour(const std::shared_ptr<platform::BitmapData>& bitmap, std::uint32_t colour) override {
        ++calls;
        const auto& shown = graphic->bitmap;
        const std::size_t n =
            static_cast<std::size_t>(shown->width) * static_cast<std::size_t>(shown->height);
        // The sizes are compared before the pixels, and && stops at the first mismatch, so
        // std::equal never reads past a smaller bitmap. All of it comes before the painting, which
        // would make the two differ.
        givenACopy = givenACopy && bitmap != shown && bitmap->width == shown->width &&
                     bitmap->height == shown->height &&
                     std::equal(shown->pixels(), shown->pixels() + n, bitmap->pixels());
        uint32_t* pixels = bitmap->mutablePixels();
        for (std::size_t i = 0; i < n; ++i)
            pixels[i] = (pixels[i] & 0xFF000000u) | PAINT;
    }
};

// The title's entries keep their pictures for the whole run, with the silhouettes their sprites made: after
// the title, a sprite of a class with a fill of its own has that fill called on those pictures, and a
// sprite of ExtendedSprite itself takes the silhouette the title kept rather than copying the picture.
TEST_F(TitleTest, AFillOfItsOwnIsCalledOnTheEntriesPicturesAfterTheTitle) {
    openTitle();
    // The pictures are in the order of the menu's first entries, so index i names the same entry
    // in both lists.
    const auto ids = MainMenuState::entryPictures();
    std::vector<std::shared_ptr<platform::BitmapData>> kept;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto item = std::dynamic_pointer_cast<game::ImageMenuItem>(title->menu->menuItems[i]);
        ASSERT_NE(item, nullptr) << ids[i];
        auto entry = std::dynamic_pointer_cast<game::ExtendedSprite>(item->image);
        ASSERT_TRUE(entry && entry->whiteBitmap) << ids[i];
        kept.push_back(entry->whiteBitmap);
    }
    title->menu->set(2);
    h->tapKey(FeKey::ENTER);
    h->step();
    ASSERT_NE(current<game::CreditsState>(), nullptr);

    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        auto own = std::make_shared<EntryFilledItsOwnWay>(0, 0, MainMenuState::ENTRY_SILHOUETTE);
        // The picture is loaded once the sprite is fully built: a virtual call from a base class's
        // constructor would not reach this class's fill.
        own->loadGraphic(ids[i], true, MainMenuState::PICTURE_WIDTH, MainMenuState::PICTURE_HEIGHT);
        ASSERT_TRUE(own->baseBitmap && own->whiteBitmap);
        EXPECT_EQ(own->calls, 1);
        EXPECT_TRUE(own->givenACopy) << "its fill was not given a copy of the picture";
        EXPECT_NE(own->whiteBitmap.get(), kept[i].get());
        const platform::BitmapData& base = *own->baseBitmap;
        const platform::BitmapData& white = *own->whiteBitmap;
        const std::size_t n = static_cast<std::size_t>(base.width) * static_cast<std::size_t>(base.height);
        ASSERT_EQ(white.width, base.width);
        ASSERT_EQ(white.height, base.height);
        // Counts the matching pixels, so a wrong fill gives one failure with a number instead of
        // one for each pixel.
        std::size_t painted = 0;
        for (std::size_t p = 0; p < n; ++p)
            painted += white.pixels()[p] == ((base.pixels()[p] & 0xFF000000u) | EntryFilledItsOwnWay::PAINT);
        EXPECT_EQ(painted, n) << "pixels not of its own fill";

        // Made after the sprite with its own fill, so it also shows that the other's silhouette
        // did not take the place of the kept one.
        auto plain = std::make_shared<game::ExtendedSprite>(0, 0, MainMenuState::ENTRY_SILHOUETTE);
        plain->loadGraphic(ids[i], true, MainMenuState::PICTURE_WIDTH, MainMenuState::PICTURE_HEIGHT);
        EXPECT_EQ(plain->whiteBitmap.get(), kept[i].get()) << "the title's silhouette was not taken";
    }
}

// Checked before and after the key, so the request is known to come from the choice. Quitting only
// asks for the close: the title is still the current screen afterwards.
TEST_F(TitleTest, QuitEndsTheProgramNormally) {
    openTitle();
    title->menu->set(3);
    ASSERT_FALSE(h->app().closeRequested());
    h->tapKey(FeKey::ENTER);
    EXPECT_TRUE(h->app().closeRequested());
    EXPECT_NE(current<MainMenuState>(), nullptr);
}

// The pops add up over the case: one for opening the title, a second for the training list, a
// third for going back. Back lands on career at 1 rather than on the first entry, and a picture at
// index 0 shows that the title's own entries have returned.
TEST_F(TitleTest, TheTrainingListReplacesTheEntriesAndBackRestoresThem) {
    openTitle();
    title->loadTrainingSubMenu();
    ASSERT_EQ(title->menu->menuItems.size(), 4u);
    EXPECT_EQ(title->menu->index, 0);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NE(std::dynamic_pointer_cast<game::TextMenuItem>(title->menu->menuItems[i]), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<game::TextMenuItem>(title->menu->menuItems[3])->name, "BACK");
    EXPECT_EQ(sounds->count("pop"), 2);
    title->menu->set(3);
    h->tapKey(FeKey::X);
    EXPECT_EQ(title->menu->index, 1);
    EXPECT_NE(std::dynamic_pointer_cast<game::ImageMenuItem>(title->menu->menuItems[0]), nullptr);
    EXPECT_EQ(sounds->count("pop"), 3);
}

TEST_F(TitleTest, ATrainingEntrySetsTheBotsAndOpensTheTrainingTeamSelection) {
    openTitle();
    title->loadTrainingSubMenu();
    // Selects the entry directly instead of by key, so only its action is tested and not the way
    // the cursor gets there.
    title->menu->menuItems[1]->select();
    EXPECT_EQ(game::Reg::numBots, 2);
    h->step();
    EXPECT_NE(current<game::TrainingTeamSelectState>(), nullptr);
    // numBots is static and outlives the case, so it is put back for the tests that follow. The
    // checks above are EXPECTs, which do not end the test, so a failed one still reaches this
    // line.
    game::Reg::numBots = 0;
}

} // namespace
