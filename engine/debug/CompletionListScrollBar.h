#pragma once
#include <cstdint>
#include <memory>

#include "platform/display/Sprite.h"

namespace platform {
class Bitmap;
}

namespace feather {

// The completion list's narrow scroll bar: a dark track with a darker handle sized and placed by the
// part of the list that shows.
class CompletionListScrollBar : public platform::Sprite {
public:
    static constexpr uint32_t BG_COLOR = 0xFF444444;
    static constexpr uint32_t HANDLE_COLOR = 0xFF222222;

    CompletionListScrollBar(int32_t X, int32_t Y, int32_t Width, int32_t Height);

    // One pixel high, stretched to the handle's height.
    std::shared_ptr<platform::Bitmap> handle;

    // lower: the first shown item; items: how many there are; entries: how many rows show.
    virtual void updateHandle(int32_t lower, int32_t items, int32_t entries);
    double get_height() const { return _trackHeight; }

private:
    double _trackHeight = 0;
};

} // namespace feather
