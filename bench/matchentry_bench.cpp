// The frames a player meets as a match opens and its birds come in, each as the first of its process:
// what those frames cost is mostly memory the process has not touched yet, which a second match in the
// same process would find ready. So every repetition is a new process, this program again with
// "--child", and each line gives the longest frame of all its repetitions as a share of the 16.7 ms a
// frame may take at 60 frames a second. Frames are paced at 60 a second, as a display would.
//
// - career_entry_<n>_birds_longest_frame_vs_budget: the career's first opponent, its file in a copy of
//   the generated assets made to bring n computer birds (the last opponent's bots, in the pictures of all
//   eight), one keyboard player: the versus intro left with a key after a second and a half, the match's
//   how-to-play card sent away a second after it opens, and from that key until three seconds after the
//   last bird came in. Headless, on SDL's software renderer.
// - first_versus_match_window_software_longest_frame_vs_budget: the title, the team screen and the court
//   screen walked through with keys, from the key that chooses the first court through the match's
//   opening, its card sent away a second in, its bird's entry and its first ball, three seconds in all, in
//   a window under a display (as bench/run.sh gives it) drawn by SDL's software renderer. Without a
//   display it reads "skipped".
//
// Beside each line's frames, the frame thread's own processor time in its busiest frame of each run: on a
// machine busy with other work a frame can wait for the processor far longer than it works, and the two
// figures tell waiting from working.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "bench/support/BenchRatio.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/FrameBudget.h"
#include "engine/core/base/FeG.h"
#include "engine/input/FeKey.h"
#include "game/core/Reg.h"
#include "game/match/CampaignPlayState.h"
#include "game/match/PlayState.h"
#include "game/screens/CampaignVsState.h"
#include "game/screens/LevelSelectState.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/TeamSelectState.h"
#include "platform/display/Stage.h"
#include "platform/files/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/Lib.h"
#include "shell/ApplicationMain.h"
#include "shell/DefaultAssetLibrary.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/GeneratedAssets.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using feather::FeG;
using feather::FeKey;

constexpr int kDefaultRuns = 5;
constexpr const char* kOpponent = "assets/campaign/1/";
// Three seconds at 60 frames a second.
constexpr int kPlayFrames = 180;

template <class T> bool showing() {
    return std::dynamic_pointer_cast<T>(FeG::get_state()) != nullptr;
}

double threadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The game booted as the program boots it, on the headless backend or in a window, stepped a paced frame
// at a time; the longest frame, and the most processor time a frame took, since `measureFromHere`.
class Run {
public:
    explicit Run(bool window, const std::string& assets = "") {
        qvtest::EngineHarness::Options options;
        options.title = "bench";
        options.flags = 0;
        options.backend = window ? platform::Backend::Window : platform::Backend::Headless;
        if (!assets.empty())
            options.libraries = {{"default", std::make_shared<game::DefaultAssetLibrary>(
                                                 assets, std::vector<std::string>{}, assets + "/builtin")}};
        _harness = qvtest::EngineHarness::bootGame(options);
        if (window) {
            // The bench paces the frames itself, and a window that loses the focus would pause the game.
            if (auto stage = platform::Lib::stage()) stage->set_frameRate(1000);
            FeG::autoPause = false;
        }
    }
    ~Run() {
        _harness.reset();
        game::Reg::playersData.clear();
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    void step() {
        const double before = threadSeconds();
        _longest = std::max(_longest, qvbench::pacedFrame(*_harness));
        _busiest = std::max(_busiest, threadSeconds() - before);
    }
    void steps(int frames) {
        for (int i = 0; i < frames; ++i)
            step();
    }
    void tap(int key) {
        _harness->key(true, key);
        step();
        _harness->key(false, key);
        step();
    }
    template <class T> bool until(int limit) {
        for (int frame = 0; frame < limit && !showing<T>(); ++frame)
            step();
        return showing<T>();
    }
    void measureFromHere() { _longest = _busiest = 0; }
    // Seconds.
    std::pair<double, double> measured() const { return {_longest, _busiest}; }

private:
    std::unique_ptr<qvtest::EngineHarness> _harness;
    double _longest = 0;
    double _busiest = 0;
};

// The first opponent's file in `assets`, rewritten to bring `birds` computer birds: the last opponent's
// bots in turn, each in the next of the eight opponents' pictures.
bool writeCareerFile(const fs::path& assets, int birds) {
    const fs::path file = assets / "assets" / "campaign" / "1" / "data.json";
    const auto first = platform::FileSystem::readFile(file.string());
    const auto last =
        platform::FileSystem::readFile((assets / "assets" / "campaign" / "8" / "data.json").string());
    if (!first || !last) return false;
    auto data = nlohmann::ordered_json::parse(*first);
    const auto lastBots = nlohmann::ordered_json::parse(*last)["bots"];
    auto bots = nlohmann::ordered_json::array();
    for (int i = 0; i < birds; ++i) {
        auto bot = lastBots[static_cast<std::size_t>(i) % lastBots.size()];
        bot["birdGraphic"] = "bot" + std::to_string(i % 8 + 1) + ".png";
        bots.push_back(bot);
    }
    data["bots"] = bots;
    // The copy's file is a link to the build's own: replaced, never written through.
    fs::remove(file);
    return platform::FileSystem::writeFile(file.string(), data.dump(2));
}

// One keyboard player on the yellow side, as the career's team screen leaves the slots.
void oneKeyboardPlayer() {
    for (auto& slot : game::Reg::playersData)
        slot.enabled = false;
    auto& slot = game::Reg::playersData.at(0);
    slot.enabled = true;
    slot.controller = game::Controller::KEYBOARD;
    slot.teamName = game::Team::YELLOW;
    slot.teamColour = game::Reg::yellow;
}

std::optional<std::pair<double, double>> careerEntry(int birds) {
    const fs::path folder = fs::temp_directory_path() / ("qv-matchentry-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    qvtest::copyGeneratedAssets(folder);
    std::optional<std::pair<double, double>> result;
    if (writeCareerFile(folder, birds)) {
        Run run(false, folder.string());
        run.until<game::MainMenuState>(400);
        run.steps(20);
        oneKeyboardPlayer();
        FeG::switchState(std::make_shared<game::CampaignVsState>(kOpponent, 0));
        run.until<game::CampaignVsState>(30);
        run.steps(90);
        run.tap(FeKey::SPACE);
        if (run.until<game::CampaignPlayState>(120)) {
            auto match = std::dynamic_pointer_cast<game::CampaignPlayState>(FeG::get_state());
            // The card is up once the court is built.
            run.steps(60);
            const int32_t before = match->players->length;
            run.measureFromHere();
            run.tap(FeKey::SPACE);
            // The player, then each bird, half a second apart, once the card has gone; then play.
            run.steps((birds + 1) * 30 + 60 + kPlayFrames);
            if (match->players->length - before == birds + 1) result = run.measured();
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return result;
}

std::optional<std::pair<double, double>> firstVersusMatch(bool window) {
    Run run(window);
    run.until<game::MainMenuState>(400);
    run.steps(20);
    run.tap(FeKey::ENTER);
    run.until<game::TeamSelectState>(30);
    run.steps(20);
    run.tap(FeKey::LEFT);
    run.steps(5);
    run.tap(FeKey::T);
    run.until<game::LevelSelectState>(30);
    run.steps(60);
    run.measureFromHere();
    run.tap(FeKey::ENTER);
    if (!run.until<game::PlayState>(120)) return std::nullopt;
    run.steps(60);
    run.tap(FeKey::SPACE);
    // The bird comes in, then the first ball out of its spinning marker.
    run.steps(kPlayFrames);
    return run.measured();
}

int runChild(int argc, char** argv) {
    const std::string what = argc > 2 ? argv[2] : "";
    const bool window = what == "versus" && std::getenv("DISPLAY") != nullptr;
    // The process as the game's own start makes it: its heap set up for frame-sized pictures.
    game::ApplicationMain::prepareProcess();
    std::optional<std::pair<double, double>> measured;
    if (what == "career" && argc > 3)
        measured = careerEntry(std::atoi(argv[3]));
    else if (what == "versus")
        measured = firstVersusMatch(window);
    if (!measured) return 1;
    std::printf("longest frame %.3f ms, busiest %.3f ms\n", measured->first * 1000, measured->second * 1000);
    return 0;
}

// Runs this program with `args` and `env` added; the longest frame and the busiest it reports, in ms.
std::optional<std::pair<double, double>> child(const std::vector<std::string>& args,
                                               const std::vector<std::string>& env) {
    const auto run = qvbench::runChild(args, env);
    if (!run) return std::nullopt;
    const std::string& output = run->output;
    double longest = 0, busiest = 0;
    const auto at = output.rfind("longest frame ");
    if (!run->succeeded() || at == std::string::npos ||
        std::sscanf(output.c_str() + at, "longest frame %lf ms, busiest %lf ms", &longest, &busiest) != 2)
        return std::nullopt;
    return std::make_pair(longest, busiest);
}

// The longest frame of `runs` fresh processes, each run's printed as it comes; false when a run could not
// make its walk, for the longest of the others would not be the line's.
bool line(const std::string& name, const std::vector<std::string>& args, const std::vector<std::string>& env,
          int runs) {
    std::vector<std::optional<std::pair<double, double>>> measured;
    for (int i = 0; i < runs; ++i)
        measured.push_back(child(args, env));
    double longest = 0;
    int failed = 0;
    std::printf("%s: longest frames", name.c_str());
    for (const auto& m : measured) {
        if (m) longest = std::max(longest, m->first);
        failed += m ? 0 : 1;
        std::printf(m ? " %.1f" : " failed", m ? m->first : 0);
    }
    std::printf(" ms; the frame thread's own time in its busiest frame");
    for (const auto& m : measured)
        std::printf(m ? " %.1f" : " -", m ? m->second : 0);
    std::printf(" ms\n");
    if (failed == 0)
        std::printf("%s_longest_frame_vs_budget: ratio %.3f\n", name.c_str(),
                    longest / (qvbench::kFrameBudget * 1000));
    else
        std::printf("%s_longest_frame_vs_budget: ratio n/a (%d of %d runs could not make the walk)\n",
                    name.c_str(), failed, runs);
    std::fflush(stdout);
    return failed == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return runChild(argc, argv);
    // "--smoke" (the test suite's run): the walks once each, the career's with its smaller count of birds
    // only: sixteen birds would double the walk, which is slow under the sanitizers.
    const bool smoke = qvbench::takeSmokeFlag(argc, argv);
    const char* runsText = std::getenv("QV_MATCHENTRY_RUNS");
    const int runs = smoke ? 1 : runsText != nullptr ? std::max(1, std::atoi(runsText)) : kDefaultRuns;
    const std::string self = platform::FileSystem::executableDirectory() + "/matchentry_bench";
    const std::vector<std::string> headless{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    bool ran = true;
    for (int birds : {8, 16}) {
        const std::string name = "career_entry_" + std::to_string(birds) + "_birds";
        if (smoke && birds > 8)
            std::printf("%s_longest_frame_vs_budget: not run (left out of the smoke run)\n", name.c_str());
        else
            ran = line(name, {self, "--child", "career", std::to_string(birds)}, headless, runs) && ran;
    }
    if (std::getenv("DISPLAY") != nullptr)
        ran = line("first_versus_match_window_software", {self, "--child", "versus"},
                   {"SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy"}, runs) &&
              ran;
    else
        std::printf("first_versus_match_window_software_longest_frame_vs_budget: skipped (no display)\n");
    return ran ? 0 : 1;
}
