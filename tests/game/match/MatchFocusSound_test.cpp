// The match keeps two kinds of sound of its own, out of the sound front end's reach: the crowd loop and
// each bird's wing beat. When the window loses the focus the game freezes, and they must go quiet with
// it and go on from where they were when it comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/input/FeKey.h"
#include "engine/sound/FeSound.h"
#include "platform/sound/AudioMixer.h"
#include "tests/support/AssetLoads.h"
#include "tests/support/MatchHarness.h"

namespace qvtest {
namespace {

using platform::AudioMixer;

class MatchFocusSound : public PlayerFixture {
protected:
    void SetUp() override {
        AudioMixer::instance().setMode(AudioMixer::Mode::MANUAL);
        PlayerFixture::SetUp();
        focus(true); // the window's first focus-in, which the game ignores
    }
    void TearDown() override {
        AudioMixer::instance().stopAll();
        PlayerFixture::TearDown();
        AudioMixer::instance().setMode(AudioMixer::Mode::DEVICE);
    }
    // A frame, then 16 ms of sound mixed; the loudest sample.
    float frameHeard() {
        step();
        std::vector<float> out(static_cast<std::size_t>(AudioMixer::SAMPLE_RATE * 16 / 1000) * 2);
        AudioMixer::instance().mix(out.data(), static_cast<int>(out.size() / 2));
        AudioMixer::instance().pumpEvents(0);
        float loudest = 0.0f;
        for (float s : out)
            loudest = std::max(loudest, std::fabs(s));
        return loudest;
    }
};

TEST_F(MatchFocusSound, TheCrowdAndTheWingsPauseWithTheGameAndGoOnWhereTheyWere) {
    match->crowdSound = std::make_shared<feather::FeSound>();
    match->crowdSound->loadEmbedded("crowdLoop", true);
    match->crowdSound->play();
    auto bird = addBird();
    // Both are heard once the asset library's worker has read their files.
    ASSERT_TRUE(settleAssetLoads());
    step();
    key(true, feather::FeKey::X); // flapping, held
    for (int i = 0; i < 10; ++i)
        frameHeard();
    auto& crowd = *match->crowdSound;
    auto& wings = *bird->flapSound;
    ASSERT_TRUE(crowd.get_playing()) << "no generated crowd sound beside the tests";
    ASSERT_TRUE(wings.get_playing());

    focus(false);
    EXPECT_FALSE(crowd.get_playing());
    EXPECT_FALSE(wings.get_playing());
    const double crowdAt = crowd.get_time();
    const double wingsAt = wings.get_time();
    EXPECT_GT(crowdAt, 100.0);
    for (int i = 0; i < 30; ++i)
        EXPECT_FLOAT_EQ(frameHeard(), 0.0f);

    focus(true);
    ASSERT_TRUE(crowd.get_playing());
    ASSERT_TRUE(wings.get_playing());
    crowd.update(0);
    wings.update(0);
    EXPECT_NEAR(crowd.get_time(), crowdAt, 1.0);
    EXPECT_NEAR(wings.get_time(), wingsAt, 1.0);
    EXPECT_GT(frameHeard(), 0.0f);
    key(false, feather::FeKey::X);
}

// A wing sound the bird had already stopped stays stopped when the focus returns.
TEST_F(MatchFocusSound, AStoppedWingSoundStaysStopped) {
    auto bird = addBird();
    step();
    ASSERT_FALSE(bird->flapSound->get_playing());
    focus(false);
    focus(true);
    EXPECT_FALSE(bird->flapSound->get_playing());
}

} // namespace
} // namespace qvtest
