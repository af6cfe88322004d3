#pragma once
#include <cstddef>

namespace qvtest {

// While one lives, the largest single block SDL is asked for (SDL makes its surfaces, the scratch
// pictures of its stretches among them, and its textures' pixels through its own allocator): a cost
// bounded by what is on screen shows as no block larger than the screen. One at a time.
class SdlBlockWatch {
public:
    SdlBlockWatch();
    ~SdlBlockWatch();
    SdlBlockWatch(const SdlBlockWatch&) = delete;
    SdlBlockWatch& operator=(const SdlBlockWatch&) = delete;

    // In bytes, since the watch began or was last reset.
    std::size_t largest() const;
    void reset();
};

} // namespace qvtest
