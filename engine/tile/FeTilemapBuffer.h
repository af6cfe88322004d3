#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/base/IFeDestroyable.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/drawing/BlendMode.h"

namespace platform {
class BitmapData;
class ColorTransform;
} // namespace platform

namespace feather {

class FeCamera;

// What one camera sees of a tile map: how many columns and rows of tiles fit its view (one more than
// the view holds, never more than the map has), where the drawn range began and whether it must be
// drawn again. Only the bitmap path, which this program never takes, gives it pixels of its own.
class FeTilemapBuffer : public IFeDestroyable {
public:
    // Makes an empty buffer without sizing it to a camera: the map's helper, which only asks for counts.
    FeTilemapBuffer() = default;
    FeTilemapBuffer(int32_t TileWidth, int32_t TileHeight, int32_t WidthInTiles, int32_t HeightInTiles,
                    const std::shared_ptr<FeCamera>& Camera = nullptr, double ScaleX = 1, double ScaleY = 1);
    ~FeTilemapBuffer() override = default;

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool dirty = false;
    int32_t rows = 0;
    int32_t columns = 0;
    std::optional<bool> pixelPerfectRender;
    std::shared_ptr<platform::BitmapData> pixels;
    std::optional<platform::BlendMode> blend;
    bool antialiasing = false;
    std::optional<platform::Rectangle> _flashRect;
    std::optional<platform::Matrix> _matrix;

    void destroy() override;
    void fill(uint32_t Color = 0);
    void draw(const std::shared_ptr<FeCamera>& Camera, platform::Point& FlashPoint, double ScaleX = 1,
              double ScaleY = 1);
    void colorTransform(const platform::ColorTransform& Transform);
    void updateColumns(int32_t TileWidth, int32_t WidthInTiles, double ScaleX = 1,
                       const std::shared_ptr<FeCamera>& Camera = nullptr);
    void updateRows(int32_t TileHeight, int32_t HeightInTiles, double ScaleY = 1,
                    const std::shared_ptr<FeCamera>& Camera = nullptr);
    bool isPixelPerfectRender(const std::shared_ptr<FeCamera>& Camera = nullptr);
};

} // namespace feather
