#include "platform/SoundDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/AudioMixer.h"
#include "platform/FileSystem.h"
#include "platform/SoundChannel.h"

using namespace platform;

namespace {

std::shared_ptr<const SoundData> decodeFile(const std::string& relative) {
    auto bytes = FileSystem::readFile(FileSystem::executableDirectory() + relative);
    if (!bytes) return nullptr;
    return SoundDecoder::decode(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
}

bool waitUntilDecoded(const SoundData& data) {
    for (int i = 0; i < 6000 && data.readyFrames() < data.frames(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return data.readyFrames() == data.frames();
}

// The menu music is decoded while it plays: loading it lays out its whole length at once and leaves
// the decoding to a thread, so the first frame does not wait for megabytes of samples.
TEST(SoundDecoder, MusicIsDecodedWhileItPlays) {
    auto music = decodeFile("assets/music/menu.ogg");
    if (music == nullptr) GTEST_SKIP() << "no generated music beside the tests";
    EXPECT_NE(music->decoder, nullptr);
    EXPECT_GT(music->frames(), 44100u * 10);
    ASSERT_TRUE(waitUntilDecoded(*music));
    float loudest = 0.0f;
    for (float sample : music->samples)
        loudest = std::max(loudest, std::fabs(sample));
    EXPECT_GT(loudest, 0.01f);
    EXPECT_LE(loudest, 1.0f);
}

// From a file, the decoding thread reads the file as it goes rather than the whole file first.
TEST(SoundDecoder, MusicStreamsFromItsFileWhileItPlays) {
    auto music = SoundDecoder::decodeFile(FileSystem::executableDirectory() + "assets/music/menu.ogg");
    if (music == nullptr) GTEST_SKIP() << "no generated music beside the tests";
    EXPECT_NE(music->decoder, nullptr);
    EXPECT_EQ(music->rate, 44100);
    ASSERT_TRUE(waitUntilDecoded(*music));
    auto fromBytes = decodeFile("assets/music/menu.ogg");
    ASSERT_TRUE(waitUntilDecoded(*fromBytes));
    EXPECT_EQ(music->samples, fromBytes->samples);
}

// Music played the moment it is loaded never runs ahead of its decoding: it waits rather than skips.
TEST(SoundDecoder, PlayNeverRunsAheadOfTheDecoding) {
    auto music = decodeFile("assets/music/menu.ogg");
    if (music == nullptr) GTEST_SKIP() << "no generated music beside the tests";
    AudioMixer::instance().setMode(AudioMixer::Mode::MANUAL);
    auto channel = AudioMixer::instance().start(music, 0.0, 0, SoundTransform());
    ASSERT_NE(channel, nullptr);
    std::vector<float> out(static_cast<std::size_t>(AudioMixer::SAMPLE_RATE) * 2 * 2);
    AudioMixer::instance().mix(out.data(), AudioMixer::SAMPLE_RATE * 2);
    const double decodedMs = static_cast<double>(music->readyFrames()) * 1000.0 / music->rate;
    EXPECT_LE(channel->get_position(), std::min(2000.0, decodedMs) + 1e-6);
    channel->stop();
    AudioMixer::instance().setMode(AudioMixer::Mode::DEVICE);
}

// A short effect is played many times at once: it is decoded whole at load, with no thread.
TEST(SoundDecoder, AShortEffectIsDecodedAtOnce) {
    auto beep =
        SoundDecoder::decodeFile(FileSystem::executableDirectory() + "builtin/feather/sounds/beep.ogg");
    if (beep == nullptr) GTEST_SKIP() << "no generated beep beside the tests";
    EXPECT_EQ(beep->decoder, nullptr);
    EXPECT_EQ(beep->readyFrames(), beep->frames());
    EXPECT_GT(beep->frames(), 100u);
}

TEST(SoundDecoder, AFileThatIsNoSoundGivesNothing) {
    EXPECT_EQ(SoundDecoder::decodeFile(FileSystem::executableDirectory() + "no/such/file.ogg"), nullptr);
    EXPECT_EQ(SoundDecoder::decodeFile(FileSystem::executableDirectory() + "manifest"), nullptr);
}

// A sound dropped while its decoding still runs stops the thread and frees everything.
TEST(SoundDecoder, DroppingASoundStillBeingDecodedStopsItsThread) {
    auto music = decodeFile("assets/music/menu.ogg");
    if (music == nullptr) GTEST_SKIP() << "no generated music beside the tests";
    music.reset();
}

} // namespace
