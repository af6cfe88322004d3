/*
 * Plays synthetic sounds through the mixer, pulls stereo frames out by hand and compares samples,
 * channel positions and completion events with computed values. Playing a sound gives a channel,
 * pulling frames moves that channel forward, and pumping events delivers completion to its
 * listeners. The mixer is one shared instance, so the fixture sets the mode before a test and
 * stops the channels after it. One test switches to the clock mode, where the times passed to the
 * pump move playback instead.
 */
#include "platform/AudioMixer.h"
#include "platform/Sound.h"
#include "platform/SoundChannel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A 441 Hz sine of the given length, the same on both sides: 100 frames per period at 44.1 kHz.
std::shared_ptr<Sound> tone(int frames, double amplitude = 0.5) {
    std::vector<float> samples(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        float v = static_cast<float>(amplitude * std::sin(2.0 * kPi * i / 100.0));
        samples[static_cast<std::size_t>(i) * 2] = v;
        samples[static_cast<std::size_t>(i) * 2 + 1] = v;
    }
    return Sound::fromSamples(std::move(samples));
}

class AudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override { mixer().setMode(AudioMixer::Mode::MANUAL); }
    void TearDown() override { mixer().stopAll(); }
    static AudioMixer& mixer() { return AudioMixer::instance(); }
    // The buffer starts at 99, far outside the sample range, so a frame that mix leaves unwritten
    // fails a comparison instead of passing for silence.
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

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GainCase.
void PrintTo(const GainCase& c, std::ostream* os) {
    *os << "volume " << c.volume << ", pan " << c.pan;
}

class AudioMixerGainTest : public AudioMixerTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(AudioMixerGainTest, ToneComesOutScaledByVolumeAndBalance) {
    const GainCase& c = GetParam();
    auto sound = tone(1000);
    SoundTransform transform(c.volume, c.pan);
    auto channel = sound->play(0, 0, &transform);
    ASSERT_NE(channel, nullptr);
    auto out = pull(200);
    for (int i = 0; i < 200; ++i) {
        double expected = 0.5 * std::sin(2.0 * kPi * i / 100.0);
        ASSERT_NEAR(out[static_cast<std::size_t>(i) * 2], expected * c.left, 1e-5) << "frame " << i;
        ASSERT_NEAR(out[static_cast<std::size_t>(i) * 2 + 1], expected * c.right, 1e-5) << "frame " << i;
    }
    // The 200 frames hold two whole periods, so the crest at frame 25 is among them and the peak
    // is the full amplitude times the gain: 0.5 * 0.4 = 0.2 for a gain of 0.4.
    EXPECT_NEAR(channel->get_leftPeak(), 0.5 * c.left, 1e-5);
    EXPECT_NEAR(channel->get_rightPeak(), 0.5 * c.right, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Transforms, AudioMixerGainTest,
                         ::testing::Values(GainCase{1.0, 0.0, 1.0, 1.0}, GainCase{0.5, 0.0, 0.5, 0.5},
                                           GainCase{1.0, -1.0, 1.0, 0.0}, GainCase{1.0, 1.0, 0.0, 1.0},
                                           GainCase{0.8, 0.5, 0.4, 0.8}, GainCase{0.8, -0.25, 0.8, 0.6},
                                           GainCase{0.0, 0.0, 0.0, 0.0}, GainCase{-1.0, 0.0, 0.0, 0.0}),
                         [](const auto& info) {
                             // Test names may not hold a sign or a decimal point, so volume 0.8
                             // with pan -0.25 becomes "volume80_panm25". Two cases that round to
                             // the same hundredths would clash.
                             auto name = [](double v) {
                                 return (v < 0 ? "m" : "") +
                                        std::to_string(static_cast<int>(std::lround(std::fabs(v) * 100)));
                             };
                             return "volume" + name(info.param.volume) + "_pan" + name(info.param.pan);
                         });

TEST_F(AudioMixerTest, ChannelsAddUpAndClipAtFullScale) {
    // 2000 floats are 1000 stereo frames, enough that neither channel runs out during the test.
    // Together they reach 1.5, which is cut to 1.0.
    auto loud = Sound::fromSamples(std::vector<float>(2000, 0.75f));
    auto a = loud->play();
    auto b = loud->play();
    auto out = pull(10);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    a->stop();
    out = pull(10);
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    b->stop();
    out = pull(10);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
}

TEST_F(AudioMixerTest, PositionAdvancesWithMixedFramesFromTheStartTime) {
    auto sound = tone(44100);
    EXPECT_DOUBLE_EQ(sound->get_length(), 1000.0);
    auto channel = sound->play(250.0);
    EXPECT_DOUBLE_EQ(channel->get_position(), 250.0);
    // 4410 frames at 44.1 kHz are 100 ms, so 250 becomes 350.
    pull(4410);
    EXPECT_NEAR(channel->get_position(), 350.0, 1e-9);
    channel->set_soundTransform(SoundTransform(0.25, 0.0));
    EXPECT_DOUBLE_EQ(channel->get_soundTransform().volume, 0.25);
    // At double pitch the same 4410 frames use up 200 ms of the sound, so 350 becomes 550.
    channel->set_pitch(2.0);
    pull(4410);
    EXPECT_NEAR(channel->get_position(), 550.0, 1e-9);
}

TEST_F(AudioMixerTest, CompletionArrivesOnlyThroughPumpOnTheCallingThread) {
    auto sound = tone(100);
    auto channel = sound->play();
    int calls = 0;
    std::thread::id where;
    channel->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event& event) {
        ++calls;
        where = std::this_thread::get_id();
        EXPECT_EQ(event.type, "soundComplete");
    });
    std::thread audio([&] { pull(500); }); // the audio callback runs on its own thread
    // The join comes before any check, so the counter and the channel are read only after the
    // mixing thread is done.
    audio.join();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_DOUBLE_EQ(channel->get_position(), sound->get_length());
    mixer().pumpEvents(0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(where, std::this_thread::get_id());
    // A second pump must not deliver the same completion again.
    mixer().pumpEvents(0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(mixer().playingCount(), 0);
}

TEST_F(AudioMixerTest, DroppedChannelStillPlaysAndCompletes) {
    auto sound = tone(100);
    int calls = 0;
    // The returned channel is dropped at the end of this statement, so the mixer itself has to
    // keep it and its listener alive until completion.
    sound->play()->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++calls; });
    auto out = pull(50);
    EXPECT_NEAR(out[2 * 25], 0.5, 1e-5); // a quarter period in: the crest
    pull(100);
    mixer().pumpEvents(0);
    EXPECT_EQ(calls, 1);
}

