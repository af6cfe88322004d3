#pragma once
// Internal to the platform: includes SDL.
#include <SDL.h>
#include <cstdint>
#include <vector>

namespace platform {

// A picture stretched smoothly, filtered in premultiplied form: a clear pixel's colour never bleeds into
// its neighbours, as it does when unpremultiplied pixels are filtered (SDL_SoftStretchLinear's way), where
// the transparent black round a line darkens its edges. Each pixel of the stretch is sampled where
// SDL_SoftStretchLinear samples it, with its arithmetic (seven bits of weight each way), so a stretch of
// opaque pixels is SDL's to the byte; the result is given back unpremultiplied, for SDL's blitters.
class SmoothStretch {
public:
    // Writes `window` (inside the `toW` by `toH` stretch) of the rectangle `from` of `pixels`
    // (unpremultiplied ARGB8888, `stride` pixels to a row) stretched to `toW` by `toH`, into `into`
    // (`intoStride` pixels to a row); mirrored across or down where asked, as a stretch that is then
    // flipped. Each pixel depends on its own place only, so a window holds the very pixels of the whole
    // stretch there. Sizes up to 65535 a side, as SDL's.
    void stretch(const uint32_t* pixels, int stride, const SDL_Rect& from, int toW, int toH,
                 const SDL_Rect& window, bool mirrorX, bool mirrorY, uint32_t* into, int intoStride);
    // Frees the room kept from stretch to stretch.
    void release();

private:
    // Where one pixel of the stretch takes its two source pixels along an axis, and the second one's
    // weight (0 to 128).
    struct Sample {
        int first, second, weight;
    };
    static Sample sample(int sourceLength, int length, int at);
    // The premultiplied pixels [left, right] of source row `row`, kept in one of two slots.
    const uint8_t* premultipliedRow(const uint32_t* pixels, int stride, const SDL_Rect& from, int row,
                                    int left, int right);

    std::vector<Sample> _columns;
    std::vector<uint32_t> _slots[2];
    int _slotRow[2] = {-1, -1};
    int _nextSlot = 0;
    std::vector<uint16_t> _vertical; // four channels a source pixel, between two rows
};

} // namespace platform
