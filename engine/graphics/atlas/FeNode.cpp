#include "engine/graphics/atlas/FeNode.h"

#include <utility>

#include "engine/math/FeMath.h"

namespace feather {

FeNode::FeNode(FeRect* rect_, FeAtlas* atlas_, bool filled_, std::string key_, bool rotated_)
    : rect(rect_), key(std::move(key_)), filled(filled_), atlas(atlas_), rotated(rotated_) {}

void FeNode::destroy() {
    key.clear();
    left = nullptr;
    right = nullptr;
    rect = nullptr;
    atlas = nullptr;
}

bool FeNode::canPlace(int32_t width, int32_t height) const {
    return rect && rect->width >= width && rect->height >= height;
}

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
