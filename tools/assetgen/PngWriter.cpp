#include "tools/assetgen/PngWriter.h"

#include <stb_image_write.h>

#include <stdexcept>

namespace assetgen {

namespace {
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    const auto* begin = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), begin, begin + size);
}
} // namespace

Bytes encodePng(const Canvas& canvas) {
    const Bytes pixels = canvas.toRgba8();
    Bytes png;
    if (!stbi_write_png_to_func(&appendBytes, &png, canvas.width(), canvas.height(), 4, pixels.data(),
                                canvas.width() * 4))
        throw std::runtime_error("assetgen: PNG encoding failed");
    return png;
}

} // namespace assetgen
