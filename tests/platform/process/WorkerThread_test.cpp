#include "platform/process/WorkerThread.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <pthread.h>

#include <gtest/gtest.h>

namespace {

using platform::WorkerThread;

// The stack the calling thread was given.
std::size_t ownStack() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    std::size_t size = 0;
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
    return size;
}

// What a thread made without a size gets: 8 MB, or what the stack's limit says.
std::size_t systemDefault() {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    std::size_t size = 0;
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
    return size;
}

bool waitFor(const std::atomic<bool>& flag) {
    for (int wait = 0; wait < 10000 && !flag.load(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return flag.load();
}

struct StackCase {
    const char* name;
    std::size_t asked;
};

class WorkerThreadStacks : public ::testing::TestWithParam<StackCase> {};

// Each thread has the stack it asked for (and the room the C library takes on it), not the system's
// default, whether it is joined or not.
TEST_P(WorkerThreadStacks, ThreadsRunOnTheStackTheyAskFor) {
    const StackCase c = GetParam();
    std::size_t joinedStack = 0;
    {
        WorkerThread thread;
        ASSERT_TRUE(thread.start([&] { joinedStack = ownStack(); }, c.asked));
        EXPECT_TRUE(thread.joinable());
        thread.join();
        EXPECT_FALSE(thread.joinable());
    }
    EXPECT_GE(joinedStack, c.asked);
    EXPECT_LT(joinedStack, systemDefault());

    std::atomic<std::size_t> detachedStack{0};
    std::atomic<bool> ran{false};
    ASSERT_TRUE(WorkerThread::detach(
        [&] {
            detachedStack = ownStack();
            ran = true;
        },
        c.asked));
    ASSERT_TRUE(waitFor(ran));
    EXPECT_EQ(detachedStack.load(), joinedStack);
}

// The resident memory of the mappings that overlap [from, from + bytes), from the process's own list.
std::size_t residentWithin(std::uintptr_t from, std::size_t bytes) {
    std::ifstream smaps("/proc/self/smaps");
    std::size_t resident = 0;
    bool inside = false;
    std::string line;
    while (std::getline(smaps, line)) {
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> start >> dash >> end && dash == '-') {
            inside = start < from + bytes && end > from;
        } else if (inside && line.rfind("Rss:", 0) == 0) {
            resident += std::stoul(line.substr(4)) << 10;
        }
    }
    return resident;
}

// What every thread's start writes on its stack (the thread-local storage of the program and its
// libraries) stays small: dozens of streamed plays each have a thread, and the C library keeps the
// stacks of ended ones, with what that start wrote on them, for the next.
TEST_P(WorkerThreadStacks, AThreadThatHasDoneNothingHoldsLittleOfItsStack) {
    std::atomic<std::uintptr_t> stackFrom{0};
    std::atomic<std::size_t> stackBytes{0};
    std::atomic<bool> ready{false};
    std::atomic<bool> measured{false};
    WorkerThread thread;
    ASSERT_TRUE(thread.start(
        [&] {
            pthread_attr_t attributes;
            void* from = nullptr;
            std::size_t bytes = 0;
            if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
                pthread_attr_getstack(&attributes, &from, &bytes);
                pthread_attr_destroy(&attributes);
            }
            stackBytes = bytes;
            stackFrom = reinterpret_cast<std::uintptr_t>(from);
            ready = true;
            // Waits, so that the list is read while the stack is still the thread's.
            measured.wait(false);
        },
        GetParam().asked));
    const bool started = waitFor(ready);
    const std::size_t resident = started ? residentWithin(stackFrom.load(), stackBytes.load()) : 0;
    measured = true;
    measured.notify_all();
    thread.join();
    ASSERT_TRUE(started);
    ASSERT_GT(stackBytes.load(), 0u);
    EXPECT_LT(resident, std::size_t{64} << 10);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WorkerThreadStacks,
                         ::testing::Values(StackCase{"Small", WorkerThread::SMALL_STACK},
                                           StackCase{"Decoder", WorkerThread::DECODER_STACK}),
                         [](const auto& info) { return std::string(info.param.name); });

// A thread the system refuses runs nothing and says so, on whichever thread asks; the one after it is made.
TEST(WorkerThread, ARefusedThreadRunsNothingAndTheNextIsMade) {
    std::atomic<int> runs{0};
    WorkerThread::refuseNext(2);
    {
        WorkerThread thread;
        EXPECT_FALSE(thread.start([&] { ++runs; }, WorkerThread::SMALL_STACK));
        EXPECT_FALSE(thread.joinable());
        thread.join();
    }
    bool refusedOnAnother = true;
    std::thread([&] {
        refusedOnAnother = !WorkerThread::detach([&] { ++runs; }, WorkerThread::SMALL_STACK);
    }).join();
    EXPECT_TRUE(refusedOnAnother);

    WorkerThread thread;
    ASSERT_TRUE(thread.start([&] { ++runs; }, WorkerThread::SMALL_STACK));
    thread.join();
    EXPECT_EQ(runs.load(), 1);
}

// A thread still running when its holder goes is waited for.
TEST(WorkerThread, AHolderThatGoesWaitsForItsThread) {
    std::atomic<bool> done{false};
    {
        WorkerThread thread;
        ASSERT_TRUE(thread.start(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                done = true;
            },
            WorkerThread::SMALL_STACK));
    }
    EXPECT_TRUE(done.load());
}

} // namespace
