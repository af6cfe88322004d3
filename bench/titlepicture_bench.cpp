// The frames a player waits through when a picture of the title is large: the whole game booted headless on
// the software renderer at 1920 x 1080, its assets copied with one of the title's pictures (the logo, or the
// picture of VERSUS or of CAREER) put in the place of a picture of 4096 x 4096 pixels of noise at 16 bits a
// channel (a file of 134 MB, its image data stored as noise packs), frames paced at 60 a second, from the
// game's second frame (its first makes the splash) through the splash, its fade and the title, until the
// title has shown the picture for half a second. Every run boots the game afresh.
//
// The line is the frame thread's own processor time in the busiest of the frames that do the picture's work,
// as a share of the 16.7 ms a frame may take, the busiest of all the runs: the frame the picture is handed
// over on, the fade's last frame (which waits for the title's pictures), the title's first, and each of the
// title's frames from the one it has the picture on until it has shown it for half a second. The splash's
// and the title's other frames do none of it: beside the line the program prints the busiest of them, and the
// median frame, which tell what a frame costs on this machine without the picture.
//
// With QV_TITLE_WINDOW=1 the picture of VERSUS is timed so in a window instead, of 1920 x 1080 and of
// 1280 x 720 (the game scaled to it), through the renderer SDL_RENDER_DRIVER names, or the window's own
// choice where it is unset (bench/titlepicture_window.sh runs it under a virtual display with each).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchRatio.h"
#include "bench/support/FrameBudget.h"
#include "engine/core/base/FeG.h"
#include "engine/graphics/BitmapFrontEnd.h"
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
// The frames the title shows the picture for, half a second: long enough for each frame of its animations
// to be drawn twice, the first draws making what drawing it needs (its texture, its stretch), the second
// what a picture drawn again is given (a map of its clear blocks).
constexpr int kShownFrames = 30;

bool inWindow() {
    const char* value = std::getenv("QV_TITLE_WINDOW");
    return value != nullptr && value[0] == '1';
}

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

// What one run saw, in milliseconds; frames counted from the game's second.
struct Seen {
    struct Frame {
        double processor = 0; // the frame thread's own time
        double wall = 0;      // the frame's, waits included
    };
    std::vector<Frame> frames;
    int fadesLast = 0;   // the frame the splash's fade ended on
    int titleFrame = 0;  // the title's first frame
    int handedFrame = 0; // the frame the picture was handed over on
    int cameFrame = 0;   // the first frame the title showed the picture

    // A picture handed over before the title sits in the graphic cache until the title takes it.
    bool pictures(int frame) const {
        return frame == handedFrame || frame == fadesLast || frame == titleFrame ||
               (frame >= std::max(handedFrame, titleFrame) && frame <= cameFrame + kShownFrames);
    }
    // The busiest frame of the picture's own (`own`) or of the others.
    int busiest(bool own) const {
        int found = -1;
        for (int f = 1; f <= static_cast<int>(frames.size()); ++f)
            if (pictures(f) == own && (found < 0 || frames[f - 1].processor > frames[found - 1].processor))
                found = f;
        return found;
    }
    double median() const {
        std::vector<double> times;
        for (const Frame& f : frames)
            times.push_back(f.processor);
        if (times.empty()) return 0;
        std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2),
                         times.end());
        return times[times.size() / 2];
    }
    const Frame& at(int frame) const { return frames[static_cast<std::size_t>(frame - 1)]; }
};

