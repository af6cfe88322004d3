/*
 * Drives the team selection screen and its career and training variants with simulated key and pad
 * taps. Cases plug in pads where needed, open a screen and step frames so that devices and input
 * reach the rows. The rows are checked for controller, side and alpha, and the resulting choice is
 * read back from the global Reg::playersData. Starting needs a fitting set of teams and the end of
 * a short input delay, so the order of taps and waits matters. Some cases fill the slots or the
 * number of bots before opening, since the screen builds its rows from them.
 */
#include "game/screens/TeamSelectState.h"

#include <gtest/gtest.h>

#include "engine/input/FeKey.h"
#include "engine/input/gamepad/FeGamepad.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "engine/text/FeText.h"
#include "game/core/Reg.h"
#include "game/match/ExtendedSprite.h"
#include "game/screens/CampaignLevelSelectState.h"
#include "game/screens/LevelSelectState.h"
#include "game/screens/MainMenu.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/TeamSelector.h"
#include "tests/support/ScreenHarness.h"

namespace {

using feather::FeG;
using feather::FeGamepadInputID;
using feather::FeKey;
using game::Controller;
using game::Reg;
using game::Team;
using game::TeamSelector;
using game::TeamSelectState;
using qvtest::current;
using Position = TeamSelector::Position;

// A fresh game per case: pads plugged and unplugged must not leak into the next case.
class TeamSelectScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<qvtest::ScreenHarness>(320, 180);
        h->step();
        sounds = h->recordSounds();
    }
    // The recorder was handed out by the harness, so this reference is dropped before the harness
    // is destroyed.
    void TearDown() override {
        sounds = nullptr;
        h = nullptr;
    }
    // One more frame runs after opening, so the checks see rows that have been through an update.
    // T lets the career and training cases use the same path.
    template <class T = TeamSelectState> std::shared_ptr<T> openScreen() {
        auto screen = h->open(std::make_shared<T>());
        h->step();
        return screen;
    }
    std::shared_ptr<TeamSelector> row(const TeamSelectState& screen, int i) {
        return (*screen.teamSelectors->members)[static_cast<std::size_t>(i)];
    }
    void tap(int code) { h->tapKey(code); }
    // Sixteen frames outlast the 0.2 s during which the screen holds back start, so cases call
    // this before a tap that is meant to leave.
    void waitPastInputDelay() { h->step(16); }

    std::unique_ptr<qvtest::ScreenHarness> h;
    std::shared_ptr<qvtest::RecordingSoundFrontEnd> sounds;
};

TEST_F(TeamSelectScreenTest, WithoutPadsTheKeyboardTakesRowZeroAndTheOthersAreDimmed) {
    auto screen = openScreen();
    ASSERT_EQ(screen->teamSelectors->length, 4);
    EXPECT_EQ(row(*screen, 0)->controller, Controller::KEYBOARD);
    EXPECT_DOUBLE_EQ(row(*screen, 0)->alpha, 1);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(row(*screen, i)->controller, Controller::GAMEPAD) << i;
        EXPECT_DOUBLE_EQ(row(*screen, i)->alpha, 0.1) << i;
    }
    EXPECT_EQ(screen->headingText->text, "Team select");
    EXPECT_EQ(screen->lowerText->text, TeamSelectState::NEEDS_BOTH_TEAMS);
    // The mask compares the low 24 bits alone, so a difference in the top byte of the two colours
    // does not matter.
    EXPECT_EQ(screen->lowerText->color & 0xFFFFFFu, Reg::yellow & 0xFFFFFFu);
}

TEST_F(TeamSelectScreenTest, PadsAtZeroAndTwoTakeTheirRowsAndTheKeyboardTheFirstRowLeft) {
    // Plugging in three pads and then pulling the middle one leaves ids 0 and 2 with a gap at 1.
    // The keyboard goes to the first row without a pad, here row 1, and row 3 is left dim with no
    // device.
    for (int device = 0; device < 3; ++device)
        h->platform().gamepadAdded(device);
    h->step();
    h->platform().gamepadRemoved(1);
    h->step();
    ASSERT_TRUE(FeG::gamepads->getByID(0));
    ASSERT_FALSE(FeG::gamepads->getByID(1));
    ASSERT_TRUE(FeG::gamepads->getByID(2));
    auto screen = openScreen();
    EXPECT_EQ(row(*screen, 0)->controller, Controller::GAMEPAD);
    EXPECT_EQ(row(*screen, 1)->controller, Controller::KEYBOARD);
    EXPECT_EQ(row(*screen, 2)->controller, Controller::GAMEPAD);
    EXPECT_DOUBLE_EQ(row(*screen, 2)->alpha, 1);
    EXPECT_DOUBLE_EQ(row(*screen, 3)->alpha, 0.1);
}

