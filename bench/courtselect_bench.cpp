// Entering a selection screen headless at 1920 x 1080, frames paced at 60 a second: the longest single
// frame from the switch to the screen until every preview has its picture (or has turned it away), as
// a share of the 16.7 ms a frame may take; the longest of five entries, the first of them the first the
// process makes.
// - 200 of the players' own courts;
// - 16 of them, two of which are pictures of one colour, 16384 x 2048 and 8192 x 4096 (files of a few
//   hundred kilobytes that would unpack to 128 MB each);
// - the career's opponents as shipped (portraits of 345 x 345);
// - eight opponents, each with a portrait of one colour of 2048 x 2048, the largest a portrait may be;
// - the first opponent as shipped but named in turn by each of the texts whose layout once cost the
//   square of their length, and by the longest texts of ordinary words (bench/support/ClusterTexts.h), the
//   longest frame of all their entries; and the same names on the intro to that opponent's match, the
//   longest of the intro's first frames. Beside each name's longest frame stands the frame thread's
//   processor time in it, which a machine busy with other work changes far less;
// - nine opponents whose portraits are strips, 1 x 2048, 4 x 2048 and 2048 x 1 in turn, which their boxes
//   scale by width to far past the screen (the first two well past the 65535 pixels SDL's software
//   stretch takes): the longest frame of the second after every portrait arrived, as they fade in and
//   stand, of five entries. A frame should cost what is on screen, not what the scale would make off it.
// And with 10,000 of the players' own courts, the frame thread's processor time in its busiest frame after
// the screen's first (which lists the folder) over the screen's first five seconds, the busier of two
// entries: a frame should cost what is on screen, not what the folder holds. Its processor time, not the
// frame's length: the screen's frames are short of work, and their longest on a busy machine are waits
// (bench/README.md). Beside it stand the longest frame and the processor time in that frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "bench/support/BenchRatio.h"
#include "bench/support/ClusterTexts.h"
#include "bench/support/FrameBudget.h"
#include "engine/core/base/FeG.h"
#include "engine/text/FeText.h"
#include "game/core/Reg.h"
#include "game/match/EditorState.h"
#include "game/screens/CampaignLevelSelectState.h"
#include "game/screens/CampaignVsState.h"
#include "game/screens/LevelPreview.h"
#include "game/screens/LevelSelectState.h"
#include "game/screens/TeamSelectState.h"
#include "platform/files/Assets.h"
#include "platform/files/FileSystem.h"
#include "platform/files/JsonReader.h"
#include "platform/text/Utf8.h"
#include "platform/window/Application.h"
#include "shell/ApplicationMain.h"
#include "shell/DefaultAssetLibrary.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/OneColourPng.h"

