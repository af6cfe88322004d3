// One frame of a match with four computer birds and a ball in play on a full-size built-in court, headless
// at 1920 x 1080: the whole frame (update with every collision and overlap pass, then the draw) and the
// update alone, each as a share of the 16.7 ms a frame may take at 60 frames per second. After the
// ratios, the heap allocations of one steady frame.
//
// The court editor's frame under its how-to-play page, likewise.
//
// A career match's frame with as many computer birds as a career file may bring (the bound on them is set
// from this line), likewise; QV_CAREER_BIRDS=24,32,… times those counts as well, to measure it again.
//
// With QV_MATCH_WINDOW=1 the same frames are drawn in a window instead, through the renderer
// SDL_RENDER_DRIVER names, or the window's own choice where it is unset (bench/match_window.sh runs it under
// a virtual display with each).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchRatio.h"
#include "bench/support/ComputerMatch.h"
#include "bench/support/FrameBudget.h"
#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "engine/math/FePoint.h"
#include "game/core/Reg.h"
#include "game/match/Ball.h"
#include "game/match/CampaignPlayState.h"
#include "game/match/EditorState.h"
#include "game/match/MatchRandom.h"
#include "game/match/MemberAt.h"
#include "game/match/PlayState.h"
#include "game/match/Player.h"
#include "game/screens/HowToPlay.h"
#include "platform/display/Stage.h"
#include "platform/window/Application.h"
#include "platform/window/Lib.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineHarness.h"

