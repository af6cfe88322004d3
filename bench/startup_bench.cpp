// Start-up: from starting the program to its first presented frame (the splash screen), headless, as
// the median of several fresh processes, against the 100 ms it may take. Under a display (DISPLAY set,
// as bench/run.sh runs it in a virtual one) the real program in its OpenGL window is timed too; most of
// that is the driver making its renderer, so its line is given as milliseconds alone.
//
// Each run is a new process: the parent notes the steady clock, starts the child, and reads the moment
// the child's first frame was presented from its output (QV_EXIT_AFTER_FIRST_FRAME). The headless child
// is this program again with "--child": the program's own entry, on the headless backend.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/support/ChildProcess.h"
#include "bench/support/ComputerMatch.h"
#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "game/match/PlayState.h"
#include "platform/files/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/Lib.h"
#include "shell/ApplicationMain.h"
#include "shell/Main.h"

extern char** environ;

namespace {

constexpr double kGoalMs = 100.0;
constexpr int kDefaultRuns = 7;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// First touches of fresh memory by the main thread: in a virtual machine each costs microseconds.
long minorFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// "--phases": the steps of the program's start-up taken one by one, each timed on standard error, and
// the first frames after it; for finding where the time goes, not for the figure.
int runPhases() {
    std::int64_t last = nowNs();
    long lastFaults = minorFaults();
    auto lap = [&last, &lastFaults](const char* what) {
        const std::int64_t now = nowNs();
        const long faults = minorFaults();
        std::fprintf(stderr, "%-28s %7.1f ms %7ld page faults\n", what, static_cast<double>(now - last) / 1e6,
                     faults - lastFaults);
        last = now;
        lastFaults = faults;
    };
    platform::Lib::setBackend(platform::Backend::Headless);
    game::ApplicationMain::prepareProcess();
    feather::FeG::staticInit();
    lap("engine statics");
    platform::Lib::setPackage(game::ApplicationMain::COMPANY, game::ApplicationMain::FILE_NAME,
                              game::ApplicationMain::PACKAGE_ID, game::ApplicationMain::VERSION);
    auto app = platform::Application::start(
        platform::WindowSettings{game::ApplicationMain::WIDTH, game::ApplicationMain::HEIGHT,
                                 game::ApplicationMain::FRAME_RATE, game::ApplicationMain::BACKGROUND,
                                 game::ApplicationMain::FLAGS, game::ApplicationMain::TITLE},
        platform::Backend::Headless);
    lap("platform and frame");
    game::ApplicationMain::initAssets();
    lap("asset library");
    game::Main::main();
    lap("root sprite, splash, music");
    for (int i = 1; i <= 3; ++i) {
        app->stepFrame();
        lap(i == 1 ? "frame 1" : i == 2 ? "frame 2" : "frame 3");
    }
    feather::FeG::teardown();
    platform::Application::shutdown();
    return 0;
}

// What EntryPoint's main does, on the headless backend, stepping frames until the program ends.
// "--match": straight into a match of four computer birds on the court the player starts on, as soon as
// the program has started; the moment is that of the match's first presented frame.
void startMatchAtOnce() {
    auto match = qvbench::computerMatch(4);
    feather::FeG::switchState(match);
    auto* app = platform::Application::current();
    while (app != nullptr && !app->closeRequested() && feather::FeG::get_state() != match)
        app->stepFrame();
    std::printf("first frame presented at %lld ns\n", static_cast<long long>(nowNs()));
    std::fflush(stdout);
}

int runChild(int argc, char** argv) {
    std::optional<std::string> framePath;
    bool match = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--match") == 0) match = true;
        if (i + 1 < argc && std::strcmp(argv[i], "--save-frame") == 0) framePath = argv[i + 1];
    }
    platform::Lib::setBackend(platform::Backend::Headless);
    const int code = game::ApplicationMain::runGuarded([&] {
        feather::FeG::staticInit();
        game::ApplicationMain::main();
        if (match) startMatchAtOnce();
        auto* app = platform::Application::current();
        while (app != nullptr && !app->closeRequested() && !match)
            app->stepFrame();
        if (app != nullptr && framePath) app->saveFrame(*framePath);
    });
    game::ApplicationMain::runGuarded([] {
        feather::FeG::teardown();
        platform::Application::shutdown();
    });
    return code;
}

