/*
 * Checks how a paddle chases the items in its group, one update at a time. The fixture owns the
 * item and player groups and hands the paddle the same pointers, so a ball added after the paddle
 * is built still counts. Tests place a paddle, add balls, then call update directly and read y, or
 * ask for the closest item.
 */
#include "game/match/PongPaddle.h"

#include <gtest/gtest.h>

#include "engine/tile/FeTilemap.h"
#include "game/match/Ball.h"
#include "game/match/MemberAt.h"
#include "game/match/Player.h"
#include "tests/support/MatchHarness.h"

namespace {

using game::Reg;

class Paddles : public ::testing::Test {
protected:
    void SetUp() override {
        items = std::make_shared<feather::FeTypedGroup<game::Item>>();
        players = std::make_shared<feather::FeTypedGroup<game::Player>>();
    }
    std::shared_ptr<game::PongPaddle> paddle(double x, double y) {
        auto p = std::make_shared<game::PongPaddle>(x, y);
        p->makeGraphic(30, 90, Reg::darkBlue, true);
        p->immovable = true;
        p->items = items;
        p->players = players;
        return p;
    }
    // Takes the ball's centre and converts it to a corner position. The ball is killed before it
    // joins the group, yet the tests still expect the paddle to steer by it.
    std::shared_ptr<game::Ball> ballAt(double midX, double midY) {
        auto b = std::make_shared<game::Ball>();
        b->setPosition(midX - b->frameWidth * 0.5, midY - b->frameHeight * 0.5);
        b->kill();
        items->add(b);
        return b;
    }

    // Declared first, so it is built before the groups and destroyed after them.
    qvtest::MatchHarness h;
    std::shared_ptr<feather::FeTypedGroup<game::Item>> items;
    std::shared_ptr<feather::FeTypedGroup<game::Player>> players;
};

// The paddle is 90 high, so at y 500 its centre is 545. An item centred at 542 is 3 away, less
// than the step of 5, and y becomes 497. From there the item at 100 draws it a full step, to 492.
TEST_F(Paddles, ClosesOnANearItemByExactlyTheGapAndOnAFarOneByItsStep) {
    auto p = paddle(300, 500);
    ballAt(400, 545 - 3);
    p->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(p->y, 497);
    items->clear();
    ballAt(400, 100);
    p->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(p->y, 492);
}

struct SideCase {
    const char* name;
    double paddleX;
    double itemX;
    bool follows;
};

class PaddleSides : public Paddles, public ::testing::WithParamInterface<SideCase> {};

TEST_P(PaddleSides, AnItemIsFollowedOnlyOnThePaddlesSide) {
    auto p = paddle(GetParam().paddleX, 500);
    ballAt(GetParam().itemX, 100);
    p->update(1.0 / 60);
    EXPECT_EQ(p->y != 500, GetParam().follows);
}

// A paddle at 300 follows an item at 1000 but not one at 1344; a paddle at 1500 follows 900 but
// not 576. The last paddle is 30 wide at x 945, so its centre is exactly 960, half of 1920, and it
// belongs to neither side.
INSTANTIATE_TEST_SUITE_P(Sides, PaddleSides,
                         ::testing::Values(SideCase{"leftNear", 300, 1000, true},
                                           SideCase{"leftIgnoresFar", 300, 1920 * 0.7, false},
                                           SideCase{"rightNear", 1500, 900, true},
                                           SideCase{"rightIgnoresFar", 1500, 1920 * 0.3, false},
                                           SideCase{"middleNever", 960 - 15, 500, false}),
                         [](const ::testing::TestParamInfo<SideCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Paddles, AStepIntoAnItemIsNotTakenAtAll) {
    auto p = paddle(300, 500);
    auto target = ballAt(315, 100);
    // Something in the way two pixels above.
    auto blocker = std::make_shared<game::Ball>();
    // This ball is not killed, unlike the target. A step of 5 would overlap it, and the paddle
    // stays at 500 instead of closing the free 2 pixels.
    blocker->setPosition(310, 500 - blocker->height - 2);
    items->add(blocker);
    p->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(p->y, 500);
    (void)target;
}

// The balls' x values lie 100 to either side of the paddle's, so the order of adding decides. An
// empty group gives a null pointer.
TEST_F(Paddles, TheClosestItemIsTheEarlierOneOfTwoAtEqualDistance) {
    auto p = paddle(300, 500);
    auto a = std::make_shared<game::Ball>(400, 500);
    auto b = std::make_shared<game::Ball>(200, 500);
    items->add(a);
    items->add(b);
    EXPECT_EQ(p->getClosestItem(), a);
    items->clear();
    EXPECT_EQ(p->getClosestItem(), nullptr);
}

} // namespace
