#include "platform/process/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

class TraceChannel : public ::testing::Test {
protected:
    void TearDown() override { platform::Trace::setFunction(nullptr); }
};

// A trace is a warning: its line goes to standard output, the standard error stream being kept for the
// error that ends the program.
TEST_F(TraceChannel, WritesEachMessageWithItsPlaceAndFurtherValuesOnStandardOutput) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int line = __LINE__ + 1;
    platform::Trace::trace("plain", {"2", "three"});
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    // The place is named from the project's root, not from wherever the tree was built.
    EXPECT_EQ(out, "tests/platform/process/Trace_test.cpp:" + std::to_string(line) + ": plain, 2, three\n");
    EXPECT_EQ(err, "");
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

// A message written on another thread (a file decoded on the asset worker) reaches the function on the
// main thread, at its next delivery, in the order written and with its further values; a delivery asked
// for on another thread delivers nothing.
TEST_F(TraceChannel, AMessageFromAnotherThreadWaitsForTheMainThreadsDelivery) {
    std::vector<std::string> heard;
    const std::thread::id main = std::this_thread::get_id();
    platform::Trace::setFunction(platform::Trace::FunctionWithParams(
        [&](const std::string& message, const std::source_location&, const platform::Trace::Params* params) {
            EXPECT_EQ(std::this_thread::get_id(), main);
            heard.push_back(message + (params ? "+" + std::to_string(params->size()) : ""));
        }));
    std::thread([] {
        platform::Trace::trace("first");
        platform::Trace::trace("second", {"a", "b"});
        platform::Trace::deliverDeferred();
    }).join();
    EXPECT_TRUE(heard.empty());
    platform::Trace::trace("here");
    EXPECT_EQ(heard, std::vector<std::string>{"here"});
    platform::Trace::deliverDeferred();
    EXPECT_EQ(heard, (std::vector<std::string>{"here", "first", "second+2"}));
    platform::Trace::deliverDeferred();
    EXPECT_EQ(heard.size(), 3u);
}

} // namespace
