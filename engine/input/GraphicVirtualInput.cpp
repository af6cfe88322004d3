/*
 * Supplies the virtual pad's picture and, with the text of VirtualInputData, cuts it into named
 * frames. The embedded picture is preferred, and a blank bitmap stands in when there is none.
 */
#include "engine/input/GraphicVirtualInput.h"

#include <algorithm>

#include "engine/graphics/FeAssets.h"
#include "engine/graphics/FeEmbeddedResource.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/frames/FeAtlasFrames.h"
#include "engine/input/VirtualInputData.h"
#include "platform/drawing/BitmapData.h"

namespace feather {

std::shared_ptr<platform::BitmapData> GraphicVirtualInput::create(int width, int height, bool transparent,
                                                                  int fillRGBA) {
    if (auto picture = FeEmbeddedResource::bitmap(resourceName)) return picture;
    // Both sides are at least 1, so the (0, 0) request from bitmapClass gives a 1 x 1 bitmap. The
    // default fill of -1 becomes 0xFFFFFFFF as unsigned.
    return std::make_shared<platform::BitmapData>(std::max(1, width), std::max(1, height), transparent,
                                                  static_cast<uint32_t>(fillRGBA));
}

FeBitmapClass GraphicVirtualInput::bitmapClass() {
    // The picture is made only when the lambda is called, not when the class is described.
    return FeBitmapClass{"feather.system.GraphicVirtualInput", [] { return create(0, 0); }};
}

// The asset function stands with the picture it loads: the graphics layer below knows no input.
std::shared_ptr<FeAtlasFrames> FeAssets::getVirtualInputFrames() {
    std::shared_ptr<FeGraphic> graphic = FeGraphic::fromClass(GraphicVirtualInput::bitmapClass(), false);
    std::string description = VirtualInputData().toString();
    return FeAtlasFrames::fromSpriteSheetPacker(graphic, description);
}

} // namespace feather
