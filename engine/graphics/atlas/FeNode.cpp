/*
 * Gives a packing-tree node its lifetime handling, its size queries and the way from its key to a
 * drawable frame. Both picture getters go through atlasFrameOf, which registers the atlas bitmap
 * and looks the key up in the atlas's frames. The accessors tolerate a missing rectangle, so they
 * still work on a destroyed node.
 */
#include "engine/graphics/atlas/FeNode.h"

#include <utility>

#include "engine/core/base/FeG.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/atlas/FeAtlas.h"
#include "engine/graphics/frames/FeAtlasFrames.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/graphics/frames/FeImageFrame.h"
#include "engine/graphics/frames/FeTileFrames.h"
#include "engine/math/FeMath.h"

namespace feather {

FeNode::FeNode(FeRect* rect_, FeAtlas* atlas_, bool filled_, std::string key_, bool rotated_)
    : rect(rect_), key(std::move(key_)), filled(filled_), atlas(atlas_), rotated(rotated_) {}

// Dropping left and right releases this node's share of the children; a child still held elsewhere
// is not destroyed by this.
void FeNode::destroy() {
    key.clear();
    left = nullptr;
    right = nullptr;
    rect = nullptr;
    atlas = nullptr;
}

// Compares sizes only, and an exact fit passes; whether the node is already taken is for the
// caller to ask.
bool FeNode::canPlace(int32_t width, int32_t height) const {
    return rect && rect->width >= width && rect->height >= height;
}

namespace {

// The frame of the node's key in its atlas's collection, made current first.
std::shared_ptr<FeFrame> atlasFrameOf(FeNode& node) {
    // A destroyed node has neither atlas nor key, so it stops here and the getters return null.
    if (node.atlas == nullptr || !FeG::bitmap || node.key.empty()) return nullptr;
    if (node.atlas->get_bitmapData()) FeG::bitmap->add(node.atlas->get_bitmapData(), false, node.atlas->name);
    std::shared_ptr<FeAtlasFrames> frames = node.atlas->getAtlasFrames();
    return frames ? frames->getByName(node.key) : nullptr;
}

} // namespace

std::shared_ptr<FeImageFrame> FeNode::getImageFrame() {
    std::shared_ptr<FeFrame> frame = atlasFrameOf(*this);
    return frame ? FeImageFrame::fromFrame(frame) : nullptr;
}

std::shared_ptr<FeTileFrames> FeNode::getTileFrames(FePoint* tileSize, FePoint* tileSpacing,
                                                    FePoint* tileBorder) {
    std::shared_ptr<FeFrame> frame = atlasFrameOf(*this);
    if (!frame) return nullptr;
    std::shared_ptr<FeTileFrames> tiles = FeTileFrames::fromFrame(frame, tileSize, tileSpacing);
    // Borders are cut after tiling, from each tile rather than from the whole picture.
    if (tiles && tileBorder) tiles = std::static_pointer_cast<FeTileFrames>(tiles->addBorder(tileBorder));
    return tiles;
}

// A split node is not empty even when nothing has been placed below it.
bool FeNode::get_isEmpty() const {
    return !filled && !left && !right;
}

int32_t FeNode::get_x() const {
    return rect ? FeMath::toInt(rect->x) : 0;
}

int32_t FeNode::get_y() const {
    return rect ? FeMath::toInt(rect->y) : 0;
}

int32_t FeNode::get_width() const {
    return rect ? FeMath::toInt(rect->width) : 0;
}

// Returns the value asked for even when there is no rectangle to store it in.
int32_t FeNode::set_width(int32_t value) {
    if (rect) rect->width = value;
    return value;
}

int32_t FeNode::get_height() const {
    return rect ? FeMath::toInt(rect->height) : 0;
}

int32_t FeNode::set_height(int32_t value) {
    if (rect) rect->height = value;
    return value;
}

} // namespace feather
