// The frames a player waits through when a picture of the title is large: the whole game booted headless on
// the software renderer at 1920 x 1080, its assets copied with one of the title's pictures (the logo, or the
// picture of VERSUS or of CAREER) put in the place of a picture of 4096 x 4096 pixels of noise at 16 bits a
// channel (a file of 134 MB, its image data stored as noise packs), frames paced at 60 a second. From the
// game's second frame (its first makes the splash) through the splash, its fade and the title, until the
// title has shown the picture for half a second: the frame thread's own processor time in its busiest frame,
// as a share of the 16.7 ms a frame may take, the busiest of all the runs. Every run boots the game afresh.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchRatio.h"
#include "bench/support/FrameBudget.h"
#include "engine/core/base/FeG.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/objects/FeSprite.h"
#include "game/core/Reg.h"
#include "game/screens/ImageMenuItem.h"
#include "game/screens/MainMenu.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/SplashState.h"
#include "shell/ApplicationMain.h"
#include "shell/DefaultAssetLibrary.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/GeneratedAssets.h"
#include "tests/support/OneColourPng.h"

namespace {

namespace fs = std::filesystem;
using feather::FeG;

// How long the picture may take to come once the title shows, in frames: a minute.
constexpr int kComingFrames = 3600;

// The title's sprite that shows `id`: the logo, or the picture of a menu entry.
std::shared_ptr<feather::FeSprite> titleSprite(game::MainMenuState& title, const std::string& id) {
    if (id == game::MainMenuState::LOGO)
        return title.length > 0 ? std::dynamic_pointer_cast<feather::FeSprite>((*title.members)[0]) : nullptr;
    if (!title.menu) return nullptr;
    const std::size_t entry = id == game::MainMenuState::VERSUS_PICTURE ? 0 : 1;
    if (entry >= title.menu->menuItems.size()) return nullptr;
    auto item = std::dynamic_pointer_cast<game::ImageMenuItem>(title.menu->menuItems[entry]);
    return item ? item->image : nullptr;
}

bool shows(game::MainMenuState& title, const std::string& id) {
    auto sprite = titleSprite(title, id);
    return sprite && sprite->visible && sprite->graphic && sprite->graphic->key == id;
}

// The picture of noise every run puts in place, written once for the process.
class NoisePicture {
public:
    NoisePicture(std::uint32_t width, std::uint32_t height) {
        _folder = fs::temp_directory_path() / ("qv-titlepicture-" + std::to_string(::getpid()));
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        _file = _folder / "noise.png";
        qvtest::writeNoisePng(_file.string(), width, height, 16);
    }
    ~NoisePicture() {
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }
    const fs::path& file() const { return _file; }
    const fs::path& folder() const { return _folder; }

private:
    fs::path _folder;
    fs::path _file;
};

// What one run saw, in milliseconds.
struct Seen {
    double busiest = 0;   // the frame thread's processor time in its busiest frame
    int busiestFrame = 0; // counted from the game's second frame
    double longest = 0;   // the longest frame, waits included
    double fadesLast = 0; // the frame the splash's fade ended on, waits included
    int titleFrame = 0;   // the title's first frame
    int cameFrame = 0;    // the first frame the title showed the picture
};

class TitlePicture {
public:
    TitlePicture(const NoisePicture& noise, const std::string& id) : _id(id) {
        _folder = noise.folder() / "game";
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        qvtest::copyGeneratedAssets(_folder);
        const fs::path picture = _folder / id;
        fs::remove(picture);
        std::error_code linked;
        fs::create_hard_link(noise.file(), picture, linked);
        if (linked) fs::copy_file(noise.file(), picture);
        qvtest::EngineHarness::Options options;
        options.title = "bench";
        options.flags = 0;
        options.libraries = {
            {"default", std::make_shared<game::DefaultAssetLibrary>(
                            _folder.string(), std::vector<std::string>{}, (_folder / "builtin").string())}};
        _harness = qvtest::EngineHarness::bootGame(options);
    }
    ~TitlePicture() {
        _harness.reset();
        game::Reg::playersData.clear();
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }

