/*
 * Builds tile collections from whole graphics, atlas frames, ready-made frame lists or several
 * tilesets merged into one bitmap. fromGraphic, fromFrame and addBorder first ask findFrame
 * whether the parent graphic already holds a matching collection, and only then call make and fill
 * in the grid; fromFrames and combineTileFrames build a new one on each call. The bitmap-based
 * creators go through the shared bitmap cache to get a graphic, then hand over to fromGraphic.
 * Pooled arguments are held by Borrow, so creators can call one another without returning a point
 * or rectangle twice.
 */
#include "engine/graphics/frames/FeTileFrames.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/FeG.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeBitmapDataUtil.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/frames/FeAtlasFrames.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/math/FeMath.h"
#include "platform/drawing/BitmapData.h"

namespace feather {

namespace {

// Neither pointer may be null; equals tests both rectangles before it calls this.
bool sameTileRect(const FeRect* a, const FeRect* b) {
    return FeMath::equal(a->x, b->x) && FeMath::equal(a->y, b->y) && FeMath::equal(a->width, b->width) &&
           FeMath::equal(a->height, b->height);
}

bool sameTilePoint(const FePoint* a, const FePoint* b) {
    return FeMath::equal(a->x, b->x) && FeMath::equal(a->y, b->y);
}

// Created on first use and shared through FeG::bitmap, so the reference is good only while that
// pointer keeps its object.
BitmapFrontEnd& tileCache() {
    if (FeG::bitmap == nullptr) FeG::bitmap = std::make_shared<BitmapFrontEnd>();
    return *FeG::bitmap;
}

// Weak arguments stay ours for the length of a creator and go back to their pools at its end.
class Borrow {
public:
    // Clearing the weak flag marks the argument as taken. When fromRectangle calls fromGraphic
    // with the same point, the inner Borrow sees a flag already cleared and leaves it alone, so
    // only the outermost holder puts it back. The same holds when one object is passed for two
    // arguments.
    explicit Borrow(FePoint* p) : _point(p), _weak(p != nullptr && p->_weak) {
        if (_weak) p->_weak = false;
    }
    explicit Borrow(FeRect* r) : _rect(r), _weak(r != nullptr && r->_weak) {
        if (_weak) r->_weak = false;
    }
    ~Borrow() {
        if (!_weak) return;
        if (_point != nullptr) _point->put();
        if (_rect != nullptr) _rect->put();
    }
    // A copy would put the same object back to its pool a second time.
    Borrow(const Borrow&) = delete;
    Borrow& operator=(const Borrow&) = delete;

private:
    FePoint* _point = nullptr;
    FeRect* _rect = nullptr;
    bool _weak = false;
};

} // namespace

FeTileFrames::FeTileFrames(FeGraphic* parent, FePoint* border)
    : FeFramesCollection(parent, FeFrameCollectionType{FeFrameCollectionType::TILES}, border) {}

// file() is called once a shared_ptr owns the collection; inside the constructor no such owner
// exists yet.
std::shared_ptr<FeTileFrames> FeTileFrames::make(FeGraphic* parent, FePoint* border) {
    auto collection = std::make_shared<FeTileFrames>(parent, border);
    collection->file();
    return collection;
}

// Compares the request with what this collection was cut from. A null Region stands for the whole
// parent, and null spacing or border for zero, so leaving an argument out matches a collection
// built with the default.
bool FeTileFrames::equals(FePoint* TileSize, FeRect* Region, const std::shared_ptr<FeFrame>& AtlasFrame,
                          FePoint* TileSpacing, FePoint* Border) {
    // Collections from fromFrames set neither region nor atlas frame, so they are not matched
    // here, and neither is a destroyed collection.
    if (!region && atlasFrame == nullptr) return false;
    // Compared by identity: two different frames with equal rectangles do not match.
    if (AtlasFrame != atlasFrame) return false;
    FeRect* wantedRegion = Region;
    // Declared outside the branch below because wantedRegion may point to it until the comparison
    // is done.
    FeRect whole;
    // A frame's own rectangle takes precedence over Region, in line with fromFrame, which stores
    // that rectangle as the region.
    if (AtlasFrame != nullptr && AtlasFrame->frame) wantedRegion = AtlasFrame->frame;
    if (wantedRegion == nullptr && parent != nullptr) {
        whole.set(0, 0, parent->width, parent->height);
        wantedRegion = &whole;
    }
    FePoint zero(0, 0);
    bool equal = wantedRegion != nullptr && region && sameTileRect(region, wantedRegion) &&
                 TileSize != nullptr && sameTilePoint(tileSize, TileSize) &&
                 sameTilePoint(tileSpacing, TileSpacing != nullptr ? TileSpacing : &zero) &&
                 sameTilePoint(border, Border != nullptr ? Border : &zero);
    return equal;
}

// The cast and the isDestroyed test come before equals, so only live tile collections are
// compared. Returns null when nothing matches, which the creators take as the signal to build.
std::shared_ptr<FeTileFrames> FeTileFrames::findFrame(FeGraphic* graphic, FePoint* TileSize, FeRect* Region,
                                                      const std::shared_ptr<FeFrame>& AtlasFrame,
                                                      FePoint* TileSpacing, FePoint* Border) {
    if (graphic == nullptr) return nullptr;
    for (const auto& collection : graphic->getFramesCollections({FeFrameCollectionType::TILES})) {
        auto tiles = std::dynamic_pointer_cast<FeTileFrames>(collection);
        if (tiles != nullptr && !tiles->isDestroyed() &&
            tiles->equals(TileSize, Region, AtlasFrame, TileSpacing, Border))
            return tiles;
    }
    return nullptr;
}

std::shared_ptr<FeTileFrames> FeTileFrames::fromGraphic(const std::shared_ptr<FeGraphic>& graphic,
                                                        FePoint* TileSize, FeRect* Region,
                                                        FePoint* TileSpacing) {
    Borrow a(TileSize), b(Region), c(TileSpacing);
    if (graphic == nullptr || graphic->isDestroyed() || TileSize == nullptr) return nullptr;
    // The null atlas frame and null border limit the match to plain, borderless collections, so a
    // bordered one made by addBorder from the same graphic is not returned.
    if (auto found = findFrame(graphic.get(), TileSize, Region, nullptr, TileSpacing, nullptr)) return found;
    if (Region != nullptr) {
        // Zero means up to the graphic's edge: with a graphic 128 wide and Region x at 32, the
        // width becomes 96. This is written into the caller's rectangle, and the copy below
        // depends on it having been done.
        if (Region->width == 0) Region->width = graphic->width - Region->x;
        if (Region->height == 0) Region->height = graphic->height - Region->y;
    }
    auto tiles = make(graphic.get());
    tiles->region = Region != nullptr ? FeRect::get(Region->x, Region->y, Region->width, Region->height)
                                      : FeRect::get(0, 0, graphic->width, graphic->height);
    tiles->tileSpacing =
        TileSpacing != nullptr ? FePoint::get(TileSpacing->x, TileSpacing->y) : FePoint::get(0, 0);
    tiles->region->floor();
    tiles->tileSpacing->floor();
    // Floored before tileSize is copied from it, so the stored size and the steps computed from it
    // are whole numbers.
    TileSize->floor();
    if (Region != nullptr) Region->floor();
    if (TileSpacing != nullptr) TileSpacing->floor();
    tiles->tileSize = FePoint::get(TileSize->x, TileSize->y);
    FeRect* r = tiles->region;
    FePoint* size = tiles->tileSize;
    FePoint* spacing = tiles->tileSpacing;
    double sw = size->x + spacing->x, sh = size->y + spacing->y;
    // The last tile needs no spacing after it, so one spacing is added before dividing. For a
    // width of 100, tiles of 16 and spacing 2, (100 + 2) / 18 gives 5 columns. A zero tile size
    // gives a single row or column and avoids a division by zero when the spacing is zero too.
    tiles->numRows = size->y == 0 ? 1 : static_cast<int32_t>(std::trunc((r->height + spacing->y) / sh));
    tiles->numCols = size->x == 0 ? 1 : static_cast<int32_t>(std::trunc((r->width + spacing->x) / sw));
    // A negative region size or spacing can make the quotient negative; the counts are kept at
    // zero or above.
    if (tiles->numRows < 0) tiles->numRows = 0;
    if (tiles->numCols < 0) tiles->numCols = 0;
    // Rows on the outside, columns inside: this order is what lets getByTilePosition compute an
    // index.
    for (int32_t j = 0; j < tiles->numRows; ++j)
        for (int32_t i = 0; i < tiles->numCols; ++i)
            tiles->addSpriteSheetFrame(FeRect::get(r->x + i * sw, r->y + j * sh, size->x, size->y));
    return tiles;
}

std::shared_ptr<FeTileFrames> FeTileFrames::fromRectangle(const FeGraphicSource& source, FePoint* TileSize,
                                                          FeRect* Region, FePoint* TileSpacing) {
    Borrow a(TileSize), b(Region), c(TileSpacing);
    std::shared_ptr<FeGraphic> graphic = tileCache().add(source);
    if (graphic == nullptr) return nullptr;
    return fromGraphic(graphic, TileSize, Region, TileSpacing);
}

std::shared_ptr<FeTileFrames>
FeTileFrames::fromBitmapAddSpacesAndBorders(const FeGraphicSource& source, FePoint* TileSize,
                                            FePoint* TileSpacing, FePoint* TileBorder, FeRect* Region) {
    // Taken before the first early return, so weak arguments go back to their pools on the failing
    // paths as well.
    Borrow a(TileSize), b(TileSpacing), c(TileBorder), d(Region);
    std::shared_ptr<FeGraphic> graph = tileCache().add(source);
    if (graph == nullptr || TileSize == nullptr) return nullptr;
    std::string key =
        tileCache().getKeyWithSpacesAndBorders(graph->key, TileSize, TileSpacing, TileBorder, Region);
    // The key is made from the source's key and the layout arguments, so the padded bitmap is
    // built only when the cache has none under that key.
    std::shared_ptr<FeGraphic> result = tileCache().get(key);
    if (result == nullptr) {
        auto bitmap =
            FeBitmapDataUtil::addSpacesAndBorders(graph->bitmap, TileSize, TileSpacing, TileBorder, Region);
        result = tileCache().add(bitmap, false, key);
    }
    double bx = TileBorder != nullptr ? std::trunc(TileBorder->x) : 0;
    double by = TileBorder != nullptr ? std::trunc(TileBorder->y) : 0;
    // In the padded bitmap each tile takes up its border on both sides: 16 with a border of 1 is
    // cut as 18, and addBorder then trims it back to 16. Region is not passed on, since it was
    // already applied when the padded bitmap was made. The local size also keeps fromGraphic's
    // flooring away from the caller's TileSize.
    FePoint size(TileSize->x + 2 * bx, TileSize->y + 2 * by);
    std::shared_ptr<FeTileFrames> tiles = fromGraphic(result, &size, nullptr, TileSpacing);
    if (tiles != nullptr && TileBorder != nullptr)
        tiles = std::static_pointer_cast<FeTileFrames>(tiles->addBorder(TileBorder));
    return tiles;
}

// Cuts an atlas frame into tiles laid out over its source size, not over its rectangle in the
// atlas, so the grid follows the frame's original dimensions. A source size of 64 by 32 with tiles
// of 16 and no spacing gives 4 columns and 2 rows.
std::shared_ptr<FeTileFrames> FeTileFrames::fromFrame(const std::shared_ptr<FeFrame>& frame,
                                                      FePoint* TileSize, FePoint* TileSpacing) {
    Borrow a(TileSize), b(TileSpacing);
    if (frame == nullptr || frame->parent == nullptr || TileSize == nullptr || !frame->frame) return nullptr;
    if (auto found = findFrame(frame->parent, TileSize, nullptr, frame, TileSpacing, nullptr)) return found;
    auto tiles = make(frame->parent);
    tiles->atlasFrame = frame;
    // A copy: the frame keeps its own rectangle, and each goes back to its pool once.
    tiles->region = FeRect::get(frame->frame->x, frame->frame->y, frame->frame->width, frame->frame->height);
    TileSize->floor();
    if (TileSpacing != nullptr) TileSpacing->floor();
    tiles->tileSize = FePoint::get(TileSize->x, TileSize->y);
    tiles->tileSpacing =
        TileSpacing != nullptr ? FePoint::get(TileSpacing->x, TileSpacing->y) : FePoint::get(0, 0);
    double sw = tiles->tileSize->x + tiles->tileSpacing->x, sh = tiles->tileSize->y + tiles->tileSpacing->y;
    tiles->numRows =
        tiles->tileSize->y == 0
            ? 1
            : static_cast<int32_t>(std::trunc((frame->sourceSize->y + tiles->tileSpacing->y) / sh));
    tiles->numCols =
        tiles->tileSize->x == 0
            ? 1
            : static_cast<int32_t>(std::trunc((frame->sourceSize->x + tiles->tileSpacing->x) / sw));
    FeRect cell(0, 0, tiles->tileSize->x, tiles->tileSize->y);
    for (int32_t j = 0; j < tiles->numRows; ++j)
        for (int32_t i = 0; i < tiles->numCols; ++i) {
            // Cell positions start at the frame's own origin, unlike fromGraphic, which adds the
            // region's x and y.
            cell.set(i * sw, j * sh, tiles->tileSize->x, tiles->tileSize->y);
            tiles->pushFrame(frame->subFrameTo(&cell));
        }
    return tiles;
}

std::shared_ptr<FeTileFrames>
FeTileFrames::fromFrameAddSpacesAndBorders(const std::shared_ptr<FeFrame>& frame, FePoint* TileSize,
                                           FePoint* TileSpacing, FePoint* TileBorder) {
    if (frame == nullptr) return nullptr;
    // The frame is painted to a bitmap of its own first, so the result belongs to a new graphic
    // rather than the frame's atlas, and its atlasFrame stays null.
    return fromBitmapAddSpacesAndBorders(frame->paint(), TileSize, TileSpacing, TileBorder, nullptr);
}

// Turns a list into one row in list order, so column i is list[i]. The frames must share one
// parent and one source size, because a collection has a single parent and tile size; the whole
// list is checked before anything is made.
std::shared_ptr<FeTileFrames> FeTileFrames::fromFrames(const std::vector<std::shared_ptr<FeFrame>>& list) {
    if (list.empty() || list[0] == nullptr || list[0]->parent == nullptr) return nullptr;
    const std::shared_ptr<FeFrame>& first = list[0];
    for (const auto& frame : list)
        if (frame == nullptr || frame->parent != first->parent ||
            !sameTilePoint(frame->sourceSize, first->sourceSize))
            return nullptr;
    auto tiles = make(first->parent);
    tiles->tileSize = FePoint::get(first->sourceSize->x, first->sourceSize->y);
    tiles->tileSpacing = FePoint::get(0, 0);
    tiles->numCols = static_cast<int32_t>(list.size());
    tiles->numRows = 1;
    // Copies, not the frames themselves: each collection destroys the frames it holds.
    for (const auto& frame : list) {
        std::shared_ptr<FeFrame> copy = frame->copyTo();
        tiles->frames.push_back(copy);
        // With duplicate names the last copy wins the lookup by name, while all of them stay in
        // the frame list.
        if (!copy->name.empty()) tiles->framesHash[copy->name] = copy;
    }
    return tiles;
}

std::shared_ptr<FeTileFrames> FeTileFrames::fromAtlasByPrefix(const std::shared_ptr<FeAtlasFrames>& atlas,
                                                              const std::string& prefix) {
    if (atlas == nullptr) return nullptr;
    std::vector<std::shared_ptr<FeFrame>> found;
    for (const auto& frame : atlas->frames)
        if (frame != nullptr && frame->name.compare(0, prefix.size(), prefix) == 0 &&
            frame->name.size() >= prefix.size())
            found.push_back(frame);
    if (found.empty()) return nullptr;
    const std::string& first = found[0]->name;
    // The search starts after the prefix, so a dot inside the prefix is not taken for the
    // extension. For "walk_12.png" and prefix "walk_" the dot is at 7 and the postfix length is 11
    // - 7 = 4. The first match sets this length for every name in the sort.
    const size_t dot = first.find('.', prefix.size());
    const auto postfixLength = static_cast<int32_t>(dot == std::string::npos ? 0 : first.size() - dot);
    const auto prefixLength = static_cast<int32_t>(prefix.size());
    // Stable, so frames of one number keep the atlas's order.
    std::stable_sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
        return FeFrame::sortByName(a, b, prefixLength, postfixLength) < 0;
    });
    return fromFrames(found);
}

