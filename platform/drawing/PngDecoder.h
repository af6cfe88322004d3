#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace platform {

// stb's PNG decoder, compiled here with an allocator of ours. The decoder says why it failed only for some
// of the blocks it cannot have (not for its first buffer of inflated data), and its reason is its thread's
// last, whichever decode set it: the allocator notes every block refused during one decode, so a decode that
// failed after one failed for lack of memory, whatever the decoder says.
class PngDecoder {
public:
    PngDecoder() = delete;

    struct Freed {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };

    struct Decoded {
        // Four bytes a pixel (red, green, blue, alpha), row after row; null when the decode failed.
        std::unique_ptr<std::uint8_t[], Freed> rgba;
        int width = 0;
        int height = 0;
        // Whether the decoder was refused a block it asked for.
        bool memoryRefused = false;
    };

    static Decoded decode(const std::uint8_t* bytes, std::size_t count);
};

} // namespace platform
