/*
 * Exercises the four-status life of a single input. Events change the current status at once,
 * while update settles the short-lived ones: just pressed becomes pressed and just released
 * becomes released, but only after a full step has shown them. The last field records the status
 * at the previous update, which is how a fresh press is told from one already seen. A table of
 * event sequences covers the order of events and steps, and single tests cover direct calls.
 */
#include "engine/input/FeInput.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace feather {
namespace {

using namespace FeInputStatus;

// Events between steps are letters (p press, r release); '|' is one step (update), after which the
// status readers see is recorded.
struct Sequence {
    // The expected list needs one entry for each '|' in events, since a status is recorded only at
    // a step.
    std::string name;
    std::string events;
    std::vector<int> seen;
};

// Cases print as their names, so test names and messages stay short and stable.
void PrintTo(const Sequence& c, std::ostream* os) {
    *os << c.name;
}

class FeInputSequence : public ::testing::TestWithParam<Sequence> {};

TEST_P(FeInputSequence, ReadsTheDocumentedStatusAtEveryStep) {
    FeInput input(65);
    std::vector<int> seen;
    for (char c : GetParam().events) {
        if (c == 'p') input.press();
        if (c == 'r') input.release();
        if (c == '|') {
            input.update();
            seen.push_back(input.current);
            // Each update ends by copying current into last; the next one compares the two to
            // decide whether a status has had its step.
            EXPECT_EQ(input.last, input.current) << "after step " << seen.size();
        }
    }
    EXPECT_EQ(seen, GetParam().seen);
}

// Events within one gap act on each other before anyone reads them. In pr the release replaces the
// press, so only JUST_RELEASED is seen. In pp the second press finds JUST_PRESSED and moves on to
// PRESSED, so the first reading is already PRESSED. In rp after a hold, the key counts as newly
// pressed.
INSTANTIATE_TEST_SUITE_P(
    Steps, FeInputSequence,
    ::testing::Values(
        Sequence{"PressThenSteps", "p|||", {JUST_PRESSED, PRESSED, PRESSED}},
        Sequence{"PressStepReleaseSteps", "p|r||", {JUST_PRESSED, JUST_RELEASED, RELEASED}},
        Sequence{"PressAndReleaseInOneGap", "pr||", {JUST_RELEASED, RELEASED}},
        Sequence{"TwoPressesInOneGap", "pp||", {PRESSED, PRESSED}},
        Sequence{"ReleaseAndPressAgainInOneGap", "p||rp|", {JUST_PRESSED, PRESSED, JUST_PRESSED}},
        Sequence{"UpAndDownAgainAfterRelease", "p|r|p|", {JUST_PRESSED, JUST_RELEASED, JUST_PRESSED}},
        Sequence{"RepeatedDownEventsWhileHeld", "p|p|p|", {JUST_PRESSED, PRESSED, PRESSED}},
        Sequence{"ReleaseOfReleased", "r|", {RELEASED}}),
    [](const ::testing::TestParamInfo<Sequence>& info) { return info.param.name; });

TEST(FeInput, FirstUpdateAfterAPressOnlyCopiesLast) {
    FeInput input(1);
    input.press();
    // A press leaves last alone, so the following update sees a difference and keeps JUST_PRESSED
    // for readers.
    EXPECT_EQ(input.last, RELEASED);
    input.update();
    EXPECT_EQ(input.current, JUST_PRESSED);
    EXPECT_TRUE(input.get_justPressed());
    EXPECT_TRUE(input.get_pressed());
    EXPECT_TRUE(input.hasState(PRESSED));
    EXPECT_FALSE(input.get_released());
}

TEST(FeInput, ReleaseOfJustReleasedSettlesAtOnce) {
    FeInput input(1);
    input.press();
    input.update();
    input.release();
    EXPECT_EQ(input.current, JUST_RELEASED);
    input.release();
    // The second release moves the status on without waiting for an update.
    EXPECT_EQ(input.current, RELEASED);
}

TEST(FeInput, ResetForgetsWithoutAJustReleasedStep) {
    FeInput input(1);
    input.press();
    input.update();
    // Unlike release, reset goes straight to RELEASED in both fields, so code waiting for a
    // release is not triggered.
    input.reset();
    EXPECT_EQ(input.current, RELEASED);
    EXPECT_EQ(input.last, RELEASED);
    EXPECT_FALSE(input.get_justReleased());
    EXPECT_TRUE(input.hasState(RELEASED));
}

TEST(FeInput, HasStateCountsTheTransientStepsInTheirSteadyStates) {
    FeInput input(1);
    // Set directly to test the reader alone, without press or release.
    input.current = JUST_RELEASED;
    EXPECT_TRUE(input.hasState(RELEASED));
    EXPECT_TRUE(input.hasState(JUST_RELEASED));
    input.current = JUST_PRESSED;
    EXPECT_TRUE(input.hasState(PRESSED));
    EXPECT_FALSE(input.hasState(RELEASED));
}

} // namespace
} // namespace feather
