/*
 * Checks the line that trace writes to standard output, and that a replacement function gets the
 * message with its caller's position. That function is global, so the fixture puts the standard
 * one back after each test.
 */
#include "platform/Log.h"

#include <gtest/gtest.h>

namespace {

class TraceFunction : public ::testing::Test {
protected:
    void TearDown() override { platform::Log::trace = &platform::Log::standardTrace; }
};

TEST_F(TraceFunction, WritesTheMessageAndItsExtraValuesAsOneLine) {
    ::testing::internal::CaptureStdout();
    platform::trace("plain text");
    platform::trace(nlohmann::ordered_json{{"a", 1}}, std::vector<nlohmann::ordered_json>{2, "three"});
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "plain text\n{\"a\":1},2,three\n");
}

TEST_F(TraceFunction, AReplacementReceivesEveryMessageWithItsCallersPosition) {
    std::vector<platform::PosInfos> positions;
    // Holds a reference to the local positions, so it must not be called after the test body ends.
    platform::Log::trace = [&](const nlohmann::ordered_json& value, const platform::PosInfos* infos) {
        EXPECT_EQ(value, "hello");
        positions.push_back(*infos);
    };
    // The trace call has to stay directly below this.
    const int line = __LINE__ + 1;
    platform::trace("hello", std::vector<nlohmann::ordered_json>{true});
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_NE(positions[0].fileName.find("Log_test.cpp"), std::string::npos);
    EXPECT_EQ(positions[0].lineNumber, line);
    ASSERT_TRUE(positions[0].customParams.has_value());
    EXPECT_EQ(positions[0].customParams->size(), 1u);
}

} // namespace
