/*
 * Exercises how birds come into a match: which player slots yield a bird and when, how a slot's
 * fields decide its side, picture and device, and what is used when a bird's description cannot be
 * read. addPlayers works from the shared slots in Reg and spreads the entries over time, while
 * addPlayer takes one slot and returns its bird at once. Timed tests advance the global timer
 * manager by hand, so entry moments do not depend on frames.
 */
#include "game/match/PlayState.h"

#include <gtest/gtest.h>

#include "engine/core/base/FeG.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/math/FePoint.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTimerManager.h"
#include "game/match/AIPlayer.h"
#include "game/match/MemberAt.h"
#include "game/match/Player.h"
#include "game/match/StarEffect.h"
#include "tests/support/MatchHarness.h"

namespace {

using feather::FeG;
using game::Reg;

// A match at its court, with nobody in yet: the players come in through `addPlayers`.
class QuietCourt : public game::PlayState {
public:
    void instructionsOverlay() override {}
};

class Entry : public ::testing::Test {
protected:
    void SetUp() override {
        // The slots are shared static data, so they are emptied before the state is entered;
        // otherwise those of an earlier test could remain.
        qvtest::MatchHarness::slots({});
        state = h.enter(std::make_shared<QuietCourt>());
        ASSERT_TRUE(state->map);
    }
    std::shared_ptr<game::Player> bird(int i) { return game::memberAt(*state->players, i); }
    static game::PlayerSlot slot(const std::string& team, uint32_t colour,
                                 const std::string& type = "10player", int32_t variant = 0) {
        game::PlayerSlot s;
        s.enabled = true;
        s.setText("teamName", team);
        s.controller = game::Controller::KEYBOARD;
        s.teamColour = colour;
        s.assetID = variant;
        s.birdType = type;
        // Not zero, so a test can tell an ID that was carried over from one that ended as 0.
        s.gamepadID = 2;
        return s;
    }

    qvtest::MatchHarness h;
    std::shared_ptr<QuietCourt> state;
};

TEST_F(Entry, EnabledSlotsEnterHalfASecondApartAndDisabledOnesTakeNoTime) {
    qvtest::MatchHarness::slots({{"yellow", "keyboard"}, {"pink", "keyboard"}, {"yellow", "keyboard"}});
    Reg::playersData[1].enabled = false;
    EXPECT_EQ(state->addPlayers(0.5), 2);
    // The clock stands at 0.49, then 0.51, then 1.01 seconds: the first yellow bird is due at 0.5
    // and the second at 1.0. Had the disabled slot between them used up a turn, the second would
    // come at 1.5.
    feather::FeTimer::globalManager->update(0.49);
    EXPECT_EQ(state->players->length, 0);
    feather::FeTimer::globalManager->update(0.02);
    EXPECT_EQ(state->players->length, 1);
    feather::FeTimer::globalManager->update(0.5);
    ASSERT_EQ(state->players->length, 2);
    // Both yellow birds come in at the same point on the left.
    EXPECT_DOUBLE_EQ(bird(0)->x, 1920 * 0.25);
    EXPECT_DOUBLE_EQ(bird(1)->x, 1920 * 0.25);
    EXPECT_EQ(state->teamYellow->length, 2);
}

TEST_F(Entry, NoEnabledSlotEntersNobody) {
    EXPECT_EQ(state->addPlayers(0.5), 0);
}

TEST_F(Entry, AHumanSlotBuildsItsBirdFromTypeVariantTeamAndDevice) {
    auto b = state->addPlayer(slot("pink", Reg::pink, "seagull", 2), feather::FePoint(1440, 300));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->teamName, game::Team::PINK);
    EXPECT_EQ(b->teamColour, Reg::pink);
    EXPECT_EQ(b->controller, std::optional<game::Controller>(game::Controller::KEYBOARD));
    EXPECT_EQ(b->gamePadID, 2);
    ASSERT_TRUE(b->graphic);
    // The path is put together from the slot: folder seagull, team pink, variant 2.
    EXPECT_NE(b->graphic->key.find("assets/birds/seagull/birdpink2.png"), std::string::npos)
        << b->graphic->key;
    EXPECT_EQ(state->teamPink->length, 1);
    EXPECT_NE(std::dynamic_pointer_cast<game::StarEffect>(
                  game::memberAt<feather::FeBasic>(*state, state->length - 1)),
              nullptr);
}

