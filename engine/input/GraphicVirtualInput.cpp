#include "engine/input/GraphicVirtualInput.h"

#include <algorithm>

#include "engine/graphics/FeEmbeddedResource.h"
#include "platform/BitmapData.h"

namespace feather {

std::shared_ptr<platform::BitmapData> GraphicVirtualInput::create(int width, int height, bool transparent,
                                                                  int fillRGBA) {
    if (auto picture = FeEmbeddedResource::bitmap(resourceName)) return picture;
    return std::make_shared<platform::BitmapData>(std::max(1, width), std::max(1, height), transparent,
                                                  static_cast<uint32_t>(fillRGBA));
}

FeBitmapClass GraphicVirtualInput::bitmapClass() {
    return FeBitmapClass{"feather.system.GraphicVirtualInput", [] { return create(0, 0); }};
}

} // namespace feather
