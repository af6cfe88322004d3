#pragma once

namespace qvtest {

// Counts the heap allocations its own thread makes while it is alive: operator new in every form and the C
// allocator's malloc, calloc, realloc and aligned forms, so that the buffers SDL and the other C libraries
// grow are seen as well as the game's own. Linking it into a program replaces that program's operator new
// and, unless a sanitizer owns the allocator (it then listens through the sanitizer's allocation hooks),
// its malloc family, with ones that forward to the C library's own allocator and count only inside a
// counter's scope, so every other test in the program runs as before.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
    // Every allocation counted, SDL's and the other C libraries' included (asking SDL for a texture or a
    // surface among them), but those made inside a call that hands SDL or SDL_ttf something to draw
    // (platform::SdlDrawingCall), which are counted apart.
    long count() const;
    // Those made inside a call that hands SDL or SDL_ttf something to draw: SDL's own drawing's, which no
    // caller can avoid.
    long countInsideSdlDrawing() const;
    // Of count(), those SDL made through its own allocator (SDL_malloc and its kin).
    long countThroughSdl() const;
    // Whether the C allocator's calls are seen (else only operator new is).
    static bool seesMalloc();
};

} // namespace qvtest