std::shared_ptr<FeTileFrames>
FeTileFrames::combineTileFrames(const std::vector<std::shared_ptr<FeTileFrames>>& list, FePoint* spacing,
                                FePoint* border) {
    Borrow a(spacing), b(border);
    if (list.empty() || list[0] == nullptr || list[0]->frames.empty()) return nullptr;
    // The first frame sets the tile size for the whole result.
    const auto& firstFrame = list[0]->frames[0];
    int tw = static_cast<int>(firstFrame->sourceSize->x), th = static_cast<int>(firstFrame->sourceSize->y);
    int sx = spacing != nullptr ? static_cast<int>(spacing->x) : 0;
    int sy = spacing != nullptr ? static_cast<int>(spacing->y) : 0;
    int bx = border != nullptr ? static_cast<int>(border->x) : 0;
    int by = border != nullptr ? static_cast<int>(border->y) : 0;
    int TW = tw + 2 * bx, TH = th + 2 * by;
    // Both values are divisors below.
    if (TW <= 0 || TH <= 0) return nullptr;
    double area = 0;
    for (const auto& tiles : list)
        if (tiles != nullptr) area += static_cast<double>(TW) * tiles->numCols * tiles->numRows * TH;
    // Aims for a roughly square sheet. Ten tiles in cells of 18 by 18 have an area of 3240; its
    // root, about 56.9, over 18 gives 3 columns, and 3240 / 972 rounds up to 4 rows. Spacing is
    // left out of the area and added to the bitmap's size afterwards.
    int cols = std::max(1, static_cast<int>(std::sqrt(area) / TW));
    int rows = static_cast<int>(std::ceil(area / (static_cast<double>(TW) * cols * TH)));
    int width = TW * cols + (cols - 1) * sx, height = TH * rows + std::max(rows - 1, 0) * sy;
    auto bitmap = std::make_shared<platform::BitmapData>(width, std::max(height, 0), true, 0);
    std::shared_ptr<FeGraphic> graphic = tileCache().add(bitmap);
    auto result = make(graphic.get());
    result->region = FeRect::get(0, 0, width, height);
    result->tileSize = FePoint::get(tw, th);
    result->tileSpacing = FePoint::get(sx, sy);
    result->numCols = cols;
    result->numRows = rows;
    // Starts inside the first cell's border, so the border strip around each tile stays free until
    // copyBorderPixels runs.
    platform::Point at(bx, by);
    for (const auto& tiles : list) {
        if (tiles == nullptr) continue;
        for (const auto& frame : tiles->frames) {
            frame->paint(bitmap, &at, true);
            result->addAtlasFrame(FeRect::get(at.x, at.y, tw, th), FePoint::get(tw, th), FePoint::get(0, 0));
            at.x += TW + sx;
            // With 3 columns of 18, spacing 2 and border 1 the width is 58: x runs 1, 21, 41, and
            // the next step, 61, is past the edge and starts a new row.
            if (at.x >= bitmap->width) {
                at.x = bx;
                at.y += TH + sy;
            }
        }
    }
    // Runs after the loop, when every tile has been painted.
    FeBitmapDataUtil::copyBorderPixels(bitmap, tw, th, sx, sy, bx, by, cols, rows);
    return result;
}

