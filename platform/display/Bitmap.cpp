#include "platform/Bitmap.h"
#include "platform/Renderer.h"

namespace platform {

void Bitmap::renderSelf(Renderer& renderer, const Matrix& m, const ColorTransform& ct) {
    if (bitmapData && !bitmapData->isDisposed())
        renderer.drawBitmap(*bitmapData, m, ct, smoothing, blendMode);
}

} // namespace platform
