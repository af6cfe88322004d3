/*
 * Checks what happens when birds, items, goals, spectators, paddles and hit areas touch. The tests
 * mostly call the state's touch handlers directly, so the outcome follows from the positions,
 * speeds and flags they set and not from a collision pass. The fixture starts the match and puts
 * one yellow and one pink bird on the court, and the harness records sounds and supplies scripted
 * random values. Timed effects are ended by advancing the global timer manager, while spent
 * objects leave their groups only when whole frames are stepped.
 */
#include "game/match/PlayState.h"

#include <cmath>
#include <gtest/gtest.h>

#include "engine/core/base/FeG.h"
#include "engine/effects/FeFlicker.h"
#include "engine/math/FePoint.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTimerManager.h"
#include "game/match/AttackEffect.h"
#include "game/match/Ball.h"
#include "game/match/BirdStats.h"
#include "game/match/CrowdMember.h"
#include "game/match/Goal.h"
#include "game/match/MemberAt.h"
#include "game/match/Pass.h"
#include "game/match/Player.h"
#include "game/match/PongPaddle.h"
#include "game/match/StarEffect.h"
#include "game/match/Tackle.h"
#include "tests/support/MatchHarness.h"

namespace {

using feather::FeG;
using game::Reg;

class ScoringQuietCourt : public game::PlayState {
public:
    // Left empty because SetUp calls startMatch itself.
    void instructionsOverlay() override {}
};

class Touches : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::MatchHarness::slots({});
        state = h.enter(std::make_shared<ScoringQuietCourt>());
        state->startMatch();
        yellow = make("yellow", Reg::yellow, 600, 500);
        pink = make("pink", Reg::pink, 700, 500);
        // Drops what was heard during the start and the two entries, so played() answers only for
        // the test's own actions.
        h.sounds.clear();
    }
    std::shared_ptr<game::Player> make(const std::string& team, uint32_t colour, double x, double y) {
        game::PlayerSlot s;
        s.setText("teamName", team);
        s.controller = game::Controller::KEYBOARD;
        s.teamColour = colour;
        s.assetID = 0;
        s.birdType = "10player";
        return state->addPlayer(s, feather::FePoint(x, y));
    }
    // Tests that need the ball in play call revive() on it first.
    std::shared_ptr<game::Ball> ball() { return game::memberAt(*state->balls, 0); }
    std::shared_ptr<feather::FeBasic> lastMember() {
        return game::memberAt<feather::FeBasic>(*state, state->length - 1);
    }

    qvtest::MatchHarness h;
    std::shared_ptr<ScoringQuietCourt> state;
    std::shared_ptr<game::Player> yellow, pink;
};

TEST_F(Touches, ABirdTakesALooseItem) {
    auto b = ball();
    b->revive();
    state->playerTouchItem(yellow, b);
    EXPECT_EQ(b->owner.lock(), yellow);
    // The link runs both ways: the bird's carrying pointer and the ball's weak owner pointer must
    // agree after each take or release.
    EXPECT_EQ(yellow->carrying, b);
    EXPECT_NE(std::dynamic_pointer_cast<game::StarEffect>(lastMember()), nullptr);
    EXPECT_TRUE(h.played("pop"));
    // A carried item is not taken by another bird's touch.
    state->playerTouchItem(pink, b);
    EXPECT_EQ(b->owner.lock(), yellow);
}

TEST_F(Touches, AFlickeringBirdTakesNothing) {
    feather::FeFlicker::flicker(yellow, 1);
    state->playerTouchItem(yellow, ball());
    EXPECT_FALSE(yellow->carrying);
}

TEST_F(Touches, AStealAndATackleInOneTouchAreBothCarriedOut) {
    auto b = ball();
    b->revive();
    state->playerTouchItem(pink, b);
    yellow->tackle->tackling = true;
    yellow->velocity->set(800, 0);
    pink->velocity->set(0, 0);
    state->playerTouchPlayer(yellow, pink);
    EXPECT_EQ(yellow->carrying, b);
    EXPECT_EQ(b->owner.lock(), yellow);
    EXPECT_FALSE(pink->carrying);
    // Pushed away from the tackler at 1.25 times its speed.
    const double dx = (pink->x + pink->origin->x) - (yellow->x + yellow->origin->x);
    const double dy = (pink->y + pink->origin->y) - (yellow->y + yellow->origin->y);
    const double d = std::hypot(dx, dy);
    EXPECT_NEAR(pink->velocity->x, 1000 * dx / d, 1e-6);
    EXPECT_NEAR(pink->velocity->y, 1000 * dy / d, 1e-6);
    EXPECT_FALSE(yellow->tackle->tackling);
    EXPECT_TRUE(yellow->frameHold);
    EXPECT_TRUE(pink->frameHold);
    // The hold that both birds get on impact is ended by a timer, which has run out after 0.11
    // seconds.
    feather::FeTimer::globalManager->update(0.11);
    EXPECT_FALSE(yellow->frameHold);
}

