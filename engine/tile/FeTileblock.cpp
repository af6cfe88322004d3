/*
 * Paints tiles into a sprite's own bitmap, so that the finished block draws as one picture.
 * Loading cuts a source into equal frames, hands them to a helper sprite, grows the block to whole
 * tiles and then fills or skips each cell by chance. Single cells can be changed afterwards
 * through the same stamping step, but only once a load has made the helper sprite.
 */
#include "engine/tile/FeTileblock.h"

#include <cmath>

#include "engine/core/base/FeG.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/graphics/frames/FeTileFrames.h"
#include "engine/math/FeMath.h"
#include "engine/math/FeRandom.h"
#include "platform/drawing/BitmapData.h"

namespace feather {

FeTileblock::FeTileblock(int32_t X, int32_t Y, int32_t Width, int32_t Height) : FeSprite(X, Y) {
    makeGraphic(Width, Height, 0, true);
    set_active(false);
    set_immovable(true);
    set_moves(false);
}

FeTileblock::~FeTileblock() {
    if (tileSprite != nullptr) tileSprite->destroy();
}

void FeTileblock::destroy() {
    if (tileSprite != nullptr) tileSprite->destroy();
    tileSprite = nullptr;
    FeSprite::destroy();
}

FeTileblock* FeTileblock::loadTiles(const FeGraphicSource& TileGraphic, int32_t TileWidth, int32_t TileHeight,
                                    int32_t Empties) {
    if (std::holds_alternative<std::monostate>(TileGraphic)) return this;
    if (FeG::bitmap == nullptr) FeG::bitmap = std::make_shared<BitmapFrontEnd>();
    auto graphic = FeG::bitmap->add(TileGraphic, false);
    if (graphic == nullptr) return this;
    // The width must be settled first, since a zero height is taken from it. A 64 by 16 sheet with
    // both sizes zero gives 16 by 16 tiles.
    if (TileWidth == 0) TileWidth = std::min(graphic->height, graphic->width);
    if (TileHeight == 0) TileHeight = std::min(TileWidth, graphic->height);
    FePoint size(TileWidth, TileHeight);
    return loadFrames(FeTileFrames::fromGraphic(graphic, &size), Empties);
}

FeTileblock* FeTileblock::loadFrames(const std::shared_ptr<FeTileFrames>& TileFrames, int32_t Empties) {
    if (TileFrames == nullptr) return this;
    if (tileSprite == nullptr) tileSprite = std::make_shared<FeSprite>();
    tileSprite->set_frames(TileFrames);
    const int32_t tileW = FeMath::toInt(tileSprite->get_width());
    const int32_t tileH = FeMath::toInt(tileSprite->get_height());
    // Tiles without size would divide by zero below: nothing to lay out.
    if (tileW <= 0 || tileH <= 0) return this;
    const int32_t total = tileSprite->numFrames + Empties;
    bool remake = false;
    // Rounds the size up to whole tiles: a width of 100 with tiles of 16 gives 6.25 + 1, cut to 7,
    // so 112. An exact multiple is left alone, as the + 1 would add a column.
    if (std::fmod(get_width(), tileW) != 0) {
        set_width(FeMath::toInt(get_width() / tileW + 1) * tileW);
        remake = true;
    }
    if (std::fmod(get_height(), tileH) != 0) {
        set_height(FeMath::toInt(get_height() / tileH + 1) * tileH);
        remake = true;
    }
    // A changed size needs a new bitmap. An unchanged one is wiped, or the tiles of an earlier
    // load would show through the cells left empty now.
    if (remake)
        makeGraphic(FeMath::toInt(get_width()), FeMath::toInt(get_height()), 0, true);
    else if (graphic != nullptr && graphic->bitmap != nullptr)
        graphic->bitmap->fillRect(platform::Rectangle(0, 0, graphic->bitmap->width, graphic->bitmap->height),
                                  0);
    const int32_t columns = FeMath::toInt(get_width() / tileW);
    const int32_t rows = FeMath::toInt(get_height() / tileH);
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            const double r = FeG::random != nullptr ? FeG::random->_float() : 0.0;
            // With 6 frames and 2 empties total is 8: a draw of 0.5 gives 4 and stamps a tile, 0.2
            // gives 1.6 and leaves the cell blank. Without a random source r is 0, so for Empties
            // of zero or more no cell is filled.
            if (r * total > Empties) {
                tileSprite->animation->randomFrame();
                tileSprite->drawFrame();
                stampTile(column * tileW, row * tileH);
            }
        }
    }
    dirty = true;
    return this;
}

void FeTileblock::stampTile(int32_t X, int32_t Y) {
    if (tileSprite == nullptr || tileSprite->frame == nullptr || graphic == nullptr ||
        graphic->bitmap == nullptr)
        return;
    const platform::Point at(X, Y);
    tileSprite->frame->paint(graphic->bitmap, &at, true);
}

void FeTileblock::setTile(int32_t X, int32_t Y, int32_t Index) {
    if (tileSprite == nullptr) return;
    tileSprite->animation->set_frameIndex(Index);
    stampTile(X * FeMath::toInt(tileSprite->get_width()), Y * FeMath::toInt(tileSprite->get_height()));
    dirty = true;
}

} // namespace feather
