/*
 * Exercises a single selection row without the screen around it. A table of cases puts a team into
 * a slot, builds a row from it, applies one move and checks position, enabled flags, x and sound.
 * Further tests follow colour, turn, picture and wiggle over several moves. Rows read and write
 * the global Reg::playersData, so both fixtures refill it with four blank slots before each test.
 */
#include "game/screens/TeamSelector.h"

#include <gtest/gtest.h>

#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/math/FePoint.h"
#include "game/core/Reg.h"
#include "tests/support/ScreenHarness.h"

namespace {

using feather::FeG;
using game::Direction;
using game::Reg;
using game::Team;
using game::TeamSelector;
using Position = TeamSelector::Position;

// One line of the transition table. The start team is written to the slot before the row is built,
// which places the row on that side; locked closes the right side before the move.
struct RowMoveCase {
    const char* name;
    Team start;
    bool locked;
    Direction direction;
    Position end;
    // The sound the move plays: a joining "hat<n>", the refusal, or none.
    enum class Sound { NONE, JOIN, REFUSAL } sound;
};

class TeamSelectorMoveTest : public qvtest::SharedScreenTest,
                             public ::testing::WithParamInterface<RowMoveCase> {
protected:
    void SetUp() override {
        Reg::playersData.assign(4, game::PlayerSlot{});
        sounds = h->recordSounds();
    }
    void TearDown() override { sounds = nullptr; }
    // Counts the four joining sounds together, so a case need not know which of them a row plays.
    int joinSounds() const {
        int n = 0;
        for (const auto& id : sounds->played)
            n += id == "hat1" || id == "hat2" || id == "hat3" || id == "hat4";
        return n;
    }
    std::shared_ptr<qvtest::RecordingSoundFrontEnd> sounds;
};

TEST_P(TeamSelectorMoveTest, MovesAsTheTransitionTableSays) {
    const RowMoveCase& c = GetParam();
    Reg::playersData[1].teamName = c.start;
    auto row = std::make_shared<TeamSelector>(0.5 * FeG::width, 100, 1, nullptr);
    if (c.locked) row->lockRightSide();
    // A row built on a team plays its joining sound straight away, so the list is emptied to leave
    // only what the move plays.
    sounds->played.clear();
    row->move(c.direction);
    EXPECT_EQ(row->position, c.end);
    EXPECT_EQ(row->enabled, c.end != Position::MIDDLE);
    // The move itself updates the slot, with no separate write-back: off the middle means enabled,
    // in the middle means disabled.
    EXPECT_EQ(Reg::playersData[1].enabled, c.end != Position::MIDDLE);
    // This holds right after a refusal too, because the wiggle shifts x only in the frames that
    // follow.
    EXPECT_DOUBLE_EQ(row->x, row->xFor(c.end));
    EXPECT_EQ(joinSounds(), c.sound == RowMoveCase::Sound::JOIN ? 1 : 0);
    EXPECT_EQ(sounds->count("buzzer2"), c.sound == RowMoveCase::Sound::REFUSAL ? 1 : 0);
    if (c.sound == RowMoveCase::Sound::REFUSAL) {
        EXPECT_TRUE(row->wiggleTween);
        // Out to the right and back: the row always ends at the middle.
        h->step(3);
        EXPECT_GT(row->x, row->xFor(Position::MIDDLE));
        h->step(8);
        EXPECT_DOUBLE_EQ(row->x, row->xFor(Position::MIDDLE));
    }
}

// A move goes one place at a time, so yellow reaches the middle and not pink on RIGHT. The lambda
// turns each name into a test name, so names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Moves, TeamSelectorMoveTest,
    ::testing::Values(RowMoveCase{"MiddleLeftJoinsYellow", Team::NONE, false, Direction::LEFT, Position::LEFT,
                                  RowMoveCase::Sound::JOIN},
                      RowMoveCase{"MiddleRightJoinsPink", Team::NONE, false, Direction::RIGHT,
                                  Position::RIGHT, RowMoveCase::Sound::JOIN},
                      RowMoveCase{"LockedMiddleRightIsRefused", Team::NONE, true, Direction::RIGHT,
                                  Position::MIDDLE, RowMoveCase::Sound::REFUSAL},
                      RowMoveCase{"LockedYellowMayStillLeave", Team::YELLOW, true, Direction::RIGHT,
                                  Position::MIDDLE, RowMoveCase::Sound::NONE},
                      RowMoveCase{"YellowRightLeaves", Team::YELLOW, false, Direction::RIGHT,
                                  Position::MIDDLE, RowMoveCase::Sound::NONE},
                      RowMoveCase{"PinkLeftLeaves", Team::PINK, false, Direction::LEFT, Position::MIDDLE,
                                  RowMoveCase::Sound::NONE},
                      RowMoveCase{"YellowLeftStays", Team::YELLOW, false, Direction::LEFT, Position::LEFT,
                                  RowMoveCase::Sound::NONE},
                      RowMoveCase{"PinkRightStays", Team::PINK, false, Direction::RIGHT, Position::RIGHT,
                                  RowMoveCase::Sound::NONE},
                      RowMoveCase{"UpDoesNothing", Team::NONE, false, Direction::UP, Position::MIDDLE,
                                  RowMoveCase::Sound::NONE}),
    [](const ::testing::TestParamInfo<RowMoveCase>& info) { return std::string(info.param.name); });

