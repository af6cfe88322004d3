#include "platform/window/FramePacer.h"
#include "tests/support/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace platform;

namespace {

constexpr std::uint64_t kNanosecond = 1'000'000'000ull;
constexpr std::uint64_t kMillisecond = 1'000'000ull;

// A counter in nanoseconds that moves only when a frame works or the pacing waits. A wait sleeps whole
// milliseconds, rounded up, and wakes a little late, as SDL's does: at the deadline or up to a
// millisecond after it.
struct FakeCounter {
    std::uint64_t now = 7 * kNanosecond;
    std::vector<std::uint64_t> waits;

    FramePacer::Clock clock() {
        return {[this] { return now; }, kNanosecond,
                [this](std::uint64_t deadline) {
                    waits.push_back(deadline);
                    now += (deadline - now + kMillisecond - 1) / kMillisecond * kMillisecond + 50'000;
                }};
    }
};

// The platform's frames, paced by the fake counter: each frame works for `work(frame)` nanoseconds, and
// its present (drawing takes no time on the fake counter) is recorded.
struct PacedFrames {
    qvtest::HeadlessPlatform platform;
    FakeCounter counter;
    std::vector<std::uint64_t> presents;

    PacedFrames(double frameRate, std::function<std::uint64_t(int frame)> work)
        : platform(64, 64, frameRate) {
        platform.app().setPacingClock(counter.clock());
        platform.stage()->addEventListener(Event::ENTER_FRAME, [this, work = std::move(work)](Event&) {
            counter.now += work(static_cast<int>(presents.size()));
            presents.push_back(counter.now);
        });
    }
    // Frame `n` after `from` is due `n` frame lengths after it: `rate` frames a second, counted exactly.
    ::testing::AssertionResult dueAfter(std::size_t from, std::uint64_t rate) const {
        for (std::size_t i = from + 1; i < presents.size(); ++i) {
            if ((presents[i] - presents[from]) * rate < (i - from) * kNanosecond)
                return ::testing::AssertionFailure()
                       << "frame " << i << " shown " << (presents[i] - presents[from]) << " ns after frame "
                       << from << ", before its deadline";
        }
        return ::testing::AssertionSuccess();
    }
};

class FramePacerRateTest : public ::testing::TestWithParam<int> {};

// Frames are held to the rate exactly, however far each wait oversleeps: the deadlines are kept on the
// counter's ticks, not rounded to whole milliseconds one frame after another.
TEST_P(FramePacerRateTest, NoFrameIsShownBeforeItsDeadlineAndTheyComeAFrameLengthApartOnAverage) {
    const int rate = GetParam();
    const double length = 1e9 / rate;
    PacedFrames frames(rate, [length](int frame) {
        return static_cast<std::uint64_t>(length * (0.1 + 0.05 * (frame % 7)));
    });
    // The first frame ends the start-up; the deadlines count from the second.
    frames.platform.step(602);
    ASSERT_EQ(frames.presents.size(), 602u);
    EXPECT_TRUE(frames.dueAfter(1, static_cast<std::uint64_t>(rate)));
    const double meanMs = static_cast<double>(frames.presents[601] - frames.presents[1]) / 600 / 1e6;
    EXPECT_NEAR(meanMs, 1000.0 / rate, 0.1);
}

INSTANTIATE_TEST_SUITE_P(StageRates, FramePacerRateTest, ::testing::Values(60, 50, 30, 120, 144, 10),
                         [](const auto& info) { return std::to_string(info.param) + "PerSecond"; });

// A frame that ends more than a frame length late is followed at once, and the frames after it a frame
// length apart from there: the frames it missed are not run back to back.
TEST(FramePacer, AFrameLateByMoreThanAFrameStartsTheDeadlinesAgainFromIt) {
    PacedFrames frames(60, [](int frame) { return frame == 10 ? 50 * kMillisecond : 4 * kMillisecond; });
    frames.platform.step(40);
    ASSERT_EQ(frames.presents.size(), 40u);
    EXPECT_TRUE(frames.dueAfter(1, 60));
    EXPECT_GT(frames.presents[10] - frames.presents[9], 50 * kMillisecond);
    EXPECT_EQ(frames.presents[11] - frames.presents[10], 4 * kMillisecond);
    EXPECT_TRUE(frames.dueAfter(11, 60));
    const double meanMs = static_cast<double>(frames.presents[39] - frames.presents[11]) / 28 / 1e6;
    EXPECT_NEAR(meanMs, 1000.0 / 60, 0.1);
}

// Frames whose work takes a little longer than a frame each run back to back at nearly the full rate,
// rather than each waiting out a second frame length.
TEST(FramePacer, FramesSlightlyLongerThanAFrameFollowEachOtherAtOnce) {
    const std::uint64_t work = 17 * kMillisecond;
    PacedFrames frames(60, [work](int) { return work; });
    frames.platform.step(62);
    ASSERT_EQ(frames.presents.size(), 62u);
    const std::uint64_t slack = kMillisecond + 50'000;
    for (std::size_t i = 3; i < frames.presents.size(); ++i)
        EXPECT_LE(frames.presents[i] - frames.presents[i - 1], work + slack) << "frame " << i;
    const double perSecond = 59.0 * 1e9 / static_cast<double>(frames.presents[61] - frames.presents[2]);
    EXPECT_GE(perSecond, 58.0);
}

// One slow frame among quick ones is followed by a frame as quick as the rest, not by a frame's wait.
TEST(FramePacer, AFrameJustPastItsSuccessorsDeadlineIsFollowedAtOnce) {
    PacedFrames frames(60, [](int frame) { return frame == 20 ? 21 * kMillisecond : 10 * kMillisecond; });
    frames.platform.step(40);
    ASSERT_EQ(frames.presents.size(), 40u);
    EXPECT_EQ(frames.presents[21] - frames.presents[20], 10 * kMillisecond);
    EXPECT_TRUE(frames.dueAfter(21, 60));
}

// The game without focus lowers the stage's rate: frames are then a tenth of a second apart.
TEST(FramePacer, ALoweredStageRateSpacesTheFramesByItsLength) {
    PacedFrames frames(60, [](int) { return 4 * kMillisecond; });
    frames.platform.step(10);
    frames.platform.stage()->set_frameRate(10);
    frames.platform.step(20);
    ASSERT_EQ(frames.presents.size(), 30u);
    EXPECT_TRUE(frames.dueAfter(10, 10));
    const double meanMs = static_cast<double>(frames.presents[29] - frames.presents[11]) / 18 / 1e6;
    EXPECT_NEAR(meanMs, 100.0, 0.1);
}

// Without a counter of its test's, the headless backend does not pace: frames run as fast as stepped.
TEST(FramePacer, HeadlessFramesAreNotPacedUnlessAskedTo) {
    PacedFrames frames(60, [](int) { return kMillisecond; });
    frames.platform.app().setPacingClock(std::nullopt);
    frames.platform.step(5);
    EXPECT_TRUE(frames.counter.waits.empty());
    EXPECT_EQ(frames.presents.back() - frames.presents.front(), 4 * kMillisecond);
}

} // namespace
