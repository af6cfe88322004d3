#include "engine/sound/SoundFrontEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeSave.h"
#include "engine/core/base/FeStateClass.h"
#include "engine/core/loop/FeState.h"
#include "engine/input/FeInputStatus.h"
#include "engine/input/FeKey.h"
#include "engine/input/FeKeyboard.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/FeSoundGroup.h"
#include "platform/files/Assets.h"
#include "platform/files/FileSystem.h"
#include "platform/files/HttpReader.h"
#include "platform/sound/AudioMixer.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundChannel.h"
#include "shell/ApplicationMain.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/AssetLoads.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/HeldSoundLibrary.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TraceLines.h"
#include "tests/support/WavBytes.h"

using namespace feather;
using platform::AudioMixer;

namespace {

constexpr int kFrontRate = AudioMixer::SAMPLE_RATE;

std::shared_ptr<platform::Sound> frontClip(int ms = 100) {
    return platform::Sound::fromSamples(
        std::vector<float>(static_cast<std::size_t>(kFrontRate / 1000 * ms) * 2, 0.5f));
}

class SoundFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override { AudioMixer::instance().setMode(AudioMixer::Mode::MANUAL); }
    void TearDown() override {
        AudioMixer::instance().stopAll();
        FeG::save.reset();
        FeG::sound.reset();
        FeG::keys.reset();
    }
    // Mixes `ms` and delivers completions; the loudest sample heard.
    static float mixFor(double ms) {
        const int frames = static_cast<int>(ms * kFrontRate / 1000.0);
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        AudioMixer::instance().mix(out.data(), frames);
        AudioMixer::instance().pumpEvents(0);
        float loudest = 0.0f;
        for (float s : out)
            loudest = std::max(loudest, std::fabs(s));
        return loudest;
    }
    static void saved(const nlohmann::ordered_json& record) {
        FeG::save = std::make_shared<FeSave>();
        FeG::save->data = std::make_shared<nlohmann::ordered_json>(record);
    }
};

// The saved record is a file the player can edit: whatever it holds gives a usable volume and mute.
struct SavedPrefsCase {
    const char* name;
    nlohmann::ordered_json record;
    double volume;
    bool muted;
};

class SoundFrontEndSavedPrefs : public SoundFrontEndTest,
                                public ::testing::WithParamInterface<SavedPrefsCase> {};

TEST_P(SoundFrontEndSavedPrefs, GiveAUsableVolumeAndMute) {
    saved(GetParam().record);
    SoundFrontEnd front;
    EXPECT_DOUBLE_EQ(front.volume, GetParam().volume);
    EXPECT_EQ(front.muted, GetParam().muted);
}

