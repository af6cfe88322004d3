#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/base/IFeDestroyable.h"
#include "engine/math/FeMatrix.h"
#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRect.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

namespace platform {
class BitmapData;
}

namespace feather {

class FeGraphic;

// One picture inside a graphic's bitmap: where its pixels are, the size of the whole picture they
// stand for, where the (possibly trimmed and quarter-turned) pixels sit in it, its own flips, and the
// cached matrices that place it on screen (tile) or into a bitmap (blit).
class FeFrame : public IFeDestroyable {
public:
    static constexpr int32_t REGULAR = 0;
    static constexpr int32_t EMPTY = 2;

    // The parent is observed, never counted as a user: the graphic owns the collections that own frames.
    explicit FeFrame(FeGraphic* parent, int32_t angle = 0, bool flipX = false, bool flipY = false);
    ~FeFrame() override = default;

    // What drawing a sprite reads every frame, together at the front.
    FeOwned<FeRect> frame;
    FeGraphic* parent = nullptr;
    int32_t angle = 0;
    bool flipX = false;
    bool flipY = false;
    int32_t type = REGULAR;
    std::array<double, 6> tileMatrix{};
    FeOwned<FePoint> sourceSize;
    FeOwned<FePoint> offset;
    // x, y and the right and bottom edges, as fractions of the parent's size.
    FeOwned<FeRect> uv;
    std::array<double, 6> blitMatrix{};
    std::string name;

    platform::Point point1;
    platform::Point point2;
    platform::Rectangle rect;
    FeMatrix matrix;

    virtual void cacheFrameMatrix();
    virtual FeMatrix* prepareBlitMatrix(FeMatrix* mat, bool blit = true);
    virtual FeMatrix* rotateAndFlip(FeMatrix* mat, int32_t rotation = 0, bool flipX = false,
                                    bool flipY = false);
    virtual FeMatrix* prepareTransformedBlitMatrix(FeMatrix* mat, int32_t rotation = 0, bool flipX = false,
                                                   bool flipY = false);
    virtual FeMatrix* prepareMatrix(FeMatrix* mat, int32_t rotation = 0, bool flipX = false,
                                    bool flipY = false);
    virtual FeMatrix* fillBlitMatrix(FeMatrix* mat);
    virtual std::shared_ptr<platform::BitmapData> paint(std::shared_ptr<platform::BitmapData> bmd = nullptr,
                                                        const platform::Point* point = nullptr,
                                                        bool mergeAlpha = false,
                                                        bool disposeIfNotEqual = false);
    virtual std::shared_ptr<platform::BitmapData>
    paintRotatedAndFlipped(std::shared_ptr<platform::BitmapData> bmd = nullptr,
                           const platform::Point* point = nullptr, int32_t rotation = 0, bool flipX = false,
                           bool flipY = false, bool mergeAlpha = false, bool disposeIfNotEqual = false);
    virtual std::shared_ptr<platform::BitmapData>
    checkInputBitmap(std::shared_ptr<platform::BitmapData> bmd, const platform::Point& point,
                     int32_t rotation = 0, bool mergeAlpha = false, bool disposeIfNotEqual = false);
    virtual platform::Rectangle& getDrawFrameRect(const FeMatrix& mat);
    // The rectangle is borrowed: the filled frame takes a copy.
    virtual std::shared_ptr<FeFrame> subFrameTo(FeRect* rect, std::shared_ptr<FeFrame> frameToFill = nullptr);
    virtual std::shared_ptr<FeFrame> setBorderTo(FePoint* border,
                                                 std::shared_ptr<FeFrame> frameToFill = nullptr);
    // The caller's clip rectangle is moved and moved back; it comes back unchanged.
    virtual std::shared_ptr<FeFrame> clipTo(FeRect* clip, std::shared_ptr<FeFrame> clippedFrame = nullptr);
    virtual std::shared_ptr<FeFrame> copyTo(std::shared_ptr<FeFrame> clone = nullptr);
    void destroy() override;
    // Takes ownership of the pooled rectangle.
    virtual FeRect* set_frame(FeRect* value);
    virtual std::string toString();

    static int32_t sortByName(const std::shared_ptr<FeFrame>& frame1, const std::shared_ptr<FeFrame>& frame2,
                              int32_t prefixLength, int32_t postfixLength);

    bool isDestroyed() const { return _destroyed; }

private:
    void resetTarget(const std::shared_ptr<FeFrame>& target);
    // Brings a box of the shown picture back into the sheet's orientation and places it on the sheet.
    void mapBoxToSheet(FeRect* result);
    bool _destroyed = false;
};

} // namespace feather
