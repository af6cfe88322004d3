#include "platform/process/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TraceChannel : public ::testing::Test {
protected:
    void TearDown() override { platform::Trace::setFunction(nullptr); }
};

TEST_F(TraceChannel, WritesEachMessageWithItsPlaceAndFurtherValuesOnTheErrorStream) {
    ::testing::internal::CaptureStderr();
    const int line = __LINE__ + 1;
    platform::Trace::trace("plain", {"2", "three"});
    const std::string out = ::testing::internal::GetCapturedStderr();
    // The place is named from the project's root, not from wherever the tree was built.
    EXPECT_EQ(out, "tests/platform/process/Trace_test.cpp:" + std::to_string(line) + ": plain, 2, three\n");
}

TEST_F(TraceChannel, EitherKindOfFunctionTakesTheMessagesOverAndCanBePutBack) {
    std::vector<std::string> plain, full;
    platform::Trace::setFunction(
        [&](const std::string& message, const std::source_location&) { plain.push_back(message); });
    platform::Trace::trace("one", {"extra"});
    const platform::Trace::FunctionWithParams saved = platform::Trace::getFunction();
    ASSERT_TRUE(saved);
    platform::Trace::setFunction(platform::Trace::FunctionWithParams(
        [&](const std::string& message, const std::source_location&, const platform::Trace::Params* params) {
            full.push_back(message + (params ? "+" + std::to_string(params->size()) : ""));
        }));
    platform::Trace::trace("two");
    platform::Trace::trace("three", {"a", "b"});
    platform::Trace::setFunction(saved);
    platform::Trace::trace("four");
    EXPECT_EQ(plain, (std::vector<std::string>{"one", "four"}));
    EXPECT_EQ(full, (std::vector<std::string>{"two", "three+2"}));
    platform::Trace::setFunction(nullptr);
    EXPECT_FALSE(platform::Trace::getFunction());
}

} // namespace
