/*
 * Drives birds with injected keys and pads, mostly in the bare match of the fixture, and checks
 * after counted frames what their speed, angle, effects and sounds have become. Expected values
 * are worked out from the 16 ms frame, so changing a timing in the bird shifts the frame counts
 * written here. A recording subclass shows the order of the steps inside one frame, and allocation
 * counters check that steady flight and prepared effects build nothing. The last test leaves the
 * fixture for a real court and compares drawn pixels with the bird's picture.
 */
#include "tests/support/MatchHarness.h"
#include "tests/support/ScreenHarness.h"

#include "engine/effects/FeFlicker.h"
#include "engine/effects/FeTrail.h"
#include "engine/effects/particles/FeTypedEmitter.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/animation/FeAnimation.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/input/gamepad/FeGamepad.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "engine/math/FeAngle.h"
#include "engine/sound/FeSound.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTimerManager.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/FeTweenManager.h"
#include "game/match/AIPlayer.h"
#include "game/match/MemberAt.h"
#include "game/match/Tackle.h"
#include "game/screens/HowToPlay.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/AssetLoads.h"

#include <cstdlib>
#include <map>

namespace qvtest {
namespace {

using feather::FeKey;
using feather::FeObject;
using game::Player;
using game::Reg;
using ID = feather::FeGamepadInputID;

// Notes the order of the bird's own steps within a frame, and what each saw.
class RecordingBird : public Player {
public:
    using Player::Player;
    // Names of the overridden steps in the order they ran. The tests clear it after the warm-up
    // frame, so that it holds just the frames under test.
    std::vector<std::string> calls;
    // Height at the moment the input was read, kept so that the damping step can tell whether the
    // bird has moved since.
    double yAtInput = 0;
    bool movedBeforeDampen = false;
    // Starts at -1, a value that shows the carrying step has not run yet.
    int32_t energyAtCarrying = -1;
    int flaps = 0;

