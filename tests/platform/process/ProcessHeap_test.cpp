#include "platform/process/ProcessHeap.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QV_HEAP_OF_THE_SANITIZERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QV_HEAP_OF_THE_SANITIZERS 1
#endif
#endif

namespace {

using platform::ProcessHeap;

#ifndef QV_HEAP_OF_THE_SANITIZERS
long faultsOfThisThread() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// How many of the pages under [block, block + size) the system has given the process.
std::size_t residentPages(const void* block, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(block) & ~(page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(block) + size + page - 1) & ~(page - 1);
    std::vector<unsigned char> resident((to - from) / page);
    if (::mincore(reinterpret_cast<void*>(from), to - from, resident.data()) != 0) return 0;
    std::size_t count = 0;
    for (unsigned char r : resident)
        count += r & 1;
    return count;
}

std::size_t pagesUnder(const void* block, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(block) & ~(page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(block) + size + page - 1) & ~(page - 1);
    return (to - from) / page;
}
#endif

struct WarmCase {
    const char* name;
    std::size_t warmedMb;
    std::size_t takenMb;
    // The heap's room taken first, down to less than this, so that the warming has to grow it.
    std::size_t roomLeftMb;
};

class HeapWarming : public ::testing::TestWithParam<WarmCase> {};

// The room is faulted in on the warming thread, not on the calling thread, and nothing is taken from the
// heap meanwhile: a block the calling thread takes from it as soon as the warming starts finds its pages
// given once the warming is done, before it writes a byte of it.
TEST_P(HeapWarming, ABlockTakenAfterwardsFindsItsPagesGiven) {
#ifdef QV_HEAP_OF_THE_SANITIZERS
    GTEST_SKIP() << "the sanitizers' allocator stands in for the C library's heap";
#else
    const WarmCase& c = GetParam();
    // As the program sets its heap up first thing: blocks of these sizes then come from the heap.
    ProcessHeap::reserveForLargePictures();
    std::vector<void*> held;
    constexpr std::size_t kHeld = std::size_t{8} << 20;
    while (c.roomLeftMb > 0 && ::mallinfo2().keepcost >= (c.roomLeftMb << 20) && held.size() < 64)
        held.push_back(std::malloc(kHeld));
    const long before = faultsOfThisThread();
    ProcessHeap::warm(c.warmedMb << 20);
    // Starting the warming thread writes a few pages of its own (its stack's bookkeeping), and growing the
    // heap the page past the growth: a handful, where the room is thousands.
    EXPECT_LE(faultsOfThisThread() - before, 8) << "the calling thread faulted the room in itself";
    // Taken while the warming is under way, and not written: its pages are given by the warming thread.
    const std::size_t size = c.takenMb << 20;
    void* block = std::malloc(size);
    ASSERT_NE(block, nullptr);
    for (int wait = 0; wait < 10000 && ProcessHeap::warming(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(ProcessHeap::warming());
    EXPECT_EQ(residentPages(block, size), pagesUnder(block, size));
    std::memset(block, 1, size);
    std::free(block);
    for (void* h : held)
        std::free(h);
#endif
}

INSTANTIATE_TEST_SUITE_P(Process, HeapWarming,
                         ::testing::Values(WarmCase{"aFrameOfTheRoomTheHeapHas", 16, 8, 0},
                                           WarmCase{"nearlyAllOfTheRoomWarmed", 24, 23, 0},
                                           // More than the heap has room for: it grows first.
                                           WarmCase{"moreThanTheHeapHasRoomFor", 40, 24, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing to warm: no thread is started.
TEST(HeapWarmingNothing, NoBytesStartsNoWarming) {
    ProcessHeap::warm(0);
    EXPECT_FALSE(ProcessHeap::warming());
}

} // namespace
