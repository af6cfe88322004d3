#pragma once
#include <memory>
#include <optional>

#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"
#include "platform/drawing/BlendMode.h"

namespace feather {

class FeImageFrame;

// What a tile map hands to the function that turns one of its cells into a sprite: the cell's
// picture, its world position and the map's scale, alpha and blend.
struct TileSpriteProperties {
    std::shared_ptr<FeImageFrame> graphic;
    double x = 0;
    double y = 0;
    // The map's scale; the default conversion gives it back to its pool once read.
    FeOwned<FePoint> scale;
    double alpha = 1;
    std::optional<platform::BlendMode> blend;
};

} // namespace feather
