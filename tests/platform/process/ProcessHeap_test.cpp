#include "platform/process/ProcessHeap.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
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

#ifndef QV_HEAP_OF_THE_SANITIZERS
std::size_t pagesUnder(const void* block, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(block) & ~(page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(block) + size + page - 1) & ~(page - 1);
    return (to - from) / page;
}
#endif

bool waitForTheWarming() {
    for (int wait = 0; wait < 10000 && ProcessHeap::warming(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !ProcessHeap::warming();
}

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
    ASSERT_TRUE(waitForTheWarming());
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
    int page = 0;
    ProcessHeap::warmPages(&page, 0);
    EXPECT_FALSE(ProcessHeap::warming());
}

// How the heap's room is handed to the warming thread, on memory of the test's own, whatever allocator
// the program runs on.
struct PagesCase {
    const char* name;
    std::size_t pages;   // under the range, counting the two it may start and end within
    std::size_t into;    // bytes of the first page before the range
    std::size_t shortOf; // bytes of the last page after the range
    std::size_t pieces;  // the range warmed in this many calls, one after another, at whole pages
};

void PrintTo(const PagesCase& c, std::ostream* os) {
    *os << c.name;
}

class PageWarming : public ::testing::TestWithParam<PagesCase> {};

// The pages wholly inside the range are faulted in by the warming thread, without the calling thread
// touching them; the pages around them are left alone, and every page keeps what it held: those written
// before their bytes, the others their zeros.
TEST_P(PageWarming, FaultsInThePagesInsideOnItsOwnThreadKeepingTheirContents) {
    const PagesCase& c = GetParam();
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // A page on either side of the range's pages, never to be faulted in.
    const std::size_t mapped = (c.pages + 2) * page;
    void* mapping = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    auto* bytes = static_cast<unsigned char*>(mapping);
    // Every seventh page written already: faulted in, with contents of its own.
    auto written = [&](std::size_t p) { return p >= 1 && p <= c.pages && p % 7 == 3; };
    for (std::size_t p = 0; p < c.pages + 2; ++p)
        if (written(p)) std::memset(bytes + p * page, static_cast<int>(p & 0xFF) | 1, page);
    std::size_t writtenPages = 0;
    for (std::size_t p = 0; p < c.pages + 2; ++p)
        writtenPages += written(p);
    ASSERT_EQ(residentPages(mapping, mapped), writtenPages) << "the mapping starts with its pages not given";

    unsigned char* from = bytes + page + c.into;
    unsigned char* to = bytes + (c.pages + 1) * page - c.shortOf;
    const long before = faultsOfThisThread();
    const std::size_t step = (static_cast<std::size_t>(to - from) / c.pieces / page) * page;
    for (std::size_t i = 0; i < c.pieces; ++i) {
        unsigned char* at = from + i * step;
        ProcessHeap::warmPages(at, i + 1 == c.pieces ? static_cast<std::size_t>(to - at) : step);
    }
    // Starting the warming thread takes a handful of pages of its own, where the range is thousands.
    EXPECT_LE(faultsOfThisThread() - before, 32) << "the calling thread faulted the range in itself";
    ASSERT_TRUE(waitForTheWarming());

    // Wholly inside: the pages after the first unless the range starts on its first byte, and so on.
    const std::size_t first = 1 + (c.into > 0 ? 1 : 0), last = c.pages - (c.shortOf > 0 ? 1 : 0);
    for (std::size_t p = 0; p < c.pages + 2; ++p) {
        const bool inside = p >= first && p <= last;
        EXPECT_EQ(residentPages(bytes + p * page, page), inside || written(p) ? 1u : 0u) << "page " << p;
    }
    for (std::size_t p = 0; p < c.pages + 2; ++p) {
        const std::vector<unsigned char> held(page,
                                              written(p) ? static_cast<unsigned char>((p & 0xFF) | 1) : 0);
        EXPECT_EQ(std::memcmp(bytes + p * page, held.data(), page), 0) << "page " << p;
    }
    ::munmap(mapping, mapped);
}

INSTANTIATE_TEST_SUITE_P(
    Process, PageWarming,
    ::testing::Values(PagesCase{"wholePages", 4096, 0, 0, 1},
                      // A range that starts and ends within a page: those two are
                      // another's, and left alone.
                      PagesCase{"withinItsEdgePages", 4096, 100, 1, 1},
                      // Ranges queued while the first is being warmed are warmed after it.
                      PagesCase{"queuedInPieces", 6000, 0, 0, 5}, PagesCase{"smallerThanAPiece", 3, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