TEST_F(TeamSelectScreenTest, AnUnpluggedPadHandsItsRowTheKeyboardAndPushesTheKeyboardRowOffItsTeam) {
    h->platform().gamepadAdded(0);
    h->step();
    auto screen = openScreen();
    // Row 0 joins yellow with its pad, row 1 pink with the keyboard.
    h->tapPad(0, FeGamepadInputID::DPAD_LEFT);
    tap(FeKey::RIGHT);
    ASSERT_EQ(row(*screen, 0)->position, Position::LEFT);
    ASSERT_EQ(row(*screen, 1)->position, Position::RIGHT);

    // Without pad 0, row 0 becomes the first row lacking a pad, so the keyboard moves there from
    // row 1. Row 1 then has no device: it returns to the middle, dims to 0.1 and its slot is
    // disabled.
    h->platform().gamepadRemoved(0);
    h->step(2);
    EXPECT_EQ(row(*screen, 0)->controller, Controller::KEYBOARD);
    EXPECT_EQ(row(*screen, 0)->position, Position::LEFT) << "the row keeps its team";
    EXPECT_EQ(row(*screen, 1)->position, Position::MIDDLE);
    EXPECT_DOUBLE_EQ(row(*screen, 1)->alpha, 0.1);
    EXPECT_FALSE(Reg::playersData[1].enabled);

    // Plugging the same id back in reverses the handover: the pad reclaims row 0 and the keyboard
    // goes back to row 1, which lights up again.
    h->platform().gamepadAdded(0);
    h->step(2);
    EXPECT_EQ(row(*screen, 0)->controller, Controller::GAMEPAD);
    EXPECT_EQ(row(*screen, 1)->controller, Controller::KEYBOARD);
    EXPECT_DOUBLE_EQ(row(*screen, 1)->alpha, 1);
}

TEST_F(TeamSelectScreenTest, StartLeavesOnlyWithBothTeamsAndNotDuringTheInputDelay) {
    h->platform().gamepadAdded(0);
    h->step();
    auto screen = openScreen();
    h->tapPad(0, FeGamepadInputID::DPAD_LEFT);
    tap(FeKey::RIGHT);
    // Still within 0.2 s of opening: both teams are filled yet start does nothing.
    ASSERT_TRUE(screen->haltInput);
    // The assertion above guards this tap: with the delay already over, ENTER would leave the
    // screen and the case would test something else.
    tap(FeKey::ENTER);
    h->step();
    EXPECT_TRUE(current<TeamSelectState>());
    waitPastInputDelay();
    // One team alone is not enough.
    tap(FeKey::LEFT);
    tap(FeKey::ENTER);
    h->step();
    EXPECT_EQ(current<TeamSelectState>(), screen);
    // The first tap brings row 1 from the middle to pink. The second changes nothing, as a row
    // already on pink stays there.
    tap(FeKey::RIGHT);
    tap(FeKey::RIGHT);
    tap(FeKey::ENTER);
    h->step();
    auto courts = current<game::LevelSelectState>();
    ASSERT_TRUE(courts);
    EXPECT_EQ(courts->selectedLevel, 0);
    EXPECT_EQ(Reg::playersData[0].controller, Controller::GAMEPAD);
    EXPECT_EQ(Reg::playersData[0].teamName, Team::YELLOW);
    // Colours are written as signed 32-bit decimals: -2199 is 0xFFFFF769 and -327430 is
    // 0xFFFB00FA.
    EXPECT_EQ(Reg::playersData[0].text("teamColour"), "-2199");
    EXPECT_EQ(Reg::playersData[1].controller, Controller::KEYBOARD);
    EXPECT_EQ(Reg::playersData[1].text("teamColour"), "-327430");
    EXPECT_TRUE(Reg::playersData[1].enabled);
    EXPECT_EQ(Reg::playersData[2].text("teamColour"), "0") << "a row that never joined";
    EXPECT_EQ(Reg::playersData[2].teamName, Team::NONE);
}

