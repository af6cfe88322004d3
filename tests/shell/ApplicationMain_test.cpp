#include "shell/ApplicationMain.h"

#include "engine/core/base/FeError.h"
#include "engine/core/base/FeG.h"
#include "platform/display/Sprite.h"
#include "platform/files/Assets.h"
#include "platform/window/Application.h"
#include "platform/window/Lib.h"

#include <gtest/gtest.h>

#include <new>

namespace {

// The program started as its entry starts it, on the headless backend, where the platform's create
// returns once the window-loaded step has run; ended as the entry ends it.
class StartedProgram {
public:
    StartedProgram() {
        feather::FeG::teardown();
        feather::FeG::staticInit();
        platform::Lib::setBackend(platform::Backend::Headless);
        game::ApplicationMain::main();
    }
    ~StartedProgram() {
        feather::FeG::teardown();
        if (auto root = platform::Lib::current()) root->removeChildren();
        platform::Assets::reset();
        platform::Application::shutdown();
    }
};

// What the platform is handed at start-up: the window's flags and colour, and the package's version.
TEST(ApplicationMain, SettingsAreTheFixedOnes) {
    StartedProgram program;
    const platform::Application* app = platform::Application::current();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->settings().flags, 0xF9u);
    EXPECT_EQ(platform::Lib::version(), "0.0.1");
    EXPECT_EQ(app->settings().background, 0x292A28u);
}

TEST(ApplicationMain, TopLevelErrorShowsItsTextAndGivesMinusOne) {
    ::testing::internal::CaptureStderr();
    const int code = game::ApplicationMain::runGuarded([] { throw feather::Error("static init failed"); });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, -1);
    EXPECT_NE(err.find("Error"), std::string::npos);
    EXPECT_NE(err.find("static init failed"), std::string::npos);
}

TEST(ApplicationMain, TopLevelLackOfMemorySaysTheGameRanOutOfIt) {
    ::testing::internal::CaptureStderr();
    const int code = game::ApplicationMain::runGuarded([] { throw std::bad_alloc(); });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, -1);
    EXPECT_NE(err.find("Error: The game ran out of memory, so it ends: std::bad_alloc"), std::string::npos)
        << err;
}

TEST(ApplicationMain, NormalEndGivesZero) {
    EXPECT_EQ(game::ApplicationMain::runGuarded([] {}), 0);
}

} // namespace