    Seen run() {
        // The game's first frame makes the splash.
        _harness->step();
        if (!std::dynamic_pointer_cast<game::SplashState>(FeG::get_state()))
            throw qvbench::Missed("the game did not open on its splash");
        std::shared_ptr<game::MainMenuState> title;
        for (int frame = 0; frame < 600 && !title; ++frame) {
            step();
            title = std::dynamic_pointer_cast<game::MainMenuState>(FeG::get_state());
        }
        if (!title) throw qvbench::Missed("the title never showed");
        // The title is made, and drawn, on the frame after the one its fade ended on.
        _seen.titleFrame = _frames;
        _seen.fadesLast = _previousWall;
        for (int frame = 0; frame < kComingFrames && !shows(*title, _id); ++frame)
            step();
        if (!shows(*title, _id)) throw qvbench::Missed("the title never showed " + _id);
        _seen.cameFrame = _frames;
        for (int frame = 0; frame < 30; ++frame)
            step();
        if (FeG::get_state() != title) throw qvbench::Missed("the title went away");
        return _seen;
    }

private:
    void step() {
        double processor = 0;
        _previousWall = _lastWall;
        _lastWall = qvbench::pacedFrame(*_harness, &processor) * 1000;
        ++_frames;
        _seen.longest = std::max(_seen.longest, _lastWall);
        if (processor * 1000 > _seen.busiest) {
            _seen.busiest = processor * 1000;
            _seen.busiestFrame = _frames;
        }
    }

    std::string _id;
    fs::path _folder;
    std::unique_ptr<qvtest::EngineHarness> _harness;
    Seen _seen;
    int _frames = 0;
    double _lastWall = 0;
    double _previousWall = 0;
};

struct Picture {
    const char* name;
    const char* bench;
    const char* id;
};

const std::vector<Picture>& pictures() {
    static const std::vector<Picture> all = {
        {"logo", "BM_Logo", game::MainMenuState::LOGO},
        {"versus", "BM_Versus", game::MainMenuState::VERSUS_PICTURE},
        {"career", "BM_Career", game::MainMenuState::CAREER_PICTURE},
    };
    return all;
}

void runPicture(benchmark::State& state, const NoisePicture& noise, const Picture& picture) {
    qvbench::timeLongest(state, [&noise, &picture] {
        const Seen seen = TitlePicture(noise, picture.id).run();
        std::printf(
            "%s: busiest frame %.1f ms of the frame thread's own time (frame %d), longest frame %.1f ms, "
            "the fade's last %.1f ms; the title opened on frame %d and showed the picture from frame %d\n",
            picture.name, seen.busiest, seen.busiestFrame, seen.longest, seen.fadesLast, seen.titleFrame,
            seen.cameFrame);
        return seen.busiest / 1000;
    });
}

using qvbench::BM_FrameBudget;
BENCHMARK(BM_FrameBudget)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    game::ApplicationMain::prepareProcess();
    // "--smoke" (the test suite's run, last on the line): each picture once, of one frame of the logo's
    // size, which decodes within seconds under the sanitizers.
    const bool smoke = qvbench::takeSmokeFlag(argc, argv);
    const int runs = smoke ? 1 : 3;
    const NoisePicture noise(smoke ? 1920 : 4096, smoke ? 1080 : 4096);
    std::vector<qvbench::Ratio> ratios;
    for (const Picture& picture : pictures()) {
        benchmark::RegisterBenchmark(
            picture.bench, [&noise, &picture](benchmark::State& state) { runPicture(state, noise, picture); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(runs);
        ratios.push_back(
            {std::string("title_picture_4096_16bit_") + picture.name + "_busiest_frame_vs_budget",
             std::string(picture.bench) + "/iterations:" + std::to_string(runs) + "/manual_time",
             "BM_FrameBudget/manual_time", qvbench::Ratio::Take::LONGEST});
    }
    return qvbench::runWithRatios(argc, argv, ratios);
}
