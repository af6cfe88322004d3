#pragma once
#include "tools/assetgen/Bytes.h"
#include "tools/assetgen/Canvas.h"

namespace assetgen {

// 8-bit RGBA PNG of the whole canvas.
Bytes encodePng(const Canvas& canvas);

} // namespace assetgen
