#pragma once
#include <memory>
#include <string>
#include <variant>

#include "engine/graphics/FeBitmapClass.h"
#include "engine/graphics/FeGraphicSource.h"

namespace platform {
class BitmapData;
}

namespace feather {

class FeFramesCollection;
class FeGraphic;

// What a map's loaders accept as the picture of its tiles: a frames collection (taken as it is) or any
// picture source, which the drawable map cuts into equal tiles.
using FeTileGraphic =
    std::variant<std::monostate, std::string, std::shared_ptr<platform::BitmapData>,
                 std::shared_ptr<FeGraphic>, FeBitmapClass, std::shared_ptr<FeFramesCollection>>;

// The picture source of a tile graphic; nothing for a frames collection.
inline FeGraphicSource toGraphicSource(const FeTileGraphic& source) {
    return std::visit(
        [](const auto& value) -> FeGraphicSource {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::shared_ptr<FeFramesCollection>>)
                return std::monostate{};
            else
                return value;
        },
        source);
}

} // namespace feather
