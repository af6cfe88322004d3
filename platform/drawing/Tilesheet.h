#pragma once
#include "platform/display/Rectangle.h"
#include "platform/drawing/BitmapData.h"
#include <memory>
#include <vector>

namespace platform {

// A bitmap cut into tiles for Graphics::drawTiles. With TILE_RECT the data carries each tile's source
// rectangle instead of an index into the rectangles added here.
class Tilesheet {
public:
    static constexpr int TILE_SCALE = 0x01;
    static constexpr int TILE_ROTATION = 0x02;
    static constexpr int TILE_RGB = 0x04;
    static constexpr int TILE_ALPHA = 0x08;
    static constexpr int TILE_TRANS_2x2 = 0x10;
    static constexpr int TILE_RECT = 0x20;
    // Four more values after the alpha: red, green, blue and alpha offsets in channel units, added to each
    // pixel after the multipliers (a colour transform's offsets).
    static constexpr int TILE_COLOR_OFFSET = 0x40;
    static constexpr int TILE_BLEND_NORMAL = 0x00000000;
    static constexpr int TILE_BLEND_ADD = 0x00010000;
    static constexpr int TILE_BLEND_MULTIPLY = 0x00020000;
    static constexpr int TILE_BLEND_SCREEN = 0x00040000;
    static constexpr int TILE_BLEND_SUBTRACT = 0x00080000;

    explicit Tilesheet(std::shared_ptr<BitmapData> image) : _bitmap(std::move(image)) {}
    virtual ~Tilesheet() = default;

    // Returns the new tile's index.
    int addTileRect(const Rectangle& rect);
    int get_tileCount() const { return static_cast<int>(_rects.size()); }
    const Rectangle* tileRect(int index) const;
    const std::shared_ptr<BitmapData>& get_bitmap() const { return _bitmap; }

    // Number of values per tile in drawTiles data for the given flags.
    static int recordLength(int flags);

private:
    std::shared_ptr<BitmapData> _bitmap;
    std::vector<Rectangle> _rects;
};

} // namespace platform
