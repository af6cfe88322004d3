// The menu music as the player hears it: rendered through the mixer offline (no audio device) while the
// engine runs frame by frame, with the mute key and a loss of focus on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeStateClass.h"
#include "engine/core/loop/FeState.h"
#include "engine/input/FeKey.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/SoundFrontEnd.h"
#include "platform/files/Assets.h"
#include "platform/sound/AudioMixer.h"
#include "shell/ApplicationMain.h"
#include "tests/support/AssetLoads.h"
#include "tests/support/EngineHarness.h"

namespace {

using feather::FeG;
using platform::AudioMixer;

class MenuMusicMix : public ::testing::Test {
protected:
    void SetUp() override {
        AudioMixer::instance().setMode(AudioMixer::Mode::MANUAL);
        harness = qvtest::EngineHarness::bootEngine(feather::feStateClassOf<feather::FeState>(), 640, 360,
                                                    640, 360);
        game::ApplicationMain::initAssets();
        harness->step();
        harness->focus(true); // the window's first focus-in, which the game ignores
        FeG::sound->set_volume(1.0);
        FeG::sound->muted = false;
    }
    void TearDown() override {
        AudioMixer::instance().stopAll();
        harness.reset();
        platform::Assets::reset();
        AudioMixer::instance().setMode(AudioMixer::Mode::DEVICE);
    }
    // Runs frames of 16 ms, mixing 16 ms of sound after each; the loudest sample heard.
    float listen(int frames) {
        float loudest = 0.0f;
        std::vector<float> out(static_cast<std::size_t>(AudioMixer::SAMPLE_RATE * 16 / 1000) * 2);
        for (int i = 0; i < frames; ++i) {
            harness->step();
            AudioMixer::instance().mix(out.data(), static_cast<int>(out.size() / 2));
            for (float s : out)
                loudest = std::max(loudest, std::fabs(s));
        }
        return loudest;
    }
    void tap(int key) {
        harness->key(true, key);
        listen(1);
        harness->key(false, key);
    }
    std::unique_ptr<qvtest::EngineHarness> harness;
};

TEST_F(MenuMusicMix, MuteSilencesTheMusicWhileItPlaysOnOnlyLostFocusHoldsIt) {
    auto music = std::make_shared<feather::FeSound>();
    music->persist = true;
    music->loadEmbedded("music", true);
    FeG::sound->music = music;
    music->play();
    // It starts when the asset library's worker has read its file.
    ASSERT_TRUE(qvtest::settleAssetLoads());
    ASSERT_TRUE(music->get_playing()) << "no generated music beside the tests";

    EXPECT_GT(listen(120), 0.05f);

    tap(feather::FeKey::ZERO);
    listen(3); // the key acts on release; the music hears it at its next update and glides down
    ASSERT_TRUE(FeG::sound->muted);
    const double mutedAt = music->get_time();
    EXPECT_FLOAT_EQ(listen(60), 0.0f);
    EXPECT_TRUE(music->get_playing());
    EXPECT_GT(music->get_time(), mutedAt + 800); // a factor of 0: the channel kept playing

    tap(feather::FeKey::NUMPADZERO);
    listen(1);
    EXPECT_FALSE(FeG::sound->muted);
    EXPECT_GT(listen(60), 0.05f);

    harness->focus(false);
    const double pausedAt = music->get_time();
    EXPECT_FALSE(music->get_playing());
    EXPECT_FLOAT_EQ(listen(60), 0.0f);
    EXPECT_DOUBLE_EQ(music->get_time(), pausedAt);
    harness->focus(true);
    ASSERT_TRUE(music->get_playing());
    music->update(0);
    EXPECT_NEAR(music->get_time(), pausedAt, 1.0);
    EXPECT_GT(listen(30), 0.05f);
}

} // namespace
