#include "platform/window/HangUpSignal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <signal.h>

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

class HangUpSignalTest : public ::testing::TestWithParam<HangUpCase> {
protected:
    void SetUp() override { ::sigaction(SIGHUP, nullptr, &_before); }
    void TearDown() override {
        HangUpSignal::unwatch();
        ::sigaction(SIGHUP, &_before, nullptr);
    }

private:
    struct sigaction _before {};
};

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

} // namespace
