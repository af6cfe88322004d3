/*
 * Draws a track and a handle that covers the same share of it as the visible rows do of the items.
 */
#include "engine/debug/CompletionListScrollBar.h"

#include <algorithm>

#include "platform/display/Bitmap.h"
#include "platform/drawing/BitmapData.h"

namespace feather {

CompletionListScrollBar::CompletionListScrollBar(int32_t X, int32_t Y, int32_t Width, int32_t Height)
    : _trackHeight(std::max(0, Height)) {
    x = X;
    y = Y;
    addChild(std::make_shared<platform::Bitmap>(
        std::make_shared<platform::BitmapData>(Width, Height, true, BG_COLOR)));
    handle = std::make_shared<platform::Bitmap>(
        std::make_shared<platform::BitmapData>(Width, 1, true, HANDLE_COLOR));
    addChild(handle);
}

void CompletionListScrollBar::updateHandle(int32_t lower, int32_t items, int32_t entries) {
    const double h = _trackHeight;
    if (items <= 0) {
        // Nothing to scroll through (the list is closed then): the handle fills the track.
        handle->scaleY = h;
        handle->y = 0;
        return;
    }
    // Track pixels per item. With a track of 200, 40 items, 10 rows and lower = 20, that is 5: the
    // handle is 50 high and starts at 100. With only 4 items the height is capped at 200 and the
    // position at 0.
    const double perItem = h / items;
    handle->scaleY = std::min(perItem * entries, h);
    handle->y = std::min(std::max(perItem * lower, 0.0), h - handle->scaleY);
}

} // namespace feather
