#include "platform/sound/AudioMixer.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundChannel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/AllocationCounter.h"

using namespace platform;

namespace {

constexpr double kMixerPi = 3.14159265358979323846;
constexpr int kRate = AudioMixer::SAMPLE_RATE;

// A sine of 100 frames a period at `rate`, the same on both sides.
std::shared_ptr<Sound> mixerTone(int frames, double amplitude = 0.5, int rate = kRate) {
    std::vector<float> samples(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        float v = static_cast<float>(amplitude * std::sin(2.0 * kMixerPi * i / 100.0));
        samples[static_cast<std::size_t>(i) * 2] = v;
        samples[static_cast<std::size_t>(i) * 2 + 1] = v;
    }
    return Sound::fromSamples(std::move(samples), rate);
}

std::shared_ptr<Sound> level(int frames, float value, int rate = kRate) {
    return Sound::fromSamples(std::vector<float>(static_cast<std::size_t>(frames) * 2, value), rate);
}

class AudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override { mixer().setMode(AudioMixer::Mode::MANUAL); }
    void TearDown() override { mixer().stopAll(); }
    static AudioMixer& mixer() { return AudioMixer::instance(); }
    std::vector<float> pull(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2, 99.0f);
        mixer().mix(out.data(), frames);
        return out;
    }
};

struct GainCase {
    double volume;
    double pan;
    double left;
    double right;
};

void PrintTo(const GainCase& c, std::ostream* os) {
    *os << "volume " << c.volume << ", pan " << c.pan;
}

