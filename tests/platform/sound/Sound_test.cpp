/*
 * Builds short WAV files in memory, decodes them with Sound::fromBytes, plays them and reads the
 * result back through AudioMixer::mix. Further tests open an Ogg file and feed in input that must
 * give null. The mixer is one shared instance, so the WAV fixture sets its mode before each case
 * and stops its channels afterwards.
 */
#include "platform/files/FileSystem.h"
#include "platform/sound/AudioMixer.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundChannel.h"
#include "tests/support/WavBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A PCM WAV file holding `frames` frames of a constant half-scale value.
std::vector<std::uint8_t> wav(int rate, int channels, int bits, int frames) {
    // Unsigned at 8 bits: 128 is silence.
    return qvtest::wav::pcm(rate, channels, bits, static_cast<std::size_t>(frames),
                            [bits](std::size_t, int) { return bits == 8 ? 192 : 16384; });
}

struct WavCase {
    int rate;
    int channels;
    int bits;
    int frames;
    double lengthMs;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case.
void PrintTo(const WavCase& c, std::ostream* os) {
    *os << c.rate << " Hz, " << c.channels << " channels, " << c.bits << " bits";
}

class SoundWavTest : public ::testing::TestWithParam<WavCase> {
protected:
    void SetUp() override { AudioMixer::instance().setMode(AudioMixer::Mode::MANUAL); }
    // The test body never stops its channel, so without this it could sound in the next case's
    // mix.
    void TearDown() override { AudioMixer::instance().stopAll(); }
};

TEST_P(SoundWavTest, DecodesToTheMixerFormatWithItsLength) {
    const WavCase& c = GetParam();
    auto sound = Sound::fromBytes(wav(c.rate, c.channels, c.bits, c.frames));
    ASSERT_NE(sound, nullptr);
    // The tolerance covers lengths that are not whole: 1103 frames at 11025 Hz last about 100.05
    // ms.
    EXPECT_NEAR(sound->get_length(), c.lengthMs, 1.0);
    auto channel = sound->play();
    ASSERT_NE(channel, nullptr);
    std::vector<float> out(2 * 64);
    // Output is interleaved stereo, so frame 32 lies at out[64] and out[65]. Both sources mean
    // 0.5: 16384 / 32768, and (192 - 128) / 128.
    AudioMixer::instance().mix(out.data(), 64);
    // Half scale on both sides, whatever the source's width and channel count.
    EXPECT_NEAR(out[2 * 32], 0.5, 0.01);
    EXPECT_NEAR(out[2 * 32 + 1], 0.5, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Formats, SoundWavTest,
                         ::testing::Values(WavCase{44100, 2, 16, 4410, 100.0},
                                           WavCase{44100, 1, 16, 44100, 1000.0},
                                           WavCase{22050, 1, 16, 2205, 100.0},
                                           WavCase{11025, 1, 8, 1103, 100.0},
                                           WavCase{48000, 2, 16, 4800, 100.0}),
                         [](const auto& info) {
                             // Names must be unique and leave out the frame count, so two cases
                             // may not differ in that alone.
                             const WavCase& c = info.param;
                             return std::to_string(c.rate) + "Hz_" + std::to_string(c.channels) + "ch_" +
                                    std::to_string(c.bits) + "bit";
                         });

TEST(SoundTest, DecodesOggVorbis) {
    std::string path = FileSystem::executableDirectory() + "builtin/feather/sounds/beep.ogg";
    if (!FileSystem::exists(path)) GTEST_SKIP() << "no generated Ogg file beside the tests";
    auto sound = Sound::fromFile(path);
    ASSERT_NE(sound, nullptr);
    EXPECT_GT(sound->get_length(), 10.0);
}

TEST(SoundTest, UnloadedOrUndecodableSoundPlaysNothing) {
    Sound empty;
    EXPECT_EQ(empty.play(), nullptr);
    EXPECT_DOUBLE_EQ(empty.get_length(), 0.0);
    EXPECT_EQ(Sound::fromBytes(std::vector<std::uint8_t>(64, 0x42)), nullptr);
    auto truncated = wav(44100, 2, 16, 100);
    // Twenty bytes cover the RIFF header and one chunk header, so no samples remain.
    truncated.resize(20);
    EXPECT_EQ(Sound::fromBytes(truncated), nullptr);
    // The Ogg capture pattern is right, but 16 bytes are fewer than the 27 of a page header.
    auto fakeOgg = std::vector<std::uint8_t>{'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Sound::fromBytes(fakeOgg), nullptr);
    EXPECT_EQ(Sound::fromFile("/nonexistent/sound.ogg"), nullptr);
}

} // namespace
