#pragma once
// Birds in a bare match: the engine boots headless on the game area of 1920 by 1080, and the current
// state is a match with its groups but without a court, so every frame runs the groups' updates and
// nothing else. Tests build birds directly and drive them with injected keys and pads.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FeG.h"
#include "engine/core/FeStateClass.h"
#include "engine/core/loop/FeState.h"
#include "engine/input/FeKey.h"
#include "game/core/Reg.h"
#include "game/match/AimLine.h"
#include "game/match/AttackEffect.h"
#include "game/match/Ball.h"
#include "game/match/ChargeEffect.h"
#include "game/match/MatchRandom.h"
#include "game/match/MatchSound.h"
#include "game/match/Pass.h"
#include "game/match/PlayState.h"
#include "game/match/Player.h"
#include "game/match/Tackle.h"
#include "shell/ApplicationMain.h"
#include "tests/support/EngineHarness.h"

namespace qvtest {

// A match without a court: only the groups the birds fill are members, and the frame is their update.
class BareMatch : public game::PlayState {
public:
    BareMatch() : game::PlayState("assets/levels/level1.png", 0) {}
    void create() override {
        add(attacks);
        add(aimLines);
        add(balls);
        add(legs);
        add(players);
    }
    void update(double elapsed) override { feather::FeState::update(elapsed); }
};

inline nlohmann::ordered_json birdData(const std::string& special = "boost") {
    return {{"carrySpeed", 400},      {"flySpeed", 650}, {"thrustPower", 6000}, {"angularSpeed", 4750},
            {"maxTackleSpeed", 1750}, {"attack", 5},     {"defense", 5},        {"special", special}};
}

inline game::BirdGraphics birdGraphics(bool yellow, int variant = 0) {
    const std::string side = yellow ? "yellow" : "pink";
    const std::string v = std::to_string(variant);
    game::BirdGraphics graphics;
    graphics.bird = "assets/birds/10player/bird" + side + v + ".png";
    graphics.leg = "assets/birds/10player/leg" + side + ".png";
    graphics.trail = "assets/images/trail_" + side + v + ".png";
    graphics.trailSmall = "assets/images/trail_small_" + side + v + ".png";
    return graphics;
}

class PlayerFixture : public ::testing::Test {
protected:
    // Every platform frame is one update of exactly this many seconds (the harness clock moves 16 ms).
    static constexpr double FRAME = 0.016;

    std::unique_ptr<EngineHarness> harness;
    std::shared_ptr<BareMatch> match;
    std::vector<std::string> sounds;
    std::deque<double> randomQueue;

    void SetUp() override {
        harness = EngineHarness::bootEngine(feather::feStateClassOf<feather::FeState>(), 1920, 1080, 192, 108);
        game::ApplicationMain::initAssets();
        harness->step();
        // A fixed step of 1/60 s would now and then run two updates or none in a 16 ms frame.
        feather::FeG::fixedTimestep = false;
        game::MatchRandom::set([this] {
            if (randomQueue.empty()) return 0.5;
            const double v = randomQueue.front();
            randomQueue.pop_front();
            return v;
        });
        game::MatchSound::onPlay = [this](const std::string& id) { sounds.push_back(id); };
        match = std::make_shared<BareMatch>();
        feather::FeG::switchState(match);
        harness->step();
    }

    void TearDown() override {
        match.reset();
        game::MatchSound::onPlay = nullptr;
        game::MatchRandom::set(nullptr);
        harness.reset();
        feather::FeG::fixedTimestep = true;
    }

    // The device by its name in the player slots ("keyboard", "gamepad", …), none for a computer bird;
    // the description as its file would give it.
    template <class Bird = game::Player>
    std::shared_ptr<Bird> addBird(std::optional<std::string> controller = "keyboard", bool yellow = true,
                                  const nlohmann::ordered_json& data = birdData(), double x = 900,
                                  double y = 500) {
        std::optional<game::Controller> device;
        if (controller) device = game::controllerFromText(*controller);
        auto bird =
            game::Player::create<Bird>(x, y, yellow ? game::Team::YELLOW : game::Team::PINK,
                                       yellow ? game::Reg::yellow : game::Reg::pink, device,
                                       birdGraphics(yellow), match.get(), game::BirdStats::fromJson(data));
        match->players->add(bird);
        (yellow ? match->teamYellow : match->teamPink)->add(bird);
        return bird;
    }

    std::shared_ptr<game::Ball> addBall(double x, double y) {
        auto ball = std::make_shared<game::Ball>(x, y);
        match->balls->add(ball);
        match->items->add(ball);
        return ball;
    }

    void step(int frames = 1) { harness->step(frames); }
    void key(bool down, int code) { harness->key(down, code); }

    int count(const std::string& id) const {
        int n = 0;
        for (const auto& s : sounds)
            n += s == id ? 1 : 0;
        return n;
    }

    template <class T> std::vector<std::shared_ptr<T>> membersOf() const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& m : *match->members)
            if (auto t = std::dynamic_pointer_cast<T>(m)) found.push_back(t);
        return found;
    }

    static double speedOf(const feather::FeObject& o) { return std::hypot(o.velocity->x, o.velocity->y); }
};

} // namespace qvtest
