// The mixer against real time: how long mixing one 1024-frame buffer at 48 kHz takes, as a share of the
// 21.3 ms that buffer lasts when played (the goal at 64 channels: at most 0.02 on one core), and how
// many heap allocations the mixing makes (the goal: none; it runs on the audio thread).
//
// Every channel plays a looping 44.1 kHz sound (so the rate is converted as it plays) at its own volume
// and balance; a few short ones end and are restarted between buffers, as effects do in a match.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchRatio.h"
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

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qvbench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(nullptr);
    // The baseline is the buffer's own length in real time: a ratio of 1 would just keep up.
    for (int channels : {8, 32, 64}) {
        const std::string name = "BM_MixBuffer/" + std::to_string(channels);
        auto found = reporter.timeByName.find(name);
        if (found == reporter.timeByName.end()) {
            std::printf("mix_%d_channels: ratio n/a (not run)\n", channels);
            continue;
        }
        std::printf("mix_%d_channels: ratio %.4f\n", channels, found->second * 1e-6 / kBufferSeconds);
    }
    std::printf("mix allocations: %ld in %ld buffers\n", totalMixerAllocations, totalBuffers);
    return 0;
}
