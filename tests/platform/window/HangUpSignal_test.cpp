#include "platform/window/HangUpSignal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace {

using platform::HangUpSignal;

struct HangUpCase {
    const char* name;
    // SIGHUP's action as the program was started with it.
    void (*startedWith)(int);
    // Whether a hang-up then asks the window to close.
    bool closes;
};

void PrintTo(const HangUpCase& c, std::ostream* os) {
    *os << c.name;
}

void handlerOfItsOwn(int) {}

// SIGHUP's action as the test program had it, back after each test.
class HangUpActionKept : public ::testing::Test {
protected:
    void SetUp() override { ::sigaction(SIGHUP, nullptr, &_before); }
    void TearDown() override {
        HangUpSignal::unwatch();
        ::sigaction(SIGHUP, &_before, nullptr);
    }

private:
    struct sigaction _before {};
};

class HangUpSignalTest : public HangUpActionKept, public ::testing::WithParamInterface<HangUpCase> {};

// A hang-up asks the window to close where SIGHUP's action was the default, which would have ended the
// program on the spot; one ignored (nohup) or handled already is left as it was. Its action is back as
// it was once the window no longer watches.
TEST_P(HangUpSignalTest, AHangUpAsksToCloseOnlyWhereItWouldHaveEndedTheProgram) {
    const HangUpCase c = GetParam();
    std::signal(SIGHUP, c.startedWith);
    HangUpSignal::watch();
    EXPECT_FALSE(HangUpSignal::received());
    ::raise(SIGHUP);
    EXPECT_EQ(HangUpSignal::received(), c.closes);
    HangUpSignal::unwatch();
    struct sigaction after {};
    ::sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, c.startedWith);

    // Watched again, by the next window of the process: nothing has come since.
    std::signal(SIGHUP, c.startedWith);
    HangUpSignal::watch();
    EXPECT_FALSE(HangUpSignal::received());
}

INSTANTIATE_TEST_SUITE_P(Actions, HangUpSignalTest,
                         ::testing::Values(HangUpCase{"Default", SIG_DFL, true},
                                           HangUpCase{"Ignored", SIG_IGN, false},
                                           HangUpCase{"HandledAlready", &handlerOfItsOwn, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hang-up ends a call that waits for what may never come (a write into a pipe that nobody reads)
// rather than restarting it, as SIGINT and SIGTERM do under SDL: the frame loop then gets to see it.
TEST_F(HangUpActionKept, AHangUpEndsACallThatWaitsRatherThanRestartingIt) {
    std::signal(SIGHUP, SIG_DFL);
    HangUpSignal::watch();
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    constexpr ssize_t WAITING = 2;
    std::atomic<ssize_t> result{WAITING};
    std::atomic<int> error{0};
    std::thread reader([&] {
        char byte = 0;
        const ssize_t n = ::read(ends[0], &byte, 1);
        error = errno;
        result = n;
    });
    // Sent again while the read waits: one that lands before the read has started only sets the flag.
    for (int tries = 0; tries < 100 && result == WAITING; ++tries) {
        ::pthread_kill(reader.native_handle(), SIGHUP);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A restarted read would wait for ever: a byte lets it go, and the test fails instead.
    if (result == WAITING) {
        ASSERT_EQ(::write(ends[1], "x", 1), 1);
    }
    reader.join();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error, EINTR);
    EXPECT_TRUE(HangUpSignal::received());
    ::close(ends[0]);
    ::close(ends[1]);
}

} // namespace
