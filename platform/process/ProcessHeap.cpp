#include "platform/process/ProcessHeap.h"
#include "platform/process/WorkerThread.h"
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef __GLIBC__
namespace {

// Blocks larger than this are mapped apart from the heap, which reserveForLargePictures sets: the heap is
// grown by a block below it.
constexpr std::size_t kMappedBlocks = std::size_t{32} << 20;
// Room enough for any one screen; the heap is given back to the system beyond twice this.
constexpr std::size_t kMostWarmed = std::size_t{64} << 20;
// The C library's own room kept beyond what the heap needs when it grows.
constexpr std::size_t kDefaultTopPad = std::size_t{128} << 10;
// The C library's heaps at most: the main thread's and one that every other thread shares.
constexpr int kHeaps = 2;
// Faulted in a piece at a time, so that a frame faulting in a page of the same room waits for one piece
// at most.
constexpr std::size_t kPiece = std::size_t{2} << 20;

struct Room {
    std::uintptr_t from = 0, to = 0;
};

struct HeapWarmer {
    std::mutex mutex;
    WorkerThread thread;
    std::vector<Room> rooms; // waiting to be faulted in
    bool running = false;
};

HeapWarmer& heapWarmer() {
    static HeapWarmer warmer;
    return warmer;
}

// The room at the top of the main thread's heap, which its next blocks are cut from: the heap ends at the
// program break, and the C library's keepcost is the size of that room.
Room topRoom() {
    const struct mallinfo2 info = ::mallinfo2();
    const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    if (end == static_cast<std::uintptr_t>(-1) || info.keepcost == 0 || info.keepcost > end) return {};
    return {end - info.keepcost, end};
}

// Faults the room's pages in as a write would, without writing: the frame thread may be writing its own
// blocks into the same pages meanwhile. Stops where the room is no longer mapped (the heap shrank) or the
// system has no such call.
void faultIn(Room room) {
#ifdef MADV_POPULATE_WRITE
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (room.from + page - 1) & ~(page - 1), to = room.to & ~(page - 1);
    for (std::uintptr_t at = from; at < to; at += kPiece) {
        const std::size_t size = std::min<std::uintptr_t>(kPiece, to - at);
        if (::madvise(reinterpret_cast<void*>(at), size, MADV_POPULATE_WRITE) != 0) return;
    }
#else
    (void)room;
#endif
}

void warmRooms(HeapWarmer& warmer) {
    for (;;) {
        Room room;
        {
            std::lock_guard<std::mutex> lock(warmer.mutex);
            if (warmer.rooms.empty()) {
                warmer.running = false;
                return;
            }
            room = warmer.rooms.front();
            warmer.rooms.erase(warmer.rooms.begin());
        }
        faultIn(room);
    }
}

// Called with the warmer's mutex held: the room is faulted in after those queued before it, by the
// warming thread, started if none is running.
// Where no thread can be had, nothing is warmed: the frames fault the pages in themselves.
void queueRoom(HeapWarmer& warmer, Room room) {
    if (!warmer.running) {
        warmer.thread.join();
        warmer.running = warmer.thread.start([&warmer] { warmRooms(warmer); }, WorkerThread::SMALL_STACK);
        if (!warmer.running) return;
    }
    try {
        warmer.rooms.push_back(room);
    } catch (const std::bad_alloc&) {
    }
}

} // namespace
#endif

void ProcessHeap::warm(std::size_t bytes) {
#ifdef __GLIBC__
    if (bytes == 0) return;
    HeapWarmer& warmer = heapWarmer();
    std::lock_guard<std::mutex> lock(warmer.mutex);
    Room room = topRoom();
    bytes = std::min(bytes, kMostWarmed);
    if (room.to - room.from < bytes && room.to - room.from + kDefaultTopPad < kMappedBlocks) {
        // One block just larger than the room makes the heap grow, by `bytes` more than the block needs
        // while the C library's pad says so; given back, it joins the room. Only the page past the block
        // is touched, here.
        ::mallopt(M_TOP_PAD, static_cast<int>(bytes));
        if (void* grow = std::malloc(room.to - room.from + kDefaultTopPad)) std::free(grow);
        ::mallopt(M_TOP_PAD, static_cast<int>(kDefaultTopPad));
        room = topRoom();
    }
    if (room.to <= room.from) return;
    room.to = std::min(room.to, room.from + bytes);
    queueRoom(warmer, room);
#else
    (void)bytes;
#endif
}

void ProcessHeap::warmPages(void* from, std::size_t bytes) {
#ifdef __GLIBC__
    if (bytes == 0) return;
    HeapWarmer& warmer = heapWarmer();
    std::lock_guard<std::mutex> lock(warmer.mutex);
    const auto at = reinterpret_cast<std::uintptr_t>(from);
    queueRoom(warmer, {at, at + bytes});
#else
    (void)from;
    (void)bytes;
#endif
}

bool ProcessHeap::warming() {
#ifdef __GLIBC__
    HeapWarmer& warmer = heapWarmer();
    std::lock_guard<std::mutex> lock(warmer.mutex);
    return warmer.running;
#else
    return false;
#endif
}

void ProcessHeap::reserveForLargePictures() {
#ifdef __GLIBC__
    // Blocks up to the largest a picture takes come from the heap, and the heap keeps what is freed.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedBlocks));
    // Every thread that allocates would otherwise get a heap of its own, up to eight for each processor,
    // each taking 64 MB of address space and keeping what its thread freed, after that thread has ended:
    // dozens of streamed plays decoding at once left their heaps behind. Few heaps, shared, serve the
    // worker threads as well, for they allocate little once started.
    mallopt(M_ARENA_MAX, kHeaps);
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kMostWarmed));
    // Grown once by enough for the frame and the first pictures, and backed by large pages where the
    // system offers them, a frame-sized buffer costs a handful of faults instead of two thousand.
    constexpr std::size_t heapAhead = std::size_t{64} << 20;
    constexpr std::uintptr_t largePage = std::uintptr_t{2} << 20;
    mallopt(M_TOP_PAD, static_cast<int>(heapAhead));
    if (void* grow = std::malloc(256 << 10)) {
        const auto from = (reinterpret_cast<std::uintptr_t>(grow) + largePage - 1) & ~(largePage - 1);
        const auto to = reinterpret_cast<std::uintptr_t>(::sbrk(0)) & ~(largePage - 1);
        // Only the room just grown: with another allocator underneath, `grow` lies elsewhere.
        if (to > from && to - from <= heapAhead + largePage)
            ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
        std::free(grow);
    }
    mallopt(M_TOP_PAD, static_cast<int>(kDefaultTopPad)); // its default again
#endif
}

} // namespace platform
