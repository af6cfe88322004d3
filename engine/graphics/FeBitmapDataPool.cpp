#include "engine/graphics/FeBitmapDataPool.h"

#include "platform/BitmapData.h"

namespace feather {

std::shared_ptr<platform::BitmapData> FeBitmapDataPool::get(int32_t width, int32_t height, bool transparent,
                                                            std::optional<uint32_t> fillColor,
                                                            bool exactSize) {
    for (FeBitmapDataPoolNode* node = _head.get(); node != nullptr; node = node->next.get()) {
        const auto& bmd = node->bmd;
        if (bmd->transparent != transparent || bmd->width < width || bmd->height < height) continue;
        if (exactSize && (bmd->width != width || bmd->height != height)) continue;
        std::shared_ptr<platform::BitmapData> found = bmd;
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
    for (FeBitmapDataPoolNode* node = _head.get(); node != nullptr; node = node->next.get())
        node->bmd->dispose();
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
