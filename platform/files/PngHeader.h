#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The size a PNG declares in its header chunk. It lies in the file's first bytes, so a picture can be
// judged by its size before it is read whole: a picture of one colour compresses so well that a file
// of a few kilobytes can unpack to hundreds of megabytes.
class PngHeader {
public:
    PngHeader() = delete;

    // The signature, the header chunk's length and type, its data and its checksum.
    static constexpr std::size_t LENGTH = 33;

    struct Size {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };

    // From bytes already read; nothing when they do not begin with a PNG header.
    static std::optional<Size> size(const std::uint8_t* bytes, std::size_t count);
    // From the first bytes of the file at `path`; nothing when it cannot be read or is no PNG.
    static std::optional<Size> read(const std::string& path);
};

} // namespace platform
