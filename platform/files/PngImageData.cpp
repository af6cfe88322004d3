#include "platform/files/PngImageData.h"

#include "platform/files/PngHeader.h"

#include <array>
#include <cstring>
#include <zlib.h>

namespace platform {

namespace {

std::uint32_t wordAt(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

// Samples per pixel of a colour type, or 0 for a colour type with that bit depth no PNG has.
std::uint64_t channels(std::uint8_t colourType, std::uint8_t bitDepth) {
    const bool lowDepth = bitDepth == 1 || bitDepth == 2 || bitDepth == 4;
    const bool highDepth = bitDepth == 8 || bitDepth == 16;
    switch (colourType) {
    case 0: // grey
        return lowDepth || highDepth ? 1 : 0;
    case 2: // RGB
        return highDepth ? 3 : 0;
    case 3: // palette indices
        return lowDepth || bitDepth == 8 ? 1 : 0;
    case 4: // grey and alpha
        return highDepth ? 2 : 0;
    case 6: // RGBA
        return highDepth ? 4 : 0;
    default:
        return 0;
    }
}

// One pass (or the whole picture) of `width` by `height` pixels: each row its filter byte and samples.
std::uint64_t passSize(std::uint64_t width, std::uint64_t height, std::uint64_t bitsPerPixel) {
    if (width == 0 || height == 0) return 0;
    return height * ((width * bitsPerPixel + 7) / 8 + 1);
}

// The zlib stream's parts lie in the IDAT chunks, in their order.
class ImageChunks {
public:
    ImageChunks(const std::uint8_t* bytes, std::size_t count) : _bytes(bytes), _count(count) {}

    bool broken() const { return _broken; }

    // The next IDAT chunk's data; false at IEND, at the end of the bytes or at a chunk that overruns it.
    bool next(const std::uint8_t*& data, std::uint32_t& length) {
        while (_at + 12 <= _count) {
            const std::uint32_t size = wordAt(_bytes + _at);
            const std::uint8_t* type = _bytes + _at + 4;
            if (size > _count - _at - 12) {
                _broken = true;
                return false;
            }
            data = _bytes + _at + 8;
            length = size;
            _at += 12 + std::size_t(size);
            if (std::memcmp(type, "IEND", 4) == 0) return false;
            if (std::memcmp(type, "IDAT", 4) == 0) return true;
        }
        return false;
    }

private:
    const std::uint8_t* _bytes;
    std::size_t _count;
    std::size_t _at = 8;
    bool _broken = false;
};

} // namespace

std::optional<std::uint64_t> PngImageData::declaredSize(const std::uint8_t* bytes, std::size_t count) {
    const auto size = PngHeader::size(bytes, count);
    if (!size) return std::nullopt;
    const std::uint8_t bitDepth = bytes[24], colourType = bytes[25], interlace = bytes[28];
    const std::uint64_t samples = channels(colourType, bitDepth);
    if (samples == 0 || interlace > 1) return std::nullopt;
    const std::uint64_t bitsPerPixel = samples * bitDepth;
    if (interlace == 0) return passSize(size->width, size->height, bitsPerPixel);
    // Adam7: where each pass starts and how far apart its pixels lie, across and down.
    static constexpr std::array<std::uint64_t, 7> left{0, 4, 0, 2, 0, 1, 0}, top{0, 0, 4, 0, 2, 0, 1},
        across{8, 8, 4, 4, 2, 2, 1}, down{8, 8, 8, 4, 4, 2, 2};
    std::uint64_t total = 0;
    for (std::size_t pass = 0; pass < 7; ++pass) {
        const std::uint64_t w =
            size->width > left[pass] ? (size->width - left[pass] + across[pass] - 1) / across[pass] : 0;
        const std::uint64_t h =
            size->height > top[pass] ? (size->height - top[pass] + down[pass] - 1) / down[pass] : 0;
        total += passSize(w, h, bitsPerPixel);
    }
    return total;
}

PngImageData::Inflation PngImageData::inflate(const std::uint8_t* bytes, std::size_t count,
                                              std::uint64_t bound) {
    if (!PngHeader::size(bytes, count)) return Inflation::BROKEN;
    ImageChunks chunks(bytes, count);
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    if (!chunks.next(data, length)) return Inflation::BROKEN;
    z_stream stream{};
    if (const int made = inflateInit(&stream); made != Z_OK)
        return made == Z_MEM_ERROR ? Inflation::OUT_OF_MEMORY : Inflation::BROKEN;
    // The decoder underneath does not check the stream's checksum; neither does this, so that no picture
    // it took before is refused for that.
    inflateValidate(&stream, 0);
    std::array<std::uint8_t, 16384> scratch;
    std::uint64_t inflated = 0;
    Inflation outcome = Inflation::BROKEN;
    for (bool more = true; more;) {
        stream.next_in = const_cast<std::uint8_t*>(data);
        stream.avail_in = length;
        int result = Z_OK;
        while (result == Z_OK && (stream.avail_in > 0 || stream.avail_out == 0)) {
            stream.next_out = scratch.data();
            stream.avail_out = static_cast<uInt>(scratch.size());
            result = ::inflate(&stream, Z_NO_FLUSH);
            inflated += scratch.size() - stream.avail_out;
            if (inflated > bound) {
                outcome = Inflation::PAST_THE_BOUND;
                result = Z_DATA_ERROR;
            }
        }
        if (outcome == Inflation::PAST_THE_BOUND) break;
        if (result == Z_STREAM_END) {
            outcome = Inflation::WITHIN;
            break;
        }
        if (result == Z_MEM_ERROR) outcome = Inflation::OUT_OF_MEMORY;
        // Z_BUF_ERROR only says that this chunk's part gave all it had.
        if (result != Z_OK && result != Z_BUF_ERROR) break;
        more = chunks.next(data, length);
        // A stream cut short leaves the decoder short of rows, which it refuses itself.
        if (!more && !chunks.broken()) outcome = Inflation::WITHIN;
    }
    inflateEnd(&stream);
    return outcome;
}

} // namespace platform
