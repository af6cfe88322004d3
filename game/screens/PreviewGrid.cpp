/*
 * Updates and draws the level previews the screen reports in view, both passes walking the same
 * half-open range from `boxesInView` and counting afresh the boxes they reach.
 */
#include "game/screens/PreviewGrid.h"

#include "game/screens/LevelPreview.h"
#include "game/screens/LevelSelectState.h"

namespace game {

PreviewGrid::PreviewGrid(LevelSelectState* Screen) : screen(Screen) {}

void PreviewGrid::update(double elapsed) {
    updated = 0;
    if (screen == nullptr) return;
    const auto [first, last] = screen->boxesInView();
    for (std::int32_t i = first; i < last && static_cast<std::size_t>(i) < screen->boxes.size(); ++i) {
        // The handle is copied and the size read again on each pass, so a box whose update changes
        // `boxes` leaves neither a dangling reference nor an index past the end.
        const auto box = screen->boxes[static_cast<std::size_t>(i)];
        if (!box || !box->exists || !box->active) continue;
        box->update(elapsed);
        ++updated;
    }
}

void PreviewGrid::draw() {
    drawn = 0;
    if (screen == nullptr) return;
    const auto [first, last] = screen->boxesInView();
    for (std::int32_t i = first; i < last && static_cast<std::size_t>(i) < screen->boxes.size(); ++i) {
        const auto& box = screen->boxes[static_cast<std::size_t>(i)];
        if (!box || !box->exists || !box->visible) continue;
        box->draw();
        ++drawn;
    }
}

} // namespace game