TEST_F(TeamSelectScreenTest, TheLetterTStartsWithOneTeamButNotWithNobodyNorDuringTheDelay) {
    auto screen = openScreen();
    tap(FeKey::LEFT);
    tap(FeKey::T);
    h->step();
    EXPECT_TRUE(current<TeamSelectState>()) << "within the input delay";
    waitPastInputDelay();
    // The earlier LEFT counted although the delay held back T, so the row stands on yellow and
    // this tap moves it to the middle. Had LEFT been ignored, the row would now join pink and T
    // would start.
    tap(FeKey::RIGHT);
    tap(FeKey::T);
    h->step();
    EXPECT_TRUE(current<TeamSelectState>()) << "nobody on a team";
    tap(FeKey::LEFT);
    tap(FeKey::T);
    h->step();
    EXPECT_TRUE(current<game::LevelSelectState>());
    EXPECT_EQ(Reg::playersData[0].teamName, Team::YELLOW);
    EXPECT_EQ(Reg::playersData[0].controller, Controller::KEYBOARD);
}

TEST_F(TeamSelectScreenTest, EachTeamNumbersItsBirdsInSlotOrder) {
    // The slots are filled before the screen opens, so the rows start on these teams. Numbering
    // runs separately for each team: rows 0 and 2 are pink birds 0 and 1, rows 1 and 3 yellow
    // birds 0 and 1.
    Reg::playersData[0].teamName = Team::PINK;
    Reg::playersData[1].teamName = Team::YELLOW;
    Reg::playersData[2].teamName = Team::PINK;
    Reg::playersData[3].teamName = Team::YELLOW;
    // Numbering two birds a team gives 0 or 1, so a 3 found later must come from the slot itself.
    Reg::playersData[3].assetID = 3;
    for (int device = 0; device < 4; ++device)
        h->platform().gamepadAdded(device);
    h->step();
    auto screen = openScreen();
    EXPECT_EQ(row(*screen, 0)->assetID, 0);
    EXPECT_EQ(row(*screen, 1)->assetID, 0);
    EXPECT_EQ(row(*screen, 2)->assetID, 1);
    // The last row is built after every renumbering: it keeps its slot's picture until the next one.
    EXPECT_EQ(row(*screen, 3)->assetID, 3);
    screen->calculateAssetIDs();
    EXPECT_EQ(row(*screen, 3)->assetID, 1);
    EXPECT_EQ(screen->lowerText->text, TeamSelectState::READY);
    // Rebuilding from the slots plays each row's joining sound while the screen builds.
    int joins = 0;
    // The length is tested first so that id[3] exists, and each match on hat1 to hat4 adds one.
    // Four rows on teams give four joins.
    for (const auto& id : sounds->played)
        joins += id.size() == 4 && id.compare(0, 3, "hat") == 0 && id[3] >= '1' && id[3] <= '4';
    EXPECT_EQ(joins, 4);
    // The rows are written back into the slots here, so slot 3 ends with the renumbered 1 and not
    // the 3 it started with.
    screen->updatePlayerData();
    EXPECT_EQ(Reg::playersData[3].assetID, 1);
    EXPECT_EQ(Reg::playersData[2].teamName, Team::PINK);
}

TEST_F(TeamSelectScreenTest, BackReturnsToTheTitleWithVersusHighlightedAndResetsTheSlots) {
    auto screen = openScreen();
    // Joining a team first gives the reset something to clear.
    tap(FeKey::LEFT);
    waitPastInputDelay();
    tap(FeKey::ESCAPE);
    h->step();
    auto title = current<game::MainMenuState>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->gametype, game::MainMenuState::GameType::Regular);
    EXPECT_EQ(title->menu->index, 0);
    EXPECT_EQ(Reg::playersData[0].teamName, Team::NONE);
    // The colour is optional, and a reset slot holds no value at all.
    EXPECT_FALSE(Reg::playersData[0].teamColour.has_value());
}

