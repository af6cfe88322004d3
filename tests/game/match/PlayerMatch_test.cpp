// A whole match played by four human birds whose keys and pads a script presses: one on the keyboard
// and three on gamepads, two a side. The script chases a free ball, carries it toward the goal where
// its side scores and throws a charged pass when the way is clear; birds without the ball wait on their
// side. Pictures of a few moments are saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeStateClass.h"
#include "engine/core/loop/FeState.h"
#include "engine/input/FeKey.h"
#include "engine/math/FeAngle.h"
#include "engine/math/FePoint.h"
#include "engine/tile/FeTilemap.h"
#include "game/core/Reg.h"
#include "game/match/Ball.h"
#include "game/match/Goal.h"
#include "game/match/MatchRandom.h"
#include "game/match/Pass.h"
#include "game/match/PlayState.h"
#include "game/match/Player.h"
#include "game/match/Tackle.h"
#include "platform/sound/AudioMixer.h"
#include "shell/ApplicationMain.h"
#include "tests/support/MatchHarness.h"
#include "tests/support/TempDir.h"

namespace qvtest {
namespace {

using feather::FeG;
using feather::FeKey;
using game::Reg;

// One bird's hands: what it holds down now, pressed and released through the platform only on change.
class ScriptedHands {
public:
    // A negative pad stands for the keyboard; from 0 up it is the number under which the platform
    // knows the gamepad.
    ScriptedHands(HeadlessPlatform& platform, int pad) : _platform(platform), _pad(pad) {}

    std::shared_ptr<game::Player> bird;
    // Frames the action has been held for the throw in hand. It falls back to 0 on letting go and
    // in frames where the script has no shot.
    int chargeFrames = 0;
    // A bird that has barely moved for a while climbs to the open lane for a moment.
    double lastX = 0, lastY = 0;
    // The first counts frames in a row with hardly any movement, the second runs down the frames
    // left of a climb out of a tight spot.
    int stillFrames = 0, escapeFrames = 0;

    // Takes the whole wanted state every frame. The held flags turn it into presses and releases,
    // so repeating the same wishes sends nothing to the platform.
    void set(bool left, bool right, bool flap, bool action) {
        if (_pad < 0) {
            toggleKey(_left, left, FeKey::LEFT);
            toggleKey(_right, right, FeKey::RIGHT);
            toggleKey(_flap, flap, FeKey::X);
            toggleKey(_action, action, FeKey::Z);
            return;
        }
        // Both directions at once, or neither, centre the stick.
        const double stick = left == right ? 0 : (left ? -1 : 1);
        if (stick != _stick) {
            _stick = stick;
            // The six axes go out together, so those the script leaves alone are repeated at their
            // resting values; a released trigger rests at -1, not at 0.
            _platform.gamepadAxes(_pad, {stick, 0, -1, 0, 0, -1});
        }
        toggleButton(_flap, flap, 0);     // A
        toggleButton(_action, action, 2); // X
    }

private:
    void toggleKey(bool& held, bool want, int code) {
        if (held != want) _platform.key(want, code);
        held = want;
    }
    void toggleButton(bool& held, bool want, int id) {
        if (held != want) _platform.gamepadButton(want, _pad, id);
        held = want;
    }

    HeadlessPlatform& _platform;
    int _pad;
    bool _left = false, _right = false, _flap = false, _action = false;
    double _stick = 0;
};

// The steering compares signed turns, so it needs the short way round: a difference of -350
// degrees has to count as 10.
double wrap(double a) {
    return feather::FeAngle::wrapAngle(a);
}

class PlayerMatchTest : public ::testing::Test {
protected:
    std::unique_ptr<MatchHarness> harness;
    std::shared_ptr<game::PlayState> match;

    // The match is let go before the engine it ran in. The mixer is one instance for the whole
    // process, so it is silenced and put back to device output for whatever test follows.
    void TearDown() override {
        match.reset();
        harness.reset();
        platform::AudioMixer::instance().stopAll();
        platform::AudioMixer::instance().setMode(platform::AudioMixer::Mode::DEVICE);
    }

