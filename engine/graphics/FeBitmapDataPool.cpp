#include "engine/graphics/FeBitmapDataPool.h"

#include "engine/core/base/FeStatics.h"
#include "engine/math/FeDebugPoison.h"
#include "platform/drawing/BitmapData.h"

namespace feather {

int32_t FeBitmapDataPool::length = 0;
int32_t FeBitmapDataPool::_maxLength = START_MAX_LENGTH;
std::unique_ptr<FeBitmapDataPoolNode> FeBitmapDataPool::_head;
FeBitmapDataPoolNode* FeBitmapDataPool::_tail = nullptr;
platform::Rectangle FeBitmapDataPool::_rect;
// The spare bitmaps of one game are no use to the next boot of the same process.
const FeStatics::Entry bitmapPoolReset{FeStatics::Stage::Shared, [] {
                                           FeBitmapDataPool::clear();
                                           FeBitmapDataPool::set_maxLength(
                                               FeBitmapDataPool::START_MAX_LENGTH);
                                       }};

namespace {

// A spare bitmap's pixels are unreadable while it waits in the pool, so drawing with a bitmap after
// putting it back is reported where it happens; its size and flags stay readable for the search.
void hidePixels(const platform::BitmapData& bmd, bool hide) {
    feDebugPoisonRange(
        bmd.pixels(),
        static_cast<std::size_t>(bmd.width) * static_cast<std::size_t>(bmd.height) * sizeof(uint32_t), hide);
}

} // namespace

std::shared_ptr<platform::BitmapData> FeBitmapDataPool::get(int32_t width, int32_t height, bool transparent,
                                                            std::optional<uint32_t> fillColor,
                                                            bool exactSize) {
    for (FeBitmapDataPoolNode* node = _head.get(); node != nullptr; node = node->next.get()) {
        const auto& bmd = node->bmd;
        if (bmd->transparent != transparent || bmd->width < width || bmd->height < height) continue;
        if (exactSize && (bmd->width != width || bmd->height != height)) continue;
        std::shared_ptr<platform::BitmapData> found = bmd;
        hidePixels(*found, false);
        FeBitmapDataPoolNode* prev = node->prev;
        std::unique_ptr<FeBitmapDataPoolNode> next = std::move(node->next);
        if (node == _tail) _tail = prev;
        if (next != nullptr) next->prev = prev;
        if (prev != nullptr)
            prev->next = std::move(next); // frees the node
        else
            _head = std::move(next);
        --length;
        if (fillColor.has_value()) {
            _rect.setTo(0, 0, width, height);
            found->fillRect(_rect, *fillColor);
        }
        return found;
    }
    return std::make_shared<platform::BitmapData>(width, height, transparent,
                                                  fillColor.value_or(0xFFFFFFFFu));
}

void FeBitmapDataPool::evictTail() {
    if (_tail == nullptr) return;
    hidePixels(*_tail->bmd, false);
    _tail->bmd->dispose();
    FeBitmapDataPoolNode* prev = _tail->prev;
    if (prev != nullptr) {
        prev->next.reset();
        _tail = prev;
    } else {
        _head.reset();
        _tail = nullptr;
    }
    --length;
}

void FeBitmapDataPool::put(const std::shared_ptr<platform::BitmapData>& bmd) {
    if (bmd == nullptr) return;
    for (FeBitmapDataPoolNode* node = _head.get(); node != nullptr; node = node->next.get())
        if (node->bmd == bmd) return;
    if (length >= _maxLength) evictTail();
    // With no room at all the bitmap is not kept, so it is released like an evicted one.
    if (_maxLength < 1) {
        bmd->dispose();
        return;
    }
    hidePixels(*bmd, true);
    auto node = std::make_unique<FeBitmapDataPoolNode>();
    node->bmd = bmd;
    node->next = std::move(_head);
    if (node->next != nullptr)
        node->next->prev = node.get();
    else
        _tail = node.get();
    _head = std::move(node);
    ++length;
}

void FeBitmapDataPool::clear() {
    for (FeBitmapDataPoolNode* node = _head.get(); node != nullptr; node = node->next.get()) {
        hidePixels(*node->bmd, false);
        node->bmd->dispose();
    }
    // Unlinked from the tail so a long list is not freed by deep recursion.
    while (_tail != nullptr) {
        FeBitmapDataPoolNode* prev = _tail->prev;
        if (prev != nullptr)
            prev->next.reset();
        else
            _head.reset();
        _tail = prev;
    }
    length = 0;
}

int32_t FeBitmapDataPool::set_maxLength(int32_t value) {
    if (value != _maxLength)
        while (length > value && _tail != nullptr)
            evictTail();
    _maxLength = value;
    return value;
}

} // namespace feather
