#include "tools/assetgen/PngWriter.h"

#include "platform/drawing/BitmapData.h"

#include <algorithm>
#include <stdexcept>

namespace assetgen {

Bytes encodePng(const Canvas& canvas) {
    // The platform's bitmap carries the game's own PNG encoder, which keeps stb inside platform/.
    platform::BitmapData bitmap(canvas.width(), canvas.height(), true, 0);
    const std::vector<std::uint32_t> pixels = canvas.toArgb32();
    std::copy(pixels.begin(), pixels.end(), bitmap.mutablePixels());
    Bytes png = bitmap.encodePNG();
    if (png.empty()) throw std::runtime_error("assetgen: PNG encoding failed");
    return png;
}

} // namespace assetgen