TEST_F(TeamSelectScreenTest, TheCareerLocksThePinkSideAndShowsOneOrTwoComputerBirds) {
    h->platform().gamepadAdded(0);
    h->step();
    auto screen = openScreen<game::CampaignTeamSelectState>();
    EXPECT_EQ(screen->headingText->text, "Player select");
    EXPECT_TRUE(row(*screen, 0)->rightLocked);
    EXPECT_TRUE(row(*screen, 1)->rightLocked);
    EXPECT_FALSE(row(*screen, 2)->exists);
    EXPECT_FALSE(row(*screen, 3)->exists);
    ASSERT_TRUE(screen->bot1 && screen->bot2);
    EXPECT_EQ(screen->lowerText->text, game::CampaignTeamSelectState::JOIN_YELLOW);
    // With one player, bot2 is centred on the screen, hence half its own width is taken off. With
    // two players its left edge goes to 0.575 of the width, which is 184 on a screen 320 wide.
    const double middle = 0.5 * FeG::width - screen->bot2->width / 2;
    EXPECT_DOUBLE_EQ(screen->bot2->x, middle) << "one player faces one computer bird";

    // The keyboard row asks for pink: refused with the buzzer, and it wiggles back to the middle.
    tap(FeKey::RIGHT);
    EXPECT_EQ(row(*screen, 1)->position, Position::MIDDLE);
    EXPECT_EQ(sounds->count("buzzer2"), 1);
    // The wiggle takes several frames, and ten are enough for the row to come to rest on its exact
    // middle position.
    h->step(10);
    EXPECT_DOUBLE_EQ(row(*screen, 1)->x, row(*screen, 1)->xFor(Position::MIDDLE));

    h->tapPad(0, FeGamepadInputID::DPAD_LEFT);
    EXPECT_EQ(screen->lowerText->text, game::CampaignTeamSelectState::READY_PAD);
    tap(FeKey::LEFT);
    h->step();
    EXPECT_DOUBLE_EQ(screen->bot2->x, 0.575 * FeG::width) << "two players face two";
    // The lock bars pink but still lets a yellow row step back to the middle. That leaves one
    // player, so bot2 is centred again.
    tap(FeKey::RIGHT);
    h->step();
    EXPECT_DOUBLE_EQ(screen->bot2->x, 0.5 * FeG::width - screen->bot2->width / 2);

    waitPastInputDelay();
    tap(FeKey::ENTER);
    h->step();
    EXPECT_TRUE(current<game::CampaignLevelSelectState>()) << "one yellow player is enough";
}

TEST_F(TeamSelectScreenTest, TheCareerKeyboardPromptLooksAtKilledRowsToo) {
    h->platform().gamepadAdded(0);
    h->platform().gamepadAdded(1);
    h->platform().gamepadAdded(2);
    h->step();
    h->platform().gamepadRemoved(0);
    h->platform().gamepadRemoved(1);
    h->step();
    ASSERT_TRUE(FeG::gamepads->getByID(2));
    auto screen = openScreen<game::CampaignTeamSelectState>();
    EXPECT_EQ(row(*screen, 0)->controller, Controller::KEYBOARD);
    tap(FeKey::LEFT);
    // Only pad 2 is left, and its row is one of the two that do not exist in the career. The
    // keyboard plays alone on row 0, yet that unseen row still counts as a pad, so the pad prompt
    // is shown.
    EXPECT_FALSE(screen->keyboardOnly());
    EXPECT_EQ(screen->lowerText->text, game::CampaignTeamSelectState::READY_PAD);
}

TEST_F(TeamSelectScreenTest, TrainingTurnsTheLastRowsIntoComputerBirdsOnPink) {
    // The number counts while the screen opens: two bots take rows 2 and 3, and the rows keep them
    // after the reset below. The setting is global, so it is put back to 0 at once.
    Reg::numBots = 2;
    auto screen = openScreen<game::TrainingTeamSelectState>();
    Reg::numBots = 0;
    EXPECT_EQ(row(*screen, 0)->controller, Controller::KEYBOARD);
    for (int i = 2; i < 4; ++i) {
        EXPECT_EQ(row(*screen, i)->controller, Controller::AI) << i;
        EXPECT_EQ(row(*screen, i)->position, Position::RIGHT) << i;
        EXPECT_DOUBLE_EQ(row(*screen, i)->alpha, 1) << i;
    }
    // The computer birds already fill pink, so the keyboard joining yellow completes both teams.
    tap(FeKey::LEFT);
    waitPastInputDelay();
    tap(FeKey::ENTER);
    h->step();
    EXPECT_TRUE(current<game::TrainingLevelSelectState>());
    EXPECT_EQ(Reg::playersData[3].controller, Controller::AI);
}

} // namespace
