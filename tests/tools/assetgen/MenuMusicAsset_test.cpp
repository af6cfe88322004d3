#include "tests/tools/assetgen/GeneratedFiles.h"

#include <gtest/gtest.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cmath>
#include <cstdlib>

using namespace assetgen_test;

namespace {

class MenuMusic : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const Bytes ogg = readBytes(binFolder() / "assets/music/menu.ogg");
        short* output = nullptr;
        frames_ =
            stb_vorbis_decode_memory(ogg.data(), static_cast<int>(ogg.size()), &channels_, &rate_, &output);
        if (frames_ > 0 && output)
            samples_ = new std::vector<short>(output, output + std::size_t(frames_) * channels_);
        std::free(output);
    }
    static void TearDownTestSuite() {
        delete samples_;
        samples_ = nullptr;
    }

    static double at(long frame, int channel) {
        return (*samples_)[std::size_t(frame) * channels_ + channel] / 32768.0;
    }
    static double rms(long from, long count) {
        double sum = 0;
        for (long f = from; f < from + count; ++f)
            sum += at(f, 0) * at(f, 0) + at(f, 1) * at(f, 1);
        return std::sqrt(sum / (2.0 * count));
    }

    static inline int channels_ = 0, rate_ = 0, frames_ = 0;
    static inline std::vector<short>* samples_ = nullptr;
};

TEST_F(MenuMusic, LoopsWithoutAGapOrAJump) {
    ASSERT_NE(samples_, nullptr);
    ASSERT_EQ(channels_, 2);
    const long tenMs = rate_ / 100;
    // Music plays right up to the end and from the very start: no silence at the seam.
    EXPECT_GT(rms(frames_ - tenMs, tenMs), 0.01);
    EXPECT_GT(rms(0, tenMs), 0.01);
    // Going from the last frame back to the first is no bigger a step than the music itself makes.
    double largestStep = 0;
    for (long f = 1; f < frames_; ++f)
        largestStep =
            std::max({largestStep, std::abs(at(f, 0) - at(f - 1, 0)), std::abs(at(f, 1) - at(f - 1, 1))});
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_LE(std::abs(at(0, channel) - at(frames_ - 1, channel)), largestStep);
}

TEST_F(MenuMusic, IsPlayingAtTheRestartPoint) {
    ASSERT_NE(samples_, nullptr);
    const long restart = std::lround(12.451 * rate_);
    ASSERT_LT(restart + rate_, frames_);
    EXPECT_GT(rms(restart, rate_ / 2), 0.03);
}

TEST_F(MenuMusic, UsesBothChannelsDifferently) {
    ASSERT_NE(samples_, nullptr);
    double difference = 0;
    for (long f = 0; f < frames_; f += 7)
        difference += std::abs(at(f, 0) - at(f, 1));
    EXPECT_GT(difference / (frames_ / 7), 0.001) << "stereo music should not be two copies of one channel";
}

} // namespace
