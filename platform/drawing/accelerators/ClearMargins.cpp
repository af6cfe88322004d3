/*
 * Finds the box around a small picture's visible pixels and remembers it by serial and version in
 * a fixed table. While the box is not known, find answers with the whole picture, which is larger
 * than needed but still holds every visible pixel. The frame number from beginFrame decides both
 * when a scan is due and which entry is replaced.
 */
#include "platform/drawing/accelerators/ClearMargins.h"
#include <algorithm>

namespace platform {

ClearMargins::Box ClearMargins::find(uint64_t serial, uint64_t version, const uint32_t* pixels, int width,
                                     int height) {
    const Box whole{0, 0, width, height};
    if (pixels == nullptr || width <= 0 || height <= 0 || int64_t{width} * height > kMostPixels) return whole;
    if (serial == 0) return lookOver(pixels, width, height);
    Picture* slot = nullptr;
    for (Picture& p : _pictures)
        if (p.serial == serial) {
            slot = &p;
            break;
        }
    if (slot == nullptr) {
        // Unused slots have a lastUsed of 0, so they go before slots stamped with later frames.
        slot = &*std::min_element(_pictures.begin(), _pictures.end(),
                                  [](const Picture& a, const Picture& b) { return a.lastUsed < b.lastUsed; });
        *slot = Picture{serial, version, _frame, _frame, false, whole};
        return whole;
    }
    slot->lastUsed = _frame;
    if (slot->version != version) {
        slot->version = version;
        slot->firstSeen = _frame;
        slot->looked = false;
        return whole;
    }
    if (!slot->looked) {
        if (slot->firstSeen == _frame) return whole;
        slot->box = lookOver(pixels, width, height);
        slot->looked = true;
    }
    return slot->box;
}

ClearMargins::Box ClearMargins::lookOver(const uint32_t* pixels, int width, int height) {
    // Starts inside out, so the first row with a visible pixel sets all four sides.
    Box box{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        int left = 0;
        while (left < width && (row[left] >> 24) == 0)
            ++left;
        if (left == width) continue;
        int right = width;
        // Needs no bound: the pixel at left is not clear and stops it.
        while ((row[right - 1] >> 24) == 0)
            --right;
        box.left = std::min(box.left, left);
        box.right = std::max(box.right, right);
        box.top = std::min(box.top, y);
        box.bottom = y + 1;
    }
    if (box.left >= box.right) return Box{};
    return box;
}

} // namespace platform
