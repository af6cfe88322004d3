#include "engine/sound/FeSound.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/FeG.h"
#include "engine/sound/SoundFrontEnd.h"
#include "platform/AudioMixer.h"
#include "platform/Sound.h"
#include "platform/SoundChannel.h"

using namespace feather;
using platform::AudioMixer;

namespace {

// 100 ms of a constant level, so every mixed frame shows the channel's gain.
std::shared_ptr<platform::Sound> clip(int frames = 4410) {
    return platform::Sound::fromSamples(std::vector<float>(static_cast<std::size_t>(frames) * 2, 0.5f));
}

class FeSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        mixer().setMode(AudioMixer::Mode::MANUAL);
        FeG::sound = std::make_shared<SoundFrontEnd>();
    }
    void TearDown() override {
        mixer().stopAll();
        FeG::sound.reset();
    }
    static AudioMixer& mixer() { return AudioMixer::instance(); }
    // Plays `ms` milliseconds and delivers what ended, as a frame of the stage loop would.
    static void advance(double ms) {
        int frames = static_cast<int>(ms * AudioMixer::SAMPLE_RATE / 1000.0);
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        mixer().mix(out.data(), frames);
        mixer().pumpEvents(0);
    }
};

TEST_F(FeSoundTest, NewSoundDoesNotExistAndDoesNotPlay) {
    auto sound = std::make_shared<FeSound>();
    EXPECT_FALSE(sound->exists);
    EXPECT_FALSE(sound->active);
    EXPECT_FALSE(sound->visible);
    sound->play();
    EXPECT_FALSE(sound->get_playing());
    EXPECT_EQ(mixer().playingCount(), 0);
}

TEST_F(FeSoundTest, LoadedSoundPlaysOnceUntilRestarted) {
    auto sound = std::make_shared<FeSound>();
    sound->loadEmbedded(clip());
    EXPECT_TRUE(sound->exists);
    EXPECT_DOUBLE_EQ(sound->get_length(), 100.0);
    EXPECT_DOUBLE_EQ(*sound->endTime, 100.0);
    sound->play();
    EXPECT_TRUE(sound->get_playing());
    EXPECT_TRUE(sound->active);
    EXPECT_FALSE(sound->endTime.has_value());
    advance(20);
    sound->play(false, 0.0, 80.0);
    EXPECT_FALSE(sound->endTime.has_value()); // playing: nothing changes
    sound->play(true, 60.0);
    sound->update(0);
    EXPECT_DOUBLE_EQ(sound->get_time(), 60.0);
    EXPECT_EQ(mixer().playingCount(), 1);
}

TEST_F(FeSoundTest, LoopRestartsAtLoopTimeAfterEachEnd) {
    auto sound = std::make_shared<FeSound>();
    int completions = 0;
    sound->loadEmbedded(clip(), true, false, [&] { ++completions; });
    sound->loopTime = 40.0;
    sound->play();
    advance(100);
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(sound->get_playing());
    sound->update(0);
    EXPECT_DOUBLE_EQ(sound->get_time(), 40.0);
    advance(60);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(sound->get_playing());
}

TEST_F(FeSoundTest, OneShotWithAutoDestroyResetsAfterItsCompletion) {
    auto sound = std::make_shared<FeSound>();
    bool existedInCallback = false;
    sound->loadEmbedded(clip(), false, true, [&] { existedInCallback = sound->exists; });
    sound->set_volume(0.3);
    sound->play();
    advance(101);
    EXPECT_TRUE(existedInCallback);
    EXPECT_FALSE(sound->exists);
    EXPECT_FALSE(sound->get_playing());
    EXPECT_DOUBLE_EQ(sound->get_volume(), 1.0);
    EXPECT_EQ(sound->_sound, nullptr);
}

TEST_F(FeSoundTest, EndTimeEndsThePlayAtTheFirstUpdatePastIt) {
    auto sound = std::make_shared<FeSound>();
    sound->loadEmbedded(clip());
    sound->play(false, 0.0, 50.0);
    advance(40);
    sound->update(0);
    EXPECT_TRUE(sound->get_playing());
    advance(15);
    sound->update(0);
    EXPECT_FALSE(sound->get_playing());
    EXPECT_DOUBLE_EQ(sound->get_time(), 0.0);
    EXPECT_TRUE(sound->exists);
}

TEST_F(FeSoundTest, PauseAndFocusKeepThePosition) {
    auto sound = std::make_shared<FeSound>();
    sound->loadEmbedded(clip());
    sound->play();
    advance(30);
    sound->onFocusLost();
    EXPECT_FALSE(sound->get_playing());
    EXPECT_NEAR(sound->get_time(), 30.0, 0.1);
    sound->onFocus();
    ASSERT_TRUE(sound->get_playing());
    sound->update(0);
    EXPECT_NEAR(sound->get_time(), 30.0, 0.1);

    sound->pause();
    sound->onFocusLost();
    sound->onFocus(); // paused by the game before the focus left: stays paused
    EXPECT_FALSE(sound->get_playing());
    sound->play(false, 90.0); // resumes, ignoring the start position
    sound->update(0);
    EXPECT_NEAR(sound->get_time(), 30.0, 0.1);
}

struct VolumeCase {
    double master;
    bool muted;
    double own;
    double channel;
};

void PrintTo(const VolumeCase& c, std::ostream* os) {
    *os << "master " << c.master << (c.muted ? " muted" : "") << " own " << c.own;
}

class FeSoundVolumeTest : public FeSoundTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(FeSoundVolumeTest, ChannelVolumeIsTheProductOfItsFactors) {
    const VolumeCase& c = GetParam();
    FeG::sound->volume = c.master;
    FeG::sound->muted = c.muted;
    auto sound = std::make_shared<FeSound>();
    sound->loadEmbedded(clip());
    sound->set_volume(c.own);
    sound->play();
    EXPECT_NEAR(sound->_channel->get_soundTransform().volume, c.channel, 1e-12);
    advance(10);
    sound->update(0);
    EXPECT_NEAR(sound->_channel->get_leftPeak(), 0.5 * c.channel, 1e-6);
    EXPECT_NEAR(sound->amplitude, c.channel > 0 ? 0.5 : 0.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Factors, FeSoundVolumeTest,
                         ::testing::Values(VolumeCase{1.0, false, 1.0, 1.0},
                                           VolumeCase{0.5, false, 0.5, 0.25}, VolumeCase{0.5, true, 0.5, 0.0},
                                           VolumeCase{1.0, false, 1.5, 1.0},
                                           VolumeCase{1.0, false, -0.2, 0.0}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(FeSoundTest, DroppedSoundLeavesItsChannelHarmless) {
    auto sound = std::make_shared<FeSound>();
    int completions = 0;
    sound->loadEmbedded(clip(), false, false, [&] { ++completions; });
    sound->play();
    auto channel = sound->_channel;
    sound.reset();
    advance(101);
    EXPECT_EQ(completions, 0);
}

TEST_F(FeSoundTest, DestroyTwiceLeavesAnInertSound) {
    auto sound = std::make_shared<FeSound>();
    sound->loadEmbedded(clip());
    sound->play();
    sound->destroy();
    sound->destroy();
    EXPECT_FALSE(sound->exists);
    EXPECT_EQ(mixer().playingCount(), 0);
    sound->set_pan(0.5);
    sound->updateTransform();
    sound->play();
    EXPECT_FALSE(sound->get_playing());
}

} // namespace