class AudioMixerGainTest : public AudioMixerTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(AudioMixerGainTest, ToneComesOutScaledByVolumeAndBalance) {
    const GainCase& c = GetParam();
    auto sound = mixerTone(1000);
    SoundTransform transform(c.volume, c.pan);
    auto channel = sound->play(0, 0, &transform);
    ASSERT_NE(channel, nullptr);
    auto out = pull(200);
    for (int i = 0; i < 200; ++i) {
        double expected = 0.5 * std::sin(2.0 * kMixerPi * i / 100.0);
        ASSERT_NEAR(out[static_cast<std::size_t>(i) * 2], expected * c.left, 1e-5) << "frame " << i;
        ASSERT_NEAR(out[static_cast<std::size_t>(i) * 2 + 1], expected * c.right, 1e-5) << "frame " << i;
    }
    EXPECT_NEAR(channel->get_leftPeak(), 0.5 * c.left, 1e-5);
    EXPECT_NEAR(channel->get_rightPeak(), 0.5 * c.right, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Transforms, AudioMixerGainTest,
                         ::testing::Values(GainCase{1.0, 0.0, 1.0, 1.0}, GainCase{0.5, 0.0, 0.5, 0.5},
                                           GainCase{1.0, -1.0, 1.0, 0.0}, GainCase{1.0, 1.0, 0.0, 1.0},
                                           GainCase{0.8, 0.5, 0.4, 0.8}, GainCase{0.8, -0.25, 0.8, 0.6},
                                           GainCase{0.0, 0.0, 0.0, 0.0}, GainCase{-1.0, 0.0, 0.0, 0.0}),
                         [](const auto& info) {
                             auto name = [](double v) {
                                 return (v < 0 ? "m" : "") +
                                        std::to_string(static_cast<int>(std::lround(std::fabs(v) * 100)));
                             };
                             return "volume" + name(info.param.volume) + "_pan" + name(info.param.pan);
                         });

// However many sounds add up, no sample reaches full scale: the limiter holds the peak at its level
// and gives the gain back once the sum falls.
TEST_F(AudioMixerTest, ASumAboveTheLimitIsHeldBelowFullScaleAndRecovers) {
    auto loud = level(kRate * 4, 0.75f);
    auto a = loud->play();
    auto b = loud->play();
    auto out = pull(480);
    for (float sample : out) {
        ASSERT_LE(std::fabs(sample), AudioMixer::LIMIT + 1e-6f);
        ASSERT_GE(std::fabs(sample), AudioMixer::LIMIT - 1e-3f);
    }
    a->stop();
    out = pull(10);
    EXPECT_LT(out[0], 0.75f); // still held down just after
    pull(kRate * 2);          // far past the release
    out = pull(10);
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    b->stop();
    out = pull(10);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
}

// Sixty-four full-scale channels at once: the worst the game could ask of the mix.
TEST_F(AudioMixerTest, SixtyFourLoudChannelsNeverClip) {
    std::vector<std::shared_ptr<SoundChannel>> channels;
    for (int i = 0; i < 64; ++i)
        channels.push_back(mixerTone(kRate, 1.0)->play(i * 1.3));
    float loudest = 0.0f;
    for (int block = 0; block < 20; ++block) {
        for (float sample : pull(1024))
            loudest = std::max(loudest, std::fabs(sample));
    }
    EXPECT_GT(loudest, 0.1f); // held down, not silenced
    EXPECT_LE(loudest, AudioMixer::LIMIT + 1e-6f);
}

TEST_F(AudioMixerTest, PositionAdvancesWithMixedFramesFromTheStartTime) {
    auto sound = mixerTone(kRate);
    EXPECT_DOUBLE_EQ(sound->get_length(), 1000.0);
    auto channel = sound->play(250.0);
    EXPECT_DOUBLE_EQ(channel->get_position(), 250.0);
    pull(kRate / 10);
    EXPECT_NEAR(channel->get_position(), 350.0, 1e-9);
    channel->set_soundTransform(SoundTransform(0.25, 0.0));
    EXPECT_DOUBLE_EQ(channel->get_soundTransform().volume, 0.25);
    channel->set_pitch(2.0);
    pull(kRate / 10);
    EXPECT_NEAR(channel->get_position(), 550.0, 1e-9);
}

// A sound keeps its own rate: 100 ms at 44.1 kHz lasts 100 ms of output, and its tone keeps its pitch.
TEST_F(AudioMixerTest, ASoundAtAnotherRatePlaysAtItsOwnSpeed) {
    auto sound = mixerTone(4410, 0.5, 44100);
    EXPECT_DOUBLE_EQ(sound->get_length(), 100.0);
    auto channel = sound->play();
    int calls = 0;
    channel->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++calls; });
    auto out = pull(kRate / 20);
    EXPECT_NEAR(channel->get_position(), 50.0, 0.05);
    // 441 Hz: the output at frame k is the source 441 Hz sine at k / 48000 s.
    for (int k = 0; k < 400; ++k) {
        const double expected = 0.5 * std::sin(2.0 * kMixerPi * 441.0 * k / kRate);
        ASSERT_NEAR(out[static_cast<std::size_t>(k) * 2], expected, 2e-3) << "frame " << k;
    }
    pull(kRate / 20 - 2);
    mixer().pumpEvents(0);
    EXPECT_EQ(calls, 0);
    pull(4);
    mixer().pumpEvents(0);
    EXPECT_EQ(calls, 1);
}

// A change of volume glides across the next block instead of stepping, so it never clicks; from the
// block after, the new level holds.
TEST_F(AudioMixerTest, AVolumeChangeGlidesOverOneBlock) {
    auto sound = level(kRate, 0.5f);
    auto channel = sound->play();
    pull(64);
    channel->set_soundTransform(SoundTransform(0.0, 0.0));
    auto out = pull(256);
    EXPECT_NEAR(out[0], 0.5f, 0.01f);
    for (int i = 1; i < 256; ++i)
        ASSERT_LE(out[static_cast<std::size_t>(i) * 2], out[static_cast<std::size_t>(i - 1) * 2]);
    EXPECT_NEAR(out[255 * 2], 0.0f, 0.01f);
    out = pull(64);
    EXPECT_FLOAT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
}

