#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/display/Rectangle.h"

namespace platform {
class BitmapData;
}

namespace feather {

// One entry of the bitmap pool, most recently put first.
struct FeBitmapDataPoolNode {
    std::shared_ptr<platform::BitmapData> bmd;
    FeBitmapDataPoolNode* prev = nullptr;
    std::unique_ptr<FeBitmapDataPoolNode> next;
};

// A few spare bitmaps for operations that need a temporary one; the least recently put is evicted
// (disposed) first.
class FeBitmapDataPool {
public:
    FeBitmapDataPool() = delete;

    static int32_t length;

    static std::shared_ptr<platform::BitmapData> get(int32_t width, int32_t height, bool transparent = true,
                                                     std::optional<uint32_t> fillColor = std::nullopt,
                                                     bool exactSize = false);
    // A bitmap already in the pool is not put again.
    static void put(const std::shared_ptr<platform::BitmapData>& bmd);
    static void clear();
    static constexpr int32_t START_MAX_LENGTH = 8;
    static int32_t get_maxLength() { return _maxLength; }
    static int32_t set_maxLength(int32_t value);

private:
    static void evictTail();
    static int32_t _maxLength;
    static std::unique_ptr<FeBitmapDataPoolNode> _head;
    static FeBitmapDataPoolNode* _tail;
    static platform::Rectangle _rect;
};

} // namespace feather