// Starts `argv` with `extraEnv` added, reads its output; milliseconds from the start to the first
// present it reports, or none when it reported none.
std::optional<double> timeOneStart(const std::vector<std::string>& args,
                                   const std::vector<std::string>& extraEnv) {
    std::int64_t startedAt = 0;
    const auto run = qvbench::runChild(args, extraEnv, [&] { startedAt = nowNs(); });
    if (!run) return std::nullopt;
    const std::string& output = run->output;
    const std::string marker = "first frame presented at ";
    const auto at = output.find(marker);
    if (at == std::string::npos) {
        std::fprintf(stderr, "%s reported no first frame:\n%s\n", args[0].c_str(), output.c_str());
        return std::nullopt;
    }
    const long long presentedAt = std::atoll(output.c_str() + at + marker.size());
    return static_cast<double>(presentedAt - startedAt) / 1e6;
}

std::optional<double> median(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

std::optional<double> timeStarts(const char* label, const std::vector<std::string>& args,
                                 const std::vector<std::string>& env, int runs) {
    std::vector<double> times;
    std::printf("%s:", label);
    for (int i = 0; i < runs; ++i) {
        if (auto ms = timeOneStart(args, env)) {
            times.push_back(*ms);
            std::printf(" %.1f", *ms);
        }
        std::fflush(stdout);
    }
    std::printf(" ms\n");
    return median(times);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return runChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--phases") == 0) return runPhases();

    // "--smoke" (the test suite's run): one headless start, which keeps the path working.
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    const char* runsText = std::getenv("QV_STARTUP_RUNS");
    const int runs = smoke ? 1 : runsText != nullptr ? std::max(1, std::atoi(runsText)) : kDefaultRuns;
    const std::string self = platform::FileSystem::executableDirectory() + "/startup_bench";
    const std::string game = platform::FileSystem::executableDirectory() + "/quillvantage";

    // A first start outside the figures brings the program and its files into the page cache.
    if (!smoke) timeOneStart({self, "--child"}, {"QV_EXIT_AFTER_FIRST_FRAME=1", "SDL_AUDIODRIVER=dummy"});
    const auto headless = timeStarts("headless starts", {self, "--child"},
                                     {"QV_EXIT_AFTER_FIRST_FRAME=1", "SDL_AUDIODRIVER=dummy"}, runs);
    if (headless) {
        std::printf("startup_first_frame_ms: %.1f (median of %d)\n", *headless, runs);
        std::printf("startup_first_frame_vs_100ms: ratio %.3f\n", *headless / kGoalMs);
    } else {
        std::printf("startup_first_frame_vs_100ms: ratio n/a (not run)\n");
    }

    if (!smoke) {
        // Informative: a match at once, its court built and first drawn.
        if (const auto match = timeStarts("headless starts into a match", {self, "--child", "--match"},
                                          {"SDL_AUDIODRIVER=dummy"}, runs))
            std::printf("startup_first_match_frame_ms: %.1f (median of %d)\n", *match, runs);
    }

    if (!smoke && std::getenv("DISPLAY") != nullptr && ::access(game.c_str(), X_OK) == 0) {
        const std::vector<std::string> env{"QV_EXIT_AFTER_FIRST_FRAME=1", "SDL_VIDEODRIVER=x11",
                                           "SDL_AUDIODRIVER=dummy"};
        timeOneStart({game}, env);
        if (const auto window = timeStarts("window starts", {game}, env, runs))
            std::printf("startup_first_frame_window_ms: %.1f (median of %d)\n", *window, runs);
        else
            std::printf("startup_first_frame_window_ms: n/a (the window did not open)\n");
    }
    return headless ? 0 : 1;
}
