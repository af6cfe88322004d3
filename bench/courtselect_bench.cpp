// Entering the court selection with 200 of the players' own courts, headless at 1920 x 1080: the
// longest single frame from the switch to the screen until every preview shows its picture, as a share
// of the 16.7 ms a frame may take at 60 frames per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "bench/support/BenchRatio.h"
#include "engine/core/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "game/core/Reg.h"
#include "game/match/EditorState.h"
#include "game/screens/LevelPreview.h"
#include "game/screens/LevelSelectState.h"
#include "game/screens/TeamSelectState.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/FileSystem.h"
#include "platform/Lib.h"
#include "shell/ApplicationMain.h"

namespace {

namespace fs = std::filesystem;

constexpr double kBudget = 1.0 / 60.0;
constexpr int kCustomCourts = 200;

class CourtSelectBench {
public:
    CourtSelectBench() {
        _folder = fs::temp_directory_path() / ("qv-courtselect-" + std::to_string(::getpid()));
        fs::create_directories(_folder);
        const fs::path blank =
            fs::path(platform::FileSystem::executableDirectory()) / game::LevelSelectState::BLANK_COURT;
        for (int i = 0; i < kCustomCourts; ++i)
            fs::copy_file(blank, _folder / ("level" + std::to_string(i) + ".png"),
                          fs::copy_options::overwrite_existing);
        game::EditorState::customLevelsFolder = _folder.string() + "/";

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
        step();
        // The way in, as players come: the team selection has shown its fonts and played its sounds.
        feather::FeG::switchState(std::make_shared<game::TeamSelectState>());
        for (int i = 0; i < 10; ++i)
            step();
    }
    ~CourtSelectBench() {
        _screen.reset();
        feather::FeG::teardown();
        if (auto root = platform::Lib::current()) root->removeChildren();
        platform::Assets::reset();
        game::Reg::playersData.clear();
        platform::Application::shutdown();
        game::EditorState::customLevelsFolder = "assets/customLevels/";
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }
    double step() {
        _now += 16;
        const auto start = std::chrono::steady_clock::now();
        _app->stepFrame();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Opens the screen and steps until every picture has arrived; the longest frame in seconds.
    double enter() {
        _screen = std::make_shared<game::LevelSelectState>(0);
        feather::FeG::switchState(_screen);
        double longest = 0;
        for (int frame = 0; frame < 2000; ++frame) {
            longest = std::max(longest, step());
            if (frame > 0 && game::PreviewLoader::pending() == 0) break;
        }
        return longest;
    }
    std::size_t boxes() const { return _screen ? _screen->boxes.size() : 0; }

private:
    fs::path _folder;
    int _now = 0;
    platform::Application* _app = nullptr;
    std::shared_ptr<game::LevelSelectState> _screen;
};

void BM_EnterCourtSelectLongestFrame(benchmark::State& state) {
    CourtSelectBench bench;
    double worst = 0;
    for (auto _ : state) {
        const double longest = bench.enter();
        worst = std::max(worst, longest);
        state.SetIterationTime(longest);
    }
    state.counters["entries"] = static_cast<double>(bench.boxes());
    state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_EnterCourtSelectLongestFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The baseline: the frame budget itself.
void BM_FrameBudget(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(kBudget);
}
BENCHMARK(BM_FrameBudget)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qvbench::runWithRatios(
        argc, argv,
        {{"courtselect_longest_frame_vs_budget", "BM_EnterCourtSelectLongestFrame/manual_time",
          "BM_FrameBudget/manual_time"}});
}
