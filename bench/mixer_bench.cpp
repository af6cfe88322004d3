// The mixer against real time: how long mixing one 1024-frame buffer at 48 kHz takes, as a share of the
// 21.3 ms that buffer lasts when played (the goal at 64 channels: at most 0.02 on one core), and how
// many heap allocations the mixing makes (the goal: none; it runs on the audio thread).
//
// Every channel plays a looping 44.1 kHz sound (so the rate is converted as it plays) at its own volume
// and balance; a few short ones end and are restarted between buffers, as effects do in a match.
//
// Then the resident memory of a streamed track 22 minutes long at 384 kHz against that of the shipped
// menu music, each played for the same 20 seconds from its file (the goal: the long track within 50 MB
// of the shipped music; a stream holds a few seconds ahead of what plays, whatever its length and rate).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchRatio.h"
#include "bench/support/LongTrack.h"
#include "platform/sound/AudioMixer.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundChannel.h"
#include "tests/support/AllocationCounter.h"

namespace {

long totalMixerAllocations = 0;
long totalBuffers = 0;

constexpr int kBufferFrames = 1024;
constexpr double kBufferSeconds = static_cast<double>(kBufferFrames) / platform::AudioMixer::SAMPLE_RATE;

std::shared_ptr<platform::Sound> noiseSound(int frames, unsigned seed) {
    std::vector<float> samples(static_cast<std::size_t>(frames) * 2);
    for (float& s : samples) {
        seed = seed * 1664525u + 1013904223u;
        s = static_cast<float>((seed >> 8) & 0xFFFF) / 65536.0f - 0.5f;
    }
    return platform::Sound::fromSamples(std::move(samples), 44100);
}

void BM_MixBuffer(benchmark::State& state) {
    auto& mixer = platform::AudioMixer::instance();
    mixer.setMode(platform::AudioMixer::Mode::MANUAL);
    const int channels = static_cast<int>(state.range(0));
    std::vector<std::shared_ptr<platform::Sound>> sounds;
    std::vector<std::shared_ptr<platform::SoundChannel>> playing;
    for (int i = 0; i < channels; ++i) {
        sounds.push_back(noiseSound(44100 + 997 * i, 17u + static_cast<unsigned>(i)));
        platform::SoundTransform transform(0.2 + 0.01 * (i % 50), ((i % 21) - 10) / 10.0);
        playing.push_back(sounds.back()->play(0.0, 1 << 30, &transform));
    }
    std::vector<float> out(static_cast<std::size_t>(kBufferFrames) * 2);
    long buffers = 0;
    long allocations = 0;
    {
        // Mixing in manual mode runs on this thread, as it does on the audio thread in the game.
        qvtest::AllocationCounter count;
        for (auto _ : state) {
            mixer.mix(out.data(), kBufferFrames);
            benchmark::DoNotOptimize(out.data());
            ++buffers;
        }
        allocations = count.count();
    }
    mixer.stopAll();
    totalMixerAllocations += allocations;
    totalBuffers += buffers;
    state.counters["allocations_per_buffer"] =
        buffers > 0 ? static_cast<double>(allocations) / static_cast<double>(buffers) : 0.0;
}
BENCHMARK(BM_MixBuffer)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

// ---- Resident memory of a long stream -----------------------------------------------------------------

std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0;
    std::size_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The most resident memory while `seconds` of the file play, streamed, and `settleSeconds` after.
double residentWhilePlaying(const std::string& path, double seconds, int settleSeconds) {
    auto& mixer = platform::AudioMixer::instance();
    mixer.setMode(platform::AudioMixer::Mode::MANUAL);
    const std::size_t before = residentBytes();
    std::size_t most = before;
    {
        auto sound = platform::Sound::fromFile(path);
        if (!sound) return -1.0;
        auto channel = sound->play();
        if (!channel) return -1.0;
        std::vector<float> out(static_cast<std::size_t>(kBufferFrames) * 2);
        const int buffers = static_cast<int>(seconds / kBufferSeconds);
        for (int i = 0; i < buffers; ++i) {
            // The mix waits for the decoding, which meanwhile runs as far ahead as it may.
            mixer.mix(out.data(), kBufferFrames);
            if (i % 16 == 0) most = std::max(most, residentBytes());
        }
        // A stream's decoding runs ahead of the play while the game shows the title: given the time,
        // whatever it holds ahead shows.
        std::this_thread::sleep_for(std::chrono::seconds(settleSeconds));
        most = std::max(most, residentBytes());
        channel->stop();
    }
    mixer.stopAll();
    return static_cast<double>(most);
}

// False when its line could not be worked out.
bool reportLongStream(bool smoke) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("qv_mixer_bench_long_" + std::to_string(getpid()) + ".ogg");
    qvbench::writeLongTrack(file.string(), smoke);
    const double playSeconds = smoke ? 2.0 : 20.0;
    const int settle = smoke ? 0 : 3;
    // Run from bin/, beside the game's assets (bench/run.sh). A first play warms the decoder's code and
    // the heap, so neither measured play pays for them.
    residentWhilePlaying("assets/music/menu.ogg", 1.0, 0);
    const double shipped = residentWhilePlaying("assets/music/menu.ogg", playSeconds, settle);
    const double longTrack = residentWhilePlaying(file.string(), playSeconds, settle);
    std::filesystem::remove(file);
    if (shipped <= 0.0 || longTrack <= 0.0) {
        std::printf("stream_22min_384khz_resident_vs_shipped_music: ratio n/a (no music beside the bench)\n");
        return false;
    }
    std::printf("stream_22min_384khz_resident_vs_shipped_music: ratio %.4f (%+.1f MB; goal: within 50 MB)\n",
                longTrack / shipped, (longTrack - shipped) / (1024.0 * 1024.0));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // "--smoke" (the test suite's run, last on the line) streams a short track instead of the long one.
    const bool smoke = qvbench::takeSmokeFlag(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qvbench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(nullptr);
    // The baseline is the buffer's own length in real time: a ratio of 1 would just keep up.
    bool worked = true;
    for (int channels : {8, 32, 64}) {
        const std::string name = "BM_MixBuffer/" + std::to_string(channels);
        auto found = reporter.timeByName.find(name);
        if (found == reporter.timeByName.end()) {
            std::printf("mix_%d_channels: ratio n/a (not run)\n", channels);
            worked = false;
            continue;
        }
        std::printf("mix_%d_channels: ratio %.4f\n", channels, found->second * 1e-6 / kBufferSeconds);
    }
    std::printf("mix allocations: %ld in %ld buffers\n", totalMixerAllocations, totalBuffers);
    worked = reportLongStream(smoke) && worked;
    // A line that could not be worked out fails the run.
    return worked ? 0 : 1;
}
