#include "platform/drawing/SmoothStretch.h"
#include "platform/drawing/accelerators/Accelerator.h"
#include <algorithm>

namespace platform {

namespace {

// The room of each row kept, in pixels, at the least: a small picture whose stretch grows as it is drawn
// (a ray of a star burst drawn longer, a bar filling) finds room for its largest from its first stretch on.
constexpr size_t kPlainSmallRow = 64;

template <class T> void sizeWithRoomAtLeast(std::vector<T>& room, size_t size, size_t least) {
    if (room.capacity() < size) room.reserve(std::max(size, least));
    room.resize(size);
}

uint32_t premultipliedForStretch(uint32_t c) {
    const uint32_t a = c >> 24;
    uint32_t out = a << 24;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((c >> shift) & 0xFF) * a + 127) / 255) << shift;
    return out;
}

uint32_t channelOf(uint32_t c, int k) {
    return (c >> (8 * k)) & 0xFF;
}

} // namespace

SmoothStretch::Sample SmoothStretch::sample(int sourceLength, int length, int at) {
    // A step in 16.16 fixed point, the first pixel's centre rounded as pixman rounds it; pixels whose
    // centre falls before the first source pixel's or past the last's take that pixel alone.
    const int64_t step =
        static_cast<int64_t>((static_cast<uint32_t>(sourceLength) << 16) / static_cast<uint32_t>(length));
    const int64_t start = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
    const int64_t fp = start + step * at;
    if (fp < 0) return Sample{0, 0, 0};
    const int index = static_cast<int>(fp >> 16);
    if (index > sourceLength - 2) return Sample{sourceLength - 1, sourceLength - 1, 0};
    return Sample{index, index + 1, static_cast<int>((fp >> 9) & 127)};
}

uint32_t SmoothStretch::plainPixel(uint32_t colour) {
    const uint32_t premultiplied = premultipliedForStretch(colour);
    const uint32_t alpha = premultiplied >> 24;
    if (alpha == 0) return 0;
    uint32_t pixel = alpha << 24;
    for (int k = 0; k < 3; ++k)
        pixel |= ((channelOf(premultiplied, k) * 255 + alpha / 2) / alpha) << (8 * k);
    return pixel;
}

void SmoothStretch::stretch(const uint32_t* pixels, int stride, const SDL_Rect& from, int toW, int toH,
                            const SDL_Rect& window, bool mirrorX, bool mirrorY, uint32_t* into,
                            int intoStride, uint64_t* seen, int seenWords) {
    if (window.w <= 0 || window.h <= 0 || from.w <= 0 || from.h <= 0 || toW <= 0 || toH <= 0) return;
    const Job job{pixels,  stride,  from, toW,        toH,  window,
                  mirrorX, mirrorY, into, intoStride, seen, seenWords};
    for (Accelerator* accelerator : _accelerators)
        if (accelerator->stretchSmooth(job)) return;

    sizeWithRoomAtLeast(_columns, static_cast<size_t>(window.w), kPlainSmallRow);
    for (int x = 0; x < window.w; ++x) {
        const int at = window.x + x;
        _columns[static_cast<size_t>(x)] = sample(from.w, toW, mirrorX ? toW - 1 - at : at);
    }
    sizeWithRoomAtLeast(_top, static_cast<size_t>(from.w), kPlainSmallRow);
    sizeWithRoomAtLeast(_bottom, static_cast<size_t>(from.w), kPlainSmallRow);
    for (int y = 0; y < window.h; ++y) {
        const int at = window.y + y;
        const Sample rows = sample(from.h, toH, mirrorY ? toH - 1 - at : at);
        const uint32_t* top = pixels + static_cast<size_t>(from.y + rows.first) * stride + from.x;
        const uint32_t* bottom = pixels + static_cast<size_t>(from.y + rows.second) * stride + from.x;
        for (int x = 0; x < from.w; ++x) {
            _top[static_cast<size_t>(x)] = premultipliedForStretch(top[x]);
            _bottom[static_cast<size_t>(x)] = premultipliedForStretch(bottom[x]);
        }
        const uint32_t wTop = static_cast<uint32_t>(128 - rows.weight),
                       wBottom = static_cast<uint32_t>(rows.weight);
        uint32_t* out = into + static_cast<size_t>(y) * intoStride;
        for (int x = 0; x < window.w; ++x) {
            const Sample& c = _columns[static_cast<size_t>(x)];
            const uint32_t wLeft = static_cast<uint32_t>(128 - c.weight),
                           wRight = static_cast<uint32_t>(c.weight);
            // Down each of the two columns first, then across: each channel with fourteen bits of weight.
            uint32_t channels[4];
            for (int k = 0; k < 4; ++k) {
                const uint32_t left = channelOf(_top[static_cast<size_t>(c.first)], k) * wTop +
                                      channelOf(_bottom[static_cast<size_t>(c.first)], k) * wBottom;
                const uint32_t right = channelOf(_top[static_cast<size_t>(c.second)], k) * wTop +
                                       channelOf(_bottom[static_cast<size_t>(c.second)], k) * wBottom;
                channels[k] = (left * wLeft + right * wRight) >> 14;
            }
            const uint32_t alpha = channels[3];
            if (alpha == 0) {
                out[x] = 0;
                continue;
            }
            // Back to unpremultiplied, for blitters that multiply by alpha as they blend.
            uint32_t pixel = alpha << 24;
            for (int k = 0; k < 3; ++k)
                pixel |= ((channels[k] * 255 + alpha / 2) / alpha) << (8 * k);
            out[x] = pixel;
        }
        if (seen) {
            uint64_t* bits = seen + static_cast<size_t>(y) * static_cast<size_t>(seenWords);
            std::fill(bits, bits + seenWords, uint64_t{0});
            for (int x = 0; x < window.w; ++x)
                if (out[x] >> 24) bits[x / kSeenBlock / 64] |= uint64_t{1} << (x / kSeenBlock % 64);
        }
    }
}

void SmoothStretch::release() {
    _columns = {};
    _top = {};
    _bottom = {};
}

} // namespace platform
