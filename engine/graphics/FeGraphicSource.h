#pragma once
#include <memory>
#include <string>
#include <variant>

#include "engine/graphics/FeBitmapClass.h"

namespace platform {
class BitmapData;
}

namespace feather {

class FeGraphic;

// Wherever a picture is loaded: nothing, an asset id, a bitmap, a cached graphic or a built-in class.
using FeGraphicSource = std::variant<std::monostate, std::string, std::shared_ptr<platform::BitmapData>,
                                     std::shared_ptr<FeGraphic>, FeBitmapClass>;

} // namespace feather
