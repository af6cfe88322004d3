#include "engine/tile/GraphicAutoAlt.h"

#include "engine/tile/GraphicAuto.h"

namespace feather {

const char* const GraphicAutoAlt::resourceName = "__ASSET__:bitmap_feather_tile_GraphicAutoAlt";
const char* const GraphicAutoAlt::assetId = "feather/images/tile/autotiles_alt.png";

std::shared_ptr<platform::BitmapData> GraphicAutoAlt::create(int, int, bool, uint32_t) {
    return GraphicAuto::loadSheet(assetId);
}

} // namespace feather
