/*
 * Draws the bitmap's pixels through the renderer, and draws nothing when bitmapData is null or
 * disposed.
 */
#include "platform/display/Bitmap.h"
#include "platform/drawing/Renderer.h"

namespace platform {

void Bitmap::renderSelf(Renderer& renderer, const Matrix& m, const ColorTransform& ct) {
    if (bitmapData && !bitmapData->isDisposed())
        renderer.drawBitmap(*bitmapData, m, ct, smoothing, blendMode);
}

} // namespace platform
