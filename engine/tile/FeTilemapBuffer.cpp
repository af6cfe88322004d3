/*
 * Works out how many tiles a camera needs and, under FeG::renderBlit, keeps a bitmap for that
 * range which can be filled, tinted and put onto the camera's buffer. The constructor counts
 * columns and rows first, because the bitmap takes its size from them. A recount marks the buffer
 * dirty, and clearing that flag is left to the buffer's user. Without a bitmap, filling, tinting
 * and drawing do nothing, while the counts still work.
 */
#include "engine/tile/FeTilemapBuffer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/FeG.h"
#include "engine/math/FeMath.h"
#include "engine/objects/FeCamera.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/ColorTransform.h"

namespace feather {

namespace {

// Tiles of one camera side: the view's tiles rounded up plus one, capped by the map. A tile or scale
// of zero (or less, or not a number) fits no count at all, so nothing is drawn rather than dividing by it.
int32_t countFor(int cameraSide, int32_t tileSide, double scale, int32_t tilesInMap) {
    const double tile = static_cast<double>(tileSide) * scale;
    if (!(tile > 0)) return 0;
    // A 640 pixel side with 16 pixel tiles at scale 2 gives 20 + 1 = 21; the extra tile covers the
    // far edge when scrolling leaves the first one partly out of view.
    const double fits = std::ceil(static_cast<double>(cameraSide) / tile) + 1;
    const int32_t capped = std::max(tilesInMap, 0);
    // Compared as doubles before converting, so a tiny scale with a huge count ends at the cap
    // instead of overflowing the integer.
    return fits >= static_cast<double>(capped) ? capped : FeMath::toInt(fits);
}

} // namespace

FeTilemapBuffer::FeTilemapBuffer(int32_t TileWidth, int32_t TileHeight, int32_t WidthInTiles,
                                 int32_t HeightInTiles, const std::shared_ptr<FeCamera>& Camera,
                                 double ScaleX, double ScaleY) {
    updateColumns(TileWidth, WidthInTiles, ScaleX, Camera);
    updateRows(TileHeight, HeightInTiles, ScaleY, Camera);
    if (FeG::renderBlit) {
        // Sized in unscaled pixels, since draw applies the scale; at least 1 by 1 even when a
        // count is zero.
        const int w = std::max(columns * TileWidth, 1), h = std::max(rows * TileHeight, 1);
        pixels = std::make_shared<platform::BitmapData>(w, h, true, 0);
        _flashRect = platform::Rectangle(0, 0, pixels->width, pixels->height);
        _matrix = platform::Matrix();
    }
    dirty = true;
}

void FeTilemapBuffer::destroy() {
    if (!FeG::renderBlit) return;
    pixels = nullptr;
    blend.reset();
    _matrix.reset();
}

void FeTilemapBuffer::fill(uint32_t Color) {
    if (FeG::renderBlit && pixels != nullptr && _flashRect) pixels->fillRect(*_flashRect, Color);
}

void FeTilemapBuffer::colorTransform(const platform::ColorTransform& Transform) {
    if (pixels != nullptr && _flashRect) pixels->colorTransform(*_flashRect, Transform);
}

void FeTilemapBuffer::draw(const std::shared_ptr<FeCamera>& Camera, platform::Point& FlashPoint,
                           double ScaleX, double ScaleY) {
    if (Camera == nullptr || Camera->buffer == nullptr || pixels == nullptr || !_flashRect) return;
    const bool pixelPerfect = isPixelPerfectRender(Camera);
    if (pixelPerfect) {
        // Rounds the caller's own point, which keeps the floored values after the call.
        FlashPoint.x = std::floor(FlashPoint.x);
        FlashPoint.y = std::floor(FlashPoint.y);
    }
    // A plain copy can neither scale nor blend, so it serves only unscaled, unblended, whole-pixel
    // drawing.
    if (pixelPerfect && ScaleX == 1.0 && ScaleY == 1.0 && !blend) {
        Camera->buffer->copyPixels(pixels, *_flashRect, FlashPoint, nullptr, std::nullopt, true);
        return;
    }
    platform::Matrix matrix;
    // Scaling comes before the translation so that the screen position itself is not scaled.
    matrix.scale(ScaleX, ScaleY);
    matrix.translate(FlashPoint.x, FlashPoint.y);
    _matrix = matrix;
    Camera->buffer->draw(pixels, matrix, std::nullopt, blend, std::nullopt, antialiasing);
}

void FeTilemapBuffer::updateColumns(int32_t TileWidth, int32_t WidthInTiles, double ScaleX,
                                    const std::shared_ptr<FeCamera>& Camera) {
    const auto& camera = Camera != nullptr ? Camera : FeG::camera;
    // With no camera at all the side is 0, which still gives one column if the map has one and the
    // tile size is positive.
    columns = countFor(camera != nullptr ? camera->width : 0, TileWidth, ScaleX, WidthInTiles);
    width = FeMath::toInt(static_cast<double>(columns) * TileWidth * ScaleX);
    dirty = true;
}

void FeTilemapBuffer::updateRows(int32_t TileHeight, int32_t HeightInTiles, double ScaleY,
                                 const std::shared_ptr<FeCamera>& Camera) {
    const auto& camera = Camera != nullptr ? Camera : FeG::camera;
    rows = countFor(camera != nullptr ? camera->height : 0, TileHeight, ScaleY, HeightInTiles);
    height = FeMath::toInt(static_cast<double>(rows) * TileHeight * ScaleY);
    dirty = true;
}

bool FeTilemapBuffer::isPixelPerfectRender(const std::shared_ptr<FeCamera>& Camera) {
    const auto& camera = Camera != nullptr ? Camera : FeG::camera;
    // The buffer's own setting wins once set, even when it is false.
    if (!pixelPerfectRender) return camera != nullptr && camera->pixelPerfectRender;
    return *pixelPerfectRender;
}

} // namespace feather
