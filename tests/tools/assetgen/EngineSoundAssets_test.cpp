/*
 * Decodes generated Ogg files and checks their format, length and loudness, and for the engine's
 * two sounds also the first and last sample. Both suites rely on decodeOgg returning no channels
 * and no samples for an unreadable file, which then fails a check here.
 */
#include "tests/tools/assetgen/GeneratedFiles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace assetgen_test;

namespace {

struct SoundCase {
    const char* path; // inside the bin folder
    double minSeconds, maxSeconds;
};

void PrintTo(const SoundCase& c, std::ostream* os) {
    *os << c.path;
}

class GeneratedSound : public testing::TestWithParam<SoundCase> {};

TEST_P(GeneratedSound, IsStereoVorbisAt44100HzOfAFittingLengthAndLevel) {
    const Decoded sound = decodeOgg(binFolder() / GetParam().path);
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.rate, 44100);
    EXPECT_GE(sound.seconds(), GetParam().minSeconds);
    EXPECT_LE(sound.seconds(), GetParam().maxSeconds);
    // Clearly audible, yet with headroom left so nothing clips when sounds are mixed.
    EXPECT_GT(sound.peak(), 0.2);
    EXPECT_LT(sound.peak(), 0.95);
}

INSTANTIATE_TEST_SUITE_P(EngineAndMusic, GeneratedSound,
                         testing::Values(SoundCase{"builtin/feather/sounds/beep.ogg", 0.05, 0.5},
                                         SoundCase{"builtin/feather/sounds/feather.ogg", 1.5, 3.0},
                                         // The game restarts the music from 12.451 s, so it must be longer.
                                         SoundCase{"assets/music/menu.ogg", 20.0, 60.0}));

class OneShotSound : public testing::TestWithParam<const char*> {};

TEST_P(OneShotSound, StartsAndEndsInSilenceSoItNeverClicks) {
    const Decoded sound = decodeOgg(builtinFile(GetParam()));
    // Fatal, because with no frames the expression frames() - 1 below would wrap round to a huge
    // index.
    ASSERT_GT(sound.frames(), 0u);
    for (int channel = 0; channel < 2; ++channel) {
        // Samples are scaled to the range -1 to 1, so 0.02 allows about 655 of 32768 steps; a
        // larger jump from silence could be heard as a click.
        EXPECT_LT(std::abs(sound.sample(0, channel)), 0.02);
        EXPECT_LT(std::abs(sound.sample(sound.frames() - 1, channel)), 0.02);
    }
}

INSTANTIATE_TEST_SUITE_P(EngineSounds, OneShotSound,
                         testing::Values("feather/sounds/beep.ogg", "feather/sounds/feather.ogg"));

} // namespace