std::shared_ptr<FeTileFrames>
FeTileFrames::combineTileSets(const std::vector<std::shared_ptr<platform::BitmapData>>& bitmaps,
                              FePoint* TileSize, FePoint* spacing, FePoint* border) {
    Borrow a(TileSize), b(spacing), c(border);
    std::vector<std::shared_ptr<FeTileFrames>> list;
    for (const auto& bitmap : bitmaps) {
        // A fresh copy for each bitmap, because fromGraphic floors the size it is given in place.
        FePoint size(TileSize->x, TileSize->y);
        if (auto tiles = fromRectangle(bitmap, &size)) list.push_back(tiles);
    }
    return combineTileFrames(list, spacing, border);
}

std::shared_ptr<FeFrame> FeTileFrames::getByTilePosition(int32_t column, int32_t row) {
    // Widened to 64 bits before multiplying, so a large row cannot overflow. With 8 columns,
    // column 3 of row 2 is index 19.
    int64_t index = static_cast<int64_t>(row) * numCols + column;
    if (column < 0 || row < 0 || index < 0 || index >= get_numFrames()) return nullptr;
    return frames[static_cast<size_t>(index)];
}

// The border comes off both sides of a tile, so the size shrinks by twice the extra while the
// border grows by it once: size 18, border 0 and extra 1 give size 16 and border 1. This
// collection is left as it is.
std::shared_ptr<FeFramesCollection> FeTileFrames::addBorder(FePoint* extra) {
    if (parent == nullptr || !tileSize) return nullptr;
    FePoint newBorder(border->x + extra->x, border->y + extra->y);
    FePoint newSize(tileSize->x - 2 * extra->x, tileSize->y - 2 * extra->y);
    if (auto found = findFrame(parent, &newSize, region, atlasFrame, tileSpacing, &newBorder)) return found;
    // The new collection keeps its border and tile size: points of the pool's.
    auto tiles = make(parent, FePoint::get(newBorder.x, newBorder.y));
    tiles->region = region ? FeRect::get(region->x, region->y, region->width, region->height) : nullptr;
    tiles->atlasFrame = atlasFrame;
    tiles->tileSize = FePoint::get(newSize.x, newSize.y);
    tiles->tileSpacing = tileSpacing ? FePoint::get(tileSpacing->x, tileSpacing->y) : FePoint::get(0, 0);
    // The grid stays the grid: tile positions must still find their tiles.
    tiles->numRows = numRows;
    tiles->numCols = numCols;
    for (const auto& frame : frames)
        tiles->pushFrame(frame->setBorderTo(extra));
    return tiles;
}

// With region and atlasFrame both cleared, equals answers false from here on.
void FeTileFrames::destroy() {
    FeFramesCollection::destroy();
    atlasFrame = nullptr;
    region = nullptr;
    tileSize = nullptr;
    tileSpacing = nullptr;
}

} // namespace feather
