#include "engine/core/base/FeG.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A program whose window never opens ends without tearing the engine down: its exit must still be
// clean, whatever order the engine's globals go in (in this program the camera list's holder goes
// before the camera front end that clears it).
TEST(FeGExitDeathTest, AProgramEndingWithoutTeardownExitsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            feather::FeG::teardown();
            feather::FeG::staticInit();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
