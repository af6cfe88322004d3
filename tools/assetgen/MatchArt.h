#pragma once
#include "tools/assetgen/Canvas.h"

namespace assetgen {

// Pictures of the match that the screens show again, so a ball or a trophy looks the same everywhere.
Canvas ballPicture();
Canvas trophyPicture();

} // namespace assetgen
