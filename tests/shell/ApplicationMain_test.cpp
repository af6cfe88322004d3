#include "shell/ApplicationMain.h"

#include "engine/core/base/FeError.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplicationMain, SettingsAreTheFixedOnes) {
    EXPECT_EQ(game::ApplicationMain::FLAGS, 0xF9u);
    EXPECT_STREQ(game::ApplicationMain::VERSION, "0.0.1");
    EXPECT_EQ(game::ApplicationMain::BACKGROUND, 0x292A28u);
}

TEST(ApplicationMain, TopLevelErrorShowsItsTextAndGivesMinusOne) {
    ::testing::internal::CaptureStderr();
    const int code = game::ApplicationMain::runGuarded([] { throw feather::Error("static init failed"); });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, -1);
    EXPECT_NE(err.find("Error"), std::string::npos);
    EXPECT_NE(err.find("static init failed"), std::string::npos);
}

TEST(ApplicationMain, NormalEndGivesZero) {
    EXPECT_EQ(game::ApplicationMain::runGuarded([] {}), 0);
}

} // namespace