class TitlePicture {
public:
    TitlePicture(const NoisePicture& noise, const std::string& id, int width, int height) : _id(id) {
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
        options.stageWidth = width;
        options.stageHeight = height;
        options.backend = inWindow() ? platform::Backend::Window : platform::Backend::Headless;
        options.title = "bench";
        // A window of the stage's size, drawn as it comes: no full screen, no waiting for the display.
        options.flags = 0;
        options.libraries = {
            {"default", std::make_shared<game::DefaultAssetLibrary>(
                            _folder.string(), std::vector<std::string>{}, (_folder / "builtin").string())}};
        _harness = qvtest::EngineHarness::bootGame(options);
        // A window that loses the focus would pause the game.
        if (inWindow()) FeG::autoPause = false;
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
        _seen.titleFrame = frameCount();
        _seen.fadesLast = _seen.titleFrame - 1;
        for (int frame = 0; frame < kComingFrames && !shows(*title, _id); ++frame)
            step();
        if (!shows(*title, _id)) throw qvbench::Missed("the title never showed " + _id);
        _seen.cameFrame = frameCount();
        for (int frame = 0; frame < kShownFrames; ++frame)
            step();
        if (FeG::get_state() != title) throw qvbench::Missed("the title went away");
        return _seen;
    }

private:
    int frameCount() const { return static_cast<int>(_seen.frames.size()); }
    void step() {
        double processor = 0;
        const double wall = qvbench::pacedFrame(*_harness, &processor);
        _seen.frames.push_back({processor * 1000, wall * 1000});
        if (_seen.handedFrame == 0 && FeG::bitmap && FeG::bitmap->checkCache(_id))
            _seen.handedFrame = frameCount();
    }

    std::string _id;
    fs::path _folder;
    std::unique_ptr<qvtest::EngineHarness> _harness;
    Seen _seen;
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

struct Size {
    int width, height;
};

void runPicture(benchmark::State& state, const NoisePicture& noise, const Picture& picture, Size size) {
    qvbench::timeLongest(state, [&noise, &picture, size] {
        const Seen seen = TitlePicture(noise, picture.id, size.width, size.height).run();
        const int own = seen.busiest(true);
        const int other = seen.busiest(false);
        std::printf(
            "%s %dx%d: busiest of the picture's frames %.1f ms of the frame thread's own time (frame "
            "%d, %.1f ms in all); the fade's last %.1f ms (%.1f in all), the title's first %.1f ms; the "
            "picture handed over on frame %d (%.1f ms) and shown from frame %d (%.1f ms); the "
            "busiest other frame %.1f ms (frame %d, %.1f ms in all), the median frame %.1f ms\n",
            picture.name, size.width, size.height, seen.at(own).processor, own, seen.at(own).wall,
            seen.at(seen.fadesLast).processor, seen.at(seen.fadesLast).wall,
            seen.at(seen.titleFrame).processor, seen.handedFrame, seen.at(seen.handedFrame).processor,
            seen.cameFrame, seen.at(seen.cameFrame).processor, other < 0 ? 0 : seen.at(other).processor,
            other, other < 0 ? 0 : seen.at(other).wall, seen.median());
        return seen.at(own).processor / 1000;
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
    std::string renderer;
    std::vector<Size> sizes = {{1920, 1080}};
    std::vector<Picture> timed = pictures();
    if (inWindow()) {
        const char* driver = std::getenv("SDL_RENDER_DRIVER");
        renderer = std::string("window_") + (driver && *driver ? driver : "default") + "_";
        sizes.push_back({1280, 720});
        timed = {pictures()[1]};
    }
    std::vector<qvbench::Ratio> ratios;
    for (const Picture& picture : timed)
        for (const Size size : sizes) {
            const std::string sized =
                inWindow() ? "_" + std::to_string(size.width) + "x" + std::to_string(size.height)
                           : std::string();
            const std::string bench = picture.bench + sized;
            benchmark::RegisterBenchmark(
                bench.c_str(),
                [&noise, picture, size](benchmark::State& state) { runPicture(state, noise, picture, size); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(runs);
            ratios.push_back({std::string("title_picture_4096_16bit_") + picture.name + "_" + renderer +
                                  (sized.empty() ? "" : sized.substr(1) + "_") + "busiest_frame_vs_budget",
                              bench + "/iterations:" + std::to_string(runs) + "/manual_time",
                              "BM_FrameBudget/manual_time", qvbench::Ratio::Take::LONGEST});
        }
    return qvbench::runWithRatios(argc, argv, ratios);
}
