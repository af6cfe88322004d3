/*
 * Keeps tile rectangles in the order added and sizes the records TileRecord::read walks.
 */
#include "platform/drawing/Tilesheet.h"

namespace platform {

int Tilesheet::addTileRect(const Rectangle& rect) {
    _rects.push_back(rect);
    return static_cast<int>(_rects.size()) - 1;
}

const Rectangle* Tilesheet::tileRect(int index) const {
    if (index < 0 || index >= get_tileCount()) return nullptr;
    // Points into the vector: good only until the next addTileRect, which may move its storage.
    return &_rects[static_cast<size_t>(index)];
}

int Tilesheet::recordLength(int flags) {
    int n = 2;
    n += (flags & TILE_RECT) ? 4 : 1;
    // A matrix replaces scale and rotation, whose flags then add nothing: with TILE_SCALE also
    // set, 2 + 1 + 4 = 7.
    if (flags & TILE_TRANS_2x2) {
        n += 4;
    } else {
        if (flags & TILE_SCALE) n += 1;
        if (flags & TILE_ROTATION) n += 1;
    }
    if (flags & TILE_RGB) n += 3;
    if (flags & TILE_ALPHA) n += 1;
    if (flags & TILE_COLOR_OFFSET) n += 4;
    return n;
}

} // namespace platform