TEST_F(AudioMixerTest, CompletionArrivesOnlyThroughPumpOnTheCallingThread) {
    auto sound = mixerTone(100);
    auto channel = sound->play();
    int calls = 0;
    std::thread::id where;
    channel->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event& event) {
        ++calls;
        where = std::this_thread::get_id();
        EXPECT_EQ(event.type, "soundComplete");
    });
    std::thread audio([&] { pull(500); }); // the audio callback runs on its own thread
    audio.join();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_DOUBLE_EQ(channel->get_position(), sound->get_length());
    mixer().pumpEvents(0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(where, std::this_thread::get_id());
    mixer().pumpEvents(0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(mixer().playingCount(), 0);
}

TEST_F(AudioMixerTest, DroppedChannelStillPlaysAndCompletes) {
    auto sound = mixerTone(100);
    int calls = 0;
    sound->play()->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++calls; });
    auto out = pull(50);
    EXPECT_NEAR(out[2 * 25], 0.5, 1e-5); // a quarter period in: the crest
    pull(100);
    mixer().pumpEvents(0);
    EXPECT_EQ(calls, 1);
}

TEST_F(AudioMixerTest, LoopsReturnToTheStartTimeBeforeCompleting) {
    auto sound = mixerTone(1000);
    // Start 480 frames (10 ms) in: each pass is 520 frames, and two loops make three passes.
    auto channel = sound->play(10.0, 2);
    int calls = 0;
    channel->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++calls; });
    pull(520);
    auto out = pull(1);
    EXPECT_NEAR(out[0], 0.5 * std::sin(2.0 * kMixerPi * 480 / 100.0), 1e-5); // back at the start time
    pull(520 * 2 - 1 - 1);
    mixer().pumpEvents(0);
    EXPECT_EQ(calls, 0);
    pull(1);
    mixer().pumpEvents(0);
    EXPECT_EQ(calls, 1);
}

TEST_F(AudioMixerTest, StopSilencesWithoutCompletion) {
    auto sound = mixerTone(10000);
    auto channel = sound->play();
    int calls = 0;
    channel->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++calls; });
    pull(10);
    channel->stop();
    channel->stop();
    auto out = pull(10);
    EXPECT_FLOAT_EQ(out[2], 0.0f);
    EXPECT_DOUBLE_EQ(channel->get_leftPeak(), 0.0);
    mixer().pumpEvents(0);
    EXPECT_EQ(calls, 0);
}

TEST_F(AudioMixerTest, StartAtOrPastTheEndCompletesAtOnce) {
    auto sound = mixerTone(100);
    auto channel = sound->play(5000.0, 3);
    ASSERT_NE(channel, nullptr);
    int calls = 0;
    channel->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++calls; });
    pull(1);
    mixer().pumpEvents(0);
    EXPECT_EQ(calls, 1);
}

TEST_F(AudioMixerTest, EveryChannelTakenGivesNoChannel) {
    auto sound = mixerTone(1000);
    std::vector<std::shared_ptr<SoundChannel>> channels;
    for (int i = 0; i < AudioMixer::MAX_CHANNELS; ++i)
        channels.push_back(sound->play());
    EXPECT_EQ(sound->play(), nullptr);
    channels.front()->stop();
    EXPECT_NE(sound->play(), nullptr);
}

TEST_F(AudioMixerTest, WithoutDeviceTheClockAdvancesPlayback) {
    mixer().setMode(AudioMixer::Mode::CLOCK);
    auto sound = mixerTone(kRate / 10); // 100 ms
    mixer().pumpEvents(1000);
    auto channel = sound->play();
    int calls = 0;
    channel->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++calls; });
    mixer().pumpEvents(1050);
    EXPECT_NEAR(channel->get_position(), 50.0, 0.1);
    EXPECT_EQ(calls, 0);
    mixer().pumpEvents(1101);
    EXPECT_EQ(calls, 1);
}

