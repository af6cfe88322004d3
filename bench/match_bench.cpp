// One frame of a match with four computer birds and a ball on a full-size built-in court, headless at
// 1920 x 1080: the whole frame (update with every collision and overlap pass, then the draw) and the
// update alone, each as a share of the 16.7 ms a frame may take at 60 frames per second. After the
// ratios, the heap allocations of one steady frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>

#include "bench/support/BenchRatio.h"
#include "engine/core/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "game/core/Reg.h"
#include "game/match/Ball.h"
#include "game/match/MatchRandom.h"
#include "game/match/MemberAt.h"
#include "game/match/PlayState.h"
#include "game/match/Player.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Lib.h"
#include "shell/ApplicationMain.h"

namespace {

// Only the frame's own thread counts: the audio thread mixes and decodes music at its own pace, which
// would make the figure differ from run to run.
thread_local bool gCounting = false;
std::atomic<long> gAllocations{0};

} // namespace

// Counts only while a measurement asks for it; always forwards to malloc.
void* operator new(std::size_t size) {
    if (gCounting) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr double kBudget = 1.0 / 60.0;
constexpr int kWarmUpFrames = 600;

// The court the player starts on, full size, with four computer birds, two on each side.
class MatchBench {
public:
    MatchBench() {
        feather::FeG::teardown();
        feather::FeG::staticInit();
        platform::Lib::setBackend(platform::Backend::Headless);
        platform::Lib::create(
            [this] {
                platform::Application::current()->setClock([this] { return _now; });
                game::ApplicationMain::windowLoaded();
            },
            1920, 1080, 60.0, game::ApplicationMain::BACKGROUND, 0, "bench");
        _app = platform::Application::current();
        std::mt19937 rng(7);
        game::MatchRandom::set([rng]() mutable { return std::uniform_real_distribution<double>(0, 1)(rng); });
        step();
        for (std::size_t i = 0; i < game::Reg::playersData.size() && i < 4; ++i) {
            auto& slot = game::Reg::playersData[i];
            const bool yellow = i % 2 == 0;
            slot.enabled = true;
            slot.controller = game::Controller::AI;
            slot.teamName = yellow ? game::Team::YELLOW : game::Team::PINK;
            slot.teamColour = yellow ? game::Reg::yellow : game::Reg::pink;
        }
        _match = std::make_shared<game::PlayState>(std::string("assets/levels/level4.png"), 3);
        feather::FeG::switchState(_match);
        // The birds enter and the first ball comes out; none of it is drawn.
        show(false);
        for (int i = 0; i < kWarmUpFrames; ++i)
            step();
        show(true);
        for (int i = 0; i < 5; ++i)
            step();
    }
    ~MatchBench() {
        _match.reset();
        game::MatchRandom::set(nullptr);
        feather::FeG::teardown();
        if (auto root = platform::Lib::current()) root->removeChildren();
        platform::Assets::reset();
        game::Reg::playersData.clear();
        platform::Application::shutdown();
    }
    void step() {
        _now += 16;
        _app->stepFrame();
    }
    void show(bool on) {
        if (_match) _match->visible = on;
        if (feather::FeG::game) feather::FeG::game->visible = on;
    }
    int birds() const { return _match->players->countLiving(); }
    bool ballInPlay() const { return _match->balls->countLiving() > 0; }

private:
    int _now = 0;
    platform::Application* _app = nullptr;
    std::shared_ptr<game::PlayState> _match;
};

void BM_MatchFrame(benchmark::State& state) {
    MatchBench bench;
    for (auto _ : state)
        bench.step();
    state.counters["birds"] = bench.birds();
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMillisecond);

void BM_MatchUpdate(benchmark::State& state) {
    MatchBench bench;
    bench.show(false);
    for (auto _ : state)
        bench.step();
}
BENCHMARK(BM_MatchUpdate)->Unit(benchmark::kMillisecond);

// The baseline: the frame budget itself.
void BM_FrameBudget(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(kBudget);
}
BENCHMARK(BM_FrameBudget)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const int result =
        qvbench::runWithRatios(argc, argv,
                               {{"match_frame_vs_budget", "BM_MatchFrame", "BM_FrameBudget/manual_time"},
                                {"match_update_vs_budget", "BM_MatchUpdate", "BM_FrameBudget/manual_time"}});
    // The steady-state allocations of a drawn frame, averaged over a second of play.
    {
        MatchBench bench;
        constexpr int kFrames = 60;
        gAllocations = 0;
        gCounting = true;
        for (int i = 0; i < kFrames; ++i)
            bench.step();
        gCounting = false;
        std::printf("match_allocations_per_frame: %.1f (%d birds, ball %s)\n",
                    static_cast<double>(gAllocations.load()) / kFrames, bench.birds(),
                    bench.ballInPlay() ? "in play" : "waiting");
    }
    return result;
}