TEST_F(Touches, BirdsOfOneSideNeitherStealNorTackle) {
    auto mate = make("yellow", Reg::yellow, 650, 500);
    auto b = ball();
    b->revive();
    state->playerTouchItem(mate, b);
    yellow->tackle->tackling = true;
    state->playerTouchPlayer(yellow, mate);
    EXPECT_EQ(mate->carrying, b);
    // The tackle is not used up on a teammate; against an opponent the same touch would have
    // cleared the flag.
    EXPECT_TRUE(yellow->tackle->tackling);
}

struct StunCase {
    const char* name;
    // As the birds' descriptions write them.
    nlohmann::ordered_json attack, defense;
    bool stunned;
};

// GoogleTest finds this function by the parameter's type and prints the case's name on failure
// instead of the struct's contents.
void PrintTo(const StunCase& c, std::ostream* os) {
    *os << c.name;
}

class TackleStun : public Touches, public ::testing::WithParamInterface<StunCase> {};

// The ratings are compared as the descriptions give them, whatever their size or sign.
TEST_P(TackleStun, OnlyAStrongerAttackStuns) {
    // Both ratings pass through fromJson, so the test covers the conversion of the written number
    // as well as the comparison in tackle().
    yellow->attackRating = game::BirdStats::fromJson({{"attack", GetParam().attack}}).attack;
    pink->defenseRating = game::BirdStats::fromJson({{"defense", GetParam().defense}}).defense;
    yellow->tackle->tackling = true;
    state->tackle(yellow, pink);
    EXPECT_EQ(pink->stunned, GetParam().stunned);
}

// An equal rating does not stun. 2.9 against 2.1 becomes 2 against 2, so it counts as equal. 1e30
// against 3000000000 must not stun either, so the conversion may not leave the huge attack the
// greater of the two.
INSTANTIATE_TEST_SUITE_P(Ratings, TackleStun,
                         ::testing::Values(StunCase{"stronger", 3, 2, true}, StunCase{"equal", 2, 2, false},
                                           StunCase{"pastAThousand", 1500, 1200, true},
                                           StunCase{"belowZero", 0, -5, true},
                                           StunCase{"bothPastTheTop", 1e30, 3000000000LL, false},
                                           StunCase{"fractionsTruncated", 2.9, 2.1, false}),
                         [](const ::testing::TestParamInfo<StunCase>& info) {
                             // GoogleTest builds the test's name from this, so each case name must
                             // be unique and made of letters and digits.
                             return std::string(info.param.name);
                         });

TEST_F(Touches, TwoTacklingBirdsBounceOffEachOtherAndBothStop) {
    yellow->tackle->tackling = true;
    pink->tackle->tackling = true;
    yellow->velocity->set(300, 0);
    pink->velocity->set(-500, 0);
    // At one height the push between the two birds has no vertical part, so the horizontal speeds
    // alone can be checked.
    yellow->y = pink->y;
    state->playerTouchPlayer(yellow, pink);
    // Each gains the other's speed, pointing away from the other.
    EXPECT_NEAR(yellow->velocity->x, 300 - 500, 1e-6);
    // Yellow stands to the left, so it is pushed left by pink's 500 and ends at -200; pink is
    // pushed right by yellow's 300 and also ends at -200.
    EXPECT_NEAR(pink->velocity->x, -500 + 300, 1e-6);
    EXPECT_FALSE(yellow->tackle->tackling);
    EXPECT_FALSE(pink->tackle->tackling);
}

TEST_F(Touches, ACarrierInAGoalScoresAndLetsTheItemGo) {
    auto b = ball();
    b->revive();
    state->playerTouchItem(yellow, b);
    // The goal's position does not matter, since the handler is called directly; its pink colour
    // is what gives yellow the point.
    auto goal = std::make_shared<game::Goal>(0, 0, Reg::goalPink);
    state->playerTouchGoal(yellow, goal);
    EXPECT_EQ(state->score1, 1);
    EXPECT_FALSE(yellow->carrying);
    EXPECT_FALSE(b->owner.lock());
    EXPECT_FALSE(b->alive);
}

