/*
 * Works on bitmaps passed in by the caller and keeps nothing between calls except one reused
 * matrix for rotations. merge clips an area and blends it into another bitmap through
 * mergeColorComponent, while compare draws the channel differences that getDiff computes.
 * addSpacesAndBorders cuts a picture into frames, spreads them over a larger bitmap and passes
 * that to copyBorderPixels, which repeats the edges of each frame into its border. Engine points
 * and rectangles are read into locals and then released with putWeak, so a weak one must not be
 * used after the call.
 */
#include "engine/graphics/FeBitmapDataUtil.h"

#include <algorithm>
#include <cmath>

#include "engine/math/FeMatrix.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRect.h"
#include "platform/drawing/BitmapData.h"

namespace feather {

namespace {

// The shift is 24 for alpha, 16 for red, 8 for green and 0 for blue; the result is 0 to 255.
int32_t channel(uint32_t color, int shift) {
    return static_cast<int32_t>((color >> shift) & 0xFFu);
}

// Halves go up for negative values too: 2.5 gives 3 and -1.5 gives -1.
int32_t roundHalfUp(double v) {
    return static_cast<int32_t>(std::floor(v + 0.5));
}

} // namespace

// For channels of 0 to 255 the difference wraps instead of going negative, so it still fits one
// byte: 10 minus 20 gives 246.
int32_t FeBitmapDataUtil::getDiff(int32_t value1, int32_t value2) {
    int32_t d = value1 - value2;
    return d < 0 ? d + 256 : d;
}

// The weight runs from 0 (dest alone) to 256 (source alone), not to 255. Source 200 over dest 100
// at 128 gives (25600 + 12800) / 256 = 150. The products are 64-bit so that large weights do not
// overflow.
int32_t FeBitmapDataUtil::mergeColorComponent(int32_t source, int32_t dest, int32_t alpha) {
    return static_cast<int32_t>(
        (static_cast<int64_t>(source) * alpha + static_cast<int64_t>(dest) * (256 - alpha)) / 256);
}

// Four bytes a pixel, so 100 by 50 gives 20000. The product is taken in double, as a large bitmap
// could overflow an int32_t.
double FeBitmapDataUtil::getMemorySize(const std::shared_ptr<platform::BitmapData>& bitmapData) {
    return bitmapData == nullptr ? 0.0 : static_cast<double>(bitmapData->width) * bitmapData->height * 4;
}

// Clips the area, then mixes it into dest with a separate weight for each channel. sourceRect and
// destPoint are clipped in place, so the caller's own objects may come back changed.
void FeBitmapDataUtil::merge(const std::shared_ptr<platform::BitmapData>& source,
                             platform::Rectangle& sourceRect,
                             const std::shared_ptr<platform::BitmapData>& dest, platform::Point& destPoint,
                             int32_t redMultiplier, int32_t greenMultiplier, int32_t blueMultiplier,
                             int32_t alphaMultiplier) {
    if (source == nullptr || dest == nullptr) return;
    const double sw = source->width, sh = source->height, dw = dest->width, dh = dest->height;
    // An area wholly outside the source, or starting past the right or bottom edge of dest, leaves
    // dest as it was.
    if (destPoint.x >= dw || destPoint.y >= dh || sourceRect.x >= sw || sourceRect.y >= sh ||
        sourceRect.x + sourceRect.width <= 0 || sourceRect.y + sourceRect.height <= 0)
        return;
    // One correction can call for another: moving a negative destPoint to 0 shifts sourceRect, and
    // moving a negative sourceRect shifts destPoint. The tests therefore repeat until none
    // applies.
    while (sourceRect.x + sourceRect.width > sw || sourceRect.y + sourceRect.height > sh ||
           sourceRect.x < 0 || sourceRect.y < 0 || destPoint.x < 0 || destPoint.y < 0) {
        if (sourceRect.x + sourceRect.width > sw) sourceRect.width = sw - sourceRect.x;
        if (sourceRect.y + sourceRect.height > sh) sourceRect.height = sh - sourceRect.y;
        // The part left of the source is cut and the target moves right by as much. With
        // sourceRect.x -3, width 10 and destPoint.x 5, the result is x 0, width 7 and destPoint.x
        // 8.
        if (sourceRect.x < 0) {
            destPoint.x -= sourceRect.x;
            sourceRect.width += sourceRect.x;
            sourceRect.x = 0;
        }
        if (sourceRect.y < 0) {
            destPoint.y -= sourceRect.y;
            sourceRect.height += sourceRect.y;
            sourceRect.y = 0;
        }
        if (destPoint.x >= dw || destPoint.y >= dh) return;
        // Here the cut goes the other way: the columns that would land left of dest are skipped in
        // the source, so the right edge of sourceRect stays where it was.
        if (destPoint.x < 0) {
            sourceRect.x -= destPoint.x;
            sourceRect.width += destPoint.x;
            destPoint.x = 0;
        }
        if (destPoint.y < 0) {
            sourceRect.y -= destPoint.y;
            sourceRect.height += destPoint.y;
            destPoint.y = 0;
        }
    }
    // Clipping may have used up the whole area, for example when it lies entirely left of dest.
    if (sourceRect.width <= 0 || sourceRect.height <= 0) return;
    int32_t sx = roundHalfUp(sourceRect.x), sy = roundHalfUp(sourceRect.y);
    int32_t w = roundHalfUp(sourceRect.width), h = roundHalfUp(sourceRect.height);
    int32_t dx = roundHalfUp(destPoint.x), dy = roundHalfUp(destPoint.y);
    dest->lock();
    for (int32_t i = 0; i < w; ++i)
        for (int32_t j = 0; j < h; ++j) {
            uint32_t s = source->getPixel32(sx + i, sy + j);
            uint32_t t = dest->getPixel32(dx + i, dy + j);
            // Weights outside 0 to 256 can push a channel out of its byte, such as 255 over 0 at
            // 512, which gives 510. Without the clamp the extra bits would spill into the
            // neighbouring channels when the four are joined.
            auto mix = [&](int shift, int32_t m) {
                return static_cast<uint32_t>(
                           std::clamp(mergeColorComponent(channel(s, shift), channel(t, shift), m), 0, 255))
                       << shift;
            };
            dest->setPixel32(dx + i, dy + j,
                             mix(24, alphaMultiplier) | mix(16, redMultiplier) | mix(8, greenMultiplier) |
                                 mix(0, blueMultiplier));
        }
    dest->unlock();
}

// The match is on all 32 bits, so a pixel of the same colour with another alpha is left alone.
// Positions are in bitmap coordinates, not relative to rect.
std::unique_ptr<std::vector<FePoint*>>
FeBitmapDataUtil::replaceColor(const std::shared_ptr<platform::BitmapData>& bmd, uint32_t color,
                               uint32_t newColor, bool fetchPositions, FeRect* rect) {
    std::unique_ptr<std::vector<FePoint*>> positions;
    if (fetchPositions) positions = std::make_unique<std::vector<FePoint*>>();
    // The rectangle is released on this early path too, or a weak one would not get back to its
    // pool.
    if (bmd == nullptr) {
        if (rect != nullptr) rect->putWeak();
        return positions;
    }
    int32_t startX = 0, startY = 0, columns = bmd->width, rows = bmd->height;
    if (rect != nullptr) {
        startX = std::max(0, static_cast<int32_t>(rect->x));
        startY = std::max(0, static_cast<int32_t>(rect->y));
        // The rectangle selects part of the bitmap: the scan stops at the bitmap's edges.
        columns = std::min(static_cast<int32_t>(rect->width), bmd->width - startX);
        rows = std::min(static_cast<int32_t>(rect->height), bmd->height - startY);
        // Its fields are already copied into the scan bounds, so it can go back before the loop.
        rect->putWeak();
    }
    bool changed = false;
    bmd->lock();
    for (int32_t y = startY; y < startY + rows; ++y)
        for (int32_t x = startX; x < startX + columns; ++x)
            if (bmd->getPixel32(x, y) == color) {
                bmd->setPixel32(x, y, newColor);
                changed = true;
                if (positions) positions->push_back(FePoint::get(x, y));
            }
    bmd->unlock();
    // The empty list is a signal: a caller that asked for no positions still learns from a
    // non-null result that some pixel was replaced. When positions were asked for, the list exists
    // even if nothing matched.
    if (changed && !positions) positions = std::make_unique<std::vector<FePoint*>>();
    return positions;
}

// Pixels that match stay fully transparent in the picture of differences. Where the colour
// differs, the pixel is opaque and holds the wrapped channel differences; where only alpha
// differs, it is white with the alpha difference as its alpha.
std::variant<int32_t, std::shared_ptr<platform::BitmapData>>
FeBitmapDataUtil::compare(const std::shared_ptr<platform::BitmapData>& bitmap1,
                          const std::shared_ptr<platform::BitmapData>& bitmap2) {
    // Two null pointers also count as equal here, so the null test below sees at most one null.
    if (bitmap1 == bitmap2) return 0;
    if (bitmap1 == nullptr || bitmap2 == nullptr) return -3;
    if (bitmap1->width != bitmap2->width) return -3;
    if (bitmap1->height != bitmap2->height) return -4;
    auto result = std::make_shared<platform::BitmapData>(bitmap1->width, bitmap1->height, true, 0);
    bool identical = true;
    for (int x = 0; x < bitmap1->width; ++x)
        for (int y = 0; y < bitmap1->height; ++y) {
            uint32_t p1 = bitmap1->getPixel32(x, y), p2 = bitmap2->getPixel32(x, y);
            if (p1 == p2) continue;
            identical = false;
            // Colour goes first, so an alpha difference is not shown when the colour differs as
            // well. For example 0xFF102030 against 0xFF201030 gives 0xFFF01000: red wraps from -16
            // to 240 and green differs by 16.
            if ((p1 & 0xFFFFFFu) != (p2 & 0xFFFFFFu))
                result->setPixel32(
                    x, y,
                    0xFF000000u | static_cast<uint32_t>(getDiff(channel(p1, 16), channel(p2, 16))) << 16 |
                        static_cast<uint32_t>(getDiff(channel(p1, 8), channel(p2, 8))) << 8 |
                        static_cast<uint32_t>(getDiff(channel(p1, 0), channel(p2, 0))));
            else
                result->setPixel32(
                    x, y, 0xFFFFFFu | static_cast<uint32_t>(getDiff(channel(p1, 24), channel(p2, 24))) << 24);
        }
    // The bitmap of differences is dropped when no pixel was written to it.
    if (identical) return 0;
    return result;
}

// A 64 by 32 picture with frames of 16 by 16, spacing 2 and border 1 has 4 by 2 frames and becomes
// 64 + 3 * 2 + 2 * 4 = 78 wide and 32 + 2 + 4 = 38 high. Without frameSize the whole region is one
// frame.
std::shared_ptr<platform::BitmapData>
FeBitmapDataUtil::addSpacesAndBorders(const std::shared_ptr<platform::BitmapData>& bmd, FePoint* frameSize,
                                      FePoint* spacing, FePoint* border, FeRect* region) {
    if (bmd == nullptr) return nullptr;
    double rx = 0, ry = 0, rw = bmd->width, rh = bmd->height;
    if (region != nullptr) {
        rx = region->x;
        ry = region->y;
        rw = region->width;
        rh = region->height;
        region->putWeak();
    }
    int32_t frameWidth = static_cast<int32_t>(rw), frameHeight = static_cast<int32_t>(rh);
    if (frameSize != nullptr) {
        frameWidth = static_cast<int32_t>(frameSize->x);
        frameHeight = static_cast<int32_t>(frameSize->y);
        frameSize->putWeak();
    }
    // Only whole frames count, so a remainder narrower than a frame is not copied. A frame size of
    // zero or less gives no frames instead of a division by zero.
    int32_t horizontalFrames = frameWidth > 0 ? static_cast<int32_t>(rw / frameWidth) : 0;
    int32_t verticalFrames = frameHeight > 0 ? static_cast<int32_t>(rh / frameHeight) : 0;
    int32_t spaceX = 0, spaceY = 0, borderX = 0, borderY = 0;
    if (spacing != nullptr) {
        spaceX = static_cast<int32_t>(spacing->x);
        spaceY = static_cast<int32_t>(spacing->y);
        spacing->putWeak();
    }
    if (border != nullptr) {
        borderX = static_cast<int32_t>(border->x);
        borderY = static_cast<int32_t>(border->y);
        border->putWeak();
    }
    int width = static_cast<int>(rw + (horizontalFrames - 1) * spaceX + 2 * borderX * horizontalFrames);
    int height = static_cast<int>(rh + (verticalFrames - 1) * spaceY + 2 * borderY * verticalFrames);
    // With no frames the spacing term is negative and could take the size below zero.
    auto result = std::make_shared<platform::BitmapData>(std::max(width, 0), std::max(height, 0), true, 0);
    result->lock();
    // Each frame moves on by its own size, one spacing and two borders, starting after its own
    // border. In the 16-pixel example, frame 1 lands at 1 * (16 + 2 + 2) + 1 = 21.
    for (int32_t i = 0; i < horizontalFrames; ++i)
        for (int32_t j = 0; j < verticalFrames; ++j)
            result->copyPixels(
                bmd, platform::Rectangle(rx + i * frameWidth, ry + j * frameHeight, frameWidth, frameHeight),
                platform::Point(i * (frameWidth + spaceX + 2 * borderX) + borderX,
                                j * (frameHeight + spaceY + 2 * borderY) + borderY));
    result->unlock();
    return copyBorderPixels(result, frameWidth, frameHeight, spaceX, spaceY, borderX, borderY,
                            horizontalFrames, verticalFrames);
}

// Changes bmd itself and returns the same pointer. The frame sizes, spacing and borders must be
// those the sheet was laid out with, since every position is computed from them.
std::shared_ptr<platform::BitmapData>
FeBitmapDataUtil::copyBorderPixels(const std::shared_ptr<platform::BitmapData>& bmd, int32_t frameWidth,
                                   int32_t frameHeight, int32_t spaceX, int32_t spaceY, int32_t borderX,
                                   int32_t borderY, int32_t horizontalFrames, int32_t verticalFrames) {
    if (bmd == nullptr) return bmd;
    bmd->lock();
    platform::Rectangle column(0, 0, 1, bmd->height);
    for (int32_t i = 0; i < horizontalFrames; ++i) {
        int32_t left = borderX + i * (spaceX + frameWidth + 2 * borderX);
        // Repeats the outermost columns outward, one pixel of border at a time. For a 16-pixel
        // frame at 21 with border 1, column 21 goes to 20 and column 36 to 37.
        for (int32_t k = 1; k <= borderX; ++k) {
            column.x = left;
            bmd->copyPixels(bmd, column, platform::Point(left - k, 0));
            column.x = left + frameWidth - 1;
            bmd->copyPixels(bmd, column, platform::Point(left + frameWidth - 1 + k, 0));
        }
    }
    platform::Rectangle row(0, 0, bmd->width, 1);
    // Runs after the columns: the copied rows span the full width and already contain the side
    // borders, which fills the corners as well.
    for (int32_t j = 0; j < verticalFrames; ++j) {
        int32_t top = borderY + j * (spaceY + frameHeight + 2 * borderY);
        for (int32_t k = 1; k <= borderY; ++k) {
            row.y = top;
            bmd->copyPixels(bmd, row, platform::Point(0, top - k));
            row.y = top + frameHeight - 1;
            bmd->copyPixels(bmd, row, platform::Point(0, top + frameHeight - 1 + k));
        }
    }
    bmd->unlock();
    return bmd;
}

// Draws the brush at evenly spaced angles into a grid of square cells, row by row. 16 rotations
// give 4 by 4 cells, 22.5 degrees apart.
std::shared_ptr<platform::BitmapData>
FeBitmapDataUtil::generateRotations(const std::shared_ptr<platform::BitmapData>& brush, int32_t rotations,
                                    bool antiAliasing, bool autoBuffer) {
    if (brush == nullptr || rotations <= 0) return nullptr;
    // Shared by all calls and reset for each cell, so two threads must not run this at once.
    static FeMatrix matrix;
    int32_t max = std::max(brush->width, brush->height);
    // The diagonal of a square is about 1.41 times its side, so the wider cell leaves room for
    // turned corners.
    if (autoBuffer) max = static_cast<int32_t>(max * 1.5);
    int32_t rows = static_cast<int32_t>(std::sqrt(static_cast<double>(rotations)));
    // Rounded up so that every rotation has a cell. 10 rotations give 3 rows of 4, and the last
    // two cells repeat the first two angles, at 360 and 396 degrees.
    int32_t columns = static_cast<int32_t>(std::ceil(static_cast<double>(rotations) / rows));
    double step = 360.0 / rotations;
    auto result = std::make_shared<platform::BitmapData>(columns * max, rows * max, true, 0);
    int32_t halfWidth = static_cast<int32_t>(brush->width * 0.5),
            halfHeight = static_cast<int32_t>(brush->height * 0.5);
    int32_t centre = static_cast<int32_t>(max * 0.5);
    double angle = 0;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            matrix.identity();
            // The middle of the brush goes to the origin before the turn and to the middle of its
            // cell after it; in another order the brush would swing around its corner.
            matrix.translate(-halfWidth, -halfHeight);
            matrix.rotate(angle * M_PI / 180);
            matrix.translate(centre + c * max, centre + r * max);
            angle += step;
            result->draw(brush, static_cast<platform::Matrix>(matrix), std::nullopt, std::nullopt,
                         std::nullopt, antiAliasing);
        }
    return result;
}

} // namespace feather
