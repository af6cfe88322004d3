#include "platform/SoundDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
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
    return data.waitForFrames(data.frames()) == data.frames();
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

class SoundDecoderMix : public ::testing::Test {
protected:
    void TearDown() override {
        AudioMixer::instance().stopAll();
        AudioMixer::instance().setMode(AudioMixer::Mode::DEVICE);
    }
    // Mixes `ms` of `data` offline from `fromFrame`: the samples, and the channel's position after.
    static std::pair<std::vector<float>, double> render(std::shared_ptr<const SoundData> data,
                                                        double fromFrame, int ms) {
        AudioMixer::instance().setMode(AudioMixer::Mode::MANUAL);
        auto channel = AudioMixer::instance().start(std::move(data), fromFrame, 0, SoundTransform());
        if (!channel) return {};
        const int frames = AudioMixer::SAMPLE_RATE / 1000 * ms;
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        AudioMixer::instance().mix(out.data(), frames);
        const double position = channel->get_position();
        channel->stop();
        return {std::move(out), position};
    }
};

// An offline mix of music played the moment it is loaded waits for the decoding thread, so it renders
// exactly what it renders once the music is decoded whole, on a busy machine as on an idle one. From
// the music's last second, the decoding is still far behind when the mix begins.
TEST_F(SoundDecoderMix, AnOfflineMixWaitsForTheDecodingAndHearsEveryFrame) {
    auto decoded = decodeFile("assets/music/menu.ogg");
    if (decoded == nullptr) GTEST_SKIP() << "no generated music beside the tests";
    ASSERT_TRUE(waitUntilDecoded(*decoded));
    const double lastSecond =
        static_cast<double>(decoded->frames() - static_cast<std::size_t>(decoded->rate));
    const double fromMs = lastSecond * 1000.0 / decoded->rate;
    auto [expected, expectedAt] = render(decoded, lastSecond, 500);
    ASSERT_FALSE(expected.empty());
    EXPECT_NEAR(expectedAt, fromMs + 500.0, 1e-6);
    EXPECT_GT(*std::max_element(expected.begin(), expected.end()), 0.05f);

    auto [heard, heardAt] = render(decodeFile("assets/music/menu.ogg"), lastSecond, 500);
    EXPECT_DOUBLE_EQ(heardAt, expectedAt);
    EXPECT_EQ(heard, expected);
}

// Where time is kept (here the device-less clock), music played the moment it is loaded never runs
// ahead of its decoding: it waits where it is rather than skipping.
TEST_F(SoundDecoderMix, WithTheClockPlaybackNeverRunsAheadOfTheDecoding) {
    auto music = decodeFile("assets/music/menu.ogg");
    if (music == nullptr) GTEST_SKIP() << "no generated music beside the tests";
    AudioMixer::instance().setMode(AudioMixer::Mode::CLOCK);
    AudioMixer::instance().pumpEvents(0);
    auto channel = AudioMixer::instance().start(music, 0.0, 0, SoundTransform());
    ASSERT_NE(channel, nullptr);
    AudioMixer::instance().pumpEvents(2000);
    const double decodedMs = static_cast<double>(music->readyFrames()) * 1000.0 / music->rate;
    EXPECT_LE(channel->get_position(), std::min(2000.0, decodedMs) + 1e-6);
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