TEST_F(Touches, ABirdBouncesOffTheCrowd) {
    h.script({0.5});
    auto member = game::CrowdMember::create(500, 1080, game::Team::YELLOW, 0);
    state->crowd->add(member);
    yellow->angularVelocity = 10;
    state->playerTouchCrowd(yellow, member);
    EXPECT_DOUBLE_EQ(yellow->y, member->y - yellow->height - 10);
    EXPECT_DOUBLE_EQ(yellow->velocity->y, -3000);
    // With the scripted random value 0.5 this is 10 + 750 + 500 = 1260: the bounce adds to the
    // spin the bird already had.
    EXPECT_DOUBLE_EQ(yellow->angularVelocity, 10 + 0.5 * 1500 + 500);
    EXPECT_TRUE(yellow->stunned);
    EXPECT_TRUE(h.played("crowdCheer"));
    feather::FeTimer::globalManager->update(0.26);
    EXPECT_FALSE(yellow->stunned);
    auto item = ball();
    // An item gets a weaker bounce than a bird, 1000 upwards instead of 3000.
    state->itemTouchCrowd(item, member);
    EXPECT_DOUBLE_EQ(item->velocity->y, -1000);
}

TEST_F(Touches, APaddleKnocksBallsSidewaysAndLiftsThem) {
    auto paddle = std::make_shared<game::PongPaddle>(900, 600);
    paddle->makeGraphic(30, 90, Reg::darkBlue, true);
    paddle->immovable = true;
    paddle->power = 20;
    // Graphic midpoints 10 pixels right of the paddle's, the boxes only touching: nothing to separate.
    auto b = ball();
    b->revive();
    b->velocity->set(0, 0);
    b->setPosition(900 + 15 + 10 - b->frameWidth * 0.5, 600 - b->height);
    state->spriteTouchPong(b, paddle);
    // The sideways speed is the offset between the midpoints times the paddle's power: 10 * 20 =
    // 200.
    EXPECT_NEAR(b->velocity->x, 200, 1e-6);
    EXPECT_NEAR(b->velocity->y, 40, 1e-6);
    // A bird keeps its vertical velocity.
    yellow->velocity->set(0, 0);
    yellow->setPosition(900 + 15 + 10 - yellow->frameWidth * 0.5, 600 - yellow->height);
    state->spriteTouchPong(yellow, paddle);
    EXPECT_NEAR(yellow->velocity->x, 200, 1e-6);
    EXPECT_NEAR(yellow->velocity->y, 0, 1e-6);
}

TEST_F(Touches, AHitAreaPushesOtherBirdsOnceAndBallsAlways) {
    state->addAttack(600, 500, feather::FePoint(1000, 0), 500, Reg::yellow, yellow);
    auto area = game::memberAt(*state->attacks, 0);
    ASSERT_TRUE(area);
    // The area carries the bird that made it, and that bird passes through without being pushed or
    // using the area up.
    state->attackTouchPlayer(area, yellow);
    EXPECT_TRUE(area->alive);
    EXPECT_DOUBLE_EQ(yellow->velocity->x, 0);
    // Kept because the area's velocity is added to what the bird already has, not put in its
    // place.
    const double before = pink->velocity->x;
    state->attackTouchPlayer(area, pink);
    EXPECT_DOUBLE_EQ(pink->velocity->x, before + area->velocity->x);
    EXPECT_FALSE(area->alive);
    // Spent hit areas leave their group at the end of the frame.
    h.step(1);
    EXPECT_EQ(state->attacks->length, 0);
}

TEST_F(Touches, SpentBurstsLeaveTheStateSoALongMatchDoesNotGrow) {
    // The birds' entry bursts go first.
    h.step(41);
    // The baseline is taken once the entry bursts are gone; otherwise their removal would hide
    // bursts that stay behind.
    const auto before = state->length;
    for (int i = 0; i < 20; ++i)
        state->add(std::make_shared<game::StarEffect>(100, 100, Reg::pink));
    EXPECT_EQ(state->length, before + 20);
    // length counts the members still held, so this checks that finished bursts are taken out of
    // the state and not merely marked as dead.
    h.step(41);
    EXPECT_EQ(state->length, before);
}

TEST_F(Touches, HighlightingFlashesTheGoalsOfOneColourAndStopsTheOthers) {
    auto pinkGoal = std::make_shared<game::Goal>(0, 0, Reg::goalPink);
    auto yellowGoal = std::make_shared<game::Goal>(0, 0, Reg::goalYellow);
    pinkGoal->makeGraphic(10, 10, Reg::goalPink);
    yellowGoal->makeGraphic(10, 10, Reg::goalYellow);
    state->goals->add(pinkGoal);
    state->goals->add(yellowGoal);
    // Flashing is started first so that highlighting the other colour has something to stop.
    yellowGoal->startFlashing();
    state->highlightGoal(Reg::goalPink);
    EXPECT_TRUE(feather::FeFlicker::isFlickering(pinkGoal));
    EXPECT_DOUBLE_EQ(pinkGoal->alpha, 0.8);
    EXPECT_FALSE(feather::FeFlicker::isFlickering(yellowGoal));
    EXPECT_DOUBLE_EQ(yellowGoal->alpha, 0.2);
    // Flickering switches visible on and off, so stopping it halfway must not leave the goal
    // hidden.
    EXPECT_TRUE(yellowGoal->visible);
}

} // namespace
