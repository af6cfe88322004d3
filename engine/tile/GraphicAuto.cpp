#include "engine/tile/GraphicAuto.h"

#include "engine/graphics/FeEmbeddedResource.h"
#include "platform/drawing/BitmapData.h"

namespace feather {

const char* const GraphicAuto::resourceName = "__ASSET__:bitmap_feather_tile_GraphicAuto";

std::shared_ptr<platform::BitmapData> GraphicAuto::loadSheet(const char* ResourceName) {
    auto sheet = std::make_shared<platform::BitmapData>(128, 8, true, 0);
    auto source = FeEmbeddedResource::bitmap(ResourceName);
    if (source == nullptr) return sheet;
    for (int y = 0; y < 8 && y < source->height; ++y)
        for (int x = 0; x < 128 && x < source->width; ++x)
            sheet->setPixel32(x, y, source->getPixel32(x, y));
    return sheet;
}

// The requested size and fill give way to the embedded picture, as loading it replaces the contents.
std::shared_ptr<platform::BitmapData> GraphicAuto::create(int, int, bool, uint32_t) {
    return loadSheet(resourceName);
}

} // namespace feather
