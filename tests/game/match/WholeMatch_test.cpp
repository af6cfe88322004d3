// A whole match between two birds, steered only through their devices: a keyboard pilot reads the
// match and presses the keyboard bird's keys; the pad bird hops now and then. It runs until one side
// has five and the match has left for the court selection.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "engine/input/FeKey.h"
#include "engine/tile/FeTilemap.h"
#include "game/match/Ball.h"
#include "game/match/CrowdMember.h"
#include "game/match/Goal.h"
#include "game/match/Item.h"
#include "game/match/MemberAt.h"
#include "game/match/Player.h"
#include "game/screens/LevelSelectState.h"
#include "platform/drawing/BitmapData.h"
#include "tests/support/KeyboardPilot.h"
#include "tests/support/MatchHarness.h"
#include "tests/support/TempDir.h"

namespace {

using feather::FeG;
using feather::FeKey;
using game::Reg;

// The full-size court: open, with the pink goal high on the right wall and the yellow one on the left.
class OpenCourt : public game::PlayState {
public:
    OpenCourt() : PlayState(std::nullopt, 1) {}
    void loadLevel() override {
        auto p = std::make_shared<platform::BitmapData>(120, 64, true, Reg::solidBlack);
        for (int y = 12; y < 30; ++y)
            for (int x = 0; x < 6; ++x) {
                p->setPixel32(x, y, Reg::goalYellow);
                p->setPixel32(119 - x, y, Reg::goalPink);
            }
        for (int x = 40; x < 80; ++x)
            p->setPixel32(x, 63, Reg::blue);
        levelDataOnLoad(p);
    }
};

TEST(WholeMatch, TwoBirdsPlayToFiveAndTheMatchEnds) {
    const auto started = std::chrono::steady_clock::now();
    qvtest::MatchHarness h;
    qvtest::MatchHarness::slots({{"yellow", "keyboard"}, {"pink", "gamepad"}});
    Reg::playersData[1].gamepadID = 0;
    h.platform().gamepadAdded(0);
    // Short spins, and every ball leaves the marker toward the pink goal.
    int draw = 0;
    game::MatchRandom::set([&draw] { return (draw++ % 2 == 0) ? 0.0 : 0.25; });

    std::unique_ptr<qvtest::TempDir> temp;
    std::filesystem::path frames;
    if (const char* keep = std::getenv("QV_MATCH_FRAMES")) {
        frames = keep;
        std::filesystem::create_directories(frames);
    } else {
        temp = std::make_unique<qvtest::TempDir>("qv_whole_match");
        frames = temp->path();
    }

    auto state = h.enter(std::make_shared<OpenCourt>());
    std::vector<std::string> saved;
    // Frames that are not saved are neither drawn nor shown: the test pays for the match only.
    auto drawing = [&](bool on) {
        state->visible = on;
        FeG::game->visible = on;
    };
    auto saveFrame = [&](const std::string& name) {
        drawing(true);
        h.step(1);
        const std::string file = (frames / (name + ".png")).string();
        EXPECT_TRUE(h.savePng(file)) << file;
        saved.push_back(file);
    };

    std::shared_ptr<game::Goal> pinkGoal;
    for (int i = 0; i < state->goals->length; ++i)
        if (auto g = game::memberAt(*state->goals, i); g && g->goalColour == Reg::goalPink) pinkGoal = g;
    ASSERT_TRUE(pinkGoal);
    qvtest::KeyboardPilot pilot(h, pinkGoal);

    const int cap = 6000;
    int frame = 0;
    int lastScore = 0;
    bool savedCarry = false, savedWin = false;
    for (; frame < cap; ++frame) {
        if (std::dynamic_pointer_cast<game::LevelSelectState>(FeG::get_state())) break;
        std::shared_ptr<game::Player> yellow, pink;
        for (int i = 0; i < state->players->length; ++i) {
            auto p = game::memberAt(*state->players, i);
            if (!p) continue;
            (p->teamName == game::Team::YELLOW ? yellow : pink) = p;
        }
        auto ball = game::memberAt(*state->balls, 0);
        if (yellow && yellow->alive) pilot.steer(*yellow, ball);
        // The pad bird hops: A held for a few frames of every second.
        h.platform().gamepadButton(frame % 60 < 6, 0, 0);

        if (state->score1 + state->score2 != lastScore) {
            lastScore = state->score1 + state->score2;
            if (lastScore == 1) saveFrame("first_goal");
        }
        if (!savedCarry && yellow && yellow->carrying && lastScore == 2) {
            savedCarry = true;
            saveFrame("carrying");
        }
        if (!savedWin && !state->crowd->members->empty() && frame % 30 == 0) {
            savedWin = true;
            for (int i = 0; i < 45; ++i)
                h.step(1);
            saveFrame("win");
        }
        drawing(false);
        h.step(1);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "whole match: " << frame << " frames, " << state->score1 << ":" << state->score2 << ", "
              << seconds << " s" << std::endl;
    ASSERT_LT(frame, cap) << "the match did not end within " << cap << " frames; score " << state->score1
                          << ":" << state->score2;
    EXPECT_EQ(state->score1, 5);
    EXPECT_EQ(state->crowd->length, 19);
    EXPECT_GE(saved.size(), 2u);
    for (const auto& file : saved)
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

} // namespace
