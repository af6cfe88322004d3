// The sound files the screens play are read on the asset library's worker, never on the frame that plays
// them, and one that gave no sound is remembered: a menu moved two hundred times with a broken effect
// names it once and reads it once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/FeSound.h"
#include "engine/sound/SoundFrontEnd.h"
#include "platform/files/Assets.h"
#include "platform/sound/AudioMixer.h"
#include "shell/DefaultAssetLibrary.h"
#include "tests/support/AssetLoads.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/FifoAt.h"
#include "tests/support/GeneratedAssets.h"
#include "tests/support/OggPages.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"

namespace {

namespace fs = std::filesystem;
using platform::AudioMixer;

struct BrokenEffect {
    const char* name;
    // Puts something that gives no sound where the effect's file is; returns what must stay alive.
    std::function<std::shared_ptr<void>(const fs::path&)> make;
    // What the library's one line says the file is, when the platform knows why it gave no sound.
    std::string reason;
};

void PrintTo(const BrokenEffect& c, std::ostream* os) {
    *os << c.name;
}

class SoundFilesOffTheFrame : public ::testing::TestWithParam<BrokenEffect> {
protected:
    void SetUp() override {
        AudioMixer::instance().setMode(AudioMixer::Mode::MANUAL);
        host = qvtest::EngineHarness::bootStatics();
        qvtest::copyGeneratedAssets(temp.path());
        effect = temp / "assets" / "sounds" / "hat1.ogg";
        good = temp / "assets" / "sounds" / "pop.ogg";
    }
    void TearDown() override {
        AudioMixer::instance().stopAll();
        host.reset();
        AudioMixer::instance().setMode(AudioMixer::Mode::DEVICE);
    }
    void useLibrary() {
        platform::Assets::registerLibrary(
            "default", std::make_shared<game::DefaultAssetLibrary>(temp.string(), std::vector<std::string>{},
                                                                   (temp / "builtin").string()));
    }

    std::unique_ptr<qvtest::EngineHarness> host;
    qvtest::TempDir temp{"qv_sound_files"};
    fs::path effect;
    fs::path good;
};

// A good effect played before the worker has read it is silent that time: the frame that plays it never
// reads it; the plays after it came are heard.
TEST_F(SoundFilesOffTheFrame, AnEffectIsReadOnTheWorkerAndPlaysOnceItCame) {
    useLibrary();
    feather::SoundFrontEnd front;
    auto early = front.play("hat1");
    EXPECT_FALSE(early->exists);
    EXPECT_FALSE(early->get_playing());
    auto library =
        std::dynamic_pointer_cast<game::DefaultAssetLibrary>(platform::Assets::getLibrary("default"));
    EXPECT_EQ(library->loading, 1);
    ASSERT_TRUE(qvtest::settleAssetLoads());
    auto later = front.play("hat1");
    EXPECT_TRUE(later->exists);
    EXPECT_TRUE(later->get_playing());
    EXPECT_EQ(library->loading, 1);
}

// Whatever stands in the effect's place, two hundred menu moves name it once, in each line that names it,
// and read it once: put right afterwards, it stays silent until the manifest changes.
TEST_P(SoundFilesOffTheFrame, ABrokenEffectIsNamedOnceAndReadOnce) {
    const BrokenEffect& c = GetParam();
    fs::remove(effect);
    auto kept = c.make(effect);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    std::vector<std::string> traced;
    {
        qvtest::TraceLines trace;
        useLibrary();
        feather::SoundFrontEnd front;
        for (int move = 0; move < 200; ++move) {
            auto sound = front.play("hat1");
            EXPECT_FALSE(sound->get_playing());
            ASSERT_TRUE(qvtest::settleAssetLoads());
        }
        // Put right, it is not read again.
        fs::remove(effect);
        kept.reset();
        fs::copy_file(good, effect);
        for (int move = 0; move < 20; ++move) {
            EXPECT_FALSE(front.play("hat1")->get_playing());
            ASSERT_TRUE(qvtest::settleAssetLoads());
        }
        // The other effects are read all the same.
        front.play("pop");
        ASSERT_TRUE(qvtest::settleAssetLoads());
        EXPECT_TRUE(front.play("pop")->get_playing());
        traced = trace.lines;
    }
    const std::string said =
        ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    const std::string warning = "Warning: Cannot read the sound \"hat1\" from \"assets/sounds/hat1.ogg\"" +
                                (c.reason.empty() ? std::string() : " (" + c.reason + ")") +
                                "; it stays silent";
    std::size_t warnings = 0;
    for (std::size_t at = said.find(warning); at != std::string::npos; at = said.find(warning, at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 1u) << said;
    // The reason is said in that line, not in one of the platform's own beside it.
    EXPECT_EQ(traced, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Effects, SoundFilesOffTheFrame,
    ::testing::Values(
        BrokenEffect{"NamedPipe",
                     [](const fs::path& at) -> std::shared_ptr<void> {
                         auto fifo = std::make_shared<qvtest::FifoAt>(at.string());
                         EXPECT_TRUE(fifo->made());
                         return fifo;
                     },
                     "it is not a regular file"},
        // The Ogg streams of another codec that held each menu move for a second, fewer of them:
        // libvorbisfile looks through every one of them for a Vorbis stream before it gives up.
        BrokenEffect{"OtherStreams",
                     [](const fs::path& at) -> std::shared_ptr<void> {
                         qvtest::ogg::writeBeginningsOfAnotherCodec(at.string(), 2000, 0);
                         return nullptr;
                     },
                     ""},
        BrokenEffect{"Garbage",
                     [](const fs::path& at) -> std::shared_ptr<void> {
                         std::ofstream(at, std::ios::binary) << "This was a sound once.";
                         return nullptr;
                     },
                     ""}),
    [](const ::testing::TestParamInfo<BrokenEffect>& info) { return std::string(info.param.name); });

} // namespace