INSTANTIATE_TEST_SUITE_P(
    Records, SoundFrontEndSavedPrefs,
    ::testing::Values(SavedPrefsCase{"Empty", nlohmann::ordered_json::object(), 1.0, false},
                      SavedPrefsCase{"Both", {{"volume", 0.25}, {"mute", true}}, 0.25, true},
                      SavedPrefsCase{"AboveOne", {{"volume", 1.7}}, 1.0, false},
                      SavedPrefsCase{"BelowZero", {{"volume", -0.5}}, 0.0, false},
                      SavedPrefsCase{"Huge", {{"volume", 1e300}}, 1.0, false},
                      SavedPrefsCase{"NotANumber", {{"volume", std::nan("")}}, 1.0, false},
                      SavedPrefsCase{"Infinite", {{"volume", INFINITY}}, 1.0, false},
                      SavedPrefsCase{"VolumeAsText", {{"volume", "loud"}, {"mute", false}}, 1.0, false},
                      SavedPrefsCase{"VolumeAsBoolean", {{"volume", true}}, 1.0, false},
                      SavedPrefsCase{"MuteAsText", {{"volume", 0.5}, {"mute", "yes"}}, 0.5, false},
                      SavedPrefsCase{"MuteAsNumber", {{"mute", 1}}, 1.0, false},
                      SavedPrefsCase{"Null", {{"volume", nullptr}, {"mute", nullptr}}, 1.0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundFrontEndTest, StartsWithTheDefaultKeysGroupsAndTray) {
    SoundFrontEnd front;
    EXPECT_EQ(front.volumeUpKeys, (std::vector<int>{187, 107}));
    EXPECT_EQ(front.volumeDownKeys, (std::vector<int>{189, 109}));
    EXPECT_EQ(front.muteKeys, (std::vector<int>{48, 96}));
    EXPECT_TRUE(front.soundTrayEnabled);
    ASSERT_NE(front.defaultMusicGroup, nullptr);
    ASSERT_NE(front.defaultSoundGroup, nullptr);
    EXPECT_NE(front.defaultMusicGroup, front.defaultSoundGroup);
    EXPECT_EQ(front.list->length, 0);
    EXPECT_EQ(front.music, nullptr);
}

// One frame of keys: the states set, the volume and mute before and after.
struct VolumeKeysCase {
    const char* name;
    std::vector<std::pair<int, int>> keys;
    double volume;
    bool muted;
    double volumeAfter;
    bool mutedAfter;
};

class SoundFrontEndVolumeKeys : public SoundFrontEndTest,
                                public ::testing::WithParamInterface<VolumeKeysCase> {};

TEST_P(SoundFrontEndVolumeKeys, ActOnReleaseOneChangeAFrame) {
    const VolumeKeysCase& c = GetParam();
    FeG::keys = std::make_shared<FeKeyboard>();
    FeG::sound = std::make_shared<SoundFrontEnd>();
    std::vector<double> told;
    FeG::sound->volume = c.volume;
    FeG::sound->muted = c.muted;
    FeG::sound->volumeHandler = [&told](double v) { told.push_back(v); };
    std::vector<CodeValuePair> record;
    for (auto [code, state] : c.keys)
        record.push_back({code, state});
    FeG::keys->playback(record);
    FeG::sound->update(1.0 / 60);
    EXPECT_NEAR(FeG::sound->volume, c.volumeAfter, 1e-12);
    EXPECT_EQ(FeG::sound->muted, c.mutedAfter);
    const bool released = std::any_of(c.keys.begin(), c.keys.end(), [](const auto& key) {
        return key.second == FeInputStatus::JUST_RELEASED;
    });
    if (!released) {
        EXPECT_TRUE(told.empty());
    }
}

constexpr int kReleased = FeInputStatus::JUST_RELEASED;

INSTANTIATE_TEST_SUITE_P(
    Keys, SoundFrontEndVolumeKeys,
    ::testing::Values(
        VolumeKeysCase{"PlusRaises", {{FeKey::PLUS, kReleased}}, 0.5, false, 0.6, false},
        VolumeKeysCase{"NumpadPlusStopsAtOne", {{FeKey::NUMPADPLUS, kReleased}}, 1.0, false, 1.0, false},
        VolumeKeysCase{"PlusUnmutes", {{FeKey::PLUS, kReleased}}, 0.3, true, 0.4, false},
        VolumeKeysCase{"MinusLowers", {{FeKey::MINUS, kReleased}}, 0.5, false, 0.4, false},
        VolumeKeysCase{"NumpadMinusStopsAtZero", {{FeKey::NUMPADMINUS, kReleased}}, 0.0, false, 0.0, false},
        VolumeKeysCase{"ZeroMutes", {{FeKey::ZERO, kReleased}}, 0.5, false, 0.5, true},
        VolumeKeysCase{"NumpadZeroUnmutes", {{FeKey::NUMPADZERO, kReleased}}, 0.5, true, 0.5, false},
        VolumeKeysCase{
            "MuteBeforeUp", {{FeKey::ZERO, kReleased}, {FeKey::PLUS, kReleased}}, 0.5, false, 0.5, true},
        VolumeKeysCase{
            "UpBeforeDown", {{FeKey::PLUS, kReleased}, {FeKey::MINUS, kReleased}}, 0.5, false, 0.6, false},
        VolumeKeysCase{"HeldDoesNothing", {{FeKey::PLUS, FeInputStatus::PRESSED}}, 0.5, false, 0.5, false},
        VolumeKeysCase{
            "JustPressedDoesNothing",
            {{FeKey::ZERO, FeInputStatus::JUST_PRESSED}, {FeKey::MINUS, FeInputStatus::JUST_PRESSED}},
            0.5,
            false,
            0.5,
            false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundFrontEndTest, TheVolumeHandlerHearsTheEffectiveVolume) {
    SoundFrontEnd front;
    std::vector<double> told;
    front.volumeHandler = [&told](double v) { told.push_back(v); };
    EXPECT_DOUBLE_EQ(front.set_volume(1.7), 1.0);
    front.toggleMuted();
    front.set_volume(0.4);
    front.toggleMuted();
    front.toggleMuted();
    front.changeVolume(0.1); // unmutes without a word, then tells the new volume
    EXPECT_EQ(told, (std::vector<double>{1.0, 0.0, 0.0, 0.4, 0.0, 0.5}));
}

// Mute is a factor of 0: every channel falls silent at its next update and keeps playing; unmuting
// brings each back.
TEST_F(SoundFrontEndTest, MuteSilencesEveryChannelAtItsNextUpdateAndUnmutingRestoresThem) {
    FeG::keys = std::make_shared<FeKeyboard>();
    FeG::sound = std::make_shared<SoundFrontEnd>();
    auto& front = *FeG::sound;
    front.music = std::make_shared<FeSound>();
    front.music->loadEmbedded(frontClip(2000), true);
    front.music->play();
    auto effect = front.play(frontClip(2000), 0.5);
    auto quiet = front.play(frontClip(2000), 0.2);
    EXPECT_GT(mixFor(20), 0.5f);
    FeG::keys->playback({{FeKey::ZERO, kReleased}});
    front.update(0.016);
    ASSERT_TRUE(front.muted);
    FeG::keys->playback({{FeKey::ZERO, FeInputStatus::RELEASED}});
    front.update(0.016);
    for (const auto& sound : {front.music, effect, quiet}) {
        ASSERT_TRUE(sound->get_playing());
        EXPECT_DOUBLE_EQ(sound->_channel->get_soundTransform().volume, 0.0);
    }
    mixFor(30); // the change glides over one block
    EXPECT_FLOAT_EQ(mixFor(100), 0.0f);
    const double musicTime = front.music->get_time();
    front.toggleMuted();
    front.update(0.016);
    EXPECT_GT(front.music->get_time(), musicTime);
    EXPECT_DOUBLE_EQ(front.music->_channel->get_soundTransform().volume, 1.0);
    EXPECT_DOUBLE_EQ(effect->_channel->get_soundTransform().volume, 0.5);
    EXPECT_DOUBLE_EQ(quiet->_channel->get_soundTransform().volume, 0.2);
}

// One effect played a hundred times, a new one every 20 ms for 100 ms each: the ended ones are reused.
TEST_F(SoundFrontEndTest, AHundredPlaysOfOneEffectReuseASmallList) {
    SoundFrontEnd front;
    auto effect = frontClip(100);
    for (int i = 0; i < 100; ++i) {
        auto sound = front.play(effect);
        ASSERT_TRUE(sound->get_playing());
        EXPECT_EQ(sound->group, front.defaultSoundGroup);
        mixFor(20);
    }
    EXPECT_LE(front.list->length, 6);
    EXPECT_LE(front.defaultSoundGroup->sounds.size(), 6u);
}

TEST_F(SoundFrontEndTest, TwoEffectsAtOnceUseTwoSoundsThenTheNextTwoReuseThem) {
    SoundFrontEnd front;
    auto first = front.play(frontClip());
    auto second = front.play(frontClip());
    EXPECT_NE(first, second);
    mixFor(110);
    EXPECT_FALSE(first->exists);
    EXPECT_FALSE(second->exists);
    auto third = front.play(frontClip());
    auto fourth = front.play(frontClip());
    EXPECT_EQ(third, first);
    EXPECT_EQ(fourth, second);
    EXPECT_EQ(front.list->length, 2);
}

// Room made for three sounds with one already playing leaves the list as it was: three more then play at
// once, each joining the list as a play with no free sound in it makes one join, without building a sound
// or a channel; only a fourth makes a sound. Making room again when it is there makes none.
TEST_F(SoundFrontEndTest, RoomMadeForSoundsLetsThatManyPlayAtOnceWithoutBuildingAndLeavesTheList) {
    SoundFrontEnd front;
    auto playing = front.play(frontClip());
    const std::vector<std::shared_ptr<FeSound>> before = *front.list->members;
    front.makeRoom(3);
    EXPECT_EQ(*front.list->members, before);
    front.makeRoom(3);
    EXPECT_EQ(*front.list->members, before);
    std::vector<std::shared_ptr<platform::Sound>> clips{frontClip(), frontClip(), frontClip()};
    std::vector<std::shared_ptr<FeSound>> played(3);
    long allocations = 0;
    {
        qvtest::AllocationCounter counter;
        for (std::size_t i = 0; i < played.size(); ++i)
            played[i] = front.play(clips[i]);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    for (std::size_t i = 0; i < played.size(); ++i) {
        EXPECT_TRUE(played[i]->get_playing());
        EXPECT_NE(played[i], playing);
        EXPECT_EQ(front.list->members->at(i + 1), played[i]);
    }
    EXPECT_EQ(front.list->length, 4);
    EXPECT_TRUE(playing->get_playing());
    auto fourth = front.play(frontClip());
    EXPECT_TRUE(fourth->get_playing());
    EXPECT_EQ(front.list->length, 5);
}

// Room is made at every match's start: made again, once the sounds it made have played and joined the
// default group, it is room already there, not as much again on top.
TEST_F(SoundFrontEndTest, MakingRoomAgainKeepsTheDefaultGroupsRoomWhereItWas) {
    SoundFrontEnd front;
    front.play(frontClip());
    front.makeRoom(3);
    const std::size_t room = front.defaultSoundGroup->sounds.capacity();
    EXPECT_GE(room, 4u);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 3; ++i)
            front.play(frontClip());
        mixFor(110);
        front.makeRoom(3);
        EXPECT_EQ(front.defaultSoundGroup->sounds.capacity(), room) << "round " << round;
    }
    EXPECT_EQ(front.list->length, 4);
}

// An id nothing knows gives a silent sound every frame without the list growing by one each time.
TEST_F(SoundFrontEndTest, AnUnknownIdStaysSilentAndDoesNotGrowTheList) {
    SoundFrontEnd front;
    for (int frame = 0; frame < 100; ++frame) {
        auto sound = front.play("no such sound");
        ASSERT_NE(sound, nullptr);
        EXPECT_FALSE(sound->exists);
        EXPECT_FALSE(sound->get_playing());
    }
    EXPECT_EQ(front.list->length, 1);
    // The silent sound is the next real play's.
    auto real = front.play(frontClip());
    EXPECT_TRUE(real->get_playing());
    EXPECT_EQ(front.list->length, 1);
    auto silent = front.play("no such sound");
    EXPECT_EQ(front.list->length, 2);
    EXPECT_FALSE(silent->exists);
}

TEST_F(SoundFrontEndTest, LoadWithNeitherAssetNorAddressGivesNothing) {
    SoundFrontEnd front;
    EXPECT_EQ(front.load(), nullptr);
    EXPECT_EQ(front.load(std::shared_ptr<platform::Sound>()), nullptr);
    EXPECT_EQ(front.list->length, 0);
    auto group = std::make_shared<FeSoundGroup>(0.5);
    auto loaded = front.load(frontClip(), 0.8, true, group);
    EXPECT_FALSE(loaded->get_playing());
    EXPECT_TRUE(loaded->looped);
    EXPECT_FALSE(loaded->autoDestroy);
    EXPECT_EQ(loaded->group, group);
    EXPECT_DOUBLE_EQ(loaded->get_volume(), 0.8);
}

TEST_F(SoundFrontEndTest, PlayMusicFillsTheSlotInTheMusicGroup) {
    SoundFrontEnd front;
    front.playMusic(frontClip(1000), 0.7);
    ASSERT_NE(front.music, nullptr);
    auto music = front.music;
    EXPECT_TRUE(music->get_playing());
    EXPECT_TRUE(music->looped);
    EXPECT_TRUE(music->persist);
    EXPECT_EQ(music->group, front.defaultMusicGroup);
    EXPECT_DOUBLE_EQ(music->get_volume(), 0.7);
    EXPECT_EQ(front.list->length, 0);
    front.playMusic(frontClip(500), 1.0, false);
    EXPECT_EQ(front.music, music);
    EXPECT_DOUBLE_EQ(music->get_length(), 500.0);
    EXPECT_EQ(AudioMixer::instance().playingCount(), 1);
}

TEST_F(SoundFrontEndTest, AStateSwitchKeepsThePersistentMusicAndDropsTheRest) {
    SoundFrontEnd front;
    front.music = std::make_shared<FeSound>();
    front.music->loadEmbedded(frontClip(), true);
    front.music->persist = true;
    front.music->play();
    auto effect = front.load(frontClip(), 1.0, false, nullptr, false, true);
    auto kept = front.play(frontClip());
    kept->persist = true;
    front.destroy();
    EXPECT_TRUE(front.music->get_playing());
    EXPECT_FALSE(effect->exists);
    EXPECT_TRUE(kept->get_playing());
    EXPECT_EQ(front.list->length, 2); // destroyed sounds stay for reuse
    EXPECT_EQ(effect->group, front.defaultSoundGroup);
    front.destroy(true);
    EXPECT_EQ(front.music, nullptr);
    EXPECT_EQ(AudioMixer::instance().playingCount(), 0);
}

TEST_F(SoundFrontEndTest, FocusPausesAndResumesWhatPlayedAndLeavesPausedSoundsPaused) {
    SoundFrontEnd front;
    front.music = std::make_shared<FeSound>();
    front.music->loadEmbedded(frontClip(1000), true);
    front.music->play();
    auto effect = front.load(frontClip(1000), 1.0, false, nullptr, false, true);
    auto held = front.load(frontClip(1000), 1.0, false, nullptr, false, true);
    mixFor(30);
    held->pause();
    front.onFocusLost();
    EXPECT_FALSE(front.music->get_playing());
    EXPECT_FALSE(effect->get_playing());
    EXPECT_FLOAT_EQ(mixFor(50), 0.0f);
    front.onFocus();
    EXPECT_TRUE(front.music->get_playing());
    EXPECT_TRUE(effect->get_playing());
    EXPECT_FALSE(held->get_playing());
    effect->update(0);
    EXPECT_NEAR(effect->get_time(), 30.0, 0.1);
}

TEST_F(SoundFrontEndTest, PauseAndResumeEverySound) {
    SoundFrontEnd front;
    front.playMusic(frontClip(1000));
    auto effect = front.play(frontClip(1000));
    front.pause();
    EXPECT_FALSE(front.music->get_playing());
    EXPECT_FALSE(effect->get_playing());
    front.resume();
    EXPECT_TRUE(front.music->get_playing());
    EXPECT_TRUE(effect->get_playing());
}

TEST_F(SoundFrontEndTest, StreamPlaysAFileFromItsPath) {
    const std::string path = ::testing::TempDir() + "qv_front_stream.wav";
    const std::vector<std::uint8_t> bytes =
        qvtest::wav::pcm(48000, 1, 16, 4800, [](std::size_t, int) { return 16384; });
    platform::FileSystem::writeFile(path, std::string(bytes.begin(), bytes.end()));
    SoundFrontEnd front;
    auto sound = front.stream(path, 0.5);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->get_playing());
    EXPECT_TRUE(sound->autoDestroy);
    EXPECT_EQ(sound->group, front.defaultSoundGroup);
    EXPECT_NEAR(mixFor(50), 0.25f, 1e-3f);
    mixFor(60);
    EXPECT_FALSE(sound->exists); // a one-shot stream frees itself at its end
    std::remove(path.c_str());
}

// With the game's assets: ids resolve as sounds or music through the library's cache, whose worker reads
// their files; nothing is read here, so a sound not read yet is silent until it has come.
TEST_F(SoundFrontEndTest, CacheResolvesIdsThroughTheAssetLibrary) {
    game::ApplicationMain::initAssets();
    SoundFrontEnd front;
    EXPECT_EQ(front.cache("pop"), nullptr);
    auto early = front.play("pop");
    EXPECT_FALSE(early->exists);
    EXPECT_FALSE(early->get_playing());
    ASSERT_TRUE(qvtest::settleAssetLoads());
    auto pop = front.cache("pop");
    ASSERT_NE(pop, nullptr) << "no generated sounds beside the tests";
    EXPECT_EQ(front.cache("pop"), pop);
    EXPECT_EQ(front.cache("no such sound"), nullptr);
    front.cacheAll();
    ASSERT_TRUE(qvtest::settleAssetLoads());
    EXPECT_NE(front.cache("music"), nullptr);
    auto played = front.play("pop");
    EXPECT_EQ(played->_sound, pop);
    EXPECT_TRUE(played->get_playing());
}

// The frame thread never reads a sound's file: an effect played before the asset library's worker has
// read it is silent that time, however often it is played meanwhile the file is read once, and a file
// that gives no sound is not read again at the next plays.
class SoundFrontEndHeldFiles : public SoundFrontEndTest {
protected:
    qvtest::HeldSoundRegistration held{{{"hat1", frontClip()}, {"broken", nullptr}}};
    std::shared_ptr<qvtest::HeldSoundLibrary> library = held.library;
};

TEST_F(SoundFrontEndHeldFiles, AnEffectIsReadOnceOffTheFrameAndSilentUntilItCame) {
    SoundFrontEnd front;
    for (int move = 0; move < 50; ++move)
        for (const char* id : {"hat1", "broken"}) {
            auto sound = front.play(id);
            EXPECT_FALSE(sound->exists) << id;
            EXPECT_FALSE(sound->get_playing()) << id;
        }
    EXPECT_EQ(front.list->length, 1);
    platform::Assets::poll(0);
    for (int move = 0; move < 50; ++move) {
        EXPECT_TRUE(front.play("hat1")->get_playing());
        EXPECT_FALSE(front.play("broken")->get_playing());
        mixFor(20);
    }
    EXPECT_EQ(library->loads["hat1"], 1);
    EXPECT_EQ(library->loads["broken"], 1);
    EXPECT_EQ(library->gets["hat1"] + library->gets["broken"], 0);
}

// ---- Streams from a web address, served on the loopback address by the test itself ----------------------

std::vector<std::uint8_t> menuMusicBytes() {
    auto bytes =
        platform::FileSystem::readFile(platform::FileSystem::executableDirectory() + "assets/music/menu.ogg");
    if (!bytes) return {};
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

// A looped stream whose address fails ends once, says so in one line and stays silent: its loop does not
// ask the server again at every restart.
TEST_F(SoundFrontEndTest, StreamPlaysAWebAddressAndALoopedOneThatFailsFallsSilentWithOneLine) {
    const std::vector<std::uint8_t> bytes = menuMusicBytes();
    if (bytes.empty()) GTEST_SKIP() << "no generated music beside the tests";
    qvtest::LoopbackHttpServer server;
    server.serve("/menu.ogg", bytes, qvtest::LoopbackHttpServer::Answer::WHOLE);
    SoundFrontEnd front;
    auto music = front.stream(server.address("/menu.ogg"), 0.5);
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->get_playing());
    EXPECT_GT(mixFor(2000), 0.02f);
    music->stop();

    qvtest::TraceLines trace;
    auto gone = front.stream(server.address("/gone.ogg"), 1.0, true);
    ASSERT_NE(gone, nullptr);
    float heard = 0.0f;
    for (int i = 0; i < 20; ++i)
        heard = std::max(heard, mixFor(50));
    EXPECT_EQ(heard, 0.0f);
    EXPECT_FALSE(gone->get_playing());
    EXPECT_EQ(trace.lines,
              std::vector<std::string>{"Could not stream the sound at " + server.address("/gone.ogg") +
                                       ": the server answered 404"});
    EXPECT_EQ(server.requests(), 2);
}

class SoundFrontEndStream : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock moves playback from the frame loop, as where the game has no audio device.
        AudioMixer::instance().setMode(AudioMixer::Mode::CLOCK);
        harness = qvtest::EngineHarness::bootEngine(feStateClassOf<FeState>(), 640, 360, 640, 360);
        harness->step();
    }
    void TearDown() override {
        AudioMixer::instance().stopAll();
        harness.reset();
        AudioMixer::instance().setMode(AudioMixer::Mode::DEVICE);
    }
    std::unique_ptr<qvtest::EngineHarness> harness;
};

// While the server holds its answer the engine runs frame after frame and the stream waits at its start;
// a frame that waited for the network would never let the test release the server, and the test would
// hang rather than pass. Once the server answers, the stream plays on.
TEST_F(SoundFrontEndStream, FramesRunOnWhileTheServerHoldsItsAnswerThenTheStreamPlays) {
    const std::vector<std::uint8_t> bytes = menuMusicBytes();
    if (bytes.empty()) GTEST_SKIP() << "no generated music beside the tests";
    qvtest::LoopbackHttpServer server;
    server.serve("/menu.ogg", bytes, qvtest::LoopbackHttpServer::Answer::HELD);
    qvtest::TraceLines trace;
    auto music = FeG::sound->stream(server.address("/menu.ogg"));
    ASSERT_NE(music, nullptr);
    for (int frame = 0; frame < 60; ++frame) {
        harness->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(music->get_playing());
    EXPECT_DOUBLE_EQ(music->get_time(), 0.0);

    server.release();
    for (int frame = 0; frame < 2000 && music->get_time() <= 0.0; ++frame) {
        harness->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GT(music->get_time(), 0.0);
    EXPECT_TRUE(music->get_playing());
    EXPECT_TRUE(trace.lines.empty());
}

} // namespace
