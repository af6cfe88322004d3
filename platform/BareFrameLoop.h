#pragma once
#include <cstdint>

namespace platform {

// The least a frame can cost on the headless backend: clear a software-rendered surface of the given
// size and present it. Benchmarks measure the engine's frame against it.
class BareFrameLoop {
public:
    BareFrameLoop(int width, int height);
    ~BareFrameLoop();
    BareFrameLoop(const BareFrameLoop&) = delete;
    BareFrameLoop& operator=(const BareFrameLoop&) = delete;

    void run(int frames, std::uint32_t rgb = 0x292A28);

private:
    struct Impl;
    Impl* _impl;
};

} // namespace platform
