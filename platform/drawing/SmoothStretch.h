#pragma once
// Internal to the platform: includes SDL.
#include <SDL.h>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

class Accelerator;

// A picture stretched smoothly, filtered in premultiplied form: a clear pixel's colour never bleeds into
// its neighbours, as it does when unpremultiplied pixels are filtered (SDL_SoftStretchLinear's way), where
// the transparent black round a line darkens its edges. Each pixel of the stretch is sampled where
// SDL_SoftStretchLinear samples it, with its arithmetic (seven bits of weight each way), so a stretch of
// opaque pixels is SDL's to the byte; the result is given back unpremultiplied, for SDL's blitters.
//
// This is the plain way, a pixel at a time, which the renderer's accelerators are asked to beat first
// (Accelerator::stretchSmooth, accelerators/ScaledPictureStretches) with the very same bytes.
class SmoothStretch {
public:
    // Writes `window` (inside the `toW` by `toH` stretch) of the rectangle `from` of `pixels`
    // (unpremultiplied ARGB8888, `stride` pixels to a row) stretched to `toW` by `toH`, into `into`
    // (`intoStride` pixels to a row); mirrored across or down where asked, as a stretch that is then
    // flipped. Each pixel depends on its own place only, so a window holds the very pixels of the whole
    // stretch there. Sizes up to 65535 a side, as SDL's.
    //
    // Where `seen` is given, the stretch marks which blocks of kSeenBlock pixels of the window's rows hold
    // a pixel that is not clear as it makes them: bit b of row y's `seenWords` words (low bits first, from
    // `seen + y * seenWords`) comes out set where the row's pixels [kSeenBlock b, kSeenBlock (b + 1)) do,
    // and clear where they are all clear, for a copy of the stretch to pass by from the frame the stretch is
    // made in, at no cost of looking it over.
    static constexpr int kSeenBlock = 64;
    struct Job {
        const uint32_t* pixels;
        int stride;
        SDL_Rect from;
        int toW, toH;
        SDL_Rect window;
        bool mirrorX, mirrorY;
        uint32_t* into;
        int intoStride;
        uint64_t* seen = nullptr;
        int seenWords = 0;
    };
    void stretch(const uint32_t* pixels, int stride, const SDL_Rect& from, int toW, int toH,
                 const SDL_Rect& window, bool mirrorX, bool mirrorY, uint32_t* into, int intoStride,
                 uint64_t* seen = nullptr, int seenWords = 0);
    // The accelerators asked first, in turn (the renderer's list, which outlives this); none: every
    // stretch is made the plain way.
    void askFirst(std::span<Accelerator* const> accelerators) { _accelerators = accelerators; }
    // Frees the room kept from stretch to stretch.
    void release();

    // Where one pixel of the stretch takes its two source pixels along an axis, and the second one's
    // weight (0 to 128): get_scaler_datas of SDL_stretch.c.
    struct Sample {
        int first, second, weight;
    };
    static Sample sample(int sourceLength, int length, int at);
    // Every pixel of any stretch of a picture all of `colour`: each sum weighs one premultiplied value,
    // which comes back whole, unpremultiplied again.
    static uint32_t plainPixel(uint32_t colour);

private:
    std::span<Accelerator* const> _accelerators;
    std::vector<Sample> _columns;
    std::vector<uint32_t> _top, _bottom; // the two source rows of a row of the stretch, premultiplied
};

} // namespace platform