class TeamSelectorRowTest : public qvtest::SharedScreenTest {
protected:
    void SetUp() override { Reg::playersData.assign(4, game::PlayerSlot{}); }
};

TEST_F(TeamSelectorRowTest, JoiningSetsSideColourPictureAndTurnLeavingKeepsTheColour) {
    auto row = std::make_shared<TeamSelector>(0.5 * FeG::width, 100, 2, nullptr);
    EXPECT_EQ(row->teamColour, 0u);
    EXPECT_DOUBLE_EQ(row->scale->x, Reg::assetScale);
    row->move(Direction::RIGHT);
    EXPECT_EQ(row->teamName, Team::PINK);
    EXPECT_EQ(row->teamColour, Reg::pink);
    EXPECT_TRUE(row->flipX);
    EXPECT_DOUBLE_EQ(row->angle, -90);
    EXPECT_EQ(row->frameWidth, TeamSelector::BIRD_FRAME_WIDTH);
    EXPECT_EQ(row->frameHeight, TeamSelector::BIRD_FRAME_HEIGHT);
    // The drawn picture is centred on 0.6 of the width.
    EXPECT_DOUBLE_EQ(row->x + row->width / 2, 0.6 * FeG::width);
    row->move(Direction::LEFT);
    EXPECT_EQ(row->teamName, Team::NONE);
    // The colour outlives the team, so a row that has left still carries pink; use teamName or the
    // position to tell whether it is on a team.
    EXPECT_EQ(row->teamColour, Reg::pink);
    EXPECT_DOUBLE_EQ(row->angle, 0);
    EXPECT_FALSE(row->flipX);
}

TEST_F(TeamSelectorRowTest, ARefusalDuringARefusalRestartsAndJoiningCancelsTheWiggle) {
    auto row = std::make_shared<TeamSelector>(0.5 * FeG::width, 100, 0, nullptr);
    row->lockRightSide();
    row->move(Direction::RIGHT);
    h->step(2);
    // The second refusal comes while the row is off the middle. A wiggle that took the current x
    // as its resting place would leave the row too far right.
    row->move(Direction::RIGHT);
    h->step(12);
    EXPECT_DOUBLE_EQ(row->x, row->xFor(Position::MIDDLE));
    row->move(Direction::RIGHT);
    h->step(1);
    row->move(Direction::LEFT);
    // A tween still running would go on setting x and drag the row away from its new place, so the
    // twelve frames below confirm that nothing moves it.
    EXPECT_FALSE(row->wiggleTween);
    h->step(12);
    EXPECT_DOUBLE_EQ(row->x, row->xFor(Position::LEFT));
}

TEST_F(TeamSelectorRowTest, UpdateAssetIdAloneKeepsThePicture) {
    auto row = std::make_shared<TeamSelector>(0.5 * FeG::width, 100, 0, nullptr);
    row->move(Direction::LEFT);
    // Keeping the graphic itself lets the checks compare by identity. A new number changes the
    // picture only once updateGraphic runs, so code that renumbers a row has to call both.
    const auto shown = row->graphic;
    row->updateAssetID(2);
    EXPECT_EQ(row->graphic, shown);
    row->updateGraphic();
    EXPECT_NE(row->graphic, shown);
    EXPECT_EQ(row->animation->frameIndex, 0) << "the row never steps its animation";
}

} // namespace
