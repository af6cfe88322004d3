#pragma once
#include "tools/assetgen/Canvas.h"

namespace assetgen {

// Draws `source` onto `target` with the source's middle at (cx, cy), scaled, turned by `angle` degrees
// (clockwise on screen) and mirrored left to right when asked, so a picture drawn once at its own size
// (a bird, a ball) can stand anywhere at any size. Sampled smoothly, several samples a pixel when shrunk.
void stamp(Canvas& target, const Canvas& source, double cx, double cy, double scale, double angle = 0,
           bool mirror = false);

} // namespace assetgen
