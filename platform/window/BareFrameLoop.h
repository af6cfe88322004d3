#pragma once
#include <cstdint>

namespace platform {

// The least a frame can cost on the headless backend: clear a software-rendered surface of the given
// size, fill the rectangles given (if any) and present it. Benchmarks measure the engine's frame, with
// the same rectangles as display objects, against it.
class BareFrameLoop {
public:
    BareFrameLoop(int width, int height);
    ~BareFrameLoop();
    BareFrameLoop(const BareFrameLoop&) = delete;
    BareFrameLoop& operator=(const BareFrameLoop&) = delete;

    // Filled opaque in one colour every frame, in the order added.
    void addRect(int x, int y, int w, int h, std::uint32_t rgb);
    void run(int frames, std::uint32_t rgb = 0x292A28);

private:
    struct Impl;
    Impl* _impl;
};

} // namespace platform