TEST_F(Entry, TheTeamColourNotTheTeamNameDecidesTheSide) {
    const feather::FePoint point(480, 300);
    auto b = state->addPlayer(slot("yellow", Reg::pink), point);
    auto c = state->addPlayer(
        [] {
            auto s = slot("yellow", 0);
            // Neither text is a number: the colour ends as 0 and the gamepad ID drops from 2 to 0,
            // yet the bird still enters, on the pink side.
            s.setText("teamColour", "none");
            s.setText("gamepadID", "pad");
            return s;
        }(),
        point);
    EXPECT_EQ(b->teamName, game::Team::PINK);
    EXPECT_EQ(c->teamName, game::Team::PINK);
    EXPECT_EQ(c->teamColour, 0u);
    EXPECT_EQ(c->gamePadID, 0);
    EXPECT_EQ(state->teamPink->length, 2);
}

TEST_F(Entry, AComputerSlotGetsAComputerBirdWithTheNumberedPictures) {
    qvtest::MatchHarness::slots({{"yellow", "ai"}});
    state->addPlayers(0.5);
    feather::FeTimer::globalManager->update(0.51);
    auto bot = std::dynamic_pointer_cast<game::AIPlayer>(bird(0));
    ASSERT_TRUE(bot);
    EXPECT_NE(bot->graphic->key.find("assets/images/birdyellow0.png"), std::string::npos)
        << bot->graphic->key;
    // The computer bird refers to the court through weak pointers, and the map it gets is the
    // state's aiMap, not its map member.
    EXPECT_EQ(bot->map.lock(), state->aiMap);
    EXPECT_EQ(bot->balls.lock(), state->balls);
    EXPECT_EQ(state->teamYellow->length, 1);
}

TEST_F(Entry, AnUnreadableOrBrokenBirdDescriptionGivesTheDefaultBird) {
    EXPECT_EQ(state->parseBirdData("assets/birds/nobody/data.json"), game::DEFAULT_BIRD);
    EXPECT_NE(game::MatchLog::lines().back().find("assets/birds/nobody/data.json"), std::string::npos);
    // This file is a picture, so here it is the parsing that has to fail without harm, not the
    // search for the file.
    EXPECT_EQ(state->parseBirdData("assets/images/ball.png"), game::DEFAULT_BIRD);
    const auto real = state->parseBirdData("assets/birds/seagull/data.json");
    EXPECT_EQ(real.special, game::Special::SHOUT);
    // The default bird is a whole one: a special move and both turn limits.
    const game::BirdStats fallback = game::DEFAULT_BIRD;
    EXPECT_TRUE(fallback.special.has_value());
    EXPECT_TRUE(fallback.maxTurnSpeedWhileFlapping.has_value());
    EXPECT_TRUE(fallback.maxTurnSpeed.has_value());
    EXPECT_GT(fallback.flySpeed, 0);
}

TEST_F(Entry, ABirdTypeThatIsNoPlainFolderNameIsNotFollowed) {
    auto b = state->addPlayer(slot("yellow", Reg::yellow, "../../manifest"), feather::FePoint(480, 300));
    ASSERT_TRUE(b);
    // The rejected type is named in the log, and the bird is still built, from the first entry of
    // Reg::birdTypes.
    EXPECT_NE(game::MatchLog::lines().front().find("../../manifest"), std::string::npos);
    EXPECT_NE(b->graphic->key.find("assets/birds/" + Reg::birdTypes.front() + "/"), std::string::npos)
        << b->graphic->key;
}

TEST_F(Entry, TheNearestTeammateIsAnotherBirdOfTheSameColourOrTheBirdItself) {
    auto a = state->addPlayer(slot("yellow", Reg::yellow), feather::FePoint(100, 300));
    // Alone on its side, a bird is its own nearest teammate, so the result is not null.
    EXPECT_EQ(state->getNearestTeammate(a), a);
    auto far = state->addPlayer(slot("yellow", Reg::yellow), feather::FePoint(900, 300));
    auto near = state->addPlayer(slot("yellow", Reg::yellow), feather::FePoint(400, 300));
    // From x = 100 the other yellow birds are 800 and 300 away and this pink one only 50, so
    // choosing it would mean colour was ignored. The farther yellow entered first, so returning
    // the first match would fail too.
    state->addPlayer(slot("pink", Reg::pink), feather::FePoint(150, 300));
    EXPECT_EQ(state->getNearestTeammate(a), near);
    (void)far;
}

} // namespace
