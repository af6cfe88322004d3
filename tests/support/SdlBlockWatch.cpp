#include "tests/support/SdlBlockWatch.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>

namespace qvtest {

namespace {

// SDL's own functions, which the watch hands every request on to; blocks made before the watch are
// freed through them as ever.
SDL_malloc_func sdlMalloc = nullptr;
SDL_calloc_func sdlCalloc = nullptr;
SDL_realloc_func sdlRealloc = nullptr;
SDL_free_func sdlFree = nullptr;
// SDL's threads (the audio callback, the loading thread's pictures) allocate too.
std::atomic<std::size_t> largestBlock{0};

void noteBlock(std::size_t size) {
    std::size_t seen = largestBlock.load(std::memory_order_relaxed);
    while (size > seen && !largestBlock.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

void* watchedMalloc(std::size_t size) {
    noteBlock(size);
    return sdlMalloc(size);
}

void* watchedCalloc(std::size_t count, std::size_t size) {
    noteBlock(count * size);
    return sdlCalloc(count, size);
}

void* watchedRealloc(void* block, std::size_t size) {
    noteBlock(size);
    return sdlRealloc(block, size);
}

void watchedFree(void* block) {
    sdlFree(block);
}

} // namespace

SdlBlockWatch::SdlBlockWatch() {
    SDL_GetMemoryFunctions(&sdlMalloc, &sdlCalloc, &sdlRealloc, &sdlFree);
    largestBlock = 0;
    SDL_SetMemoryFunctions(watchedMalloc, watchedCalloc, watchedRealloc, watchedFree);
}

SdlBlockWatch::~SdlBlockWatch() {
    SDL_SetMemoryFunctions(sdlMalloc, sdlCalloc, sdlRealloc, sdlFree);
}

std::size_t SdlBlockWatch::largest() const {
    return largestBlock.load(std::memory_order_relaxed);
}

void SdlBlockWatch::reset() {
    largestBlock = 0;
}

} // namespace qvtest
