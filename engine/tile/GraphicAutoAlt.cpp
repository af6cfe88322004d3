/*
 * Builds the ALT sheet through GraphicAuto's loader, so both sheets share one size and one
 * fallback.
 */
#include "engine/tile/GraphicAutoAlt.h"

#include "engine/tile/GraphicAuto.h"

namespace feather {

const char* const GraphicAutoAlt::resourceName = "__ASSET__:bitmap_feather_tile_GraphicAutoAlt";

std::shared_ptr<platform::BitmapData> GraphicAutoAlt::create(int, int, bool, uint32_t) {
    return GraphicAuto::loadSheet(resourceName);
}

} // namespace feather
