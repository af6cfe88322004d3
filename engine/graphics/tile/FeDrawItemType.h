#pragma once

namespace feather {

enum class FeDrawItemType { TILES, TRIANGLES };

} // namespace feather