namespace {

namespace fs = std::filesystem;

enum class Screen { COURTS, CAREER };
// The career's opponents: as shipped, or folders of the bench's own.
enum class Portraits { SHIPPED, BIG, STRIPS };

class SelectionBench {
public:
    // `customCourts` copies of the blank court, the last two of them replaced by huge pictures when
    // `hugeCourts`. With `names`, a career of the first opponent as shipped is made for each name, named so.
    SelectionBench(int customCourts, bool hugeCourts, Portraits portraits,
                   const std::vector<std::string>& names = {}) {
        _folder = fs::temp_directory_path() / ("qv-courtselect-" + std::to_string(::getpid()));
        fs::create_directories(_folder / "courts");
        const fs::path blank =
            fs::path(platform::FileSystem::executableDirectory()) / game::LevelSelectState::BLANK_COURT;
        for (int i = 0; i < customCourts; ++i) {
            const fs::path court = _folder / "courts" / ("level" + std::to_string(i) + ".png");
            if (hugeCourts && i == customCourts - 2)
                qvtest::writeOneColourPng(court.string(), 16384, 2048, 0x3366CC);
            else if (hugeCourts && i == customCourts - 1)
                qvtest::writeOneColourPng(court.string(), 8192, 4096, 0xCC6633);
            else
                fs::copy_file(blank, court, fs::copy_options::overwrite_existing);
        }
        if (portraits == Portraits::BIG) {
            for (int i = 1; i <= 8; ++i) {
                const fs::path opponent = _folder / "career" / std::to_string(i);
                fs::create_directories(opponent);
                qvtest::writeOneColourPng((opponent / "portrait.png").string(), 2048, 2048, 0x204080u * i);
            }
        }
        if (portraits == Portraits::STRIPS) {
            const int sides[3][2] = {{1, 2048}, {4, 2048}, {2048, 1}};
            for (int i = 1; i <= 9; ++i) {
                const fs::path opponent = _folder / "career" / std::to_string(i);
                fs::create_directories(opponent);
                const auto& side = sides[(i - 1) % 3];
                qvtest::writeOneColourPng((opponent / "portrait.png").string(), side[0], side[1],
                                          0x204080u * i);
            }
        }

        const fs::path shipped = fs::path(platform::FileSystem::executableDirectory()) /
                                 game::CampaignLevelSelectState::LEVELS_PATH / "1";
        for (std::size_t k = 0; k < names.size(); ++k) {
            const fs::path opponent = _folder / ("named" + std::to_string(k)) / "1";
            fs::create_directories(opponent);
            fs::copy_file(shipped / "portrait.png", opponent / "portrait.png");
            std::ifstream in(shipped / "data.json");
            auto data = nlohmann::ordered_json::parse(in, nullptr, false);
            if (!data.is_object()) data = nlohmann::ordered_json::object();
            data["name"] = names[k];
            std::ofstream(opponent / "data.json") << data.dump();
            _named.push_back((_folder / ("named" + std::to_string(k))).string() + "/");
            // As the screens show it: its first characters only.
            _names.push_back(names[k].substr(
                0, platform::utf8PrefixBytes(names[k],
                                             game::CampaignLevelSelectState::MAX_CAREER_TEXT_CHARACTERS)));
        }

        qvtest::EngineHarness::Options options;
        options.title = "bench";
        options.flags = 0;
        _harness = qvtest::EngineHarness::bootGame(options);
        // After the boot, whose reset of the process's statics puts both folders back.
        game::EditorState::customLevelsFolder = (_folder / "courts").string() + "/";
        if (portraits != Portraits::SHIPPED)
            game::CampaignLevelSelectState::opponentsFolder = (_folder / "career").string() + "/";
        // The screen reads an opponent's file through the asset library, which knows it by its path.
        if (auto library = std::dynamic_pointer_cast<game::DefaultAssetLibrary>(
                platform::Assets::getLibrary("default"))) {
            for (const std::string& folder : _named) {
                const std::string id = folder + "1/data.json";
                library->path[id] =
                    fs::relative(fs::path(id), platform::FileSystem::executableDirectory()).string();
                library->type[id] = platform::AssetType::TEXT;
            }
        }
        step();
        // The way in, as players come: the team selection has shown its fonts and played its sounds.
        feather::FeG::switchState(std::make_shared<game::TeamSelectState>());
        for (int i = 0; i < 10; ++i)
            step();
    }
    ~SelectionBench() {
        _screen.reset();
        _harness.reset();
        game::Reg::playersData.clear();
        game::EditorState::customLevelsFolder = "assets/customLevels/";
        game::CampaignLevelSelectState::opponentsFolder = game::CampaignLevelSelectState::LEVELS_PATH;
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }
    // One frame, then a wait for the rest of its sixtieth of a second, as a display would make; the
    // frame's own time in seconds.
    double step() {
        double seen = -1;
        const double seconds = qvbench::pacedFrame(*_harness, &_lastProcessor, &seen);
        if (_lastProcessor >= _processorOfLongest) seenOfBusiest = seen;
        _processorOfLongest = std::max(_processorOfLongest, _lastProcessor);
        return seconds;
    }
    // Opens the screen and steps until every picture has arrived; the longest frame in seconds, or, given
    // `framesAfter`, the longest of that many frames after the last picture arrived.
    double enter(Screen which, int framesAfter = 0) {
        if (which == Screen::CAREER)
            _screen = std::make_shared<game::CampaignLevelSelectState>(0, false);
        else
            _screen = std::make_shared<game::LevelSelectState>(0);
        feather::FeG::switchState(_screen);
        double longest = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        for (int frame = 0; std::chrono::steady_clock::now() < giveUp; ++frame) {
            longest = std::max(longest, step());
            if (frame > 0 && game::PreviewLoader::pending() == 0) break;
        }
        if (feather::FeG::get_state() != _screen) throw qvbench::Missed("the screen never showed");
        if (game::PreviewLoader::pending() != 0)
            throw qvbench::Missed("previews were still on their way after two minutes");
        if (framesAfter == 0) return longest;
        double longestAfter = 0;
        for (int frame = 0; frame < framesAfter; ++frame)
            longestAfter = std::max(longestAfter, step());
        return longestAfter;
    }
    // Enters the career once for each named career; the longest frame of them all, in seconds.
    // Each name's longest frame of all calls is kept in `longestOf`, and the most processor time the frame
    // thread spent on one of its frames in `processorOf`.
    double enterEachNamed() {
        double longest = 0;
        longestOf.resize(_named.size(), 0.0);
        processorOf.resize(_named.size(), 0.0);
        for (std::size_t k = 0; k < _named.size(); ++k) {
            game::CampaignLevelSelectState::opponentsFolder = _named[k];
            _processorOfLongest = 0;
            const double entry = enter(Screen::CAREER);
            longest = std::max(longest, entry);
            longestOf[k] = std::max(longestOf[k], entry);
            processorOf[k] = std::max(processorOf[k], _processorOfLongest);
            auto career = std::dynamic_pointer_cast<game::CampaignLevelSelectState>(_screen);
            if (!career || !career->nameText || career->nameText->text != _names[k])
                throw qvbench::Missed("the opponent's name was not shown");
        }
        return longest;
    }
    // Opens the intro to each named opponent's match in turn, from the opponent selection, and steps its
    // first half second; the longest frame of them all, in seconds, kept per name as above.
    double introEachNamed() {
        double longest = 0;
        longestOf.resize(_named.size(), 0.0);
        processorOf.resize(_named.size(), 0.0);
        for (std::size_t k = 0; k < _named.size(); ++k) {
            game::CampaignLevelSelectState::opponentsFolder = _named[k];
            enter(Screen::CAREER);
            auto intro = std::make_shared<game::CampaignVsState>(_named[k] + "1/", 0);
            feather::FeG::switchState(intro);
            _processorOfLongest = 0;
            double entry = 0;
            for (int frame = 0; frame < 30; ++frame)
                entry = std::max(entry, step());
            if (feather::FeG::get_state() != intro) throw qvbench::Missed("the intro never showed");
            longest = std::max(longest, entry);
            longestOf[k] = std::max(longestOf[k], entry);
            processorOf[k] = std::max(processorOf[k], _processorOfLongest);
        }
        return longest;
    }
    // Opens the court screen and steps five seconds of frames; the most processor time the frame thread
    // spent on one of them after the first, in seconds. The longest of them is kept in `longestOf`, and the
    // processor time in that frame in `processorOf`, one for all calls.
    double enterForFiveSeconds() {
        _screen = std::make_shared<game::LevelSelectState>(0);
        feather::FeG::switchState(_screen);
        // The frame that opens it: the switch takes effect at the start of an update.
        for (int frame = 0; frame < 60 && feather::FeG::get_state() != _screen; ++frame)
            step();
        if (feather::FeG::get_state() != _screen) throw qvbench::Missed("the court screen never showed");
        longestOf.resize(1, 0.0);
        processorOf.resize(1, 0.0);
        _processorOfLongest = 0;
        for (int frame = 1; frame < 5 * 60; ++frame) {
            const double seconds = step();
            if (seconds > longestOf[0]) {
                longestOf[0] = seconds;
                processorOf[0] = _lastProcessor;
            }
        }
        if (feather::FeG::get_state() != _screen) throw qvbench::Missed("the court screen went away");
        busiestOf.push_back(_processorOfLongest);
        seenOfBusiestOf.push_back(seenOfBusiest);
        return _processorOfLongest;
    }
    // Each entry's busiest frame's processor time and time seen running, in seconds.
    std::vector<double> busiestOf;
    std::vector<double> seenOfBusiestOf;
    std::vector<double> longestOf;
    std::vector<double> processorOf;
    // The time the frame thread was seen running in the frame of the most processor time since that was
    // last cleared (with QV_SEEN_RUNNING=1; negative otherwise): far below that processor time, the frame
    // was stopped rather than working (bench/support/SeenRunning.h).
    double seenOfBusiest = -1;
    std::size_t boxes() const { return _screen ? _screen->boxes.size() : 0; }
    std::size_t pictures() const {
        std::size_t shown = 0;
        if (_screen)
            for (const auto& box : _screen->boxes)
                shown += box->bitmapData != nullptr;
        return shown;
    }

private:
    fs::path _folder;
    std::vector<std::string> _named;
    std::vector<std::string> _names;
    std::unique_ptr<qvtest::EngineHarness> _harness;
    std::shared_ptr<game::LevelSelectState> _screen;
    double _lastProcessor = 0;
    // The most processor time the frame thread spent on one frame since it was last cleared.
    double _processorOfLongest = 0;
};

void enterAndReport(benchmark::State& state, SelectionBench& bench, Screen which, int framesAfter = 0) {
    qvbench::timeLongest(state, [&] { return bench.enter(which, framesAfter); });
    state.counters["entries"] = static_cast<double>(bench.boxes());
    state.counters["pictures"] = static_cast<double>(bench.pictures());
}

void BM_EnterCourtSelectLongestFrame(benchmark::State& state) {
    SelectionBench bench(200, false, Portraits::SHIPPED);
    enterAndReport(state, bench, Screen::COURTS);
}

void BM_EnterCourtSelectHugeCourtsLongestFrame(benchmark::State& state) {
    SelectionBench bench(16, true, Portraits::SHIPPED);
    enterAndReport(state, bench, Screen::COURTS);
}

void BM_EnterCareerLongestFrame(benchmark::State& state) {
    SelectionBench bench(0, false, Portraits::SHIPPED);
    enterAndReport(state, bench, Screen::CAREER);
}

void BM_EnterCareerBigPortraitsLongestFrame(benchmark::State& state) {
    SelectionBench bench(0, false, Portraits::BIG);
    enterAndReport(state, bench, Screen::CAREER);
}

void reportEachName(benchmark::State& state, const SelectionBench& bench) {
    for (std::size_t k = 0; k < bench.longestOf.size(); ++k) {
        state.counters["name" + std::to_string(k) + "_ms"] = bench.longestOf[k] * 1000;
        state.counters["name" + std::to_string(k) + "_cpu_ms"] = bench.processorOf[k] * 1000;
    }
}

void BM_EnterCareerClusterNamesLongestFrame(benchmark::State& state) {
    SelectionBench bench(0, false, Portraits::SHIPPED, qvbench::longTexts());
    qvbench::timeLongest(state, [&] { return bench.enterEachNamed(); });
    reportEachName(state, bench);
}

void BM_CareerIntroClusterNamesLongestFrame(benchmark::State& state) {
    SelectionBench bench(0, false, Portraits::SHIPPED, qvbench::longTexts());
    qvbench::timeLongest(state, [&] { return bench.introEachNamed(); });
    reportEachName(state, bench);
}

void BM_EnterCareerStripPortraitsLongestFrame(benchmark::State& state) {
    SelectionBench bench(0, false, Portraits::STRIPS);
    enterAndReport(state, bench, Screen::CAREER, 60);
}

void BM_CourtSelect10000CourtsBusiestFrame(benchmark::State& state) {
    SelectionBench bench(10000, false, Portraits::SHIPPED);
    qvbench::timeLongest(state, [&] { return bench.enterForFiveSeconds(); });
    state.counters["entries"] = static_cast<double>(bench.boxes());
    state.counters["pictures"] = static_cast<double>(bench.pictures());
    state.counters["frame_ms"] = bench.longestOf.empty() ? 0 : bench.longestOf[0] * 1000;
    state.counters["frame_cpu_ms"] = bench.processorOf.empty() ? 0 : bench.processorOf[0] * 1000;
    // Where the time seen running is counted: in the busiest entry's busiest frame.
    const auto busiest = std::max_element(bench.busiestOf.begin(), bench.busiestOf.end());
    if (busiest != bench.busiestOf.end() && bench.seenOfBusiestOf[busiest - bench.busiestOf.begin()] >= 0)
        state.counters["busiest_seen_ms"] = bench.seenOfBusiestOf[busiest - bench.busiestOf.begin()] * 1000;
}

// The baseline: the frame budget itself.
using qvbench::BM_FrameBudget;
BENCHMARK(BM_FrameBudget)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The process as the game's own start makes it: its heap set up for frame-sized pictures.
    game::ApplicationMain::prepareProcess();
    // "--smoke" (the test suite's run, last on the line): each screen entered once.
    const bool smoke = qvbench::takeSmokeFlag(argc, argv);
    struct Line {
        const char* name;
        const char* bench;
        void (*run)(benchmark::State&);
        int entries;
    };
    const Line lines[] = {
        {"courtselect_longest_frame_vs_budget", "BM_EnterCourtSelectLongestFrame",
         BM_EnterCourtSelectLongestFrame, 5},
        {"courtselect_huge_courts_longest_frame_vs_budget", "BM_EnterCourtSelectHugeCourtsLongestFrame",
         BM_EnterCourtSelectHugeCourtsLongestFrame, 5},
        {"career_longest_frame_vs_budget", "BM_EnterCareerLongestFrame", BM_EnterCareerLongestFrame, 5},
        {"career_big_portraits_longest_frame_vs_budget", "BM_EnterCareerBigPortraitsLongestFrame",
         BM_EnterCareerBigPortraitsLongestFrame, 5},
        {"career_cluster_names_longest_frame_vs_budget", "BM_EnterCareerClusterNamesLongestFrame",
         BM_EnterCareerClusterNamesLongestFrame, 2},
        {"career_intro_cluster_names_longest_frame_vs_budget", "BM_CareerIntroClusterNamesLongestFrame",
         BM_CareerIntroClusterNamesLongestFrame, 2},
        {"career_strip_portraits_longest_frame_vs_budget", "BM_EnterCareerStripPortraitsLongestFrame",
         BM_EnterCareerStripPortraitsLongestFrame, 5},
        {"courtselect_10000_courts_busiest_frame_vs_budget", "BM_CourtSelect10000CourtsBusiestFrame",
         BM_CourtSelect10000CourtsBusiestFrame, 2}};
    std::vector<qvbench::Ratio> ratios;
    for (const Line& line : lines) {
        const int entries = smoke ? 1 : line.entries;
        benchmark::RegisterBenchmark(line.bench, line.run)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(entries);
        ratios.push_back({line.name,
                          std::string(line.bench) + "/iterations:" + std::to_string(entries) + "/manual_time",
                          "BM_FrameBudget/manual_time", qvbench::Ratio::Take::LONGEST});
    }
    return qvbench::runWithRatios(argc, argv, ratios);
}