TEST_F(AudioMixerTest, LoopsReturnToTheStartTimeBeforeCompleting) {
    auto sound = tone(1000);
    // Start 10 ms (441 frames) in: each pass is 559 frames, and two loops make three passes.
    auto channel = sound->play(10.0, 2);
    int calls = 0;
    channel->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++calls; });
    // Uses up the first pass exactly, so the next frame pulled is the first of the second pass.
    pull(559);
    auto out = pull(1);
    EXPECT_NEAR(out[0], 0.5 * std::sin(2.0 * kPi * 441 / 100.0), 1e-5); // back at the start time
    // Three passes are 1677 frames. With the 559 + 1 already pulled, these 1116 make 1676, one
    // frame short of the end.
    pull(559 * 2 - 1 - 1);
    mixer().pumpEvents(0);
    EXPECT_EQ(calls, 0);
    pull(1);
    mixer().pumpEvents(0);
    EXPECT_EQ(calls, 1);
}

TEST_F(AudioMixerTest, StopSilencesWithoutCompletion) {
    auto sound = tone(10000);
    auto channel = sound->play();
    int calls = 0;
    channel->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++calls; });
    pull(10);
    channel->stop();
    // Stopping twice must do no harm.
    channel->stop();
    auto out = pull(10);
    // Index 2 is the left sample of the second frame. Had the tone gone on, it would be at its
    // frame 11, about 0.32, so zero here means silence and not a zero crossing.
    EXPECT_FLOAT_EQ(out[2], 0.0f);
    EXPECT_DOUBLE_EQ(channel->get_leftPeak(), 0.0);
    mixer().pumpEvents(0);
    EXPECT_EQ(calls, 0);
}

TEST_F(AudioMixerTest, StartAtOrPastTheEndCompletesAtOnce) {
    auto sound = tone(100);
    // The tone lasts under 3 ms, so a start at 5000 ms leaves nothing to play, and the three loops
    // must not hold back completion.
    auto channel = sound->play(5000.0, 3);
    ASSERT_NE(channel, nullptr);
    int calls = 0;
    channel->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++calls; });
    pull(1);
    mixer().pumpEvents(0);
    EXPECT_EQ(calls, 1);
}

TEST_F(AudioMixerTest, EveryChannelTakenGivesNoChannel) {
    auto sound = tone(1000);
    std::vector<std::shared_ptr<SoundChannel>> channels;
    for (int i = 0; i < AudioMixer::MAX_CHANNELS; ++i)
        channels.push_back(sound->play());
    EXPECT_EQ(sound->play(), nullptr);
    // Stopping frees the place at once, with no mix or pump in between.
    channels.front()->stop();
    EXPECT_NE(sound->play(), nullptr);
}

TEST_F(AudioMixerTest, WithoutDeviceTheClockAdvancesPlayback) {
    mixer().setMode(AudioMixer::Mode::CLOCK);
    auto sound = tone(4410); // 100 ms
    // Gives the clock its starting time before the sound plays; the pump at 1050 then counts as 50
    // ms of playback.
    mixer().pumpEvents(1000);
    auto channel = sound->play();
    int calls = 0;
    channel->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++calls; });
    mixer().pumpEvents(1050);
    EXPECT_NEAR(channel->get_position(), 50.0, 0.1);
    EXPECT_EQ(calls, 0);
    // 101 ms after the start, just past the sound's 100 ms, the same pump both ends the channel
    // and delivers its completion.
    mixer().pumpEvents(1101);
    EXPECT_EQ(calls, 1);
}

} // namespace
