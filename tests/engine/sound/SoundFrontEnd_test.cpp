#include "engine/sound/SoundFrontEnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/FeG.h"
#include "engine/core/FeSave.h"
#include "engine/sound/FeSound.h"
#include "platform/AudioMixer.h"
#include "platform/Sound.h"

using namespace feather;
using platform::AudioMixer;

namespace {

class SoundFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override { AudioMixer::instance().setMode(AudioMixer::Mode::MANUAL); }
    void TearDown() override {
        AudioMixer::instance().stopAll();
        FeG::save.reset();
        FeG::sound.reset();
    }
    static std::shared_ptr<platform::Sound> clip() {
        return platform::Sound::fromSamples(std::vector<float>(2 * 4410, 0.5f));
    }
};

TEST_F(SoundFrontEndTest, ReadsVolumeAndMuteFromTheSavedRecord) {
    FeG::save = std::make_shared<FeSave>();
    FeG::save->data =
        std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json{{"volume", 0.25}, {"mute", true}});
    SoundFrontEnd front;
    EXPECT_DOUBLE_EQ(front.volume, 0.25);
    EXPECT_TRUE(front.muted);
    EXPECT_TRUE(front.soundTrayEnabled);
}

TEST_F(SoundFrontEndTest, WithoutSavedValuesKeepsItsDefaults) {
    SoundFrontEnd unbound;
    EXPECT_DOUBLE_EQ(unbound.volume, 1.0);
    FeG::save = std::make_shared<FeSave>();
    FeG::save->data = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json{{"volume", "loud"}});
    SoundFrontEnd wrongType;
    EXPECT_DOUBLE_EQ(wrongType.volume, 1.0);
    EXPECT_FALSE(wrongType.muted);
}

// The saved record is a file the player can edit.
struct SavedVolumeCase {
    const char* name;
    double saved;
    double volume;
};

class SoundFrontEndSavedVolume : public SoundFrontEndTest,
                                 public ::testing::WithParamInterface<SavedVolumeCase> {};

TEST_P(SoundFrontEndSavedVolume, IsBroughtInsideZeroToOne) {
    FeG::save = std::make_shared<FeSave>();
    FeG::save->data =
        std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json{{"volume", GetParam().saved}});
    SoundFrontEnd front;
    EXPECT_DOUBLE_EQ(front.volume, GetParam().volume);
}

INSTANTIATE_TEST_SUITE_P(Values, SoundFrontEndSavedVolume,
                         ::testing::Values(SavedVolumeCase{"Huge", 1e300, 1.0},
                                           SavedVolumeCase{"Negative", -5, 0.0},
                                           SavedVolumeCase{"NotANumber", std::nan(""), 1.0},
                                           SavedVolumeCase{"Infinite", INFINITY, 1.0},
                                           SavedVolumeCase{"Inside", 0.5, 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundFrontEndTest, LoadReusesSoundsThatNoLongerExist) {
    SoundFrontEnd front;
    auto first = front.load(clip());
    auto second = front.load(clip(), 0.5, false, false, true);
    EXPECT_NE(first, second);
    EXPECT_TRUE(second->get_playing());
    EXPECT_DOUBLE_EQ(second->get_volume(), 0.5);
    first->destroy();
    EXPECT_EQ(front.load(clip()), first);
    EXPECT_EQ(front.list.size(), 2u);
}

TEST_F(SoundFrontEndTest, DestroySparesPersistentSoundsUnlessForced) {
    SoundFrontEnd front;
    front.music = std::make_shared<FeSound>();
    front.music->loadEmbedded(clip(), true);
    front.music->persist = true;
    front.music->play();
    auto effect = front.load(clip(), 1.0, false, false, true);
    front.destroy();
    EXPECT_TRUE(front.music->get_playing());
    EXPECT_FALSE(effect->exists);
    front.destroy(true);
    EXPECT_EQ(front.music, nullptr);
    EXPECT_EQ(AudioMixer::instance().playingCount(), 0);
}

TEST_F(SoundFrontEndTest, FocusPausesAndResumesEverySound) {
    SoundFrontEnd front;
    front.music = std::make_shared<FeSound>();
    front.music->loadEmbedded(clip(), true);
    front.music->play();
    auto effect = front.load(clip(), 1.0, false, false, true);
    front.onFocusLost();
    EXPECT_FALSE(front.music->get_playing());
    EXPECT_FALSE(effect->get_playing());
    front.onFocus();
    EXPECT_TRUE(front.music->get_playing());
    EXPECT_TRUE(effect->get_playing());
}

} // namespace
