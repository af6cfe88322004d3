/*
 * Checks the generated match sounds as finished files: each row of the case table is looked up in
 * the manifest, and its Ogg file is decoded and measured for length, level and clean ends. Both
 * parameterised tests run over the same table, so a new row gets both sets of checks. The two
 * plain tests compare files with one another instead, by the mean absolute difference between
 * samples at the same position. Each test decodes what it needs itself, so no state passes between
 * them and their order does not matter.
 */
#include "tests/tools/assetgen/GeneratedFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace assetgen_test;

namespace {

struct MatchSoundCase {
    const char* id;
    const char* type;
    // Also decides the folder in pathOf, so a wrong count makes the tests look for the file in the
    // wrong place.
    int channels;
    // Both bounds are inclusive.
    double minSeconds, maxSeconds;
    // Selects the check on the ends: a small step from last sample to first when true, near
    // silence at both ends when false.
    bool loops;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MatchSoundCase.
void PrintTo(const MatchSoundCase& c, std::ostream* os) {
    *os << c.id;
}

// One channel gives a path such as assets/sounds/flap.ogg; any other count leads to assets/music/.
std::string pathOf(const MatchSoundCase& c) {
    return std::string(c.channels == 1 ? "assets/sounds/" : "assets/music/") + c.id + ".ogg";
}

class MatchSound : public testing::TestWithParam<MatchSoundCase> {};

TEST_P(MatchSound, IsListedUnderItsIdAndDecodesAtAFittingLengthAndLevel) {
    const MatchSoundCase& c = GetParam();
    const nlohmann::ordered_json expected = {{"id", c.id}, {"path", pathOf(c)}, {"type", c.type}};
    EXPECT_EQ(manifestRecord(readManifest(), c.id), expected);
    const Decoded sound = decodeOgg(binFolder() / pathOf(c));
    ASSERT_EQ(sound.channels, c.channels) << "effects are mono, music is stereo";
    EXPECT_EQ(sound.rate, 44100);
    EXPECT_GE(sound.seconds(), c.minSeconds);
    EXPECT_LE(sound.seconds(), c.maxSeconds);
    EXPECT_GT(sound.peak(), 0.2);
    EXPECT_LT(sound.peak(), 0.95);
}

TEST_P(MatchSound, NeverClicksAtItsEndsOrItsLoopPoint) {
    const MatchSoundCase& c = GetParam();
    const Decoded sound = decodeOgg(binFolder() / pathOf(c));
    // Must come before the subtraction below: frames() - 1 on an empty sound would wrap round to a
    // huge index.
    ASSERT_GT(sound.frames(), 0u);
    const std::size_t last = sound.frames() - 1;
    for (int channel = 0; channel < sound.channels; ++channel) {
        if (c.loops) {
            // The jump from the last sample back to the first is no bigger than steps within the sound.
            double largest = 0;
            for (std::size_t f = 1; f < sound.frames(); ++f)
                largest =
                    std::max(largest, std::abs(sound.sample(f, channel) - sound.sample(f - 1, channel)));
            EXPECT_LE(std::abs(sound.sample(0, channel) - sound.sample(last, channel)), largest);
        } else {
            // A one-shot sound starts from silence and falls back to it, so a first or last sample
            // far from zero would be heard as a click.
            EXPECT_LT(std::abs(sound.sample(0, channel)), 0.02);
            EXPECT_LT(std::abs(sound.sample(last, channel)), 0.02);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Match, MatchSound,
    testing::Values(
        MatchSoundCase{"flap", "SOUND", 1, 0.3, 1.0, true}, MatchSoundCase{"tackle1", "SOUND", 1, 0.1, 0.6, false},
        MatchSoundCase{"tackle2", "SOUND", 1, 0.1, 0.6, false}, MatchSoundCase{"tackle3", "SOUND", 1, 0.1, 0.6, false},
        MatchSoundCase{"pass", "SOUND", 1, 0.1, 0.6, false}, MatchSoundCase{"chargeShot", "SOUND", 1, 0.03, 0.2, false},
        MatchSoundCase{"pop", "SOUND", 1, 0.05, 0.3, false}, MatchSoundCase{"hat1", "SOUND", 1, 0.03, 0.3, false},
        MatchSoundCase{"buzzer1", "SOUND", 1, 0.3, 1.2, false}, MatchSoundCase{"buzzer2", "SOUND", 1, 0.2, 1.0, false},
        MatchSoundCase{"crowdLoop", "SOUND", 1, 2.0, 8.0, true},
        MatchSoundCase{"crowdCheer", "SOUND", 1, 1.0, 4.0, false}, MatchSoundCase{"boost", "SOUND", 1, 0.2, 0.8, false},
        MatchSoundCase{"shout1", "SOUND", 1, 0.1, 0.8, false}, MatchSoundCase{"shout2", "SOUND", 1, 0.1, 0.8, false},
        // The match leaves 4.5 seconds after a win; the fanfare is over by then.
        MatchSoundCase{"victoryMusic-yellow", "MUSIC", 2, 3.0, 4.5, false},
        MatchSoundCase{"victoryMusic-pink", "MUSIC", 2, 3.0, 4.5, false}),
    [](const testing::TestParamInfo<MatchSoundCase>& info) {
        std::string name;
        // GoogleTest allows only letters, digits and underscores here, so victoryMusic-yellow
        // becomes victoryMusic_yellow. Ids that differ only in replaced characters would clash.
        for (const char* p = info.param.id; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(MatchSounds, EachActionSoundsDifferent) {
    // Pairs a player must tell apart by ear: their sample streams differ clearly.
    const std::pair<const char*, const char*> pairs[] = {{"tackle1", "tackle2"},
                                                         {"tackle2", "tackle3"},
                                                         {"buzzer1", "buzzer2"},
                                                         {"shout1", "shout2"},
                                                         {"pass", "boost"}};
    for (const auto& [a, b] : pairs) {
        const Decoded x = decodeOgg(binFolder() / (std::string("assets/sounds/") + a + ".ogg"));
        const Decoded y = decodeOgg(binFolder() / (std::string("assets/sounds/") + b + ".ogg"));
        double difference = 0;
        // Only the common length is compared, so a difference in length alone does not count.
        const std::size_t frames = std::min(x.frames(), y.frames());
        ASSERT_GT(frames, 0u);
        for (std::size_t f = 0; f < frames; ++f)
            difference += std::abs(x.sample(f, 0) - y.sample(f, 0));
        EXPECT_GT(difference / frames, 0.01) << a << " and " << b;
    }
}

TEST(VictoryMusic, EachSideHasItsOwnTuneInStereo) {
    const Decoded yellow = decodeOgg(binFolder() / "assets/music/victoryMusic-yellow.ogg");
    const Decoded pink = decodeOgg(binFolder() / "assets/music/victoryMusic-pink.ogg");
    ASSERT_EQ(yellow.channels, 2);
    ASSERT_EQ(pink.channels, 2);
    double sides = 0, tunes = 0;
    const std::size_t frames = std::min(yellow.frames(), pink.frames());
    // One frame in five is enough for a mean: 44100 frames give 8820 samples, which is also the
    // divisor frames / 5 used below.
    for (std::size_t f = 0; f < frames; f += 5) {
        sides += std::abs(yellow.sample(f, 0) - yellow.sample(f, 1));
        tunes += std::abs(yellow.sample(f, 0) - pink.sample(f, 0));
    }
    EXPECT_GT(sides / (frames / 5), 0.001);
    EXPECT_GT(tunes / (frames / 5), 0.02);
}

} // namespace
