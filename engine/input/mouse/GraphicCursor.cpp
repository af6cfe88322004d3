#include "engine/input/mouse/GraphicCursor.h"

#include <algorithm>

#include "engine/graphics/FeEmbeddedResource.h"
#include "platform/drawing/BitmapData.h"

namespace feather {

std::shared_ptr<platform::BitmapData> GraphicCursor::create(int width, int height, bool transparent, int fillRGBA) {
    if (auto picture = FeEmbeddedResource::bitmap(resourceName)) return picture;
    // Without the resource the asked-for blank bitmap stands in, never a failure.
    return std::make_shared<platform::BitmapData>(std::max(1, width), std::max(1, height), transparent,
                                                  static_cast<uint32_t>(fillRGBA));
}

} // namespace feather
