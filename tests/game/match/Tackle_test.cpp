/*
 * Checks a bird's tackle from charge to dash, rebound, hit and special move. Charging builds
 * tackleSpeed and slows and stretches the bird; start spends that charge on the bird's special,
 * which may begin a dash with a budget of frames in tackleEnergy and a count in numTackles. Walls
 * renew a dash through reflect, and contact between birds ends it through the match's
 * playerTouchPlayer. Some tests press keys and step whole frames, while others call the tackle
 * directly to fix speeds and angles in between.
 */
#include "tests/support/MatchHarness.h"

#include "engine/effects/FeFlicker.h"
#include "engine/input/FeKey.h"
#include "engine/sound/FeSound.h"
#include "game/match/WallEffect.h"
#include "tests/support/AssetLoads.h"

namespace qvtest {
namespace {

using feather::FeKey;
using feather::FeObject;
using game::Reg;

// Models the charge separately from the tackle. With a maximum of 1750 the first frame gives 175,
// which is raised to 350; the next ones give 490 and 616. The maximum is approached but not
// passed, since each frame adds a tenth of what is left.
double expectedCharge(int frames, double max) {
    // The first charging frame jumps to a fifth; each further one closes a tenth of the gap.
    double s = 0;
    for (int i = 0; i < frames; ++i) {
        if (s < max) s += (max - s) / 10;
        if (s < max / 5) s = max / 5;
    }
    return s;
}

TEST_F(PlayerFixture, TheChargeJumpsToAFifthThenClosesATenthOfTheGapAndStretchesTheBird) {
    auto bird = addBird();
    auto& tackle = *bird->tackle;
    tackle.charge();
    EXPECT_TRUE(bird->slowed);
    tackle.update();
    EXPECT_DOUBLE_EQ(tackle.tackleSpeed, 350);
    EXPECT_DOUBLE_EQ(tackle.ratio(), 0.2);
    // The stretch of the first frame is drawn from a tenth of the charge.
    EXPECT_DOUBLE_EQ(bird->scale->x, (0.1 / 6 + 1) * Reg::birdScale);
    // The bird is stretched before the speed is raised to a fifth: 175 of 1750 is 0.1, which gives
    // a height factor of 0.95 although ratio already reports 0.2.
    EXPECT_DOUBLE_EQ(bird->scale->y, (1 - 0.1 * 0.5) * Reg::birdScale);
    for (int i = 2; i <= 21; ++i)
        tackle.update();
    // After the first frame the gap of 1400 shrinks to nine tenths each time. Twenty more frames
    // leave about 170, so the charge is near 1580, or 0.9 of the maximum.
    EXPECT_DOUBLE_EQ(tackle.tackleSpeed, expectedCharge(21, 1750));
    EXPECT_NEAR(tackle.tackleSpeed / 1750, 0.9, 0.01);
    // Past the first frame the minimum no longer applies, so the stretch and the speed agree on
    // the same ratio.
    const double r = tackle.tackleSpeed / 1750;
    EXPECT_DOUBLE_EQ(bird->scale->x, (r / 6 + 1) * Reg::birdScale);
    EXPECT_DOUBLE_EQ(bird->scale->y, (1 - r * 0.5) * Reg::birdScale);
}

// Holding the key for a single step charges for one frame, and releasing it starts the dash. The
// dash takes the charge back to zero and raises elasticity to 1; when it ends, elasticity returns
// to 0.3 and the tackle count to zero.
TEST_F(PlayerFixture, AOneFrameChargeDashesAtAFifthAndTheDashLastsTwentyFrames) {
    auto bird = addBird();
    step();
    bird->set_angle(90);
    key(true, FeKey::Z);
    step();
    key(false, FeKey::Z);
    step();
    auto& tackle = *bird->tackle;
    EXPECT_TRUE(tackle.tackling);
    EXPECT_FALSE(tackle.charging);
    EXPECT_FALSE(bird->slowed);
    EXPECT_EQ(tackle.numTackles, 1);
    EXPECT_EQ(tackle.tackleSpeed, 0);
    EXPECT_EQ(bird->elasticity, 1);
    EXPECT_EQ(bird->scale->x, Reg::birdScale);
    EXPECT_EQ(count("boost"), 1);
    // The start's own frame counted the first of twenty.
    EXPECT_EQ(tackle.tackleEnergy, 19);
    // The frame that started the dash is counted already, and energy stands at 19. Twenty more
    // steps see the dash over, which makes 21. The limit of 40 stops the loop if the dash fails to
    // end.
    int frames = 1;
    while (tackle.tackling && frames < 40) {
        step();
        ++frames;
    }
    EXPECT_EQ(frames, 21);
    EXPECT_EQ(bird->elasticity, 0.3);
    EXPECT_EQ(tackle.numTackles, 0);
}

// Each rebound refills the energy to 20 and raises the count, which started at 1. The sixth
// attempt finds the count at 6 and returns false, leaving angle and count as they were.
TEST_F(PlayerFixture, ADashReboundsFiveTimesWithFallingPowerAndRefusesTheSixth) {
    auto bird = addBird();
    step();
    auto& tackle = *bird->tackle;
    bird->set_angle(60);
    tackle.charge();
    tackle.update();
    tackle.start();
    ASSERT_EQ(tackle.numTackles, 1);
    const double factors[] = {5.0 / 5, 4.0 / 5, 3.0 / 5, 2.0 / 5, 1.0 / 5};
    for (int i = 0; i < 5; ++i) {
        // Reset on each pass to a speed of 500, so that the factor alone changes the result: 1125,
        // 900, 675, 450 and then 225.
        bird->velocity->set(300, 400);
        bird->touching = i % 2 == 0 ? FeObject::RIGHT : FeObject::FLOOR;
        const double angleBefore = bird->angle;
        ASSERT_TRUE(tackle.reflect()) << "rebound " << i + 1;
        // A side wall mirrors the angle to 360 minus itself, a floor to 180 minus itself. The
        // starting 60 becomes 300, then -120.
        EXPECT_DOUBLE_EQ(bird->angle, i % 2 == 0 ? 360 - angleBefore : 180 - angleBefore);
        // A boost bird dashes again at the rebound's speed.
        EXPECT_DOUBLE_EQ(bird->maxSpeed, (500 + 1750) * 0.5 * factors[i]) << "rebound " << i + 1;
        EXPECT_EQ(tackle.numTackles, i + 2);
        EXPECT_EQ(tackle.tackleEnergy, 20);
    }
    bird->velocity->set(300, 400);
    const double angleBefore = bird->angle;
    EXPECT_FALSE(tackle.reflect());
    EXPECT_EQ(bird->angle, angleBefore);
    EXPECT_EQ(tackle.numTackles, 6);
}

TEST_F(PlayerFixture, TouchingAWallWhileDashingShowsTheHitFlashesAndHoldsTheBird) {
    auto bird = addBird();
    step();
    bird->tackle->charge();
    bird->tackle->update();
    bird->tackle->start();
    // Taken before the touch, so the check counts the new effect alone.
    const auto wallsBefore = membersOf<game::WallEffect>().size();
    bird->touching = FeObject::LEFT;
    step();
    EXPECT_EQ(membersOf<game::WallEffect>().size(), wallsBefore + 1);
    EXPECT_TRUE(bird->frameHold);
    EXPECT_EQ(bird->tackle->numTackles, 2);
    // Held for 0.05 s: the dash's frames stand still meanwhile.
    const int32_t energy = bird->tackle->tackleEnergy;
    // Three steps pass with the hold in place and the energy unchanged; the fourth releases the
    // bird.
    step(3);
    EXPECT_TRUE(bird->frameHold);
    EXPECT_EQ(bird->tackle->tackleEnergy, energy);
    step();
    EXPECT_FALSE(bird->frameHold);
}

// The tackler's attack of 3 beats the victim's defence of 2, so the victim is stunned. The twin
// has the same defence but meets an attack of 2, and a tie does not stun.
TEST_F(PlayerFixture, ATackleAtSpeedPushesTheVictimAndStunsOnlyWhenAttackBeatsDefence) {
    auto data = birdData();
    data["attack"] = 3;
    auto tackler = addBird("keyboard", true, data, 500, 500);
    data["attack"] = 2;
    data["defense"] = 2;
    auto victim = addBird("keyboard", false, data, 530, 500);
    auto twin = addBird("keyboard", false, data, 530, 500);
    step();
    tackler->tackle->charge();
    tackler->tackle->update();
    tackler->tackle->start();
    // Set after start, because starting a dash gives the bird a velocity of its own. The known 800
    // makes the expected push 800 * 1.25 = 1000.
    tackler->velocity->set(800, 0);
    victim->velocity->set(0, 0);
    // Started only so that the hold has a charge to cancel.
    victim->tackle->charge();
    match->playerTouchPlayer(tackler, victim);
    // 1.25 times the tackler's speed, away from the tackler's centre.
    EXPECT_NEAR(speedOf(*victim), 1000, 1e-6);
    EXPECT_GT(victim->velocity->x, 0);
    EXPECT_TRUE(victim->stunned);
    EXPECT_FALSE(tackler->tackle->tackling);
    EXPECT_TRUE(tackler->frameHold);
    EXPECT_TRUE(victim->frameHold);
    // A hold cancels a charge.
    EXPECT_FALSE(victim->tackle->charging);

    // Equal ratings push without stunning.
    tackler->attackRating = 2;
    // The first hit ended the dash, so a new one is needed before the second contact.
    tackler->tackle->start();
    tackler->velocity->set(800, 0);
    twin->velocity->set(0, 0);
    match->playerTouchPlayer(tackler, twin);
    EXPECT_FALSE(twin->stunned);
    EXPECT_NEAR(speedOf(*twin), 1000, 1e-6);
}

// Each bird adds the velocity the other had before the contact: 600 - 200 and -200 + 600, so both
// end at 400. Using the first bird's new value for the second would give 200 instead.
TEST_F(PlayerFixture, TwoDashingBirdsTradeSpeedsAndBothStop) {
    auto first = addBird("keyboard", true, birdData(), 500, 500);
    auto second = addBird("keyboard", false, birdData(), 540, 500);
    step();
    for (auto& bird : {first, second}) {
        bird->tackle->charge();
        bird->tackle->update();
        bird->tackle->start();
    }
    first->velocity->set(600, 0);
    second->velocity->set(-200, 0);
    match->playerTouchPlayer(first, second);
    EXPECT_NEAR(first->velocity->x, 600 - 200, 1e-6);
    EXPECT_NEAR(second->velocity->x, -200 + 600, 1e-6);
    EXPECT_FALSE(first->tackle->tackling);
    EXPECT_FALSE(second->tackle->tackling);
    EXPECT_FALSE(first->stunned);
    EXPECT_FALSE(second->stunned);
}

// --- the special moves ---

struct SpecialCase {
    const char* name;
    const char* special;
    bool dashes;
    int hits;
};

class SpecialTest : public PlayerFixture, public ::testing::WithParamInterface<SpecialCase> {};

// The bird faces angle 0, which is up, so forward motion has a negative y. Whatever the move,
// start must clear the charge, the slowing and the stretch; only the two boosts leave the bird
// dashing.
TEST_P(SpecialTest, AFullChargeRunsTheMoveAndEndsTheCharge) {
    const SpecialCase& c = GetParam();
    auto bird = addBird("keyboard", true, birdData(c.special), 900, 500);
    step();
    bird->set_angle(0);
    bird->velocity->set(0, 0);
    auto& tackle = *bird->tackle;
    tackle.charge();
    // Sets the full charge directly instead of running updates, which come close to 1750 without
    // giving the exact value.
    tackle.tackleSpeed = 1750;
    const double x = bird->x, y = bird->y;
    random.queue = {0.7};
    tackle.start();
    EXPECT_FALSE(tackle.charging);
    EXPECT_FALSE(bird->slowed);
    EXPECT_EQ(tackle.tackleSpeed, 0);
    EXPECT_EQ(tackle.tackling, c.dashes);
    EXPECT_EQ(tackle.numTackles, c.dashes ? 1 : 0);
    EXPECT_EQ(bird->scale->y, Reg::birdScale);
    EXPECT_EQ(match->attacks->members->size(), static_cast<std::size_t>(c.hits));

    const std::string special = c.special;
    if (special == "boost") {
        EXPECT_NEAR(bird->velocity->y, -1750, 1e-9);
        EXPECT_EQ(count("boost"), 1);
    } else if (special == "duckBoost") {
        EXPECT_NEAR(bird->velocity->y, -1750 * 1.5, 1e-9);
        // Behind the bird: 45 degrees to either side of straight back, then straight back.
        std::vector<double> directions;
        // With y pointing down, straight back from an upward bird is 90 degrees, and the side
        // shots are at 135 and 45. The checks also fix the order in which the shots are added.
        for (const auto& hit : *match->attacks->members)
            directions.push_back(std::atan2(hit->velocity->y, hit->velocity->x) * 180 / M_PI);
        ASSERT_EQ(directions.size(), 3u);
        EXPECT_NEAR(directions[0], 135, 1e-9);
        EXPECT_NEAR(directions[1], 45, 1e-9);
        EXPECT_NEAR(directions[2], 90, 1e-9);
        EXPECT_EQ(match->attacks->members->at(0)->frameHeight, 14);
    } else if (special == "teleport") {
        // A full charge jumps 1750 / 12, about 146 pixels, straight up. The bird leaves with a
        // speed of 650 but no dash.
        EXPECT_NEAR(bird->y, y - 1750.0 / 12, 1e-9);
        EXPECT_NEAR(bird->x, x, 1e-9);
        EXPECT_NEAR(bird->velocity->y, -650, 1e-9);
    } else if (special == "shout") {
        EXPECT_EQ(count("shout2"), 1);
        // One wave straight ahead and a push straight back.
        const auto& hit = match->attacks->members->at(0);
        EXPECT_NEAR(hit->velocity->y, -1000, 1e-9);
        EXPECT_EQ(hit->frameHeight, 84);
        EXPECT_NEAR(bird->velocity->y, 1750.0 / 3, 1e-9);
    } else if (special == "burst") {
        EXPECT_EQ(count("shout2"), 1);
        int i = 0;
        for (const auto& hit : *match->attacks->members) {
            // Sixteen shots 22.5 degrees apart make a full circle, starting to the right. Unlike
            // the shout, the burst does not push the bird back.
            const double a = i++ * 22.5 * M_PI / 180;
            EXPECT_NEAR(hit->velocity->x, 1000 * std::cos(a), 1e-9);
            EXPECT_NEAR(hit->velocity->y, 1000 * std::sin(a), 1e-9);
        }
        EXPECT_NEAR(bird->velocity->y, 0, 1e-9);
    } else {
        // A bird without a known move just stops charging.
        EXPECT_EQ(speedOf(*bird), 0);
        EXPECT_TRUE(sounds.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Specials, SpecialTest,
                         ::testing::Values(SpecialCase{"Boost", "boost", true, 0},
                                           SpecialCase{"DuckBoost", "duckBoost", true, 3},
                                           SpecialCase{"Teleport", "teleport", false, 0},
                                           SpecialCase{"Shout", "shout", false, 1},
                                           SpecialCase{"Burst", "burst", false, 16},
                                           SpecialCase{"Unknown", "somersault", false, 0}),
                         [](const ::testing::TestParamInfo<SpecialCase>& info) { return info.param.name; });

TEST_F(PlayerFixture, ABirdWithoutASpecialStopsChargingWhenTheKeyIsReleased) {
    auto data = birdData();
    // Removes the entry altogether, which differs from the unknown move above, where a name is
    // present but not recognised.
    data.erase("special");
    auto bird = addBird("keyboard", true, data);
    step();
    key(true, FeKey::Z);
    step(3);
    EXPECT_TRUE(bird->tackle->charging);
    EXPECT_TRUE(bird->slowed);
    key(false, FeKey::Z);
    step();
    EXPECT_FALSE(bird->tackle->charging);
    EXPECT_FALSE(bird->slowed);
    EXPECT_EQ(bird->scale->x, Reg::birdScale);
    EXPECT_FALSE(bird->tackle->tackling);
}

// A second charge is begun while the first dash still runs. Cancel clears that charge, the slowing
// and the stretch; the dash keeps its 20 frames, yet the tackle count goes back to zero.
TEST_F(PlayerFixture, CancelDropsTheChargeButLeavesADashRunning) {
    auto bird = addBird();
    auto& tackle = *bird->tackle;
    tackle.charge();
    tackle.update();
    tackle.start();
    tackle.charge();
    tackle.update();
    tackle.cancel();
    EXPECT_FALSE(tackle.charging);
    EXPECT_TRUE(tackle.tackling);
    EXPECT_EQ(tackle.tackleEnergy, 20);
    EXPECT_EQ(tackle.tackleSpeed, 0);
    EXPECT_EQ(tackle.numTackles, 0);
    EXPECT_EQ(bird->scale->x, Reg::birdScale);
    EXPECT_FALSE(bird->slowed);
}

TEST_F(PlayerFixture, HitSoundsDoNotPileUp) {
    auto bird = addBird();
    // Loads are settled before the first playSound, so the count of playing sounds does not depend
    // on their timing.
    ASSERT_TRUE(settleAssetLoads());
    auto& tackle = *bird->tackle;
    tackle.playSound();
    int playing = 0;
    for (const auto& s : tackle.tackleSounds)
        playing += s->get_playing() ? 1 : 0;
    // With nothing playing after the first call, the second could not show whether sounds pile up,
    // so the test is skipped rather than failed.
    if (playing == 0) GTEST_SKIP() << "the headless mixer has no channel for the hit sounds";
    tackle.playSound();
    playing = 0;
    for (const auto& s : tackle.tackleSounds)
        playing += s->get_playing() ? 1 : 0;
    EXPECT_EQ(playing, 1);
}

} // namespace
} // namespace qvtest
