// The career's screens with the longest names and story lines of ordinary words a player may write
// (bench/support/ClusterTexts.h), each met as the first of its kind in its process: what their frames cost
// then is mostly pictures the process makes for the first time, in memory it has not touched yet, which a
// second entry in the same process would find ready. So every repetition is a new process, this program
// again with "--child", walking as a player walks at one size: from the career's player selection to the
// opponent selection with the first opponent named by the text, its versus intro chosen with a key, and the
// story montage telling that text as a line. Headless, on SDL's software renderer, frames paced at 60 a
// second, at 1920 x 1080, 1280 x 720 and 960 x 540 (the game scaled to them), the sizes taking turns.
//
// - career_text_<screen>_<size>_busiest_frame_vs_budget: the most processor time the frame thread spent on
//   one frame of the screen, of every text and every repetition, against the 16.7 ms a frame may take at 60
//   frames a second. <screen> is "opponents" (from the switch to the opponent selection until its portraits
//   arrived and half a second more), "intro" (from the key that chooses the opponent, its first half
//   second) or "montage" (from the frame that starts typing the line, two seconds of typing). The frame's
//   processor time, rather than its length, is what the line reads: a frame that waited for a machine busy
//   with other work is no longer a frame that worked.
//
// Beside each line, each text's figures in each repetition: the longest frame and the frame thread's own
// time in its busiest frame. The first opponent's own name and first story line, as shipped, stand beside
// the long texts for what the screens cost with a text of a few words. The smoke run ("--smoke") walks once
// at 960 x 540 with a word of 1,000 letters.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "bench/support/BenchRatio.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/ClusterTexts.h"
#include "bench/support/FrameBudget.h"
#include "bench/support/FreshProcessLines.h"
#include "bench/support/PacedGameRun.h"
#include "engine/core/base/FeG.h"
#include "engine/input/FeKey.h"
#include "engine/text/FeText.h"
#include "engine/text/FeTypeText.h"
#include "game/core/Reg.h"
#include "game/screens/CampaignLevelSelectState.h"
#include "game/screens/CampaignVsState.h"
#include "game/screens/LevelPreview.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/TeamSelectState.h"
#include "game/screens/TrainingMontage.h"
#include "platform/files/FileSystem.h"
#include "platform/text/Utf8.h"
#include "platform/window/Application.h"
#include "shell/ApplicationMain.h"
#include "shell/DefaultAssetLibrary.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/GeneratedAssets.h"

