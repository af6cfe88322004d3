/*
 * A display object that shows pixel data held by shared pointer, so several objects can show the
 * same pixels. Null or disposed data draws nothing and is not hit.
 */
#pragma once
#include "platform/display/DisplayObject.h"
#include "platform/drawing/BitmapData.h"

namespace platform {

class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> bitmapData = nullptr, bool smoothing = false)
        : bitmapData(std::move(bitmapData)), smoothing(smoothing) {}

    std::shared_ptr<BitmapData> bitmapData;
    bool smoothing = false;

    // Tests the rectangle only, so transparent pixels count as hits.
    bool hitTestOwnContent(double localX, double localY) override {
        return bitmapData && !bitmapData->isDisposed() && localX >= 0 && localY >= 0 &&
               localX < bitmapData->width && localY < bitmapData->height;
    }

protected:
    void renderSelf(Renderer& renderer, const Matrix& m, const ColorTransform& ct) override;
};

} // namespace platform
