#pragma once
#include <memory>
#include <string>
#include <variant>

namespace platform {
class BitmapData;
}

namespace feather {

class FeGraphic;

// What a map's loaders accept as the picture of its tiles: nothing, a cached graphic, a bitmap or the
// id of a picture asset. The drawable map turns it into equal tiles.
using FeTileGraphic = std::variant<std::monostate, std::shared_ptr<FeGraphic>,
                                   std::shared_ptr<platform::BitmapData>, std::string>;

} // namespace feather
