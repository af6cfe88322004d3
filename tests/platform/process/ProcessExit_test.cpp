#include "platform/process/ProcessExit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using platform::ProcessExit;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

// Stands for the destructors of the engine's statics, registered before the run as theirs are.
void engineStaticsGo() {
    std::fputs("engine torn down\n", stderr);
}

void saveRecord() {
    std::fputs("record saved\n", stderr);
}

enum class Asker { EngineThread, OtherThread, AfterTheRun };

struct ExitCase {
    const char* name;
    Asker asker;
    bool saved;
    bool tornDown;
};

class ProcessExitAskedDeathTest : public ::testing::TestWithParam<ExitCase> {};

// An exit asked for during the run ends the process with its code before any destructor of the engine
// runs; only on the engine's own thread is the record saved first. After the run, an exit is ordinary.
TEST_P(ProcessExitAskedDeathTest, AnExitEndsTheProcessWithItsCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ExitCase c = GetParam();
    using Text = ::testing::Matcher<const std::string&>;
    const Text saved = c.saved ? Text(HasSubstr("record saved")) : Text(Not(HasSubstr("record saved")));
    const Text tornDown =
        c.tornDown ? Text(HasSubstr("engine torn down")) : Text(Not(HasSubstr("engine torn down")));
    EXPECT_EXIT(
        {
            std::atexit(&engineStaticsGo);
            ProcessExit::arm(&saveRecord);
            switch (c.asker) {
            case Asker::EngineThread:
                std::exit(3);
            case Asker::OtherThread:
                std::thread([] { std::exit(3); }).join();
                break;
            case Asker::AfterTheRun:
                ProcessExit::disarm();
                std::exit(3);
            }
            std::abort();
        },
        ::testing::ExitedWithCode(3), AllOf(saved, tornDown));
}

INSTANTIATE_TEST_SUITE_P(Askers, ProcessExitAskedDeathTest,
                         ::testing::Values(ExitCase{"EngineThread", Asker::EngineThread, true, false},
                                           ExitCase{"OtherThread", Asker::OtherThread, false, false},
                                           ExitCase{"AfterTheRun", Asker::AfterTheRun, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProcessExitDeathTest, EndingNowSavesThenWritesItsLineAndGivesItsCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(&engineStaticsGo);
            ProcessExit::arm(&saveRecord);
            ProcessExit::endNow(1, "The display went away");
        },
        ::testing::ExitedWithCode(1),
        AllOf(HasSubstr("record saved\nThe display went away\n"), Not(HasSubstr("engine torn down"))));
}

// A save that fails on the way out does not keep the process from ending.
TEST(ProcessExitDeathTest, ASaveThatThrowsStillEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ProcessExit::arm([] { throw std::runtime_error("disk gone"); });
            ProcessExit::endNow(1, "ended");
        },
        ::testing::ExitedWithCode(1), HasSubstr("ended\n"));
}

} // namespace
