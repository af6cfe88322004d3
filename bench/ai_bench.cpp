// The computer birds against the frame budget of 60 frames a second: one shot prediction, one waypoint
// query (path search and lines of sight) across the largest court, and a match update with six computer
// birds all charging shots, each of which predicts its shot every frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchRatio.h"
#include "bench/support/FrameBudget.h"
#include "engine/core/base/FeG.h"
#include "engine/core/base/FeStateClass.h"
#include "engine/core/loop/FeGame.h"
#include "engine/core/loop/FeState.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRandom.h"
#include "engine/objects/FeObject.h"
#include "engine/tile/FeTilemap.h"
#include "game/core/Reg.h"
#include "game/match/AIAim.h"
#include "game/match/AIPlayer.h"
#include "game/match/Ball.h"
#include "game/match/MatchRandom.h"
#include "game/match/Pass.h"
#include "game/match/PlayState.h"
#include "shell/ApplicationMain.h"
#include "tests/support/EngineHarness.h"

using namespace feather;

namespace {

using qvbench::BM_FrameBudget;
using qvbench::kFrameBudget;

// The full-size courts (level 1 among them) are the largest: 120 x 64 tiles inside the border.
const char* const kLargestCourt = "assets/levels/level1.png";

struct Match {
    // The engine stood up as the tests do: a game of 1920 x 1080 on a small stage, with a clock that
    // moves 16 ms a frame.
    std::unique_ptr<qvtest::EngineHarness> harness;
    std::shared_ptr<game::PlayState> state;
};

Match& match() {
    static Match m;
    if (m.harness != nullptr) return m;
    qvtest::EngineHarness::Options options;
    options.stageWidth = 192;
    options.stageHeight = 108;
    options.title = "ai bench";
    options.beforeStart = [] { FeRandom::setSystemSource([] { return 0.5; }); };
    m.harness = qvtest::EngineHarness::bootEngine(feStateClassOf<FeState>(), 1920, 1080, options);
    game::ApplicationMain::initAssets();
    unsigned seed = 7;
    game::MatchRandom::set([seed]() mutable {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) & 0xFFFFFF) / 16777216.0;
    });
    FeG::switchState(std::make_shared<game::PlayState>(kLargestCourt, 0));
    for (int i = 0; i < 30 && (m.state == nullptr || m.state->aiMap == nullptr); ++i) {
        m.harness->step();
        m.state = std::dynamic_pointer_cast<game::PlayState>(FeG::get_state());
    }
    if (m.state != nullptr) m.state->startMatch();
    return m;
}

std::shared_ptr<game::AIPlayer> bot(double x, double y, bool yellow) {
    return match().state->addBot(FePoint(x, y), yellow ? game::Team::YELLOW : game::Team::PINK,
                                 yellow ? game::Reg::yellow : game::Reg::pink, 0);
}

void BM_ShotPrediction(benchmark::State& state) {
    if (match().state == nullptr || match().state->aiMap == nullptr)
        return state.SkipWithError("the court was not built");
    auto bird = bot(600, 500, true);
    bird->set_angle(60);
    bird->aiAim->enable();
    for (auto _ : state) {
        bird->aiAim->updateSimulation(100, 16, *bird);
        benchmark::DoNotOptimize(bird->aiAim->willScore);
    }
    bird->kill();
}

void BM_WaypointAcrossTheCourt(benchmark::State& state) {
    if (match().state == nullptr || match().state->aiMap == nullptr)
        return state.SkipWithError("the court was not built");
    // From the top-left corner to a target in the bottom-right one: the longest search the court allows.
    auto bird = bot(70, 100, true);
    auto target = std::make_shared<FeObject>(1820, 1000, 10, 10);
    for (auto _ : state) {
        FePoint waypoint = bird->getWaypoint(target);
        benchmark::DoNotOptimize(waypoint.x);
    }
    bird->kill();
}

void BM_MatchFrameSixChargingBirds(benchmark::State& state) {
    if (match().state == nullptr || match().state->aiMap == nullptr)
        return state.SkipWithError("the court was not built");
    std::vector<std::shared_ptr<game::AIPlayer>> birds;
    for (int i = 0; i < 6; ++i) {
        auto bird = bot(300 + 250 * i, 300 + 60 * (i % 3), i % 2 == 0);
        auto ball = std::make_shared<game::Ball>(bird->x, bird->y);
        ball->owner = bird;
        bird->carrying = ball;
        birds.push_back(bird);
    }
    auto keepCharging = [&] {
        for (auto& bird : birds) {
            if (bird->carrying == nullptr) continue;
            bird->accuracy = 0; // never releases early
            bird->chargeShotCounter = 1 << 20;
            if (bird->state != game::AIState::CHARGE_SHOT) {
                bird->chargeShot();
                bird->state = game::AIState::CHARGE_SHOT;
                bird->chargeShotCounter = 1 << 20;
            }
        }
    };
    keepCharging();
    for (auto _ : state) {
        FeG::game->step();
        state.PauseTiming();
        keepCharging();
        state.ResumeTiming();
    }
    for (auto& bird : birds)
        bird->kill();
}

BENCHMARK(BM_FrameBudget)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShotPrediction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaypointAcrossTheCourt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchFrameSixChargingBirds)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const int result = qvbench::runWithRatios(
        argc, argv,
        {{"ai_shot_prediction_vs_frame_budget", "BM_ShotPrediction", "BM_FrameBudget/manual_time"},
         {"ai_waypoint_largest_court_vs_frame_budget", "BM_WaypointAcrossTheCourt",
          "BM_FrameBudget/manual_time"},
         {"ai_match_frame_six_charging_vs_frame_budget", "BM_MatchFrameSixChargingBirds",
          "BM_FrameBudget/manual_time"}});
    game::MatchRandom::set(nullptr);
    FeRandom::setSystemSource(nullptr);
    match().state.reset();
    match().harness.reset();
    return result;
}