namespace {

constexpr int kWarmUpFrames = 600;
// Past the warm-up, frames until every bird is on the court and a ball is in play, at most.
constexpr int kMaxSettleFrames = 3000;
constexpr int kBirds = 4;
// Any key sends the how-to-play page away, as a player does before the birds come in.
constexpr int kSpaceKey = 32;

bool inWindow() {
    const char* value = std::getenv("QV_MATCH_WINDOW");
    return value != nullptr && value[0] == '1';
}

// The whole game started as the program starts it, headless or in a window (QV_MATCH_WINDOW), stepped
// by the bench itself with a clock that moves 16 ms a frame.
class BenchGame {
public:
    // A stage of another size draws the game scaled to it, as a window of that size does.
    explicit BenchGame(int width = 1920, int height = 1080) {
        qvtest::EngineHarness::Options options;
        options.stageWidth = width;
        options.stageHeight = height;
        options.backend = inWindow() ? platform::Backend::Window : platform::Backend::Headless;
        options.title = "bench";
        // A window of the stage's size, drawn as it comes: no full screen, no waiting for the display.
        options.flags = 0;
        _harness = qvtest::EngineHarness::bootGame(options);
        _app = &_harness->app();
        if (inWindow()) {
            // A window that loses the focus would pause the game, and the frame is timed unpaced.
            feather::FeG::autoPause = false;
        }
    }
    ~BenchGame() {
        _harness.reset();
        game::Reg::playersData.clear();
    }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    void step() {
        _harness->advanceClock(16);
        _app->stepFrame();
    }
    void key(bool down, int code) { _app->injectKey(down, code); }
    // The window paces its frames to the stage's rate; the clock moves 16 ms a frame anyway.
    void unpaced() {
        if (!inWindow()) return;
        if (auto stage = platform::Lib::stage()) stage->set_frameRate(1000);
    }

private:
    std::unique_ptr<qvtest::EngineHarness> _harness;
    platform::Application* _app = nullptr;
};

// The court the player starts on, full size, with four computer birds, two on each side.
class MatchBench {
public:
    explicit MatchBench(int width = 1920, int height = 1080) : _game(width, height) {
        std::mt19937 rng(7);
        game::MatchRandom::set([rng]() mutable { return std::uniform_real_distribution<double>(0, 1)(rng); });
        step();
        _match = qvbench::computerMatch(kBirds);
        feather::FeG::switchState(_match);
        step();
        _game.key(true, kSpaceKey);
        step();
        _game.key(false, kSpaceKey);
        // The birds enter and the first ball comes out; none of it is drawn.
        show(false);
        for (int i = 0; i < kWarmUpFrames || (i < kMaxSettleFrames && !(birds() == kBirds && ballInPlay()));
             ++i)
            step();
        show(true);
        _game.unpaced();
        for (int i = 0; i < 5; ++i)
            step();
    }
    ~MatchBench() {
        _match.reset();
        game::MatchRandom::set(nullptr);
    }
    void step() { _game.step(); }
    void show(bool on) {
        if (_match) _match->visible = on;
        if (feather::FeG::game) feather::FeG::game->visible = on;
    }
    int birds() const { return _match->players->countLiving(); }
    int goals() const { return _match->score1 + _match->score2; }
    void keepPlaying() { _match->scoreToWin = 1 << 20; }
    bool ballInPlay() const { return _match->balls->countLiving() > 0; }

private:
    BenchGame _game;
    std::shared_ptr<game::PlayState> _match;
};

// The last career opponent's match, its court full size, against `birds` of its computer birds (its
// bots in turn, the ones that aim best and shoot most, so each predicts its shots the most), entering
// half a second apart as a career match enters them, with nobody on the other side, once they are all in
// and a ball is in play; kept from being won so that they play on. The birds are entered here rather
// than by the file, so that counts past the bound on a file's birds can be timed too.
class CareerBench {
public:
    explicit CareerBench(int birds) : _birds(birds) {
        std::mt19937 rng(7);
        game::MatchRandom::set([rng]() mutable { return std::uniform_real_distribution<double>(0, 1)(rng); });
        _game.step();
        for (auto& slot : game::Reg::playersData)
            slot.enabled = false;
        _match = std::make_shared<game::CampaignPlayState>(std::string("assets/campaign/8/"), 7);
        const std::vector<game::CampaignBot> bots = _match->bots;
        _match->bots.clear();
        _match->botsData["bots"] = nlohmann::ordered_json::array();
        feather::FeG::switchState(_match);
        _game.step();
        _game.key(true, kSpaceKey);
        _game.step();
        _game.key(false, kSpaceKey);
        _match->scoreToWin = 1 << 20;
        show(false);
        constexpr int kEntryFrames = 30;
        for (int i = 0; i < birds && !bots.empty(); ++i) {
            _match->addCampaignBot(feather::FePoint(feather::FeG::width * 0.75, 300),
                                   bots[static_cast<std::size_t>(i) % bots.size()]);
            for (int f = 0; f < kEntryFrames; ++f)
                _game.step();
        }
        for (int i = 0; i < kWarmUpFrames || (i < kMaxSettleFrames && !ballInPlay()); ++i)
            _game.step();
        show(true);
        _game.unpaced();
        for (int i = 0; i < 5; ++i)
            _game.step();
    }
    ~CareerBench() {
        _match.reset();
        game::MatchRandom::set(nullptr);
    }
    void step() { _game.step(); }
    void show(bool on) {
        if (_match) _match->visible = on;
        if (feather::FeG::game) feather::FeG::game->visible = on;
    }
    bool ready() const { return _match->players->countLiving() == _birds && ballInPlay(); }
    bool ballInPlay() const { return _match->balls->countLiving() > 0; }

private:
    BenchGame _game;
    int _birds;
    std::shared_ptr<game::CampaignPlayState> _match;
};

// The court editor opened on the first court by a keyboard player, its how-to-play page still up: the
// court under the page's translucent backdrop, the heading, the instruction picture and its line.
class EditorOverlayBench {
public:
    EditorOverlayBench() {
        _game.step();
        auto& slot = game::Reg::playersData.at(0);
        slot.enabled = true;
        slot.controller = game::Controller::KEYBOARD;
        slot.teamName = game::Team::YELLOW;
        slot.teamColour = game::Reg::yellow;
        _editor = std::make_shared<game::EditorState>(std::string("assets/levels/level1.png"), 0, false);
        feather::FeG::switchState(_editor);
        for (int i = 0; i < 30; ++i)
            _game.step();
        _game.unpaced();
        for (int i = 0; i < 5; ++i)
            _game.step();
    }
    void step() { _game.step(); }
    bool showsThePage() const {
        return feather::FeG::get_state() == _editor && _editor->members != nullptr &&
               std::any_of(_editor->members->begin(), _editor->members->end(), [](const auto& member) {
                   auto page = std::dynamic_pointer_cast<game::HowToPlay>(member);
                   return page && page->exists && !page->skipped;
               });
    }

private:
    BenchGame _game;
    std::shared_ptr<game::EditorState> _editor;
};

void BM_MatchFrame(benchmark::State& state) {
    MatchBench bench;
    if (bench.birds() != kBirds || !bench.ballInPlay()) {
        state.SkipWithError("the match never reached four birds and a ball in play");
        return;
    }
    for (auto _ : state)
        bench.step();
    state.counters["birds"] = bench.birds();
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMillisecond);

void BM_MatchUpdate(benchmark::State& state) {
    MatchBench bench;
    if (bench.birds() != kBirds || !bench.ballInPlay()) {
        state.SkipWithError("the match never reached four birds and a ball in play");
        return;
    }
    bench.show(false);
    for (auto _ : state)
        bench.step();
}
BENCHMARK(BM_MatchUpdate)->Unit(benchmark::kMillisecond);

void BM_EditorOverlayFrame(benchmark::State& state) {
    EditorOverlayBench bench;
    if (!bench.showsThePage()) {
        state.SkipWithError("the editor did not open under its how-to-play page");
        return;
    }
    for (auto _ : state)
        bench.step();
}
BENCHMARK(BM_EditorOverlayFrame)->Unit(benchmark::kMillisecond);

void BM_CareerFrame(benchmark::State& state) {
    CareerBench bench(static_cast<int>(state.range(0)));
    if (!bench.ready()) {
        state.SkipWithError("the career match never had all its birds in and a ball in play");
        return;
    }
    for (auto _ : state)
        bench.step();
}
BENCHMARK(BM_CareerFrame)->Arg(game::CampaignPlayState::MAX_BOTS)->Unit(benchmark::kMillisecond);

// The baseline: the frame budget itself.
using qvbench::BM_FrameBudget;
BENCHMARK(BM_FrameBudget)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // "--smoke" (the test suite's run, last on the line) leaves out the four further minutes, which take
    // too long under the sanitizers.
    const bool smoke = qvbench::takeSmokeFlag(argc, argv);
    if (inWindow()) {
        const char* driver = std::getenv("SDL_RENDER_DRIVER");
        const std::string renderer = driver && *driver ? driver : "default";
        return qvbench::runWithRatios(
            argc, argv,
            {{"match_frame_window_" + renderer + "_vs_budget", "BM_MatchFrame", "BM_FrameBudget/manual_time"},
             {"editor_overlay_window_" + renderer + "_vs_budget", "BM_EditorOverlayFrame",
              "BM_FrameBudget/manual_time"}});
    }
    std::vector<qvbench::Ratio> ratios = {
        {"match_frame_vs_budget", "BM_MatchFrame", "BM_FrameBudget/manual_time"},
        {"match_update_vs_budget", "BM_MatchUpdate", "BM_FrameBudget/manual_time"},
        {"editor_overlay_frame_vs_budget", "BM_EditorOverlayFrame", "BM_FrameBudget/manual_time"}};
    std::vector<int> careerBirds = {game::CampaignPlayState::MAX_BOTS};
    if (const char* more = std::getenv("QV_CAREER_BIRDS")) {
        for (const char* at = more; *at != '\0';) {
            char* end = nullptr;
            const long n = std::strtol(at, &end, 10);
            if (end == at) break;
            if (n > 0 && n <= 1000 && n != game::CampaignPlayState::MAX_BOTS) {
                careerBirds.push_back(static_cast<int>(n));
                benchmark::RegisterBenchmark("BM_CareerFrame", BM_CareerFrame)
                    ->Arg(n)
                    ->Unit(benchmark::kMillisecond);
            }
            at = *end == ',' ? end + 1 : end;
        }
    }
    for (int n : careerBirds)
        ratios.push_back({"match_frame_" + std::to_string(n) + "_birds_vs_budget",
                          "BM_CareerFrame/" + std::to_string(n), "BM_FrameBudget/manual_time"});
    const int result = qvbench::runWithRatios(argc, argv, ratios);
    // The allocations of drawn frames over a minute of play with goals in it, at the game's size and
    // scaled to a window of 1280 by 720; the match is kept from being won, so that goals keep coming
    // without the winner's screen. The first half minute is when the match's pools of effects (and the
    // points and rectangles their sprites take) grow to the most ever on screen at once; the second is the
    // steady state, which should build nothing. Counted in all as well as per frame, so that a few
    // allocations in the whole span still show. Every allocation of the frame's thread counts, the C
    // allocator's as well as operator new, SDL's and the other C libraries' included, but those made
    // inside a call that hands SDL or SDL_ttf something to draw, which are counted apart.
    struct Size {
        int width, height;
        const char* suffix;
    };
    for (const Size size : {Size{1920, 1080, ""}, Size{1280, 720, "_1280x720"}}) {
        MatchBench bench(size.width, size.height);
        bench.keepPlaying();
        constexpr int kFrames = 30 * 60;
        long insideSdl = 0;
        auto countOver = [&bench, &insideSdl](int frames, int& goals) {
            const int before = bench.goals();
            long allocations = 0;
            {
                // Only the frame's own thread counts: the audio thread mixes and decodes music at its own
                // pace, which would make the figure differ from run to run.
                qvtest::AllocationCounter count;
                for (int i = 0; i < frames; ++i)
                    bench.step();
                insideSdl = count.countInsideSdlDrawing();
                allocations = count.count();
            }
            goals = bench.goals() - before;
            return allocations;
        };
        int growingGoals = 0, steadyGoals = 0;
        const long growing = countOver(kFrames, growingGoals);
        const long growingInsideSdl = insideSdl;
        const long steady = countOver(kFrames, steadyGoals);
        std::printf(
            "match_allocations_per_frame%s: %.3f (%ld in %d frames, %d goals, %d birds, ball %s; %s)\n",
            size.suffix, static_cast<double>(steady) / kFrames, steady, kFrames, steadyGoals, bench.birds(),
            bench.ballInPlay() ? "in play" : "waiting",
            qvtest::AllocationCounter::seesMalloc() ? "malloc and operator new" : "operator new only");
        std::printf("match_allocations_per_frame_inside_sdl_drawing%s: %.3f (%ld in %d frames)\n",
                    size.suffix, static_cast<double>(insideSdl) / kFrames, insideSdl, kFrames);
        std::printf("match_allocations_per_frame_first_half_minute%s: %.3f (%ld in %d frames, %d goals, %ld "
                    "inside SDL's drawing)\n",
                    size.suffix, static_cast<double>(growing) / kFrames, growing, kFrames, growingGoals,
                    growingInsideSdl);
        // A steady frame over a minute could still hide a slow climb (a longer path than ever, more
        // bursts of one colour at once than ever); the next four minutes show it if there is one.
        if (smoke) continue;
        constexpr int kLongFrames = 4 * 60 * 60;
        int longGoals = 0;
        const long longer = countOver(kLongFrames, longGoals);
        std::printf(
            "match_allocations_per_frame_minutes_two_to_five%s: %.3f (%ld in %d frames, %d goals, %ld "
            "inside SDL's drawing)\n",
            size.suffix, static_cast<double>(longer) / kLongFrames, longer, kLongFrames, longGoals,
            insideSdl);
    }
    return result;
}