    static void fillSlot(int i, bool yellow, const std::string& controller, int pad) {
        auto& slot = Reg::playersData[static_cast<std::size_t>(i)];
        slot.enabled = true;
        slot.teamName = yellow ? game::Team::YELLOW : game::Team::PINK;
        EXPECT_TRUE(slot.setText("controller", controller));
        slot.teamColour = yellow ? Reg::yellow : Reg::pink;
        slot.assetID = i;
        slot.birdType = "10player";
        slot.gamepadID = pad;
    }

    // Gives the first ball in play, or null when there is none. With several balls the later ones
    // are not looked at, even if the first is being carried.
    std::shared_ptr<game::Ball> liveBall() const {
        for (const auto& b : *match->balls->members)
            if (b != nullptr && b->alive && b->exists) return b;
        return nullptr;
    }

    // Gives the nearest goal of the colour this bird scores in, measured between top left corners,
    // or null if the court has none.
    std::shared_ptr<game::Goal> goalFor(const game::Player& bird) const {
        std::shared_ptr<game::Goal> best;
        double bestD = 1e18;
        for (const auto& g : *match->goals->members) {
            if (g == nullptr || g->goalColour != bird.goalColour) continue;
            const double d = std::hypot(g->x - bird.x, g->y - bird.y);
            if (d < bestD) {
                bestD = d;
                best = g;
            }
        }
        return best;
    }

    // True when no wall of the map stands between the two points. The points are borrowed from the
    // engine's pool and go back to it once the ray has been cast.
    bool clearLine(double x0, double y0, double x1, double y1) const {
        feather::FePoint* a = feather::FePoint::get(x0, y0);
        feather::FePoint* b = feather::FePoint::get(x1, y1);
        const bool clear = match->map->ray(a, b);
        a->put();
        b->put();
        return clear;
    }

