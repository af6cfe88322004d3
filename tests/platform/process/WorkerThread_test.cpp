#include "platform/process/WorkerThread.h"

#include <atomic>
#include <chrono>
#include <cstddef>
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