namespace {

namespace fs = std::filesystem;
using feather::FeG;
using feather::FeKey;
using Json = nlohmann::ordered_json;

constexpr int kDefaultRuns = 3;
constexpr const char* kScreens[] = {"opponents", "intro", "montage"};

template <class T> std::shared_ptr<T> showing() {
    return std::dynamic_pointer_cast<T>(FeG::get_state());
}

struct Size {
    int width;
    int height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};
const Size kSizes[] = {{1920, 1080}, {1280, 720}, {960, 540}};

// The texts walked: the long ones, and the first opponent's own name and line as shipped.
struct Walked {
    std::string name;
    std::string text; // empty: as shipped
};
std::vector<Walked> walkedTexts() {
    std::vector<Walked> texts{{"shipped", ""}};
    for (qvbench::NamedText& text : qvbench::careerLongTexts())
        texts.push_back({text.name, std::move(text.text)});
    return texts;
}

// The first opponent's file in `assets`, named by `text` and telling it as its one story line; the shipped
// file when `text` is empty. The text as the screens show it in `shown`.
bool writeCareerFile(const fs::path& assets, const std::string& text, std::string& shown) {
    const fs::path file = assets / "assets" / "campaign" / "1" / "data.json";
    const auto bytes = platform::FileSystem::readFile(file.string());
    if (!bytes) return false;
    auto data = Json::parse(*bytes, nullptr, false);
    if (!data.is_object() || !data.contains("name")) return false;
    if (text.empty()) {
        shown = data["name"].get<std::string>();
        return true;
    }
    data["name"] = text;
    data["trainingDialogue"] = Json::array({text});
    shown = text.substr(
        0, platform::utf8PrefixBytes(text, game::CampaignLevelSelectState::MAX_CAREER_TEXT_CHARACTERS));
    // The copy's file is a link to the build's own: replaced, never written through.
    fs::remove(file);
    return platform::FileSystem::writeFile(file.string(), data.dump());
}

// The walk: the opponent selection, the intro, the montage, each measured as above; a line for each on
// standard output, or why the walk stopped.
bool walk(const std::string& text, const Size& size) {
    const fs::path folder = fs::temp_directory_path() / ("qv-careertext-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    qvtest::copyGeneratedAssets(folder);
    bool walked = false;
    std::string shown;
    if (!writeCareerFile(folder, text, shown)) {
        std::printf("missed: the first opponent's file could not be rewritten\n");
    } else {
        qvbench::PacedGameRun run(false, size.width, size.height, folder.string());
        run.until<game::MainMenuState>(400);
        run.steps(20);
        // The way in, as players come: the career's player selection has shown its fonts and played its
        // sounds.
        FeG::switchState(std::make_shared<game::CampaignTeamSelectState>());
        run.until<game::CampaignTeamSelectState>(30);
        run.steps(30);

        run.measureFromHere();
        FeG::switchState(std::make_shared<game::CampaignLevelSelectState>(0, false));
        run.until<game::CampaignLevelSelectState>(30);
        for (int frame = 0; frame < 600 && game::PreviewLoader::pending() != 0; ++frame)
            run.step();
        run.steps(30);
        const qvbench::LongestFrame opponents = run.measured();
        auto selection = showing<game::CampaignLevelSelectState>();
        if (!selection || !selection->nameText || selection->nameText->text != shown) {
            std::printf("missed: the opponent selection did not show the name\n");
        } else {
            run.measureFromHere();
            run.tap(FeKey::ENTER);
            const bool intro = run.until<game::CampaignVsState>(30);
            run.steps(30);
            const qvbench::LongestFrame introFrames = run.measured();

            Json data = Json::parse(*platform::FileSystem::readFile(
                (folder / "assets" / "campaign" / "1" / "data.json").string()));
            auto montage = std::make_shared<game::TrainingMontage>(0, data);
            FeG::switchState(montage);
            bool typing = false;
            for (int frame = 0; frame < 120 && !typing; ++frame) {
                run.measureFromHere();
                run.step();
                typing = montage->dialogueText && !montage->dialogueText->get_finalText().empty();
            }
            run.steps(120);
            if (!intro)
                std::printf("missed: the intro never came\n");
            else if (!typing)
                std::printf("missed: the montage never typed its line\n");
            else {
                qvbench::printLongestFrame("opponents", opponents);
                qvbench::printLongestFrame("intro", introFrames);
                qvbench::printLongestFrame("montage", run.measured());
                walked = true;
            }
        }
    }
    std::fflush(stdout);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return walked;
}

int runChild(int argc, char** argv) {
    if (argc < 5) return 2;
    // The process as the game's own start makes it: its heap set up for frame-sized pictures.
    game::ApplicationMain::prepareProcess();
    const std::string name = argv[2];
    const Size size{std::atoi(argv[3]), std::atoi(argv[4])};
    for (const Walked& text : walkedTexts())
        if (text.name == name) return walk(text.text, size) ? 0 : 1;
    return 2;
}

// Why a child's walk stopped, as it said; empty when it did not say.
std::string missedIn(const std::string& output) {
    const auto at = output.rfind("missed: ");
    if (at == std::string::npos) return "";
    const auto end = output.find('\n', at);
    return output.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return runChild(argc, argv);
    const bool smoke = qvbench::takeSmokeFlag(argc, argv);
    const char* runsText = std::getenv("QV_CAREERTEXT_RUNS");
    const int runs = smoke ? 1 : runsText != nullptr ? std::max(1, std::atoi(runsText)) : kDefaultRuns;
    const std::string self = platform::FileSystem::executableDirectory() + "/careertext_bench";
    std::vector<Walked> texts = walkedTexts();
    if (smoke) std::erase_if(texts, [](const Walked& text) { return text.name != "word_1000"; });
    std::vector<Size> sizes(std::begin(kSizes), std::end(kSizes));
    if (smoke) sizes = {kSizes[2]};

    // By size, then text: each repetition's output, the sizes and texts taking turns.
    std::vector<std::vector<std::vector<std::string>>> outputs(
        sizes.size(), std::vector<std::vector<std::string>>(texts.size()));
    for (int run = 0; run < runs; ++run)
        for (std::size_t s = 0; s < sizes.size(); ++s)
            for (std::size_t t = 0; t < texts.size(); ++t) {
                const auto child =
                    qvbench::runChild({self, "--child", texts[t].name, std::to_string(sizes[s].width),
                                       std::to_string(sizes[s].height)},
                                      {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
                outputs[s][t].push_back(child ? child->output : "missed: the walk could not be started");
            }

    bool ran = true;
    for (const Size& size : kSizes) {
        const auto at = std::find_if(sizes.begin(), sizes.end(),
                                     [&size](const Size& s) { return s.width == size.width; });
        for (const char* screen : kScreens) {
            const std::string line =
                std::string("career_text_") + screen + "_" + size.name() + "_busiest_frame_vs_budget";
            if (at == sizes.end()) {
                std::printf("%s: not run (left out of the smoke run)\n", line.c_str());
                continue;
            }
            const auto& bySize = outputs[static_cast<std::size_t>(at - sizes.begin())];
            double busiest = 0;
            std::string failed;
            std::printf("career_text_%s_%s:", screen, size.name().c_str());
            for (std::size_t t = 0; t < texts.size(); ++t) {
                std::string longest;
                std::string own;
                for (const std::string& output : bySize[t]) {
                    const auto frame = qvbench::readLongestFrame(output, screen);
                    char figure[32];
                    if (!frame) {
                        failed += " (" + texts[t].name + ": " +
                                  (missedIn(output).empty() ? "the walk failed" : missedIn(output)) + ")";
                        longest += " failed";
                        own += " -";
                        continue;
                    }
                    std::snprintf(figure, sizeof figure, " %.1f", frame->seconds);
                    longest += figure;
                    std::snprintf(figure, sizeof figure, " %.1f", frame->busiestSeconds);
                    own += figure;
                    busiest = std::max(busiest, frame->busiestSeconds);
                }
                std::printf(
                    "%s %s: longest frames%s ms, the frame thread's own time in its busiest frame%s ms",
                    t == 0 ? "" : ";", texts[t].name.c_str(), longest.c_str(), own.c_str());
            }
            std::printf("\n");
            if (!failed.empty()) {
                std::printf("%s: ratio n/a%s\n", line.c_str(), failed.c_str());
                ran = false;
            } else {
                std::printf("%s: ratio %.3f\n", line.c_str(), busiest / (qvbench::kFrameBudget * 1000));
            }
        }
    }
    std::fflush(stdout);
    return ran ? 0 : 1;
}
