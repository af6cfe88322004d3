#pragma once
#include <cstdint>
#include <memory>

#include "engine/graphics/FeGraphicSource.h"
#include "engine/objects/FeSprite.h"

namespace feather {

class FeTileFrames;

// A sprite whose own bitmap is filled once with tiles picked at random from a sheet, some cells left
// empty: a wall of many tiles drawn as one picture.
class FeTileblock : public FeSprite {
public:
    FeTileblock(int32_t X, int32_t Y, int32_t Width, int32_t Height);
    ~FeTileblock() override;

    // Holds the tile frames and is stamped into the block; made on the first load.
    std::shared_ptr<FeSprite> tileSprite;

    // Zero tile sizes take the sheet's smaller side. A source without a picture changes nothing.
    virtual FeTileblock* loadTiles(const FeGraphicSource& TileGraphic, int32_t TileWidth = 0,
                                   int32_t TileHeight = 0, int32_t Empties = 0);
    // Each cell stays empty with chance Empties / (frames + Empties), else shows a random frame.
    virtual FeTileblock* loadFrames(const std::shared_ptr<FeTileFrames>& TileFrames, int32_t Empties = 0);
    // Overwrites one cell with frame Index; a block never loaded has nothing to stamp.
    virtual void setTile(int32_t X, int32_t Y, int32_t Index);

    void destroy() override;

private:
    // Draws the tile sprite's current frame into the block's own bitmap.
    void stampTile(int32_t X, int32_t Y);
};

} // namespace feather