    // One frame of one bird's script.
    void drive(ScriptedHands& hands) {
        auto& bird = *hands.bird;
        // Returning here skips the hands, so a dead bird's keys stay as they were last set.
        if (!bird.alive) return;
        const double cx = bird.x + bird.width * 0.5, cy = bird.y + bird.height * 0.5;
        // The fallback target, near the middle of the area. A carrier that finds no goal keeps it
        // whole; a waiting bird replaces x alone and keeps this height.
        double tx = FeG::width * 0.5, ty = FeG::height * 0.45;
        bool shoot = false;
        if (bird.carrying != nullptr) {
            if (auto goal = goalFor(bird)) {
                tx = goal->x + goal->width * 0.5;
                ty = goal->y + goal->height * 0.5;
                shoot = std::hypot(tx - cx, ty - cy) < 1000 && clearLine(cx, cy, tx, ty);
            }
        } else if (auto ball = liveBall(); ball != nullptr && ball->owner.expired()) {
            tx = ball->x + ball->width * 0.5;
            ty = ball->y + ball->height * 0.5;
        } else {
            // Nobody hunts a carrier: the others wait on their own side, so every grab can end in a goal.
            tx = FeG::width * (bird.teamColour == Reg::yellow ? 0.35 : 0.65);
        }
        if (std::hypot(bird.x - hands.lastX, bird.y - hands.lastY) < 1.5)
            ++hands.stillFrames;
        else
            hands.stillFrames = 0;
        hands.lastX = bird.x;
        hands.lastY = bird.y;
        // The 41st still frame in a row starts an escape of 45 frames. Counting goes on during the
        // escape, so a bird that stays stuck renews it.
        if (hands.stillFrames > 40) {
            hands.escapeFrames = 45;
            hands.stillFrames = 0;
        }
        if (hands.escapeFrames > 0) {
            --hands.escapeFrames;
            shoot = false;
            tx = FeG::width * 0.5;
            ty = FeG::height / 3;
        } else if (!clearLine(cx, cy, tx, ty)) {
            // The court's upper lane is open from wall to wall: climb to it, then follow it until the
            // way down is clear.
            const double lane = FeG::height / 3;
            // More than 60 pixels from the lane the sideways aim is cut to 150, which keeps the
            // climb steep: a target 800 to the right with the lane 200 above is steered as 150
            // across and 200 up. Inside the band the aim is 300 to the side and nearly level.
            if (std::abs(cy - lane) > 60)
                tx = cx + std::clamp(tx - cx, -150.0, 150.0);
            else
                tx = cx + (tx > cx ? 300 : -300);
            ty = lane;
        }
        // Screen y grows downward and a bird at angle 0 points up, so its heading is the angle
        // less 90. For a target straight to the right, desired is 0; an upright bird heads at -90,
        // the difference is 90 and it turns right.
        const double desired = std::atan2(ty - cy, tx - cx) * 180 / M_PI;
        const double diff = wrap(desired - (bird.angle - 90));
        // Within 4 degrees neither side is pressed, or the bird would swing back and forth across
        // its aim.
        const bool left = diff<-4, right = diff> 4;
        const bool upright = std::abs(wrap(bird.angle)) < 70;
        // It flaps when roughly on course, or when upright and either falling faster than 150 or
        // more than 60 below the target. Flapping while tipped over and off course would push it
        // the wrong way.
        const bool flap = std::abs(diff) < 50 || (upright && (bird.velocity->y > 150 || ty < cy - 60));

        bool action = false;
        if (shoot) {
            // Hold to charge, let go once the throw is strong and aimed.
            action = !(hands.chargeFrames >= 38 && (std::abs(diff) < 8 || hands.chargeFrames > 120));
            // The action is held until the count has reached 38, then released at the first frame
            // aimed within 8 degrees; past 120 it is released however it points. The release
            // zeroes the count, so a further throw charges from the start.
            hands.chargeFrames = action ? hands.chargeFrames + 1 : 0;
        } else {
            hands.chargeFrames = 0;
        }
        // Charging rules out flapping: a bird holding the action merely steers.
        hands.set(left, right, flap && !action, action);
    }
};

TEST_F(PlayerMatchTest, FourScriptedBirdsPlayAMatchToFiveGoals) {
    // The whole match is heard offline through the mixer, frame by frame: no sample may reach full scale.
    platform::AudioMixer::instance().setMode(platform::AudioMixer::Mode::MANUAL);
    harness = std::make_unique<MatchHarness>(MatchHarness::Options{false, 640, 360, 0, true});
    float loudest = 0.0f;
    long samplesHeard = 0, samplesAtFullScale = 0, samplesAtTheLimit = 0;
    // Room for one 16 ms frame in two channels. At a rate of 48000 that would be 768 samples a
    // channel, 1536 floats.
    std::vector<float> mixed(static_cast<std::size_t>(platform::AudioMixer::SAMPLE_RATE * 16 / 1000) * 2);
    // Frames from here on go through this wrapper, since it draws exactly one frame's worth of
    // sound after each update; stepping the harness directly would leave that frame unheard.
    auto step = [&](int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            harness->step();
            platform::AudioMixer::instance().mix(mixed.data(), static_cast<int>(mixed.size() / 2));
            for (float sample : mixed) {
                loudest = std::max(loudest, std::fabs(sample));
                if (std::fabs(sample) >= 1.0f) ++samplesAtFullScale;
                if (std::fabs(sample) >= platform::AudioMixer::LIMIT - 1e-3f) ++samplesAtTheLimit;
            }
            samplesHeard += static_cast<long>(mixed.size());
        }
    };
    step();
    // The slots are static and may hold an earlier setup, so they are all switched off before four
    // are filled.
    if (Reg::playersData.empty()) Reg::initPlayers();
    for (auto& slot : Reg::playersData)
        slot.enabled = false;
    // Slot order, the order of the hands below and the order in which the birds enter have to
    // agree.
    fillSlot(0, true, "keyboard", 0);
    fillSlot(1, true, "gamepad", 0);
    fillSlot(2, false, "gamepad", 1);
    fillSlot(3, false, "gamepad", 2);
    auto& platform = harness->platform();
    for (int pad = 0; pad < 3; ++pad)
        platform.gamepadAdded(pad);
    unsigned seed = 7;
    // A fixed seed makes the draws repeat from run to run. The 16 bits taken give values from 0 up
    // to 65535/65536, so 1 is never returned.
    game::MatchRandom::set([&seed] {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 8) & 0xFFFF) / 65536.0;
    });

    // Setting the variable keeps the pictures in a directory of one's choice.
    const char* keep = std::getenv("QV_MATCH_FRAMES");
    TempDir temp;
    const std::filesystem::path frames = keep != nullptr ? std::filesystem::path(keep) : temp.path();
    std::filesystem::create_directories(frames);

    FeG::switchState(std::make_shared<game::PlayState>("assets/levels/level1.png", 0));
    // The switch takes effect in a later frame; until then the cast finds another state and yields
    // null.
    for (int i = 0; i < 20 && (match == nullptr || match->map == nullptr); ++i) {
        step();
        match = std::dynamic_pointer_cast<game::PlayState>(FeG::get_state());
    }
    ASSERT_NE(match, nullptr);
    ASSERT_NE(match->map, nullptr) << "the court was not built";
    harness->savePng((frames / "0_overlay.png").string());

    // Any key sends the overlay away and the birds enter.
    platform.key(true, FeKey::SPACE);
    step();
    platform.key(false, FeKey::SPACE);
    std::vector<ScriptedHands> hands;
    for (int pad = -1; pad < 3; ++pad)
        hands.emplace_back(platform, pad);
    int frame = 0;
    while (match->players->length < 4 && frame < 600) {
        step();
        ++frame;
    }
    ASSERT_EQ(match->players->length, 4) << "the birds did not enter";
    for (std::size_t i = 0; i < 4; ++i)
        hands[i].bird = match->players->members->at(i);
    // Checks both ends of the line: were the birds to enter in another order, the hands would
    // press keys for the wrong bird.
    EXPECT_EQ(hands[0].bird->controller, game::Controller::KEYBOARD);
    EXPECT_EQ(hands[3].bird->gamePadID, 2);

    const auto start = std::chrono::steady_clock::now();
    // At 16 ms a frame this is 192 seconds of play, counting the frames the birds took to enter.
    const int cap = 12000;
    bool savedCarry = false, savedGoal = false;
    int goals = 0;
    // Drawing costs more than the frame itself: only the saved frames are drawn and shown.
    auto& stage = *platform.root();
    match->visible = false;
    stage.visible = false;
    while (match->score1 < 5 && match->score2 < 5 && frame < cap) {
        for (auto& h : hands)
            drive(h);
        // Decided before the step, because the frame has to be drawn during it to be there for
        // saving.
        const bool wantPicture = (!savedCarry && hands[0].bird->carrying != nullptr) ||
                                 (!savedGoal && match->score1 + match->score2 == 1);
        match->visible = wantPicture;
        stage.visible = wantPicture;
        step();
        ++frame;
        if (wantPicture && !savedCarry && hands[0].bird->carrying != nullptr) {
            savedCarry = harness->savePng((frames / "1_carrying.png").string());
        } else if (wantPicture && !savedGoal) {
            savedGoal = harness->savePng((frames / "2_first_goal.png").string());
        }
        if (match->score1 + match->score2 != goals) {
            goals = match->score1 + match->score2;
            std::cout << "goal " << goals << " at frame " << frame << " (" << match->score1 << ":"
                      << match->score2 << ")" << std::endl;
        }
    }
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "match frames: " << frame << ", " << seconds << " s" << std::endl;
    ASSERT_LT(frame, cap) << "no side reached five goals within " << cap << " frames (" << match->score1
                          << ":" << match->score2 << ")";
    EXPECT_TRUE(match->score1 == 5 || match->score2 == 5);

    // The win: the crowd comes on; show it a moment later.
    match->visible = true;
    stage.visible = true;
    step(60);
    harness->savePng((frames / "3_win.png").string());
    std::cout << "frames saved in " << frames.string() << std::endl;
    std::cout << "loudest sample of the match: " << loudest << "; " << samplesAtTheLimit << " of "
              << samplesHeard << " samples held at the limiter" << std::endl;
    // Without this lower bound the two checks below would pass on a silent match.
    EXPECT_GT(loudest, 0.05f) << "the match was silent";
    EXPECT_EQ(samplesAtFullScale, 0);
    EXPECT_LE(loudest, platform::AudioMixer::LIMIT);
}

} // namespace
} // namespace qvtest
