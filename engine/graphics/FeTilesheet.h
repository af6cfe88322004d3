#pragma once
#include <cstdint>
#include <memory>

#include "platform/drawing/Tilesheet.h"

namespace feather {

// The platform tile sheet under the engine's name, with the count of batches that reached the platform.
class FeTilesheet : public platform::Tilesheet {
public:
    explicit FeTilesheet(std::shared_ptr<platform::BitmapData> bitmap)
        : platform::Tilesheet(std::move(bitmap)) {}

    // Platform drawing calls made by the batches this frame; the game object zeroes it before drawing.
    static int32_t _DRAWCALLS;
};

} // namespace feather
