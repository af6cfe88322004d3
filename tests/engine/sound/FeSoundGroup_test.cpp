/*
 * Checks that a sound and its group agree on membership, and that the group's volume scales what
 * its members play. A sound's group field keeps the group, while the group's list refers to its
 * sounds weakly, so a change has to update both sides. The tests make changes through add and
 * remove on the group or set_group on the sound, then compare both sides. The volume test measures
 * mixed samples instead of reading a field.
 */
#include "engine/sound/FeSoundGroup.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/SoundFrontEnd.h"
#include "platform/sound/AudioMixer.h"
#include "platform/sound/Sound.h"

using namespace feather;
using platform::AudioMixer;

namespace {

class FeSoundGroupTest : public ::testing::Test {
protected:
    void SetUp() override { AudioMixer::instance().setMode(AudioMixer::Mode::MANUAL); }
    void TearDown() override { AudioMixer::instance().stopAll(); }
    // The group's list as plain pointers, so that a test can compare content and order in one go.
    // A sound that has been freed would show up as null.
    static std::vector<FeSound*> members(const FeSoundGroup& group) {
        std::vector<FeSound*> out;
        for (const auto& s : group.sounds)
            out.push_back(s.lock().get());
        return out;
    }
    // The volume a clip of constant 0.5 plays at: a millisecond for a change to glide in, then the level
    // of the next.
    static double heardVolume() {
        constexpr int frames = AudioMixer::SAMPLE_RATE / 1000;
        std::vector<float> out(frames * 2);
        AudioMixer::instance().mix(out.data(), frames);
        AudioMixer::instance().mix(out.data(), frames);
        // The left sample of the last frame, divided by the clip's level: a sample of 0.1 means a
        // volume of 0.2.
        return out[(frames - 1) * 2] / 0.5;
    }
};

TEST_F(FeSoundGroupTest, AddingTwiceKeepsOneEntryAndRemovingANonMemberChangesNothing) {
    auto group = std::make_shared<FeSoundGroup>();
    auto sound = std::make_shared<FeSound>();
    EXPECT_TRUE(group->add(sound));
    EXPECT_FALSE(group->add(sound));
    EXPECT_EQ(members(*group), std::vector<FeSound*>{sound.get()});
    EXPECT_EQ(sound->group, group);
    auto stranger = std::make_shared<FeSound>();
    EXPECT_FALSE(group->remove(stranger));
    EXPECT_TRUE(group->remove(sound));
    EXPECT_TRUE(group->sounds.empty());
    EXPECT_EQ(sound->group, nullptr);
}

// Whichever side starts the change, the sound's field and the groups' lists agree.
TEST_F(FeSoundGroupTest, ASoundMovesBetweenGroupsFromEitherSide) {
    auto a = std::make_shared<FeSoundGroup>();
    auto b = std::make_shared<FeSoundGroup>();
    auto sound = std::make_shared<FeSound>();
    auto other = std::make_shared<FeSound>();
    a->add(other);
    a->add(sound);
    // No remove comes first: adding to the second group must itself take the sound out of the
    // first.
    EXPECT_TRUE(b->add(sound));
    EXPECT_EQ(members(*a), std::vector<FeSound*>{other.get()});
    EXPECT_EQ(members(*b), std::vector<FeSound*>{sound.get()});
    EXPECT_EQ(sound->group, b);
    sound->set_group(a);
    EXPECT_EQ(members(*a), (std::vector<FeSound*>{other.get(), sound.get()}));
    EXPECT_TRUE(b->sounds.empty());
    sound->set_group(nullptr);
    EXPECT_EQ(members(*a), std::vector<FeSound*>{other.get()});
}

TEST_F(FeSoundGroupTest, ANewVolumeReachesPlayingMembersAtOnce) {
    auto group = std::make_shared<FeSoundGroup>(0.5);
    EXPECT_DOUBLE_EQ(group->volume, 0.5);
    auto sound = std::make_shared<FeSound>();
    // 9600 floats are 4800 stereo frames, enough for the four one-millisecond blocks that the two
    // measurements mix.
    sound->loadEmbedded(platform::Sound::fromSamples(std::vector<float>(9600, 0.5f)));
    sound->set_group(group);
    sound->play();
    EXPECT_NEAR(heardVolume(), 0.5, 1e-6);
    // The sound is not updated in between, so the group itself has to pass the new volume on to
    // the playing channel.
    group->set_volume(0.2);
    EXPECT_NEAR(heardVolume(), 0.2, 1e-6);
}

} // namespace
