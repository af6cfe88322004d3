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

TEST(DebuggerFrontEnd, OtherFrontEndsAreInert) {
    feather::VCRFrontEnd vcr;
    EXPECT_FALSE(vcr.paused);
    EXPECT_FALSE(vcr.stepRequested);
    feather::LogFrontEnd log;
    log.warn("anything", 1, 2.5);
    log.add();
    feather::ConsoleFrontEnd console;
    feather::WatchFrontEnd watch;
    feather::BitmapLogFrontEnd bitmapLog;
    (void)console;
    (void)watch;
    (void)bitmapLog;
}

} // namespace
