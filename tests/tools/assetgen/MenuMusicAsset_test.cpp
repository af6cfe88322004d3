/*
 * Decodes the menu music once for the whole suite, then checks that it loops smoothly, is audible
 * at a fixed restart point and differs between left and right. The tests only read the shared
 * sound, through helpers that take signed frame numbers.
 */
#include "tests/tools/assetgen/GeneratedFiles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace assetgen_test;

namespace {

class MenuMusic : public testing::Test {
protected:
    static void SetUpTestSuite() { music_ = decodeOgg(binFolder() / "assets/music/menu.ogg"); }
    static void TearDownTestSuite() { music_ = {}; }

    // Signed, so that loop counters and differences such as frames() - tenMs stay in signed
    // arithmetic.
    static long frames() { return static_cast<long>(music_.frames()); }
    static double at(long frame, int channel) {
        return music_.sample(static_cast<std::size_t>(frame), channel);
    }
    // Takes both channels together, hence the divisor of 2 * count. The caller must keep from +
    // count within frames() and count above zero.
    static double rms(long from, long count) {
        double sum = 0;
        for (long f = from; f < from + count; ++f)
            sum += at(f, 0) * at(f, 0) + at(f, 1) * at(f, 1);
        return std::sqrt(sum / (2.0 * count));
    }

    static inline Decoded music_;
};

TEST_F(MenuMusic, LoopsWithoutAGapOrAJump) {
    ASSERT_GT(frames(), 0);
    ASSERT_EQ(music_.channels, 2);
    const long tenMs = music_.rate / 100;
    // Music plays right up to the end and from the very start: no silence at the seam.
    EXPECT_GT(rms(frames() - tenMs, tenMs), 0.01);
    EXPECT_GT(rms(0, tenMs), 0.01);
    // Going from the last frame back to the first is no bigger a step than the music itself makes.
    double largestStep = 0;
    for (long f = 1; f < frames(); ++f)
        largestStep =
            std::max({largestStep, std::abs(at(f, 0) - at(f - 1, 0)), std::abs(at(f, 1) - at(f - 1, 1))});
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_LE(std::abs(at(0, channel) - at(frames() - 1, channel)), largestStep);
}

TEST_F(MenuMusic, IsPlayingAtTheRestartPoint) {
    ASSERT_GT(frames(), 0);
    // At 44100 frames a second this is frame 549089.
    const long restart = std::lround(12.451 * music_.rate);
    ASSERT_LT(restart + music_.rate, frames());
    EXPECT_GT(rms(restart, music_.rate / 2), 0.03);
}

TEST_F(MenuMusic, UsesBothChannelsDifferently) {
    ASSERT_GT(frames(), 0);
    double difference = 0;
    for (long f = 0; f < frames(); f += 7)
        difference += std::abs(at(f, 0) - at(f, 1));
    EXPECT_GT(difference / (frames() / 7), 0.001) << "stereo music should not be two copies of one channel";
}

} // namespace
