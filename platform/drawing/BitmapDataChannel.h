/*
 * Gives each colour channel its own bit, so channels combine by bitwise or.
 */
#pragma once

namespace platform {

struct BitmapDataChannel {
    static constexpr unsigned RED = 1;
    static constexpr unsigned GREEN = 2;
    static constexpr unsigned BLUE = 4;
    static constexpr unsigned ALPHA = 8;
};

} // namespace platform
