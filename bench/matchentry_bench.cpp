// The frames a player meets as a match opens and its birds come in, each as the first of its process:
// what those frames cost is mostly memory the process has not touched yet, which a second match in the
// same process would find ready. So every repetition is a new process, this program again with
// "--child", and each line gives the longest frame of all its repetitions as a share of the 16.7 ms a
// frame may take at 60 frames a second. Frames are paced at 60 a second, as a display would. Each line is
// taken at 1920 x 1080 and at 1280 x 720 (the game scaled to it), the two sizes taking turns.
//
// - career_entry_<n>_birds_<size>_longest_frame_vs_budget: the career's first opponent, its file in a copy
//   of the generated assets made to bring n computer birds (the last opponent's bots, in the pictures of
//   all eight), one keyboard player: the versus intro left with a key after a second and a half, the
//   match's how-to-play card sent away a second after it opens, and from that key until three seconds
//   after the last bird came in. Headless, on SDL's software renderer.
// - first_versus_match_window_software_<size>_longest_frame_vs_budget: the title, the team screen and the
//   court screen walked through with keys, from the key that chooses the first court through the match's
//   opening, its card sent away a second in, its bird's entry and its first ball, three seconds in all, in
//   a window of that size under a display (as bench/run.sh gives it) drawn by SDL's software renderer.
//   Without a display it reads "skipped".
//
// Beside each line's frames, the frame thread's own processor time in the longest frame and in its busiest
// frame of each run: on a machine busy with other work a frame can wait for the processor far longer than
// it works, and the figures tell waiting from working.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "bench/support/BenchRatio.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/FrameBudget.h"
#include "bench/support/FreshProcessLines.h"
#include "bench/support/PacedGameRun.h"
#include "bench/support/VirtualDisplay.h"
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
#include "platform/window/WindowFlags.h"
#include "shell/ApplicationMain.h"
#include "shell/DefaultAssetLibrary.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/GeneratedAssets.h"

namespace {

namespace fs = std::filesystem;
using feather::FeG;
using feather::FeKey;

constexpr int kDefaultRuns = 5;
constexpr const char* kOpponent = "assets/campaign/1/";
// Three seconds at 60 frames a second.
constexpr int kPlayFrames = 180;

struct Size {
    int width;
    int height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};
const Size kSizes[] = {{1920, 1080}, {1280, 720}};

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

std::optional<qvbench::LongestFrame> careerEntry(int birds, const Size& size) {
    const fs::path folder = fs::temp_directory_path() / ("qv-matchentry-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    qvtest::copyGeneratedAssets(folder);
    std::optional<qvbench::LongestFrame> result;
    if (writeCareerFile(folder, birds)) {
        qvbench::PacedGameRun run(false, size.width, size.height, folder.string());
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

std::optional<qvbench::LongestFrame> firstVersusMatch(bool window, const Size& size) {
    qvbench::PacedGameRun run(window, size.width, size.height);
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
    std::optional<qvbench::LongestFrame> measured;
    if (what == "career" && argc > 5)
        measured = careerEntry(std::atoi(argv[3]), Size{std::atoi(argv[4]), std::atoi(argv[5])});
    else if (what == "versus" && argc > 4)
        measured = firstVersusMatch(window, Size{std::atoi(argv[3]), std::atoi(argv[4])});
    if (!measured) return 1;
    qvbench::printLongestFrame("entry", *measured);
    return 0;
}

// The lines `<name>_<size>_longest_frame_vs_budget` of `runs` fresh processes at each size, the sizes
// taking turns: this program with `args` and the size added, `env` added to its environment (the smoke
// run's at the smaller size only), in a `window` on a virtual display of that size. False when a run could
// not make its walk.
bool lines(const std::string& name, const std::vector<std::string>& args, const std::vector<std::string>& env,
           int runs, bool smoke, bool window = false) {
    std::vector<std::vector<std::optional<qvbench::LongestFrame>>> measured(std::size(kSizes));
    for (int i = 0; i < runs; ++i)
        for (std::size_t s = smoke ? 1 : 0; s < std::size(kSizes); ++s) {
            std::vector<std::string> sized = args;
            sized.push_back(std::to_string(kSizes[s].width));
            sized.push_back(std::to_string(kSizes[s].height));
            std::vector<std::string> sizedEnv = env;
            if (window) {
                const std::string display = qvbench::displayOfSize(kSizes[s].width, kSizes[s].height);
                if (display.empty()) {
                    std::fprintf(stderr, "no virtual display of %s could be started (Xvfb)\n",
                                 kSizes[s].name().c_str());
                    measured[s].push_back(std::nullopt);
                    continue;
                }
                sizedEnv.push_back("DISPLAY=" + display);
            }
            const auto run = qvbench::runChild(sized, sizedEnv);
            measured[s].push_back(run && run->succeeded() ? qvbench::readLongestFrame(run->output, "entry")
                                                          : std::nullopt);
        }
    bool ran = true;
    for (std::size_t s = 0; s < std::size(kSizes); ++s)
        if (measured[s].empty())
            std::printf("%s_%s_longest_frame_vs_budget: not run (left out of the smoke run)\n", name.c_str(),
                        kSizes[s].name().c_str());
        else
            ran = qvbench::printLongestFrameLine(name + "_" + kSizes[s].name(), measured[s]) && ran;
    return ran;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return runChild(argc, argv);
    // "--smoke" (the test suite's run): the walks once each, at the smaller size, the career's with its
    // smaller count of birds only: sixteen birds would double the walk, which is slow under the sanitizers.
    const bool smoke = qvbench::takeSmokeFlag(argc, argv);
    const char* runsText = std::getenv("QV_MATCHENTRY_RUNS");
    const int runs = smoke ? 1 : runsText != nullptr ? std::max(1, std::atoi(runsText)) : kDefaultRuns;
    const std::string self = platform::FileSystem::executableDirectory() + "/matchentry_bench";
    const std::vector<std::string> headless{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    bool ran = true;
    for (int birds : {8, 16}) {
        const std::string name = "career_entry_" + std::to_string(birds) + "_birds";
        if (smoke && birds > 8)
            for (const Size& size : kSizes)
                std::printf("%s_%s_longest_frame_vs_budget: not run (left out of the smoke run)\n",
                            name.c_str(), size.name().c_str());
        else
            ran =
                lines(name, {self, "--child", "career", std::to_string(birds)}, headless, runs, smoke) && ran;
    }
    if (std::getenv("DISPLAY") != nullptr)
        ran = lines("first_versus_match_window_software", {self, "--child", "versus"},
                    {"SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy"}, runs,
                    smoke, true) &&
              ran;
    else
        for (const Size& size : kSizes)
            std::printf(
                "first_versus_match_window_software_%s_longest_frame_vs_budget: skipped (no display)\n",
                size.name().c_str());
    return ran ? 0 : 1;
}
