#include "engine/debug/DebuggerFrontEnd.h"

#include <gtest/gtest.h>

#include "engine/core/FeSignal0.h"
#include "engine/debug/BitmapLogFrontEnd.h"
#include "engine/debug/ConsoleFrontEnd.h"
#include "engine/debug/LogFrontEnd.h"
#include "engine/debug/VCRFrontEnd.h"
#include "engine/debug/WatchFrontEnd.h"

namespace {

TEST(DebuggerFrontEnd, StartsWithPrecisionThreeAndTwoOwnSignals) {
    feather::DebuggerFrontEnd a, b;
    EXPECT_EQ(a.precision, 3);
    ASSERT_NE(a.visibilityChanged, nullptr);
    ASSERT_NE(a.drawDebugChanged, nullptr);
    EXPECT_NE(a.visibilityChanged, a.drawDebugChanged);
    EXPECT_NE(a.visibilityChanged, b.visibilityChanged);
}

// With no debugger in this build, log entries from anywhere in the engine go nowhere: nothing reaches
// the player's terminal.
TEST(DebuggerFrontEnd, LogEntriesGoNowhere) {
    feather::LogFrontEnd log;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    log.warn("anything", 1, 2.5);
    log.error("failure");
    log.notice();
    log.add("entry");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

} // namespace