    // Like the other overrides, it notes the call and then hands over to the real step, so a
    // recording bird flies as a plain one does.
    void noFlap() override {
        calls.push_back("noFlap");
        Player::noFlap();
    }
    void flap(double strength) override {
        calls.push_back("flap");
        ++flaps;
        Player::flap(strength);
    }
    void updateInput() override {
        calls.push_back("updateInput");
        yAtInput = y;
        Player::updateInput();
    }
    void dampenVelocity() override {
        calls.push_back("dampenVelocity");
        movedBeforeDampen = y != yAtInput;
        Player::dampenVelocity();
    }
    void updateLegs() override {
        calls.push_back("updateLegs");
        Player::updateLegs();
    }
    void updateCarrying() override {
        calls.push_back("updateCarrying");
        energyAtCarrying = tackle->tackleEnergy;
        Player::updateCarrying();
    }
};

// Gives an empty name for a bird without an animation, so callers can compare without testing for
// null.
std::string currentAnimation(const Player& bird) {
    auto cur = bird.animation ? bird.animation->get_curAnim() : nullptr;
    return cur ? cur->name : "";
}

// --- the description and construction ---

TEST_F(PlayerFixture, TheDescriptionGivesTheAbilitiesAndTheTurnLimitsStayWhenAbsent) {
    // The numbers and the special all differ from those of birdData, so none of them can pass by
    // coming from the fixture's usual description.
    nlohmann::ordered_json data = {{"carrySpeed", 380},    {"flySpeed", 700},        {"thrustPower", 6200},
                                   {"angularSpeed", 4500}, {"maxTackleSpeed", 1700}, {"attack", 6},
                                   {"defense", 4},         {"special", "shout"}};
    auto bird = addBird("keyboard", true, data);
    EXPECT_EQ(bird->carrySpeed, 380);
    EXPECT_EQ(bird->flySpeed, 700);
    // The current limit starts out at the flying speed; carrying and boosting move it later, while
    // flySpeed keeps the value to return to.
    EXPECT_EQ(bird->maxSpeed, 700);
    EXPECT_EQ(bird->thrustPower, 6200);
    EXPECT_EQ(bird->angularSpeed, 4500);
    EXPECT_EQ(bird->maxTackleSpeed, 1700);
    EXPECT_EQ(bird->tackle->maxTackleSpeed, 1700);
    EXPECT_EQ(bird->attackRating, 6);
    EXPECT_EQ(bird->defenseRating, 4);
    EXPECT_EQ(bird->special, game::Special::SHOUT);
    EXPECT_EQ(bird->maxTurnSpeed, 800);
    EXPECT_EQ(bird->maxTurnSpeedWhileFlapping, 250);
    EXPECT_EQ(bird->elasticity, 0.3);
    ASSERT_NE(bird->input, nullptr);
    // X is the flap key of the keyboard map, which is why the flight tests below press it.
    EXPECT_EQ(bird->input->key(game::Action::ACTION1), FeKey::X);

    data["maxTurnSpeed"] = 500;
    data["maxTurnSpeedWhileFlapping"] = 120;
    auto turner = addBird("keyboard", true, data);
    EXPECT_EQ(turner->maxTurnSpeed, 500);
    EXPECT_EQ(turner->maxTurnSpeedWhileFlapping, 120);
}

TEST_F(PlayerFixture, MissingOrMistypedMembersReadAsZeroAndNoSpecial) {
    // Three kinds of wrong input at once: text for a number reads as 0, a fraction is cut so that
    // 3.9 becomes 3, and a number for the special leaves it unset. The members left out read as 0
    // too.
    nlohmann::ordered_json data = {{"flySpeed", "fast"}, {"attack", 3.9}, {"special", 7}};
    auto bird = addBird("gamepad", true, data);
    EXPECT_EQ(bird->flySpeed, 0);
    EXPECT_EQ(bird->maxSpeed, 0);
    EXPECT_EQ(bird->thrustPower, 0);
    EXPECT_EQ(bird->attackRating, 3);
    EXPECT_EQ(bird->defenseRating, 0);
    EXPECT_FALSE(bird->special.has_value());
    EXPECT_EQ(bird->input->key(game::Action::BACK), FeKey::Z);
    // A bird without a device has no input map at all, and an empty description still builds it.
    auto bot = addBird(std::nullopt, true, nlohmann::ordered_json());
    EXPECT_EQ(bot->input, nullptr);
}

TEST_F(PlayerFixture, SidesDecideGoalsAndThePinkBirdIsMirroredWithItsLegs) {
    auto yellow = addBird("keyboard", true);
    auto pink = addBird("keyboard", false);
    // goalColour is the goal a bird scores in, not the one it defends, so the yellow bird's is
    // pink.
    EXPECT_EQ(yellow->goalColour, Reg::goalPink);
    EXPECT_EQ(yellow->enemyGoalColour, Reg::goalYellow);
    EXPECT_EQ(pink->goalColour, Reg::goalYellow);
    EXPECT_EQ(pink->enemyGoalColour, Reg::goalPink);
    EXPECT_FALSE(yellow->flipX);
    EXPECT_EQ(yellow->rotationOffset, 0);
    EXPECT_TRUE(pink->flipX);
    EXPECT_EQ(pink->rotationOffset, 180);
    EXPECT_TRUE(pink->leg1->flipY);
    EXPECT_TRUE(pink->leg2->flipY);

    // Naming the side a bird faces from the start must not turn it a second time: the pink one's
    // offset stays at 180.
    pink->setDirection(game::Direction::LEFT);
    EXPECT_EQ(pink->rotationOffset, 180);
    EXPECT_TRUE(pink->flipX);
    yellow->setDirection(game::Direction::RIGHT);
    EXPECT_FALSE(yellow->flipX);
    EXPECT_EQ(yellow->rotationOffset, 0);
}

TEST_F(PlayerFixture, TheSheetIsCutInFourFramesAndScaledHitbox) {
    auto bird = addBird();
    ASSERT_NE(bird->graphic, nullptr);
    // The four frames lie side by side, so a frame has a quarter of the picture's width, cut to
    // whole pixels, and its full height.
    EXPECT_EQ(bird->frameWidth, static_cast<int32_t>(bird->graphic->width * 0.25));
    EXPECT_EQ(bird->frameHeight, bird->graphic->height);
    EXPECT_EQ(bird->numFrames, 4);
    EXPECT_DOUBLE_EQ(bird->width, bird->frameWidth * Reg::birdScale);
    EXPECT_EQ(currentAnimation(*bird), "idle");
    // Building one bird also puts its two legs and its aim line into the match's groups. This is
    // checked before the twin adds its own.
    EXPECT_EQ(match->legs->length, 2);
    EXPECT_EQ(match->aimLines->length, 1);
    EXPECT_EQ(bird->leg1->origin->x, 0);
    EXPECT_EQ(bird->leg1->origin->y, 0.5);
    // Two birds of one picture flash apart: each has its own copy.
    auto twin = addBird();
    EXPECT_NE(twin->graphic, bird->graphic);
}

// --- flight ---

TEST_F(PlayerFixture, ARestingBirdFallsAtHalfTheGravity) {
    auto bird = addBird();
    step();
    EXPECT_DOUBLE_EQ(bird->acceleration->x, 0);
    EXPECT_DOUBLE_EQ(bird->acceleration->y, Reg::gravity * 0.5);
    // Half the gravity is 1250, so one frame of 0.016 s adds 20 to the falling speed and the
    // second brings it to 40.
    EXPECT_NEAR(bird->velocity->y, 1250 * FRAME, 1e-9);
    EXPECT_NEAR(bird->velocity->x, 0, 1e-9);
    step();
    EXPECT_NEAR(bird->velocity->y, 2 * 1250 * FRAME, 1e-9);
}

TEST_F(PlayerFixture, HoldingFlapFlapsOnTheFirstFrameAndEveryFifthAfter) {
    auto bird = addBird<RecordingBird>();
    key(true, FeKey::X);
    std::vector<int> flapFrames;
    // Sixteen frames are enough for four flaps, at 1, 6, 11 and 16. Between them the thrust stays
    // at 1 and the animation keeps running, so a held key gives a steady push and not separate
    // kicks.
    for (int frame = 1; frame <= 16; ++frame) {
        const int before = bird->flaps;
        step();
        if (bird->flaps > before) flapFrames.push_back(frame);
        EXPECT_EQ(bird->thrustMultiplier, 1) << "frame " << frame;
        EXPECT_EQ(currentAnimation(*bird), "flap");
    }
    EXPECT_EQ(flapFrames, (std::vector<int>{1, 6, 11, 16}));
    // A full flap at angle 0 pushes straight up against the gravity.
    EXPECT_NEAR(bird->acceleration->y, -6000 + 1250, 1e-6);

    // A released key ends the flap in the very next frame, without waiting for the five frames to
    // run out. The frame after that shows gravity alone.
    key(false, FeKey::X);
    bird->calls.clear();
    step();
    EXPECT_EQ(bird->thrustMultiplier, 0);
    EXPECT_FALSE(bird->flapping);
    EXPECT_EQ(currentAnimation(*bird), "idle");
    EXPECT_NE(std::find(bird->calls.begin(), bird->calls.end(), "noFlap"), bird->calls.end());
    step();
    EXPECT_NEAR(bird->acceleration->y, 1250, 1e-9);
}

// The pink bird's picture is offset by 180 degrees. The thrust must not take that offset over, or
// the bird would be pushed down; upward it is again 1250 - 6000 = -4750.
TEST_F(PlayerFixture, APinkBirdFlapsStraightUpAtAngleZeroToo) {
    auto bird = addBird("keyboard", false);
    key(true, FeKey::X);
    step(2);
    EXPECT_NEAR(bird->acceleration->x, 0, 1e-6);
    EXPECT_NEAR(bird->acceleration->y, -6000 + 1250, 1e-6);
}

TEST_F(PlayerFixture, TouchingBrakesHardAndAFlyingBirdKeepsItsSpeed) {
    auto bird = addBird();
    step();
    // Set by hand, since there is no court to collide with. The flag lasts for one frame, so the
    // next one takes the drag back to 0.
    bird->touching = FeObject::FLOOR;
    step();
    EXPECT_EQ(bird->drag->x, 1500);
    EXPECT_EQ(bird->drag->y, 1500);
    step();
    EXPECT_EQ(bird->drag->x, 0);
    EXPECT_EQ(bird->drag->y, 0);
}

TEST_F(PlayerFixture, TheSpeedLimitIsOnTheLengthOfTheVelocity) {
    auto bird = addBird();
    // A velocity of length 900 has to shrink to 650 without changing direction, so both parts are
    // scaled alike. Limiting x and y one by one would bend the path.
    bird->velocity->set(900 * std::cos(0.5), 900 * std::sin(0.5));
    bird->dampenVelocity();
    EXPECT_NEAR(speedOf(*bird), 650, 1e-9);
    EXPECT_NEAR(std::atan2(bird->velocity->y, bird->velocity->x), 0.5, 1e-12);
    // The length is 500, below the limit of 650, so nothing may change.
    bird->velocity->set(300, -400);
    bird->dampenVelocity();
    EXPECT_NEAR(bird->velocity->x, 300, 1e-9);
    EXPECT_NEAR(bird->velocity->y, -400, 1e-9);

    bird->velocity->set(2000, 0);
    step();
    EXPECT_NEAR(speedOf(*bird), 650, 1e-9);
}

TEST_F(PlayerFixture, CarryingLowersTheLimitAndDroppingRestoresIt) {
    auto bird = addBird();
    auto ball = addBall(0, 0);
    ball->owner = bird;
    bird->carry(ball);
    bird->velocity->set(0, -1000);
    // The carrying limit is set after this frame's damping and holds from the next frame on.
    step();
    EXPECT_EQ(bird->maxSpeed, 400);
    EXPECT_NEAR(speedOf(*bird), 650, 1e-9);
    step();
    EXPECT_LE(speedOf(*bird), 400 + 1e-9);
    // The ball hangs at the tip of the second leg, turned with it.
    const double r = (bird->leg2->width + ball->height * 0.5) * Reg::birdScale;
    const double a = bird->leg2->angle * M_PI / 180;
    EXPECT_NEAR(ball->x + ball->width * 0.5, bird->leg2->x + r * std::cos(a), 1e-9);
    EXPECT_NEAR(ball->y + ball->height * 0.5, bird->leg2->y + r * std::sin(a), 1e-9);
    EXPECT_NEAR(ball->angle, bird->leg2->angle + 45, 1e-9);

    bird->drop();
    EXPECT_EQ(bird->carrying, nullptr);
    EXPECT_EQ(bird->maxSpeed, 650);
    bird->velocity->set(0, -1000);
    step();
    EXPECT_NEAR(speedOf(*bird), 650, 1e-9);
}

TEST_F(PlayerFixture, TurningIsLimitedMoreWhileFlapping) {
    auto bird = addBird();
    key(true, FeKey::RIGHT);
    double fastest = 0;
    for (int i = 0; i < 40; ++i) {
        step();
        EXPECT_EQ(bird->maxAngular, 800);
        fastest = std::max(fastest, std::abs(bird->angularVelocity));
    }
    EXPECT_GT(fastest, 250);
    EXPECT_LE(fastest, 800);

    key(true, FeKey::X);
    // One frame for the lower limit to take hold; the speed gained under the limit of 800 would
    // otherwise spoil the measurement that follows.
    step();
    fastest = 0;
    for (int i = 0; i < 40; ++i) {
        step();
        EXPECT_EQ(bird->maxAngular, 250);
        EXPECT_LE(std::abs(bird->angularVelocity), 250 + 1e-9);
        fastest = std::max(fastest, std::abs(bird->angularVelocity));
    }
    // Reaching 250 shows that the limit does the holding, and that the bird was not merely turning
    // slowly.
    EXPECT_NEAR(fastest, 250, 1e-9);

    // Letting go stops the turn: the acceleration is cleared before the input is read.
    key(false, FeKey::RIGHT);
    key(false, FeKey::X);
    step();
    // With no turn asked for there is no turning force left, and a drag of 1000 brings the rest of
    // the spin to a halt.
    EXPECT_EQ(bird->angularAcceleration, 0);
    EXPECT_EQ(bird->angularDrag, 1000);
}

TEST_F(PlayerFixture, LeftAndRightTogetherCancelTheTurnAndTheSidewaysThrust) {
    auto bird = addBird();
    bird->set_angle(30);
    key(true, FeKey::X);
    // The first frame gets the flap going with X alone. Angle and spin are then set afresh, so the
    // measured frame starts from exactly 30 degrees.
    step();
    bird->set_angle(30);
    bird->angularVelocity = 0;
    key(true, FeKey::LEFT);
    key(true, FeKey::RIGHT);
    step();
    EXPECT_EQ(bird->angularAcceleration, 0);
    EXPECT_EQ(bird->acceleration->x, 0);
    // At 30 degrees the heading is -60: the upward part is -5196, which with gravity gives about
    // -3946. The sideways part would be 3000, and pressing both directions drops it.
    const double heading = (30 - 90) * M_PI / 180;
    EXPECT_NEAR(bird->acceleration->y, std::sin(heading) * 6000 + 1250, 1e-6);
}

TEST_F(PlayerFixture, AFrameRunsItsStepsInOrder) {
    auto bird = addBird<RecordingBird>();
    step();
    bird->tackle->resetEnergy();
    bird->calls.clear();
    step();
    EXPECT_EQ(bird->calls, (std::vector<std::string>{"noFlap", "updateInput", "dampenVelocity", "updateLegs",
                                                     "updateCarrying"}));
    // The bird's height changed between reading the input and damping, so the movement itself runs
    // between those two steps.
    EXPECT_TRUE(bird->movedBeforeDampen);
    // The tackle's frame comes last.
    EXPECT_EQ(bird->energyAtCarrying, 20);
    EXPECT_EQ(bird->tackle->tackleEnergy, 19);
    // The legs hang from the centre, one on each side, a third of a leg's height out.
    const double cx = bird->x + bird->width * 0.5;
    const double cy = bird->y + bird->height * 0.5;
    EXPECT_NEAR((bird->leg1->x + bird->leg2->x) * 0.5, cx, 1e-9);
    EXPECT_NEAR((bird->leg1->y + bird->leg2->y) * 0.5, cy, 1e-9);
    EXPECT_NEAR(std::hypot(bird->leg1->x - cx, bird->leg1->y - cy), bird->leg1->height / 3, 1e-9);
}

TEST_F(PlayerFixture, AHeldBirdDoesNothingAtAll) {
    auto bird = addBird<RecordingBird>();
    step();
    // The hold stops the whole frame, movement and legs included, and not just the controls.
    bird->frameHold = true;
    bird->calls.clear();
    const double x = bird->x, y = bird->y;
    const double legX = bird->leg1->x;
    key(true, FeKey::X);
    step(3);
    EXPECT_TRUE(bird->calls.empty());
    EXPECT_EQ(bird->x, x);
    EXPECT_EQ(bird->y, y);
    EXPECT_EQ(bird->leg1->x, legX);
    EXPECT_FALSE(bird->flapping);
    // X went down while the bird was held and is still down. Flapping follows the key's state and
    // not the moment of the press, so the first free frame already flaps.
    bird->frameHold = false;
    step();
    EXPECT_TRUE(bird->flapping);
}

TEST_F(PlayerFixture, TheEmitterStandsWhereTheBirdIsAfterEveryFrameAndLaunchesNothing) {
    auto bird = addBird();
    ASSERT_NE(bird->particleEmitter, nullptr);
    EXPECT_EQ(bird->particleEmitter->x, bird->x);
    EXPECT_EQ(bird->particleEmitter->y, bird->y);
    for (int i = 0; i < 5; ++i) {
        step();
        EXPECT_EQ(bird->particleEmitter->x, bird->x);
        EXPECT_EQ(bird->particleEmitter->y, bird->y);
    }
    EXPECT_FALSE(bird->particleEmitter->exists) << "never started";
    // No particle has been made: the emitter merely follows the bird.
    EXPECT_EQ(bird->particleEmitter->length, 0);
    bird->frameHold = true;
    const double x = bird->particleEmitter->x;
    // Moved by hand during a hold, the bird leaves its emitter behind, because following is part
    // of the frame that is skipped.
    bird->x += 50;
    step();
    EXPECT_EQ(bird->particleEmitter->x, x) << "a held bird's frame does nothing at all";
}

TEST_F(PlayerFixture, SlowedBirdsMoveAtSixtyFivePercent) {
    auto bird = addBird();
    bird->setSlowed(true);
    step();
    EXPECT_EQ(bird->timeScale, 0.65);
    // The slower time scale shortens the step itself: 1250 * 0.016 * 0.65 gives 13 instead of 20.
    EXPECT_NEAR(bird->velocity->y, 1250 * FRAME * 0.65, 1e-9);
    bird->setSlowed(false);
    step();
    EXPECT_EQ(bird->timeScale, 1);
}

// --- gamepads ---

class PadBirdTest : public PlayerFixture {
protected:
    HeadlessPlatform& pad() { return platform(); }
    std::shared_ptr<feather::FeGamepad> padOf(int n) { return feather::FeG::gamepads->getByID(n); }
};

TEST_F(PadBirdTest, ABirdWithoutItsPadDriftsUntilThePadConnects) {
    auto bird = addBird("gamepad");
    // The bird looks for its pad by this number while it plays, so a pad may connect after the
    // bird was made. It holds the pad weakly, and unplugging leaves it with none.
    bird->gamePadID = 0;
    step(2);
    EXPECT_TRUE(bird->gamePad.expired());
    EXPECT_FALSE(bird->flapping);

    pad().gamepadAdded(0);
    pad().gamepadButton(true, 0, 0); // A
    step();
    EXPECT_FALSE(bird->gamePad.expired());
    EXPECT_TRUE(bird->flapping);
    EXPECT_EQ(bird->thrustMultiplier, 1);

    pad().gamepadButton(false, 0, 0);
    step();
    EXPECT_FALSE(bird->flapping);

    pad().gamepadRemoved(0);
    step();
    EXPECT_TRUE(bird->gamePad.expired());
}

TEST_F(PadBirdTest, TheStickTurnsByItsValueAndTheDpadOnlyInsideThreshold) {
    pad().gamepadAdded(0);
    auto bird = addBird("gamepad");
    step();
    pad().gamepadButton(true, 0, 14); // D-pad right
    // At 0.25 the stick is still within its threshold, so the D-pad decides and turns at full
    // strength.
    pad().gamepadAxes(0, {0.25, 0, -1, 0, 0, -1});
    step();
    EXPECT_EQ(bird->angularAcceleration, bird->angularSpeed);

    // Now the stick is beyond the threshold and wins, although the D-pad is still held the other
    // way.
    pad().gamepadAxes(0, {-0.5, 0, -1, 0, 0, -1});
    step();
    // Read back from the pad instead of assuming -0.5, since what the engine reports may differ
    // from the raw axis.
    const double v = padOf(0)->getXAxis(ID::LEFT_ANALOG_STICK);
    EXPECT_LT(v, -0.3);
    EXPECT_DOUBLE_EQ(bird->angularAcceleration, bird->angularSpeed * v);

    pad().gamepadButton(false, 0, 14);
    pad().gamepadButton(true, 0, 13); // D-pad left
    pad().gamepadAxes(0, {0, 0, -1, 0, 0, -1});
    step();
    EXPECT_EQ(bird->angularAcceleration, -bird->angularSpeed);
}

TEST_F(PadBirdTest, AHalfTriggerFlapsAtItsStrengthAndTheCountdownEndsIt) {
    pad().gamepadAdded(0);
    auto bird = addBird<RecordingBird>("gamepad");
    step();
    pad().gamepadAxes(0, {0, 0, -1, 0, 0, -0.2});
    step(2);
    // The trigger runs from -1 to 1 and is reported as a strength from 0 to 1; the exact value is
    // taken from the engine. Were it 0.4, the thrust would be 2400 and the upward acceleration
    // -2400 + 1250 = -1150.
    const double strength = padOf(0)->getAxis(ID::RIGHT_TRIGGER);
    EXPECT_GT(strength, 0);
    EXPECT_LT(strength, 1);
    EXPECT_DOUBLE_EQ(bird->thrustMultiplier, strength);
    EXPECT_NEAR(bird->acceleration->y, -6000 * strength + 1250, 1e-6);

    // Letting go of the trigger does not cut the flap short as releasing a key or button does: it
    // runs on until its countdown ends. The bound of 20 keeps a flap that never ends from hanging
    // the test.
    pad().gamepadAxes(0, {0, 0, -1, 0, 0, -1});
    int framesToEnd = 0;
    while (bird->flapping && framesToEnd < 20) {
        step();
        ++framesToEnd;
    }
    // The flap of the first frame runs out on the frame its timer is found at 0.
    EXPECT_EQ(framesToEnd, 5);
}

TEST_F(PadBirdTest, StartPausesTheMatchAndXChargesAndReleases) {
    pad().gamepadAdded(0);
    auto bird = addBird("gamepad");
    step();
    pad().gamepadButton(true, 0, 2); // X
    step();
    EXPECT_TRUE(bird->tackle->charging);
    pad().gamepadButton(false, 0, 2);
    // The throw or tackle happens on release, so charging must be over and tackling begun in the
    // same frame.
    step();
    EXPECT_FALSE(bird->tackle->charging);
    EXPECT_TRUE(bird->tackle->tackling);

    pad().gamepadButton(true, 0, 7); // START
    step();
    EXPECT_TRUE(match->paused);
    // Takes the match out of its pause before the fixture tears it down.
    match->resume();
}

// --- actions ---

TEST_F(PlayerFixture, AStunnedBirdNeitherTurnsNorFlapsAndFlickersForItsTime) {
    auto bird = addBird();
    step();
    bird->stun();
    EXPECT_TRUE(bird->stunned);
    EXPECT_TRUE(feather::FeFlicker::isFlickering(bird));
    key(true, FeKey::X);
    key(true, FeKey::LEFT);
    step();
    EXPECT_FALSE(bird->flapping);
    EXPECT_EQ(bird->angularAcceleration, 0);
    step(44); // 45 frames of 16 ms: 0.72 s
    EXPECT_TRUE(bird->stunned);
    // With these, 47 frames or 0.752 s have passed, so the stun ends between 0.72 and 0.752 s. The
    // keys were held throughout and work again without a new press.
    step(2);
    EXPECT_FALSE(bird->stunned);
    EXPECT_TRUE(bird->flapping);
}

TEST_F(PlayerFixture, ABoostLaunchesAlongTheHeadingAndTheLimitEasesBack) {
    auto bird = addBird();
    step();
    bird->set_angle(90); // heading right
    bird->boost(1750);
    EXPECT_NEAR(bird->velocity->x, 1750, 1e-9);
    EXPECT_NEAR(bird->velocity->y, 0, 1e-9);
    EXPECT_EQ(bird->maxSpeed, 1750);
    step();
    EXPECT_TRUE(bird->trail->visible);
    EXPECT_GT(bird->maxSpeed, 650);
    // Half way through the time the quadratic in-out curve is half way down.
    step(14);
    // After 15 frames 0.24 of the 0.5 s are gone, a share of 0.48. The curve gives 2 * 0.48 * 0.48
    // = 0.4608, so the limit has come down by about 507 of its 1100, to 1243.
    EXPECT_NEAR(bird->maxSpeed, 1750 - (1750 - 650) * feather::FeEase::quadInOut(15 * FRAME / 0.5), 1e-6);
    step(20);
    EXPECT_EQ(bird->maxSpeed, 650);
    // One more frame after the limit is back, and the boost's trail has given way to the small
    // one.
    step();
    EXPECT_FALSE(bird->trail->visible);
    EXPECT_TRUE(bird->trail2->visible);
}

TEST_F(PlayerFixture, BoostsAfterTheFirstRunTheSameEaseWithoutAllocating) {
    auto bird = addBird();
    step();
    bird->set_angle(90);
    bird->boost(1750);
    step(40); // past its half second: the tween has ended and left the manager
    ASSERT_EQ(bird->maxSpeed, 650);
    long allocations = 0;
    {
        // The braces keep the counting to the boost alone; the frames and the test library's own
        // checks may allocate as they like.
        qvtest::AllocationCounter counter;
        bird->boost(1750);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(bird->maxSpeed, 1750);
    step(15);
    EXPECT_NEAR(bird->maxSpeed, 1750 - (1750 - 650) * feather::FeEase::quadInOut(15 * FRAME / 0.5), 1e-6);
    // A boost while one runs makes a second tween beside it, and both end at flying speed.
    bird->boost(1750);
    step(5);
    EXPECT_GT(bird->maxSpeed, 650);
    // Whichever ease started first ends first; the later one, begun 5 frames ago, needs the rest
    // of its half second.
    step(40);
    EXPECT_EQ(bird->maxSpeed, 650);
    bird->boost(1750);
    step(40);
    EXPECT_EQ(bird->maxSpeed, 650);
}

// A bird made ready for a match of four runs its most boosts, frame holds and flashes at once without
// building anything, and its prepared boosts ease its speed exactly as boosts made on the spot do.
TEST_F(PlayerFixture, APreparedBirdRunsItsMostBoostsHoldsAndFlashesAtOnceWithoutAllocating) {
    auto prepared = addBird();
    // The second bird gets the same boosts without preparation and serves as the yardstick for the
    // first.
    auto plain = addBird();
    step();
    prepared->prepareForPlay(4);
    // Room in the managers' lists as a match long under way has it: only the bird's own records count.
    feather::FeTimer::globalManager->_timers.reserve(256);
    feather::FeTween::globalManager->_tweens.reserve(256);
    // Two boosts beyond the number of tackles a bird can store, which is the most a prepared bird
    // has to have ready.
    const int boosts = prepared->tackle->maxTackles + 2;
    const std::size_t flashes = Player::flashesAtOnce(4);
    long allocations = 0;
    for (int i = 0; i < boosts; ++i) {
        {
            qvtest::AllocationCounter counter;
            // Every boost is 50 weaker than the last and starts two frames after it, while an ease
            // lasts half a second. Neighbours therefore overlap from different heights, and a
            // mixed-up record would show in the comparison below.
            prepared->boost(1750 - 50 * i);
            allocations += counter.count();
        }
        plain->boost(1750 - 50 * i);
        step(2);
        EXPECT_EQ(prepared->maxSpeed, plain->maxSpeed) << "boost " << i;
    }
    {
        qvtest::AllocationCounter counter;
        // Eight holds end on timers of their own, all started in the same frame; not until they
        // have run out may the bird move again.
        for (int i = 0; i < 8; ++i)
            prepared->frameHoldEnds.start(0.1, prepared);
        for (std::size_t i = 0; i < flashes; ++i)
            prepared->flash();
        allocations += counter.count();
    }
    EXPECT_EQ(allocations, 0);
    step(40);
    EXPECT_EQ(prepared->maxSpeed, 650);
    EXPECT_EQ(plain->maxSpeed, 650);
    EXPECT_FALSE(prepared->frameHold);
    // However many flashes overlapped, the bird must end up with its own picture and not with a
    // flashed one.
    EXPECT_EQ(prepared->graphic->bitmap, prepared->baseBitmap);
}

TEST_F(PlayerFixture, ATeleportJumpsATwelfthAlongTheHeading) {
    auto bird = addBird();
    bird->set_angle(0);
    const double x = bird->x, y = bird->y;
    // The distance is the strength divided by 12, so 1200 gives 100 pixels, straight up at angle
    // 0. The bird comes out of the jump at its flying speed along the same heading.
    bird->teleport(1200);
    EXPECT_NEAR(bird->x, x, 1e-9);
    EXPECT_NEAR(bird->y, y - 100, 1e-9);
    EXPECT_NEAR(bird->velocity->y, -650, 1e-9);
}

TEST_F(PlayerFixture, DroppingFlickersHalfASecondAndStopsEveryGoal) {
    auto bird = addBird();
    auto ball = addBall(0, 0);
    ball->owner = bird;
    bird->carry(ball);
    // Switched on first, so that finding it hidden after the drop proves something.
    bird->aimLine->enable();
    bird->drop();
    EXPECT_TRUE(feather::FeFlicker::isFlickering(bird));
    EXPECT_FALSE(bird->aimLine->visible);
    EXPECT_FALSE(bird->slowed);
    // Twelve blinks of 0.04 s.
    step(28);
    EXPECT_TRUE(feather::FeFlicker::isFlickering(bird));
    // The blinks take 0.48 s. After 28 frames 0.448 s have passed and it still flickers; after 32
    // it is 0.512 s and it must have stopped.
    step(4);
    EXPECT_FALSE(feather::FeFlicker::isFlickering(bird));
}

TEST_F(PlayerFixture, KillingTakesLegsTrailsAndSoundAlongAndReviveBringsThemBack) {
    auto bird = addBird();
    step();
    bird->kill();
    EXPECT_FALSE(bird->alive);
    EXPECT_FALSE(bird->leg1->exists);
    EXPECT_FALSE(bird->leg2->exists);
    EXPECT_FALSE(bird->trail->exists);
    EXPECT_FALSE(bird->trail2->exists);
    EXPECT_FALSE(bird->flapSound->exists);
    bird->revive();
    EXPECT_TRUE(bird->exists);
    EXPECT_TRUE(bird->leg1->exists);
    EXPECT_TRUE(bird->trail2->exists);
    EXPECT_TRUE(bird->flapSound->exists);
    // Destroying twice must do no harm: the second call meets a bird already taken apart.
    bird->destroy();
    bird->destroy();
}

TEST_F(PlayerFixture, TheFirstChargeEffectComesOnTheFourthChargingFrameThenEveryFourth) {
    auto bird = addBird();
    step();
    key(true, FeKey::Z);
    std::vector<int> made;
    for (int frame = 1; frame <= 12; ++frame) {
        const auto before = membersOf<game::ChargeEffect>().size();
        step();
        if (membersOf<game::ChargeEffect>().size() > before) made.push_back(frame);
    }
    // The counter runs in the frame before the tackle's: charging starts with the key on frame 1.
    EXPECT_EQ(made, (std::vector<int>{5, 9}));
    // Frame 1 starts the charge too late for that frame's count, so frames 2 to 5 count 1 to 4 and
    // the fourth makes the effect. Counting anew gives the next at 9, and frames 10 to 12 leave
    // the counter at 3.
    EXPECT_EQ(bird->chargeParticleFrameCounter, 3);
}

// --- the steady frame ---

// The birds read their keys and pads through maps resolved when they were made: a frame of flying,
// turning birds builds nothing.
TEST_F(PadBirdTest, BirdsFlyingUnderTheKeysAndAPadAllocateNothing) {
    auto keys = addBird("keyboard", true, birdData(), 600, 300);
    auto padded = addBird("gamepad", false, birdData(), 1300, 300);
    padded->gamePadID = 0;
    pad().gamepadAdded(0);
    key(true, FeKey::X);
    key(true, FeKey::RIGHT);
    pad().gamepadButton(true, 0, 0);  // A
    pad().gamepadButton(true, 0, 13); // D-pad left
    // Long enough for the trails to fill and the wing sounds to start.
    step(40);
    ASSERT_TRUE(keys->flapping);
    ASSERT_TRUE(padded->flapping);
    // The wing sounds' files, asked for at the first flaps, have come: their arrival is not a steady frame.
    ASSERT_TRUE(settleAssetLoads());
    step(5);
    long allocations = 0;
    {
        qvtest::AllocationCounter counter;
        // Thirty frames hold six flaps of a key held down, so the start of a flap is covered as
        // well as the flight between.
        step(30);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
}

// The bird as a player first sees it in a versus match: the keyboard's yellow bird beside the computer's
// pink one on the first court, the how-to-play card sent away with X, in a window of each size (the game
// drawn at two thirds of its size in the smaller).
struct BirdOnScreen {
    const char* name;
    int width, height;
};

class BirdOnScreenTest : public ::testing::TestWithParam<BirdOnScreen> {};

TEST_P(BirdOnScreenTest, TheYellowBirdsBodyIsDrawnWhereItStandsFromItsFirstFrame) {
    const BirdOnScreen& c = GetParam();
    ScreenHarness h(c.width, c.height);
    h.step();
    MatchHarness::slots({{"yellow", "keyboard"}, {"pink", "ai"}});
    auto match = h.open(std::make_shared<game::PlayState>(std::string("assets/levels/level1.png"), 0));
    std::shared_ptr<game::HowToPlay> card;
    // The card appears among the match's members some frames after the court. The bound makes a
    // card that never comes fail the check below instead of looping forever.
    for (int frame = 0; frame < 120 && !card; ++frame) {
        h.step();
        for (const auto& member : *match->members)
            if (auto found = std::dynamic_pointer_cast<game::HowToPlay>(member)) card = found;
    }
    ASSERT_NE(card, nullptr);
    h.tapKey(FeKey::X);
    for (int frame = 0; frame < 120 && card->exists; ++frame)
        h.step();
    ASSERT_FALSE(card->exists);
    // The birds come in one after the other once the match starts.
    std::shared_ptr<Player> bird;
    for (int frame = 0; frame < 120 && !bird; ++frame) {
        h.step();
        for (int i = 0; i < match->players->length; ++i) {
            auto p = game::memberAt(*match->players, i);
            // The computer's bird is a Player too, so the cast rules it out along with the other
            // side.
            if (p && p->teamName == game::Team::YELLOW && !std::dynamic_pointer_cast<game::AIPlayer>(p))
                bird = p;
        }
    }
    ASSERT_TRUE(bird && bird->graphic && bird->graphic->bitmap);
    // The body's colour: the one most of the bird's opaque pixels have.
    const auto& sheet = *bird->graphic->bitmap;
    // Fully opaque pixels alone are counted, which leaves out the soft edges, whose colours would
    // blur the choice.
    std::map<uint32_t, int> opaque;
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x)
            if (sheet.getPixel32(x, y) >> 24 == 0xFF) ++opaque[sheet.getPixel32(x, y)];
    ASSERT_FALSE(opaque.empty());
    const auto [body, inSheet] =
        *std::max_element(opaque.begin(), opaque.end(), [](auto& a, auto& b) { return a.second < b.second; });
    // This is 1 for the wide window and 2/3 for the narrow one, and counts of pixels shrink with
    // its square. A sheet with 9000 body pixels has 2250 in a frame; at a bird scale of 1 the
    // narrow window would show about 1000.
    const double toScreen = c.width / 1920.0;
    // Those of one frame, as many as the bird's scale and the window's leave of them.
    const double expected = inSheet / 4.0 * std::pow(bird->scale->x * toScreen, 2);
    // Looks at three moments, 30 frames apart, beginning with the frame in which the bird was
    // found.
    for (int frame = 0; frame < 90; frame += 30) {
        const auto shown = h.frame();
        ASSERT_NE(shown, nullptr);
        int seen = 0;
        for (int y = static_cast<int>(bird->y * toScreen); y < (bird->y + bird->height) * toScreen; ++y)
            for (int x = static_cast<int>(bird->x * toScreen); x < (bird->x + bird->width) * toScreen; ++x) {
                const uint32_t pixel = shown->getPixel32(x, y);
                // A pixel counts as body when red, green and blue each lie within 12 of its
                // colour, since scaling blends neighbouring pixels slightly.
                bool near = true;
                for (int shift : {16, 8, 0})
                    near = near && std::abs(int((pixel >> shift) & 0xFF) - int((body >> shift) & 0xFF)) <= 12;
                seen += near;
            }
        // Half is enough: blended edges and whatever covers the body take some pixels away, while
        // a bird drawn elsewhere or not at all would leave far fewer.
        EXPECT_GT(seen, expected * 0.5)
            << "frame " << frame << " of the bird, body colour " << std::hex << body;
        h.step(30);
    }
}

// The sizes double as test names, for which googletest accepts letters, digits and underscores but
// no spaces.
INSTANTIATE_TEST_SUITE_P(WindowSizes, BirdOnScreenTest,
                         ::testing::Values(BirdOnScreen{"Window1920x1080", 1920, 1080},
                                           BirdOnScreen{"Window1280x720", 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace qvtest
