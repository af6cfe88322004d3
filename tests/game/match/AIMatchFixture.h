#pragma once
// A headless match on a built-in court for the computer-bird tests: the engine boots without the
// game's menus, the court is loaded and built, and the match's random source is scripted.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "engine/core/FeG.h"
#include "engine/core/FeStateClass.h"
#include "engine/core/loop/FeGame.h"
#include "engine/core/loop/FeState.h"
#include "game/core/Reg.h"
#include "game/match/AIPlayer.h"
#include "game/match/Ball.h"
#include "game/match/MatchRandom.h"
#include "game/match/PlayState.h"
#include "shell/ApplicationMain.h"
#include "game/core/Reg.h"
#include "tests/game/match/HowToPlaySkip.h"
#include "tests/support/EngineHarness.h"

namespace qvtest {

// Hands out the queued fractions first, then draws from a seeded generator.
class ScriptedRandom {
public:
    explicit ScriptedRandom(unsigned seed = 1) : _engine(seed) {}
    std::deque<double> queue;
    int draws = 0;
    double next() {
        ++draws;
        if (!queue.empty()) {
            const double value = queue.front();
            queue.pop_front();
            return value;
        }
        return std::uniform_real_distribution<double>(0, 1)(_engine);
    }

private:
    std::mt19937 _engine;
};

class AIMatchFixture : public ::testing::Test {
protected:
    std::unique_ptr<EngineHarness> harness;
    std::shared_ptr<game::PlayState> match;
    std::shared_ptr<ScriptedRandom> random = std::make_shared<ScriptedRandom>();

    void TearDown() override {
        match.reset();
        game::MatchRandom::set(nullptr);
        harness.reset();
    }

    // Boots the engine on an empty state, then switches to a match on the court and waits for it to be
    // built. The players' overlay is left up: nobody enters unless a test adds its birds.
    void boot(const std::string& level = "assets/levels/level1.png") {
        // The engine starts from the statics' start values; the slots a case filled before are its own.
        const auto slots = game::Reg::playersData;
        harness = EngineHarness::bootEngine(feather::feStateClassOf<feather::FeState>(), 1920, 1080, 192, 108);
        game::Reg::playersData = slots;
        game::ApplicationMain::initAssets();
        auto source = random;
        game::MatchRandom::set([source] { return source->next(); });
        feather::FeG::switchState(std::make_shared<game::PlayState>(level, 0));
        // Past the how-to-play page, the match starts.
        for (int i = 0; i < 20 && (match == nullptr || match->balls->length == 0); ++i) {
            harness->step();
            skipHowToPlay();
            match = std::dynamic_pointer_cast<game::PlayState>(feather::FeG::get_state());
        }
        ASSERT_NE(match, nullptr);
        ASSERT_NE(match->aiMap, nullptr) << "the court " << level << " was not built";
        ASSERT_GT(match->balls->length, 0) << "the match did not start";
        ball = match->balls->members->at(0);
    }

    std::shared_ptr<game::Ball> ball;

    // A computer bird wired into the match as the match's entry does it, without the entry's delay.
    // Without a description the bird plays as the default bird.
    std::shared_ptr<game::AIPlayer> bot(double x, double y, bool yellow,
                                        const game::BirdStats& data = game::DEFAULT_BIRD) {
        const std::string team = yellow ? "yellow" : "pink";
        game::BirdGraphics graphics;
        graphics.bird = "assets/images/bird" + team + "0.png";
        graphics.leg = "assets/images/leg" + team + "0.png";
        graphics.trail = "assets/images/trail_" + team + "0.png";
        graphics.trailSmall = "assets/images/trail_small_" + team + "0.png";
        auto bird = game::Player::create<game::AIPlayer>(x, y, yellow ? game::Team::YELLOW : game::Team::PINK,
                                                         yellow ? game::Reg::yellow : game::Reg::pink,
                                                         graphics, match.get(), data);
        bird->map = match->aiMap;
        bird->gamePadID = 0;
        match->players->add(bird);
        (yellow ? match->teamYellow : match->teamPink)->add(bird);
        bird->balls = match->balls;
        bird->goals = match->goals;
        bird->players = match->players;
        return bird;
    }

    // One fixed step of the engine without drawing.
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i)
            feather::FeG::game->step();
    }
};

} // namespace qvtest
