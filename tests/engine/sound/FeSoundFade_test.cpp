/*
 * Runs volume fades on a real sound and checks what becomes of the volume, the playback and the
 * completion callback. fadeIn and fadeOut start a tween that the sound keeps in fadeTween; the
 * tests then move time on by calling update on the tween manager, in seconds. The fixture puts the
 * mixer in manual mode, so samples come from the tests' own mix calls. Volumes are mostly read
 * back from the sound, and in one test from the mixed samples.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/SoundFrontEnd.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/FeTweenManager.h"
#include "engine/tweens/NumTween.h"
#include "platform/sound/AudioMixer.h"
#include "platform/sound/Sound.h"
#include "tests/engine/tweens/ManagerLists.h"

using namespace feather;
using platform::AudioMixer;

namespace {

class FeSoundFadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioMixer::instance().setMode(AudioMixer::Mode::MANUAL);
        FeG::sound = std::make_shared<SoundFrontEnd>();
        tweens = std::make_shared<FeTweenManager>();
        // The sound starts its fade without being handed a manager, so this one has to be the
        // global one before a fade begins; otherwise tweens->update would not move it.
        FeTween::globalManager = tweens;
    }
    void TearDown() override {
        tweens->clear();
        tweens->destroy();
        tweens = nullptr;
        AudioMixer::instance().stopAll();
        FeG::teardown();
    }
    // A clip of 44100 stereo frames at a constant 0.5, loaded as looped so that it does not end by
    // itself while a fade is running.
    static std::shared_ptr<FeSound> loaded() {
        auto sound = std::make_shared<FeSound>();
        sound->loadEmbedded(platform::Sound::fromSamples(std::vector<float>(44100 * 2, 0.5f)), true);
        return sound;
    }
    std::shared_ptr<FeTweenManager> tweens;
};

TEST_F(FeSoundFadeTest, FadeInStartsTheSoundAndRaisesItsVolume) {
    auto sound = loaded();
    int completed = 0;
    // Nothing has called play here: the fade itself starts the sound. It runs for 2 seconds from 0
    // to 1, so one second gives 0 + 1 * 1/2 = 0.5.
    sound->fadeIn(2, 0, 1, [&](const std::shared_ptr<FeTween>&) { ++completed; });
    EXPECT_TRUE(sound->get_playing());
    ASSERT_NE(sound->fadeTween, nullptr);
    tweens->update(1);
    EXPECT_NEAR(sound->get_volume(), 0.5, 1e-9);
    tweens->update(1);
    EXPECT_DOUBLE_EQ(sound->get_volume(), 1);
    EXPECT_EQ(completed, 1);
}

TEST_F(FeSoundFadeTest, FadeOutToZeroLeavesTheSoundPlayingSilently) {
    auto sound = loaded();
    sound->play();
    sound->set_volume(0.8);
    // Without a target the fade goes to 0, and it starts from the current volume: half a second
    // takes 0.8 to 0.4.
    sound->fadeOut(1);
    tweens->update(0.5);
    EXPECT_NEAR(sound->get_volume(), 0.4, 1e-9);
    tweens->update(0.5);
    EXPECT_DOUBLE_EQ(sound->get_volume(), 0);
    EXPECT_TRUE(sound->get_playing());
}

TEST_F(FeSoundFadeTest, ANewFadeCancelsTheRunningOne) {
    auto sound = loaded();
    int firstCompleted = 0;
    sound->fadeOut(1, 0, [&](const std::shared_ptr<FeTween>&) { ++firstCompleted; });
    auto first = sound->fadeTween;
    tweens->update(0.5);
    sound->fadeIn(1, 0.5, 0.9);
    EXPECT_NE(sound->fadeTween, first);
    // Two seconds outlast both fades, as the first had half a second left and the second lasts
    // one. Had the first survived, it would have completed and counted here.
    tweens->update(2);
    EXPECT_EQ(firstCompleted, 0);
    EXPECT_NEAR(sound->get_volume(), 0.9, 1e-9);
}

// A fade ends with its sound: destroyed half-way (as a state switch does), it neither goes on nor
// completes.
TEST_F(FeSoundFadeTest, DestroyingTheSoundEndsItsFade) {
    auto sound = loaded();
    sound->play();
    int completed = 0;
    sound->fadeOut(1, 0, [&](const std::shared_ptr<FeTween>&) { ++completed; });
    tweens->update(0.5);
    sound->destroy();
    tweens->update(1);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(qvtest::listed(*tweens).empty());
}

// Heard through the mixer: a fade out lowers the level step by step to silence while the sound plays on,
// and a fade in brings it back.
TEST_F(FeSoundFadeTest, AFadeIsHeardFallingToSilenceAndRisingAgain) {
    auto sound = std::make_shared<FeSound>();
    // Not looped, so the clip must outlast the test: heard runs 14 times at a tenth of a second
    // each, 1.4 of its 3 seconds.
    sound->loadEmbedded(
        platform::Sound::fromSamples(std::vector<float>(AudioMixer::SAMPLE_RATE * 3 * 2, 0.5f)));
    sound->play();
    auto heard = [] {
        std::vector<float> out(static_cast<std::size_t>(AudioMixer::SAMPLE_RATE / 10) * 2);
        AudioMixer::instance().mix(out.data(), static_cast<int>(out.size() / 2));
        // The last sample of the block, taken once a change of level has had time to glide in.
        return out.back();
    };
    EXPECT_FLOAT_EQ(heard(), 0.5f);
    sound->fadeOut(1);
    float last = 0.5f;
    for (int step = 0; step < 10; ++step) {
        tweens->update(0.1);
        const float level = heard();
        EXPECT_LT(level, last) << "step " << step;
        last = level;
    }
    EXPECT_NEAR(heard(), 0.0f, 1e-9f);
    EXPECT_TRUE(sound->get_playing());
    sound->fadeIn(0.5, 0, 0.8);
    tweens->update(0.25);
    // Half-way from 0 to 0.8 the volume is 0.4, and the clip's level of 0.5 makes that 0.2.
    EXPECT_NEAR(heard(), 0.2f, 1e-4f);
    tweens->update(0.25);
    EXPECT_NEAR(heard(), 0.4f, 1e-4f);
}

// The volume is a 0..1 factor: a fade beyond it stops at the bound.
TEST_F(FeSoundFadeTest, FadesAreClampedToTheVolumeRange) {
    auto sound = loaded();
    sound->fadeIn(1, 0.5, 3);
    tweens->update(1);
    EXPECT_DOUBLE_EQ(sound->get_volume(), 1);
}

// The fade reaches the sound weakly: a sound dropped while it fades is freed, and the fade runs out
// without touching it.
TEST_F(FeSoundFadeTest, ADroppedSoundIsNotKeptAliveByItsFade) {
    auto sound = loaded();
    std::weak_ptr<FeSound> watch = sound;
    sound->fadeOut(1);
    sound->destroy();
    sound = nullptr;
    EXPECT_TRUE(watch.expired());
    // Nothing is left to compare; the step shows that the manager can still update after the sound
    // has been freed.
    tweens->update(1);
}

} // namespace
