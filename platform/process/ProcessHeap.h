#pragma once
#include <cstddef>

namespace platform {

// How the process's heap serves the large blocks that start-up goes through.
class ProcessHeap {
public:
    // Start-up decodes frame-sized pictures (8 MB at 1920 x 1080) and makes textures of them one after
    // another, and the frame itself is a block of that size. Each such block faulted in page by page costs
    // more than decoding the picture: freed blocks are kept in the heap for the next one instead of being
    // handed back to the system, and the heap is grown ahead once, on large pages where the system has
    // them, so that these blocks cost a handful of page faults instead of thousands. What it saves shows
    // in startup_first_frame_vs_100ms (startup_bench) and in the page faults of `startup_bench --phases`.
    // Call it once, first thing; where the C library offers no such settings it does nothing.
    static void reserveForLargePictures();

    // Faults in, on a thread of its own, the next `bytes` of the room the main thread's heap hands out
    // next, so that the frames that take it (a screen's first frames: the layer of the frame's size, the
    // copies made of large pictures) find pages the system has already given and zeroed, instead of
    // stopping for each. Nothing is taken from the heap meanwhile: the frames may take that room while it
    // is being warmed, and each page is faulted in once, by whichever thread comes first. Where the heap
    // has less room than `bytes` left, it is grown first, which touches a page on the calling thread; a
    // call while a warming is under way adds its room to it. Where the C library or the system offers no
    // such heap or way it does nothing.
    static void warm(std::size_t bytes);
    // Faults in, on the same thread and after whatever it is warming already, the pages wholly inside
    // [from, from + bytes) of memory the caller has mapped writable: the way warm hands the heap's room
    // over. Their contents stay as they are. Where the system offers no such way it does nothing.
    static void warmPages(void* from, std::size_t bytes);
    // Whether a warming is still under way.
    static bool warming();
};

} // namespace platform
