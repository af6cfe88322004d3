#include "platform/drawing/PngDecoder.h"

#include <climits>
#include <cstdlib>

namespace {

// Set by the allocator below, on the thread that decodes: decodes run on several threads at once.
thread_local bool blockRefused = false;

void* decoderMalloc(std::size_t size) {
    void* block = std::malloc(size);
    if (block == nullptr && size > 0) blockRefused = true;
    return block;
}

void* decoderRealloc(void* block, std::size_t size) {
    void* moved = std::realloc(block, size);
    if (moved == nullptr && size > 0) blockRefused = true;
    return moved;
}

} // namespace

// The decoder's own names stay in this file: the rest of the program links stb's library, whose writer it
// uses.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MALLOC(size) decoderMalloc(size)
#define STBI_REALLOC(block, size) decoderRealloc(block, size)
#define STBI_FREE(block) std::free(block)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace platform {

PngDecoder::Decoded PngDecoder::decode(const std::uint8_t* bytes, std::size_t count) {
    Decoded decoded;
    if (bytes == nullptr || count == 0 || count > static_cast<std::size_t>(INT_MAX)) return decoded;
    blockRefused = false;
    int channels = 0;
    decoded.rgba.reset(
        stbi_load_from_memory(bytes, static_cast<int>(count), &decoded.width, &decoded.height, &channels, 4));
    decoded.memoryRefused = blockRefused;
    blockRefused = false;
    if (!decoded.rgba) decoded.width = decoded.height = 0;
    return decoded;
}

} // namespace platform
