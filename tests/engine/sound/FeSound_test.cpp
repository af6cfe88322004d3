#include "engine/sound/FeSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/objects/FeObject.h"
#include "engine/sound/FeSoundGroup.h"
#include "engine/sound/SoundFrontEnd.h"
#include "platform/files/Assets.h"
#include "platform/files/FileSystem.h"
#include "platform/sound/AudioMixer.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundChannel.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/HeldSoundLibrary.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavBytes.h"

using namespace feather;
using platform::AudioMixer;

namespace {

constexpr int kSoundRate = AudioMixer::SAMPLE_RATE;

// 100 ms of a constant level, so every mixed frame shows the channel's gain.
std::shared_ptr<platform::Sound> steadyClip(int frames = kSoundRate / 10) {
    return platform::Sound::fromSamples(std::vector<float>(static_cast<std::size_t>(frames) * 2, 0.5f));
}

// 100 ms whose level rises with the position (0.5 at the end), so a mixed sample tells where the sound
// is: position in ms = sample * 200.
std::shared_ptr<platform::Sound> rampClip() {
    std::vector<float> samples(static_cast<std::size_t>(kSoundRate / 10) * 2);
    for (std::size_t i = 0; i < samples.size() / 2; ++i)
        samples[i * 2] = samples[i * 2 + 1] =
            static_cast<float>(0.5 * static_cast<double>(i) / (kSoundRate / 10));
    return platform::Sound::fromSamples(std::move(samples));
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
    // Plays `ms` milliseconds and delivers what ended, as a frame of the stage loop would; returns the
    // left side of what was mixed.
    static std::vector<float> advance(double ms) {
        int frames = static_cast<int>(std::lround(ms * kSoundRate / 1000.0));
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        mixer().mix(out.data(), frames);
        mixer().pumpEvents(0);
        std::vector<float> left(static_cast<std::size_t>(frames));
        for (std::size_t i = 0; i < left.size(); ++i)
            left[i] = out[i * 2];
        return left;
    }
    // The position the ramp clip was at when the first of these samples was mixed, in ms.
    static double rampPosition(const std::vector<float>& left) { return left.front() * 200.0; }
    // The volume the steady clip's channel plays at: a millisecond for a change to glide in, then the
    // level of the next.
    static double heardVolume() {
        advance(1);
        return advance(1).back() / 0.5;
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
    sound->loadEmbedded(steadyClip());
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

// A sound without an end position plays to the platform's end and then falls silent.
TEST_F(FeSoundTest, WithoutAnEndPositionItPlaysToTheEndOfTheSound) {
    auto sound = std::make_shared<FeSound>();
    int completions = 0;
    sound->loadEmbedded(rampClip(), false, false, [&] { ++completions; });
    sound->play();
    auto heard = advance(99);
    EXPECT_NEAR(heard.back() * 200.0, 99.0, 0.1);
    EXPECT_EQ(completions, 0);
    advance(2);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(sound->get_playing());
    EXPECT_TRUE(sound->exists);
    auto after = advance(10);
    EXPECT_FLOAT_EQ(*std::max_element(after.begin(), after.end()), 0.0f);
}

TEST_F(FeSoundTest, LoopRestartsAtLoopTimeWithTheCompletionBeforeEachRestart) {
    auto sound = std::make_shared<FeSound>();
    std::vector<int> channelsAtCompletion;
    sound->loadEmbedded(rampClip(), true, false,
                        [&] { channelsAtCompletion.push_back(mixer().playingCount()); });
    sound->loopTime = 40.0;
    sound->play();
    advance(100);
    // The completion came while the old play had ended and before the restart.
    ASSERT_EQ(channelsAtCompletion, std::vector<int>{0});
    ASSERT_TRUE(sound->get_playing());
    EXPECT_NEAR(rampPosition(advance(10)), 40.0, 0.1);
    advance(50);
    EXPECT_EQ(channelsAtCompletion, (std::vector<int>{0, 0}));
    EXPECT_NEAR(rampPosition(advance(1)), 40.0, 0.1);
    EXPECT_TRUE(sound->get_playing());
}

TEST_F(FeSoundTest, OneShotWithAutoDestroyResetsAfterItsCompletion) {
    auto sound = std::make_shared<FeSound>();
    bool existedInCallback = false;
    sound->loadEmbedded(steadyClip(), false, true, [&] { existedInCallback = sound->exists; });
    sound->set_volume(0.3);
    sound->play();
    advance(101);
    EXPECT_TRUE(existedInCallback);
    EXPECT_FALSE(sound->exists);
    EXPECT_FALSE(sound->get_playing());
    EXPECT_DOUBLE_EQ(sound->get_volume(), 1.0);
    // The clip went with it: made ready again without a load, it has nothing to play.
    sound->init();
    EXPECT_DOUBLE_EQ(sound->get_length(), 0.0);
    sound->play();
    EXPECT_FALSE(sound->get_playing());
}

TEST_F(FeSoundTest, EndTimeEndsThePlayAtTheFirstUpdatePastIt) {
    auto sound = std::make_shared<FeSound>();
    sound->loadEmbedded(rampClip());
    sound->play(false, 0.0, 50.0);
    advance(40);
    sound->update(0);
    EXPECT_TRUE(sound->get_playing());
    advance(15);
    sound->update(0);
    EXPECT_FALSE(sound->get_playing());
    EXPECT_DOUBLE_EQ(sound->get_time(), 0.0);
    EXPECT_TRUE(sound->exists);
    auto after = advance(10);
    EXPECT_FLOAT_EQ(*std::max_element(after.begin(), after.end()), 0.0f);
}

TEST_F(FeSoundTest, PauseAndFocusKeepThePosition) {
    auto sound = std::make_shared<FeSound>();
    sound->loadEmbedded(rampClip());
    sound->play();
    advance(30);
    sound->onFocusLost();
    EXPECT_FALSE(sound->get_playing());
    EXPECT_NEAR(sound->get_time(), 30.0, 0.1);
    auto paused = advance(20);
    EXPECT_FLOAT_EQ(*std::max_element(paused.begin(), paused.end()), 0.0f);
    sound->onFocus();
    ASSERT_TRUE(sound->get_playing());
    EXPECT_NEAR(rampPosition(advance(5)), 30.0, 0.1);

    sound->pause();
    sound->onFocusLost();
    sound->onFocus(); // paused by the game before the focus left: stays paused
    EXPECT_FALSE(sound->get_playing());
    sound->play(false, 90.0); // resumes, ignoring the start position
    EXPECT_NEAR(rampPosition(advance(5)), 35.0, 0.1);
}

TEST_F(FeSoundTest, TimeWhilePausedOnlyMovesTheResumePositionWhilePlayingRestartsThere) {
    auto sound = std::make_shared<FeSound>();
    sound->loadEmbedded(rampClip());
    sound->play();
    advance(10);
    EXPECT_DOUBLE_EQ(sound->set_time(70.0), 70.0);
    EXPECT_TRUE(sound->get_playing());
    EXPECT_NEAR(rampPosition(advance(5)), 70.0, 0.1);

    sound->pause();
    sound->set_time(20.0);
    EXPECT_FALSE(sound->get_playing());
    EXPECT_DOUBLE_EQ(sound->get_time(), 20.0);
    sound->resume();
    EXPECT_NEAR(rampPosition(advance(5)), 20.0, 0.1);
}

// The channel volume: group x (master x mute) x own x proximity.
struct ChannelVolumeCase {
    const char* name;
    double master;
    bool muted;
    std::optional<double> group;
    double own;
    double targetDistance; // proximity within a radius of 100; negative: no target
    double channel;
};

class FeSoundChannelVolume : public FeSoundTest, public ::testing::WithParamInterface<ChannelVolumeCase> {};

TEST_P(FeSoundChannelVolume, IsTheProductOfItsFactors) {
    const ChannelVolumeCase& c = GetParam();
    FeG::sound->volume = c.master;
    FeG::sound->muted = c.muted;
    auto sound = std::make_shared<FeSound>();
    sound->loadEmbedded(steadyClip());
    if (c.group) sound->set_group(std::make_shared<FeSoundGroup>(*c.group));
    sound->set_volume(c.own);
    auto target = std::make_shared<FeObject>(0, 0, 1, 1);
    if (c.targetDistance >= 0) sound->proximity(c.targetDistance, 0, target, 100, false);
    sound->play();
    sound->update(0);
    advance(10); // a change of level glides over one block
    auto heard = advance(10);
    sound->update(0);
    EXPECT_NEAR(heardVolume(), c.channel, 1e-6);
    if (c.channel > 0 && c.channel <= 1) {
        EXPECT_NEAR(*std::max_element(heard.begin(), heard.end()), 0.5 * c.channel, 1e-6);
        EXPECT_NEAR(sound->amplitude, 0.5, 1e-6);
    }
    if (c.channel == 0) {
        EXPECT_DOUBLE_EQ(sound->amplitude, 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Factors, FeSoundChannelVolume,
    ::testing::Values(ChannelVolumeCase{"Plain", 1.0, false, {}, 1.0, -1, 1.0},
                      ChannelVolumeCase{"MasterGroupOwn", 0.5, false, 0.8, 0.5, -1, 0.2},
                      ChannelVolumeCase{"Muted", 0.5, true, 0.8, 0.5, -1, 0.0},
                      ChannelVolumeCase{"OwnClamped", 1.0, false, {}, 1.5, -1, 1.0},
                      ChannelVolumeCase{"OwnNegative", 1.0, false, {}, -0.2, -1, 0.0},
                      ChannelVolumeCase{"ProximityHalf", 0.8, false, 0.5, 1.0, 50, 0.2},
                      ChannelVolumeCase{"ProximityBeyond", 1.0, false, {}, 1.0, 150, 0.0},
                      ChannelVolumeCase{"GroupAboveOne", 0.25, false, 2.0, 1.0, -1, 0.5},
                      ChannelVolumeCase{"GroupNotANumber", 0.5, false, NAN, 1.0, -1, 0.5},
                      ChannelVolumeCase{"GroupInfinite", 0.5, false, INFINITY, 1.0, -1, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

// Each setter as the sound, the group and the front end define it: what it stores and what it returns.
struct SetterCase {
    const char* name;
    std::function<double(double)> set;
    std::function<double()> stored;
    double given;
    double expectStored;
    double expectReturned;
};

class FeSoundSetters : public FeSoundTest, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(FeSoundSetters, StoreAndReturnAsDefined) {
    const SetterCase& c = GetParam();
    EXPECT_DOUBLE_EQ(c.set(c.given), c.expectReturned);
    EXPECT_DOUBLE_EQ(c.stored(), c.expectStored);
}

std::shared_ptr<FeSound> setterSound = std::make_shared<FeSound>();
std::shared_ptr<FeSoundGroup> setterGroup = std::make_shared<FeSoundGroup>();
SoundFrontEnd setterFrontEnd;

SetterCase soundVolume(const char* name, double given, double stored) {
    return {name,
            [](double v) { return setterSound->set_volume(v); },
            [] { return setterSound->get_volume(); },
            given,
            stored,
            given};
}
SetterCase groupVolume(const char* name, double given) {
    return {name,
            [](double v) { return setterGroup->set_volume(v); },
            [] { return setterGroup->volume; },
            given,
            given,
            given};
}
SetterCase masterVolume(const char* name, double given, double stored) {
    return {name,
            [](double v) { return setterFrontEnd.set_volume(v); },
            [] { return setterFrontEnd.volume; },
            given,
            stored,
            stored};
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, FeSoundSetters,
    ::testing::Values(soundVolume("SoundAboveOne", 1.5, 1.0), soundVolume("SoundBelowZero", -0.2, 0.0),
                      soundVolume("SoundInside", 0.3, 0.3), groupVolume("GroupAboveOne", 1.7),
                      groupVolume("GroupBelowZero", -0.5), masterVolume("MasterAboveOne", 1.7, 1.0),
                      masterVolume("MasterBelowZero", -0.5, 0.0), masterVolume("MasterInside", 0.45, 0.45)),
    [](const auto& info) { return std::string(info.param.name); });

// Radius 100: the factor and the balance from where the target stands relative to the sound at (100, 0).
struct ProximityCase {
    const char* name;
    double targetX;
    double targetY;
    double factor;
    double pan;
};

class FeSoundProximity : public FeSoundTest, public ::testing::WithParamInterface<ProximityCase> {};

TEST_P(FeSoundProximity, GivesFactorAndBalanceFromTheTarget) {
    const ProximityCase& c = GetParam();
    auto sound = std::make_shared<FeSound>();
    sound->loadEmbedded(steadyClip(kSoundRate));
    auto target = std::make_shared<FeObject>(c.targetX, c.targetY, 1, 1);
    sound->proximity(100, 0, target, 100);
    sound->play();
    sound->update(0);
    EXPECT_NEAR(sound->getActualVolume() / sound->get_volume(), c.factor, 1e-12);
    EXPECT_NEAR(sound->get_pan(), c.pan, 1e-12);
    EXPECT_NEAR(sound->_channel->get_soundTransform().pan, c.pan, 1e-12);
    EXPECT_NEAR(sound->getActualVolume(), c.factor, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Targets, FeSoundProximity,
                         ::testing::Values(ProximityCase{"OnTheSound", 100, 0, 1.0, 0.0},
                                           ProximityCase{"FiftyToTheRight", 150, 0, 0.5, -0.5},
                                           ProximityCase{"FiftyToTheLeft", 50, 0, 0.5, 0.5},
                                           ProximityCase{"FiftyBelow", 100, 50, 0.5, 0.0},
                                           ProximityCase{"BeyondTheRadius", 250, 0, 0.0, -1.0},
                                           ProximityCase{"FarLeft", -200, 0, 0.0, 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The factor belongs to the target's distance for as long as a target is set: it is worked out again
// each frame, never put back to 1.
TEST_F(FeSoundTest, TheProximityFactorHoldsFromFrameToFrame) {
    auto sound = std::make_shared<FeSound>();
    sound->loadEmbedded(steadyClip(kSoundRate));
    auto target = std::make_shared<FeObject>(50, 0, 1, 1);
    sound->proximity(0, 0, target, 100, false);
    sound->play();
    for (int frame = 0; frame < 5; ++frame) {
        advance(16);
        sound->update(0.016);
        EXPECT_NEAR(heardVolume(), 0.5, 1e-6) << "frame " << frame;
    }
    auto heard = advance(16);
    EXPECT_NEAR(heard.back(), 0.25, 1e-6);
    target->x = 100;
    sound->update(0.016);
    EXPECT_DOUBLE_EQ(heardVolume(), 0.0);
    sound->reset();
    EXPECT_DOUBLE_EQ(sound->getActualVolume(), 1.0);
    // The target is gone: playing again, the sound stays at full volume though the target is far.
    sound->loadEmbedded(steadyClip(kSoundRate));
    sound->play();
    sound->update(0);
    EXPECT_DOUBLE_EQ(sound->getActualVolume(), 1.0);
}

// A sound destroyed (or freed) while it is a group member is left alone when the group's volume
// changes afterwards.
TEST_F(FeSoundTest, AGroupLeavesDestroyedAndFreedMembersAlone) {
    auto group = std::make_shared<FeSoundGroup>();
    auto destroyed = std::make_shared<FeSound>();
    destroyed->loadEmbedded(steadyClip());
    destroyed->set_group(group);
    destroyed->play();
    destroyed->destroy();
    auto freed = std::make_shared<FeSound>();
    freed->set_group(group);
    freed.reset();
    auto playing = std::make_shared<FeSound>();
    playing->loadEmbedded(steadyClip());
    playing->set_group(group);
    playing->play();
    EXPECT_DOUBLE_EQ(group->set_volume(0.25), 0.25);
    // Still without a balance of its own, as destroyed: the group's change did not make it one.
    destroyed->set_pan(0.5);
    EXPECT_DOUBLE_EQ(destroyed->get_pan(), 0.0);
    EXPECT_EQ(destroyed->group, group); // still a member, as destroy leaves it
    EXPECT_TRUE(group->contains(destroyed.get()));
    EXPECT_EQ(group->sounds.size(), 2u);
    EXPECT_NEAR(heardVolume(), 0.25, 1e-6);
}

TEST_F(FeSoundTest, LoadStreamReadsTheFileAtThePath) {
    qvtest::TempDir temp{"qv_sound_stream"};
    const auto path = (temp.path() / "tone.wav").string();
    // 16-bit mono at 24 kHz, 100 ms at a quarter of full scale.
    const std::vector<std::uint8_t> bytes =
        qvtest::wav::pcm(24000, 1, 16, 2400, [](std::size_t, int) { return 8192; });
    platform::FileSystem::writeFile(path, std::string(bytes.begin(), bytes.end()));
    auto sound = std::make_shared<FeSound>();
    sound->loadStream(path, false, false);
    EXPECT_TRUE(sound->exists);
    EXPECT_NEAR(sound->get_length(), 100.0, 0.1);
    EXPECT_FALSE(sound->name.has_value());
    sound->play();
    auto heard = advance(50);
    EXPECT_NEAR(heard[100], 0.25, 1e-3);

    auto missing = std::make_shared<FeSound>();
    missing->loadStream((temp.path() / "none.ogg").string());
    EXPECT_DOUBLE_EQ(missing->get_length(), 0.0);
    missing->play();
    EXPECT_FALSE(missing->get_playing());
}

TEST_F(FeSoundTest, TextShowsPlayingTimeLengthAndVolume) {
    auto sound = std::make_shared<FeSound>();
    sound->loadEmbedded(steadyClip());
    sound->set_volume(0.5);
    EXPECT_EQ(sound->toString(), "(playing: false | time: 0 | length: 100 | volume: 0.5)");
}

TEST_F(FeSoundTest, DroppedSoundLeavesItsChannelHarmless) {
    auto sound = std::make_shared<FeSound>();
    int completions = 0;
    sound->loadEmbedded(steadyClip(), false, false, [&] { ++completions; });
    sound->play();
    auto channel = sound->_channel;
    sound.reset();
    advance(101);
    EXPECT_EQ(completions, 0);
}

TEST_F(FeSoundTest, DestroyTwiceLeavesAnInertSound) {
    auto sound = std::make_shared<FeSound>();
    sound->loadEmbedded(steadyClip());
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

// A match loops its music and plays the same effects again and again: once each has played, restarting a
// loop and starting an effect again build nothing.
TEST_F(FeSoundTest, PlaysAfterTheFirstAllocateNothing) {
    constexpr int kFrameFrames = kSoundRate / 50; // 20 ms, twice either sound
    auto looped = std::make_shared<FeSound>();
    looped->loadEmbedded(steadyClip(kFrameFrames / 2), true);
    auto shot = std::make_shared<FeSound>();
    int shots = 0;
    shot->loadEmbedded(steadyClip(kFrameFrames / 2), false, false, [&shots] { ++shots; });
    std::vector<float> out(static_cast<std::size_t>(kFrameFrames) * 2);
    auto frame = [&] {
        shot->play(true);
        mixer().mix(out.data(), kFrameFrames);
        mixer().pumpEvents(0);
    };
    looped->play();
    frame();
    frame();
    long allocations = 0;
    {
        qvtest::AllocationCounter counter;
        for (int i = 0; i < 5; ++i)
            frame();
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(shots, 7);
    EXPECT_TRUE(looped->get_playing());
    // Both heard together, held at the limiter's level.
    EXPECT_NEAR(out[0], AudioMixer::LIMIT, 1e-6f);
}

// ---- A sound loaded by its asset id while the asset library's worker still reads its file ---------------

class FeSoundAwaitingItsFile : public FeSoundTest {
protected:
    qvtest::HeldSoundRegistration held{{{"effect", steadyClip()}, {"broken", nullptr}}};
    std::shared_ptr<qvtest::HeldSoundLibrary> library = held.library;
};

struct AwaitCase {
    const char* name;
    // Done after the play is asked for and before the sound comes.
    std::function<void(FeSound&)> meanwhile;
    bool playingWhenItComes;
    // Done after it came; then it plays.
    std::function<void(FeSound&)> then;
};

void PrintTo(const AwaitCase& c, std::ostream* os) {
    *os << c.name;
}

class FeSoundAwaitingItsFileCases : public FeSoundAwaitingItsFile,
                                    public ::testing::WithParamInterface<AwaitCase> {};

// The play asked for before the sound came starts when it comes, unless what came between says otherwise;
// the file is read once.
TEST_P(FeSoundAwaitingItsFileCases, APlayAskedForBeforeItsSoundCameStartsWhenItComes) {
    const AwaitCase& c = GetParam();
    auto sound = std::make_shared<FeSound>();
    sound->loadEmbedded(std::string("effect"));
    EXPECT_TRUE(sound->exists);
    EXPECT_DOUBLE_EQ(sound->get_length(), 0.0);
    sound->play();
    EXPECT_FALSE(sound->get_playing());
    EXPECT_FALSE(sound->active);
    EXPECT_FLOAT_EQ(advance(10).back(), 0.0f);
    if (c.meanwhile) c.meanwhile(*sound);
    platform::Assets::poll(0);
    EXPECT_EQ(sound->get_playing(), c.playingWhenItComes);
    EXPECT_EQ(sound->active, c.playingWhenItComes);
    EXPECT_DOUBLE_EQ(sound->get_length(), 100.0);
    if (c.then) c.then(*sound);
    ASSERT_TRUE(sound->get_playing());
    EXPECT_NEAR(heardVolume(), 1.0, 1e-6);
    EXPECT_EQ(library->loads["effect"], 1);
    EXPECT_EQ(library->gets["effect"], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Meanwhile, FeSoundAwaitingItsFileCases,
    ::testing::Values(AwaitCase{"Nothing", nullptr, true, nullptr},
                      // A loss of focus pauses it at its start; the focus back starts it.
                      AwaitCase{"FocusLost", [](FeSound& s) { s.onFocusLost(); }, false,
                                [](FeSound& s) { s.onFocus(); }},
                      AwaitCase{"Stopped", [](FeSound& s) { s.stop(); }, false, [](FeSound& s) { s.play(); }},
                      AwaitCase{"PlayedAgain", [](FeSound& s) { s.play(true); }, true, nullptr}),
    [](const ::testing::TestParamInfo<AwaitCase>& info) { return std::string(info.param.name); });

TEST_F(FeSoundAwaitingItsFile, LoadedAgainOrDestroyedBeforeItCameItTakesNothingOfTheOldLoad) {
    auto reloaded = std::make_shared<FeSound>();
    reloaded->loadEmbedded(std::string("effect"));
    reloaded->play();
    reloaded->loadEmbedded(steadyClip(kSoundRate / 20));
    auto destroyed = std::make_shared<FeSound>();
    destroyed->loadEmbedded(std::string("effect"));
    destroyed->play();
    destroyed->destroy();
    auto dropped = std::make_shared<FeSound>();
    dropped->loadEmbedded(std::string("effect"));
    dropped->play();
    dropped.reset();
    platform::Assets::poll(0);
    EXPECT_FALSE(reloaded->get_playing());
    EXPECT_DOUBLE_EQ(reloaded->get_length(), 50.0);
    EXPECT_FALSE(destroyed->get_playing());
    EXPECT_EQ(destroyed->_sound, nullptr);
    EXPECT_EQ(mixer().playingCount(), 0);
    EXPECT_EQ(library->loads["effect"], 1);
}

// A file that gives no sound leaves the sound silent, and is not read again by the next sound asking for it.
TEST_F(FeSoundAwaitingItsFile, AFileThatGivesNoSoundStaysSilentAndIsReadOnce) {
    auto first = std::make_shared<FeSound>();
    first->loadEmbedded(std::string("broken"));
    first->play();
    platform::Assets::poll(0);
    EXPECT_FALSE(first->get_playing());
    EXPECT_TRUE(first->exists);
    EXPECT_DOUBLE_EQ(first->get_length(), 0.0);
    auto second = std::make_shared<FeSound>();
    second->loadEmbedded(std::string("broken"));
    second->play();
    platform::Assets::poll(0);
    EXPECT_FALSE(second->get_playing());
    EXPECT_EQ(library->loads["broken"], 1);
    EXPECT_EQ(library->gets["broken"], 0);
}

// Once its file has been read, a sound loaded by its id has it at once.
TEST_F(FeSoundAwaitingItsFile, ASoundAlreadyReadIsTakenAtOnce) {
    platform::Assets::loadSound("effect", nullptr);
    platform::Assets::poll(0);
    auto sound = std::make_shared<FeSound>();
    sound->loadEmbedded(std::string("effect"), true);
    EXPECT_DOUBLE_EQ(sound->get_length(), 100.0);
    sound->play();
    EXPECT_TRUE(sound->get_playing());
}

} // namespace
