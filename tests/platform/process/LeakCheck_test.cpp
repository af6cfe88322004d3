// The leak checker must see a leak made through SDL: a surface created and dropped is reported, with
// the suppressions the tests run under. The leak is made in a child run of this program, so the report
// ends that run and not this one.

#include <SDL.h>

#include <gtest/gtest.h>

#include "tests/support/CommandRun.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kLeakProbe = "QV_LEAK_PROBE";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif

// Runs only in the child: the surface is dropped on purpose.
TEST(LeakProbe, DropASurface) {
    if (std::getenv(kLeakProbe) == nullptr) GTEST_SKIP() << "runs only as the child of LeakCheck";
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    surface = nullptr;
}

TEST(LeakCheck, ALeakedSurfaceIsReported) {
    if (!kLeakChecked) GTEST_SKIP() << "this build runs without the leak checker";
    ASSERT_EQ(::setenv(kLeakProbe, "1", 1), 0);
    // This program's own path: within the shell that popen starts, /proc/self is the shell.
    std::array<char, 4096> self{};
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    ASSERT_GT(length, 0);
    const std::string command = "'" + std::string(self.data(), static_cast<std::size_t>(length)) +
                                "' --gtest_filter=LeakProbe.DropASurface 2>&1";
    const qvtest::CommandRun run = qvtest::runCommand(command);
    ASSERT_TRUE(run.started);
    const std::string& output = run.output;
    const int status = run.status;
    ::unsetenv(kLeakProbe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << output;
    EXPECT_NE(output.find("LeakSanitizer: detected memory leaks"), std::string::npos) << output;
    // Allocated inside SDL: exactly what the former blanket suppression of SDL hid.
    EXPECT_NE(output.find("libSDL2"), std::string::npos) << output;
}

} // namespace
