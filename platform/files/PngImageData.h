#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

// The image data of a PNG (its IDAT chunks) held against what its header declares, before a decoder is
// given it. The header fixes how many bytes the data inflates to; a decoder that learns the real size
// only by inflating grows its buffer until the stream ends, so a file of a few hundred kilobytes that
// declares a small picture could ask for gigabytes.
class PngImageData {
public:
    PngImageData() = delete;

    // The bytes the header says the image data inflates to: every row's filter byte and samples, over
    // the seven passes of an interlaced picture. Nothing for a header that is no PNG's, or whose bit
    // depth, colour type or interlace method no PNG has.
    static std::optional<std::uint64_t> declaredSize(const std::uint8_t* bytes, std::size_t count);

    enum class Inflation : std::uint8_t { WITHIN, PAST_THE_BOUND, BROKEN, OUT_OF_MEMORY };
    // Whether the image data of the PNG in `bytes` inflates to no more than `bound` bytes, past it, or
    // not at all (data that cannot be inflated, chunks that run past the end of the bytes, no PNG), or
    // could not be inflated for lack of memory. The data is inflated into a small buffer that is thrown
    // away and only up to the first byte past the bound, so the check costs no more than the bound,
    // whatever the stream holds.
    static Inflation inflate(const std::uint8_t* bytes, std::size_t count, std::uint64_t bound);
};

} // namespace platform