// The audio callback runs on a thread that must never wait for the heap: mixing many looping, panned
// channels at another rate, through their ends and restarts, allocates nothing.
TEST_F(AudioMixerTest, MixingAllocatesNothing) {
    std::vector<std::shared_ptr<SoundChannel>> channels;
    for (int i = 0; i < 64; ++i) {
        SoundTransform transform(0.5, (i % 9 - 4) / 4.0);
        channels.push_back(mixerTone(2000 + i * 10, 0.5, 44100)->play(0, 1000, &transform));
    }
    channels.push_back(mixerTone(300)->play()); // one that ends during the run
    std::vector<float> out(1024 * 2);
    long allocations = 0;
    {
        qvtest::AllocationCounter counter;
        for (int block = 0; block < 10; ++block)
            mixer().mix(out.data(), 1024);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
}

// A game starts sounds all the time: once as many have played together as ever before, starting, hearing
// out and dropping them again builds nothing.
TEST_F(AudioMixerTest, SoundsStartedAgainAfterTheFirstAllocateNothing) {
    auto sound = mixerTone(300);
    int completions = 0;
    std::vector<float> out(1024 * 2);
    auto playRound = [&] {
        for (int i = 0; i < 6; ++i) {
            SoundTransform transform(0.5, (i - 3) / 3.0);
            auto channel = sound->play(0, i % 2, &transform);
            ASSERT_NE(channel, nullptr);
            channel->addEventListener(SoundChannel::SOUND_COMPLETE,
                                      [&completions](Event&) { ++completions; });
        }
        // Long enough for every play to end, its repeat included.
        mixer().mix(out.data(), 1024);
        mixer().pumpEvents(0);
    };
    playRound();
    long allocations = 0;
    {
        qvtest::AllocationCounter counter;
        for (int round = 0; round < 5; ++round)
            playRound();
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(completions, 36);
}

// Channels kept ahead let more sounds than have ever played together start at once, each heard out by a
// listener, without building anything.
TEST_F(AudioMixerTest, ChannelsKeptAheadLetThatManySoundsStartAtOnceWithoutBuilding) {
    constexpr int kSounds = 100;
    mixer().keepChannels(kSounds);
    auto sound = mixerTone(300);
    std::vector<std::shared_ptr<SoundChannel>> channels;
    channels.reserve(kSounds);
    int completions = 0;
    long allocations = 0;
    {
        qvtest::AllocationCounter counter;
        for (int i = 0; i < kSounds; ++i) {
            channels.push_back(sound->play());
            if (channels.back())
                channels.back()->addEventListener(SoundChannel::SOUND_COMPLETE,
                                                  [&completions](Event&) { ++completions; });
        }
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(std::count(channels.begin(), channels.end(), nullptr), 0);
    pull(400);
    mixer().pumpEvents(0);
    EXPECT_EQ(completions, kSounds);
}

// A channel is reused only once nobody holds it: one still held after it ended stays that play, and one
// let go lets go of what its listeners held.
TEST_F(AudioMixerTest, AnEndedChannelStillHeldIsNeverReused) {
    auto sound = mixerTone(100);
    auto token = std::make_shared<int>(0);
    auto held = sound->play();
    ASSERT_NE(held, nullptr);
    sound->play()->addEventListener(SoundChannel::SOUND_COMPLETE, [token](Event&) {});
    EXPECT_EQ(token.use_count(), 2);
    pull(200);
    mixer().pumpEvents(0);
    const double endedAt = held->get_position();
    EXPECT_EQ(token.use_count(), 1);
    SoundTransform quiet(0.25);
    for (int i = 0; i < 4; ++i) {
        auto again = sound->play(0, 0, &quiet);
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, held);
    }
    EXPECT_FALSE(held->isPlaying());
    EXPECT_DOUBLE_EQ(held->get_position(), endedAt);
    EXPECT_DOUBLE_EQ(held->get_soundTransform().volume, 1.0);
}

} // namespace
