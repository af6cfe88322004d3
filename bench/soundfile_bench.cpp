// The frames a player waits through when a sound file is broken or large: the whole game booted headless
// on the software renderer, its assets copied with the title menu's move sound ("hat1") put in the place
// of one such file, and the title's menu moved thirty times, a move every ten frames paced at 60 a
// second. For each file, the longest single frame from the first move to half a second after the last,
// as a share of the 16.7 ms a frame may take: the longest of all the runs. Every run boots the game afresh.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchRatio.h"
#include "bench/support/FrameBudget.h"
#include "engine/core/base/FeG.h"
#include "engine/input/FeKey.h"
#include "game/core/Reg.h"
#include "game/screens/MainMenu.h"
#include "game/screens/MainMenuState.h"
#include "platform/files/FileSystem.h"
#include "platform/sound/SoundDecoder.h"
#include "shell/ApplicationMain.h"
#include "shell/DefaultAssetLibrary.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/GeneratedAssets.h"
#include "tests/support/OggPages.h"
#include "tests/support/WavBytes.h"

namespace {

namespace fs = std::filesystem;
using feather::FeG;
using feather::FeKey;

constexpr int kMoves = 30;
constexpr int kFramesAMove = 10;

// A WAV of 16-bit stereo at `rate` lasting `frames` frames, a quiet tone.
void writeWav(const fs::path& file, int rate, std::size_t frames) {
    const std::vector<std::uint8_t> bytes = qvtest::wav::pcm(rate, 2, 16, frames, [](std::size_t frame, int) {
        return static_cast<std::int32_t>(frame % 100) * 40 - 2000;
    });
    platform::FileSystem::writeFile(file.string(), std::string(bytes.begin(), bytes.end()));
}

class TitleMoves {
public:
    explicit TitleMoves(const std::function<void(const fs::path&)>& putEffect) {
        _folder = fs::temp_directory_path() / ("qv-soundfile-" + std::to_string(::getpid()));
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        qvtest::copyGeneratedAssets(_folder);
        const fs::path effect = _folder / "assets" / "sounds" / "hat1.ogg";
        fs::remove(effect);
        putEffect(effect);
        qvtest::EngineHarness::Options options;
        options.title = "bench";
        options.flags = 0;
        options.libraries = {
            {"default", std::make_shared<game::DefaultAssetLibrary>(
                            _folder.string(), std::vector<std::string>{}, (_folder / "builtin").string())}};
        _harness = qvtest::EngineHarness::bootGame(options);
    }
    ~TitleMoves() {
        _harness.reset();
        game::Reg::playersData.clear();
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }

    // The longest frame of the moves, in seconds.
    double run() {
        // The title opens as the splash's fade ends, once its pictures are read or a second past it.
        for (int frame = 0; frame < 3600 && !std::dynamic_pointer_cast<game::MainMenuState>(FeG::get_state());
             ++frame)
            step();
        const auto title = std::dynamic_pointer_cast<game::MainMenuState>(FeG::get_state());
        if (!title) throw qvbench::Missed("the title never showed");
        for (int frame = 0; frame < 20; ++frame)
            step();
        _longest = 0;
        int moved = 0;
        for (int move = 0; move < kMoves; ++move) {
            const int32_t before = title->menu ? title->menu->index : -1;
            _harness->key(true, move % 2 == 0 ? FeKey::RIGHT : FeKey::LEFT);
            step();
            _harness->key(false, move % 2 == 0 ? FeKey::RIGHT : FeKey::LEFT);
            for (int frame = 1; frame < kFramesAMove; ++frame)
                step();
            moved += title->menu && title->menu->index != before;
        }
        if (moved != kMoves)
            throw qvbench::Missed("the title's menu moved " + std::to_string(moved) + " of " +
                                  std::to_string(kMoves) + " times");
        for (int frame = 0; frame < 30; ++frame)
            step();
        if (FeG::get_state() != title) throw qvbench::Missed("the title went away as its menu moved");
        return _longest;
    }

private:
    void step() { _longest = std::max(_longest, qvbench::pacedFrame(*_harness)); }

    fs::path _folder;
    std::unique_ptr<qvtest::EngineHarness> _harness;
    double _longest = 0;
};

struct Effect {
    const char* name;
    const char* bench;
    std::function<void(const fs::path&)> put;
};

const std::vector<Effect>& effects() {
    static const std::vector<Effect> all = {
        // 60,000 Ogg pages, each beginning a stream of a codec other than Vorbis (3.5 MB): opening it,
        // libvorbisfile looked through every one for a Vorbis stream, a second and more of work.
        {"other_streams", "BM_OtherStreams",
         [](const fs::path& at) { qvtest::ogg::writeBeginningsOfAnotherCodec(at.string(), 60000, 0); }},
        {"fifo", "BM_Fifo", [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); }},
        // As many samples as a sound held whole keeps, 32 MB of file, decoded whole.
        {"wav_64mb", "BM_Wav64Mb",
         [](const fs::path& at) {
             writeWav(at, 48000, platform::SoundDecoder::MAX_HELD_BYTES / (2 * sizeof(float)));
         }},
        // Four minutes at 44.1 kHz, 42 MB of file, more than a sound held whole keeps: streamed.
        {"wav_240s", "BM_Wav240s", [](const fs::path& at) { writeWav(at, 44100, 240 * 44100); }},
    };
    return all;
}

void runEffect(benchmark::State& state, const Effect& effect) {
    qvbench::timeLongest(state, [&effect] { return TitleMoves(effect.put).run(); });
}

using qvbench::BM_FrameBudget;
BENCHMARK(BM_FrameBudget)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    game::ApplicationMain::prepareProcess();
    // "--smoke" (the test suite's run, last on the line): each file once.
    const bool smoke = qvbench::takeSmokeFlag(argc, argv);
    const int runs = smoke ? 1 : 3;
    std::vector<qvbench::Ratio> ratios;
    for (const Effect& effect : effects()) {
        benchmark::RegisterBenchmark(effect.bench,
                                     [&effect](benchmark::State& state) { runEffect(state, effect); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(runs);
        ratios.push_back({std::string("title_moves_") + effect.name + "_effect_longest_frame_vs_budget",
                          std::string(effect.bench) + "/iterations:" + std::to_string(runs) + "/manual_time",
                          "BM_FrameBudget/manual_time", qvbench::Ratio::Take::LONGEST});
    }
    return qvbench::runWithRatios(argc, argv, ratios);
}
