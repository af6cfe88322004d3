#include "platform/drawing/accelerators/RectangleCopies.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/SdlDrawingCall.h"
#include "platform/drawing/SmoothCopies.h"
#include "platform/drawing/TileRecord.h"
#include "platform/drawing/Tilesheet.h"
#include "platform/drawing/accelerators/Divide255.h"
#include "platform/drawing/accelerators/SdlQuads.h"
#include "platform/drawing/accelerators/TileLayers.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#define QV_COPY_AVX512 1
#include <immintrin.h>
#endif

namespace platform {

namespace {

// Corners farther out than this (in pixels) are left to SDL, whose conversions to int would overflow.
constexpr float kCopyReach = 1.0e6f;

// SDL_HasIntersectionF of the target rectangle and the viewport's extent: SDL_RenderCopyF drops a copy
// that misses it before anything is rounded.
bool copyMeetsViewport(const SDL_FRect& d, float w, float h) {
    if (!(d.w > 0.0f && d.h > 0.0f && w > 0.0f && h > 0.0f)) return false;
    const float left = std::max(d.x, 0.0f), right = std::min(d.x + d.w, w);
    if (right <= left) return false;
    const float top = std::max(d.y, 0.0f), bottom = std::min(d.y + d.h, h);
    return bottom > top;
}

// BlitRGBtoRGBPixelAlphaMMX, which SDL picks for a blended copy of ARGB8888 pixels onto ARGB8888 or
// XRGB8888 without colour or alpha modulation: a clear pixel leaves the target alone, an opaque one
// replaces it whole, and otherwise each byte, the target's top one included, becomes
// (s * a >> 8) + (d * (255 - a) >> 8), with 255 in place of a for the alpha byte's own source term.
inline uint32_t pixelAlphaBlend(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    const uint32_t inv = 255 - a;
    auto term = [&](int shift, uint32_t factor) {
        return (((s >> shift) & 0xFF) * factor >> 8) + (((d >> shift) & 0xFF) * inv >> 8);
    };
    return (term(24, 255) << 24) | (term(16, a) << 16) | (term(8, a) << 8) | term(0, a);
}

void pixelAlphaRow(uint32_t* d, const uint32_t* s, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaqueAlpha = _mm_set1_epi32(255);
    const __m128i alphaWord = _mm_set1_epi64x(0x00FF000000000000LL);
    const __m128i byteMax = _mm_set1_epi16(0x00FF);
    for (; i + 4 <= n; i += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i alpha = _mm_srli_epi32(sp, 24);
        const __m128i opaque = _mm_cmpeq_epi32(alpha, opaqueAlpha);
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
        const int clearBits = _mm_movemask_epi8(clear), opaqueBits = _mm_movemask_epi8(opaque);
        if (clearBits == 0xFFFF) continue;
        auto* dp = reinterpret_cast<__m128i*>(d + i);
        if (opaqueBits == 0xFFFF) {
            _mm_storeu_si128(dp, sp);
            continue;
        }
        if ((clearBits | opaqueBits) == 0xFFFF) {
            // Clear and opaque pixels only: as SDL, the target is written where opaque and never read,
            // so a row of a frame-sized target costs no wait for its line to arrive.
            for (int j = 0; j < 4; ++j)
                if (opaqueBits & (1 << (4 * j))) d[i + j] = s[i + j];
            continue;
        }
        const __m128i dv = _mm_loadu_si128(dp);
        // Each pixel's alpha in all four of its 16-bit lanes, as the MMX code spreads it.
        const __m128i spread = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
        auto half = [&](__m128i a, __m128i src, __m128i dst) {
            const __m128i fromSource = _mm_srli_epi16(_mm_mullo_epi16(src, _mm_or_si128(a, alphaWord)), 8);
            const __m128i fromTarget = _mm_srli_epi16(_mm_mullo_epi16(dst, _mm_xor_si128(a, byteMax)), 8);
            return _mm_add_epi16(fromSource, fromTarget);
        };
        const __m128i low = half(_mm_unpacklo_epi32(spread, spread), _mm_unpacklo_epi8(sp, zero),
                                 _mm_unpacklo_epi8(dv, zero));
        const __m128i high = half(_mm_unpackhi_epi32(spread, spread), _mm_unpackhi_epi8(sp, zero),
                                  _mm_unpackhi_epi8(dv, zero));
        const __m128i blended = _mm_packus_epi16(low, high);
        const __m128i mixed = _mm_andnot_si128(_mm_or_si128(opaque, clear), blended);
        _mm_storeu_si128(
            dp, _mm_or_si128(mixed, _mm_or_si128(_mm_and_si128(opaque, sp), _mm_and_si128(clear, dv))));
    }
#endif
    for (; i < n; ++i)
        d[i] = pixelAlphaBlend(s[i], d[i]);
}

#if defined(QV_COPY_AVX512)
// The same with AVX-512, sixteen pixels at a time, where the processor has it. Clear and opaque pixels
// are stored through a mask, so a row with no pixel in between is written without reading the target.
// (GCC 12's headers leave a deliberately undefined operand that its own warning then flags.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
__attribute__((target("avx512f,avx512bw"))) inline __m512i pixelAlphaTerms(__m512i a, __m512i src,
                                                                           __m512i dst) {
    const __m512i fromSource = _mm512_srli_epi16(
        _mm512_mullo_epi16(src, _mm512_or_si512(a, _mm512_set1_epi64(0x00FF000000000000LL))), 8);
    const __m512i fromTarget =
        _mm512_srli_epi16(_mm512_mullo_epi16(dst, _mm512_xor_si512(a, _mm512_set1_epi16(0x00FF))), 8);
    return _mm512_add_epi16(fromSource, fromTarget);
}

__attribute__((target("avx512f,avx512bw"))) void pixelAlphaWide(uint32_t* to, int pitch, const uint32_t* from,
                                                                int width, int n, int rows) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i opaqueAlpha = _mm512_set1_epi32(255);
    for (int row = 0; row < rows; ++row) {
        uint32_t* d = to + static_cast<size_t>(row) * pitch;
        const uint32_t* s = from + static_cast<size_t>(row) * width;
        for (int i = 0; i < n; i += 16) {
            const __mmask16 inside = n - i >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (n - i)) - 1);
            const __m512i sp = _mm512_maskz_loadu_epi32(inside, s + i);
            const __m512i alpha = _mm512_srli_epi32(sp, 24);
            const __mmask16 opaque = _mm512_mask_cmpeq_epi32_mask(inside, alpha, opaqueAlpha);
            const __mmask16 between = _mm512_mask_cmpneq_epi32_mask(inside, alpha, zero) & ~opaque;
            if (between == 0) {
                _mm512_mask_storeu_epi32(d + i, opaque, sp);
                continue;
            }
            const __m512i dv = _mm512_maskz_loadu_epi32(between, d + i);
            const __m512i spread = _mm512_or_si512(alpha, _mm512_slli_epi32(alpha, 16));
            const __m512i low =
                pixelAlphaTerms(_mm512_unpacklo_epi32(spread, spread), _mm512_unpacklo_epi8(sp, zero),
                                _mm512_unpacklo_epi8(dv, zero));
            const __m512i high =
                pixelAlphaTerms(_mm512_unpackhi_epi32(spread, spread), _mm512_unpackhi_epi8(sp, zero),
                                _mm512_unpackhi_epi8(dv, zero));
            _mm512_mask_storeu_epi32(d + i, opaque | between,
                                     _mm512_mask_blend_epi32(opaque, _mm512_packus_epi16(low, high), sp));
        }
    }
}
#pragma GCC diagnostic pop

const bool copyAvx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#endif

// The generic blitters SDL picks for everything else it copies from ARGB8888 (SDL_Blit_ARGB8888_ARGB8888_
// and _RGB888_ Blend / Modulate_Blend): the texel's colour and alpha modulated and then multiplied by its
// alpha when not full, all with integer division by 255; blended or added; onto XRGB8888 the top byte is
// left zero.
// A product of two bytes divided by 255, exactly, without the divider (exact up to 66298).
inline uint32_t by255(uint32_t x) {
    return (x * 0x8081u) >> 23;
}

} // namespace

// Declared with the copies, which hand it on.
struct ModulatedCopy {
    bool blend; // else added
    bool targetAlpha;
    bool modulateColor, modulateAlpha;
    uint32_t r, g, b, a;

    // The texel as it is mixed in: its colour and alpha modulated, its colour then multiplied by its alpha
    // when not full.
    uint32_t source(uint32_t s) const {
        uint32_t sr = (s >> 16) & 0xFF, sg = (s >> 8) & 0xFF, sb = s & 0xFF, sa = s >> 24;
        if (modulateColor) {
            sr = by255(sr * r);
            sg = by255(sg * g);
            sb = by255(sb * b);
        }
        if (modulateAlpha) sa = by255(sa * a);
        if (sa < 255) {
            sr = by255(sr * sa);
            sg = by255(sg * sa);
            sb = by255(sb * sa);
        }
        return (sa << 24) | (sr << 16) | (sg << 8) | sb;
    }

    uint32_t operator()(uint32_t s, uint32_t d) const {
        if (!modulateColor && !modulateAlpha) {
            // What the arithmetic below gives for the two alphas most pictures are made of: a clear texel
            // leaves the target's bytes, an opaque one blended replaces them.
            if (s >> 24 == 0) return targetAlpha ? d : d & 0x00FFFFFFu;
            if (s >> 24 == 255 && blend) return targetAlpha ? s : s & 0x00FFFFFFu;
        }
        const uint32_t mixed = source(s);
        const uint32_t sr = (mixed >> 16) & 0xFF, sg = (mixed >> 8) & 0xFF, sb = mixed & 0xFF,
                       sa = mixed >> 24;
        uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF, da = d >> 24;
        if (blend) {
            const uint32_t inv = 255 - sa;
            dr = sr + by255(inv * dr);
            dg = sg + by255(inv * dg);
            db = sb + by255(inv * db);
            da = sa + by255(inv * da);
        } else {
            dr = std::min<uint32_t>(255, sr + dr);
            dg = std::min<uint32_t>(255, sg + dg);
            db = std::min<uint32_t>(255, sb + db);
        }
        const uint32_t rgb = (dr << 16) | (dg << 8) | db;
        return targetAlpha ? (da << 24) | rgb : rgb;
    }
};

namespace {

// ModulatedCopy's arithmetic without its branches, a row at a time, which the compiler turns into vector
// code: full colour and alpha modulate exactly as none (a byte times 255 divided by 255 is the byte), an
// opaque texel's colour is left as it is by the multiplication by its alpha, and a clear or opaque texel
// blended gives the target's or its own bytes, as the shortcuts above do.
template <bool Blend, bool TargetAlpha>
inline void modulatedRowBody(uint32_t* d, const uint32_t* s, int n, uint32_t r, uint32_t g, uint32_t b,
                             uint32_t a) {
    for (int i = 0; i < n; ++i) {
        const uint32_t sp = s[i], dp = d[i];
        const uint32_t sa = by255((sp >> 24) * a);
        const uint32_t sr = by255(by255(((sp >> 16) & 0xFF) * r) * sa);
        const uint32_t sg = by255(by255(((sp >> 8) & 0xFF) * g) * sa);
        const uint32_t sb = by255(by255((sp & 0xFF) * b) * sa);
        uint32_t dr = (dp >> 16) & 0xFF, dg = (dp >> 8) & 0xFF, db = dp & 0xFF, da = dp >> 24;
        if constexpr (Blend) {
            const uint32_t inv = 255 - sa;
            dr = sr + by255(inv * dr);
            dg = sg + by255(inv * dg);
            db = sb + by255(inv * db);
            da = sa + by255(inv * da);
        } else {
            dr = std::min<uint32_t>(255, sr + dr);
            dg = std::min<uint32_t>(255, sg + dg);
            db = std::min<uint32_t>(255, sb + db);
        }
        const uint32_t rgb = (dr << 16) | (dg << 8) | db;
        d[i] = TargetAlpha ? (da << 24) | rgb : rgb;
    }
}

using ModulatedRows = void (*)(uint32_t*, int, const uint32_t*, int, int, int, const ModulatedCopy&);

template <bool Blend, bool TargetAlpha>
void modulatedRows(uint32_t* to, int pitch, const uint32_t* from, int width, int n, int rows,
                   const ModulatedCopy& mix) {
    for (int row = 0; row < rows; ++row)
        modulatedRowBody<Blend, TargetAlpha>(to + static_cast<size_t>(row) * pitch,
                                             from + static_cast<size_t>(row) * width, n, mix.r, mix.g, mix.b,
                                             mix.a);
}

template <bool Blend, bool TargetAlpha>
__attribute__((target("avx2"))) void modulatedRowsAvx2(uint32_t* to, int pitch, const uint32_t* from,
                                                       int width, int n, int rows, const ModulatedCopy& mix) {
    for (int row = 0; row < rows; ++row)
        modulatedRowBody<Blend, TargetAlpha>(to + static_cast<size_t>(row) * pitch,
                                             from + static_cast<size_t>(row) * width, n, mix.r, mix.g, mix.b,
                                             mix.a);
}

// A translucent picture over the whole frame (a page's darkened backdrop) is two million texels.
ModulatedRows modulatedRowsFor(bool blend, bool targetAlpha, bool widest) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (widest && avx2) {
        if (blend) return targetAlpha ? &modulatedRowsAvx2<true, true> : &modulatedRowsAvx2<true, false>;
        return targetAlpha ? &modulatedRowsAvx2<false, true> : &modulatedRowsAvx2<false, false>;
    }
    if (blend) return targetAlpha ? &modulatedRows<true, true> : &modulatedRows<true, false>;
    return targetAlpha ? &modulatedRows<false, true> : &modulatedRows<false, false>;
}

// A copy of a picture whose pixels are all `s` (a screen's dimmed backdrop, stretched or not): every
// target byte goes through the same function of itself alone, so the picture is never read and its terms
// are worked out once, and the target's bytes are mixed sixteen at a time in sixteen-bit lanes, where the
// blitters' products and roundings fit. The arithmetic is the blitter's the copy would take:
// BlitRGBtoRGBPixelAlpha's (`pixelAlpha`) or the generic one's, as `mix` says.
void plainPixelRows(uint32_t* to, int pitch, int w, int h, uint32_t s, const ModulatedCopy& mix,
                    bool pixelAlpha) {
    auto channel = [](uint32_t p, int k) { return (p >> (8 * k)) & 0xFF; };
    // Each byte (blue, green, red, alpha) becomes term + mixed, where mixed is the target byte times
    // `inv`, then shifted down by 8 (`pixelAlpha`) or divided by 255; added copies saturate instead.
    uint32_t term[4] = {0, 0, 0, 0};
    uint32_t inv = 0;
    bool added = false, keepTop = true;
    if (pixelAlpha) {
        const uint32_t a = s >> 24;
        if (a == 0) return;
        if (a == 255) {
            for (int row = 0; row < h; ++row)
                std::fill_n(to + static_cast<size_t>(row) * pitch, w, s);
            return;
        }
        inv = 255 - a;
        for (int k = 0; k < 3; ++k)
            term[k] = channel(s, k) * a >> 8;
        term[3] = a * 255 >> 8;
    } else {
        const uint32_t mixed = mix.source(s), sa = mixed >> 24;
        for (int k = 0; k < 3; ++k)
            term[k] = channel(mixed, k);
        added = !mix.blend;
        // Onto a target without alpha the top byte comes out 0; added, a target's alpha stays its own.
        keepTop = mix.targetAlpha;
        term[3] = added ? 0 : sa;
        inv = 255 - sa;
    }
    int lead = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i terms =
        _mm_set_epi16(static_cast<short>(term[3]), static_cast<short>(term[2]), static_cast<short>(term[1]),
                      static_cast<short>(term[0]), static_cast<short>(term[3]), static_cast<short>(term[2]),
                      static_cast<short>(term[1]), static_cast<short>(term[0]));
    const __m128i termBytes = _mm_packus_epi16(terms, terms);
    const __m128i invs = _mm_set1_epi16(static_cast<short>(inv));
    const __m128i topMask = _mm_set1_epi32(keepTop ? -1 : 0x00FFFFFF);
    auto mixed = [&](__m128i d) {
        if (added) return _mm_and_si128(_mm_adds_epu8(d, termBytes), topMask);
        auto half = [&](__m128i bytes) {
            const __m128i product = _mm_mullo_epi16(bytes, invs);
            return _mm_add_epi16(terms, pixelAlpha ? _mm_srli_epi16(product, 8) : divide255(product));
        };
        const __m128i out =
            _mm_packus_epi16(half(_mm_unpacklo_epi8(d, zero)), half(_mm_unpackhi_epi8(d, zero)));
        return pixelAlpha ? out : _mm_and_si128(out, topMask);
    };
    lead = w & ~3;
    for (int row = 0; row < h; ++row) {
        auto* d = reinterpret_cast<__m128i*>(to + static_cast<size_t>(row) * pitch);
        for (int i = 0; i < lead / 4; ++i)
            _mm_storeu_si128(d + i, mixed(_mm_loadu_si128(d + i)));
    }
#endif
    for (int row = 0; row < h; ++row) {
        uint32_t* d = to + static_cast<size_t>(row) * pitch;
        for (int i = lead; i < w; ++i)
            d[i] = pixelAlpha ? pixelAlphaBlend(s, d[i]) : mix(s, d[i]);
    }
}

// SDL_Blit_ARGB8888_*_Blend_Scale and _Modulate_Blend_Scale, which SDL_UpperBlitScaled reaches for a
// nearest-neighbour copy that needs no clipping: texels stepped in 16.16 fixed point from half a step in,
// blended as the unscaled generic blitters blend.
void stretchRows(uint32_t* to, int pitch, const uint32_t* from, int width, const SDL_Rect& source, int w,
                 int h, const ModulatedCopy& mix) {
    const int stepY = (source.h << 16) / h, stepX = (source.w << 16) / w;
    uint32_t posY = static_cast<uint32_t>(stepY / 2);
    for (int row = 0; row < h; ++row, posY += static_cast<uint32_t>(stepY)) {
        const uint32_t* s = from + static_cast<size_t>(posY >> 16) * width;
        uint32_t* d = to + static_cast<size_t>(row) * pitch;
        uint32_t posX = static_cast<uint32_t>(stepX / 2);
        for (int i = 0; i < w; ++i, posX += static_cast<uint32_t>(stepX))
            d[i] = mix(s[posX >> 16], d[i]);
    }
}

// SDL_IntersectRect of two rectangles, the second of them not empty, as the copies take it for each quad:
// an empty first one, or nothing in common, gives false.
inline bool intersectAsSdl(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& result) {
    if (a.w <= 0 || a.h <= 0) return false;
    result.x = std::max(a.x, b.x);
    result.w = std::min(a.x + a.w, b.x + b.w) - result.x;
    result.y = std::max(a.y, b.y);
    result.h = std::min(a.y + a.h, b.y + b.h) - result.y;
    return result.w > 0 && result.h > 0;
}

// A corner SDL takes: a texture coordinate inside the picture (SDL refuses the whole call otherwise), a
// place it can round to whole pixels.
inline bool copyableCorner(const SDL_Vertex& v) {
    return v.tex_coord.x >= 0.0f && v.tex_coord.x <= 1.0f && v.tex_coord.y >= 0.0f && v.tex_coord.y <= 1.0f &&
           std::fabs(v.position.x) < kCopyReach && std::fabs(v.position.y) < kCopyReach;
}

} // namespace

bool RectangleCopies::readTarget(SDL_Renderer* renderer, SDL_Surface* surface, Target& t) {
#if !(defined(__x86_64__) || defined(__i386__))
    // Elsewhere SDL picks other blitters for the plain blended copy; those are not reproduced.
    (void)renderer, (void)surface, (void)t;
    return false;
#else
    if (!renderer || !surface) return false;
    if (!surface->format || SDL_MUSTLOCK(surface) ||
        (surface->format->format != SDL_PIXELFORMAT_ARGB8888 &&
         surface->format->format != SDL_PIXELFORMAT_XRGB8888))
        return false;
    // SDL's blit takes its corners as 16-bit numbers.
    if (surface->w > 65535 || surface->h > 65535) return false;
    static const bool mmx = SDL_HasMMX() == SDL_TRUE;
    if (!mmx || SDL_GetRenderTarget(renderer) != nullptr) return false;
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    if (scaleX != 1 || scaleY != 1) return false;
    t.renderer = renderer;
    t.surface = surface;
    t.targetAlpha = surface->format->Amask != 0;
    SDL_RenderGetViewport(renderer, &t.viewport);
    // The surface's clip as the software renderer sets it for each draw: the viewport, cut to the clip
    // rectangle moved into it, cut to the surface.
    t.clip = t.viewport;
    t.visible = true;
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect c;
        SDL_RenderGetClipRect(renderer, &c);
        c.x += t.viewport.x;
        c.y += t.viewport.y;
        t.visible = SDL_IntersectRect(&t.viewport, &c, &t.clip) == SDL_TRUE;
    }
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    t.visible = t.visible && SDL_IntersectRect(&t.clip, &whole, &t.clip) == SDL_TRUE;
    return true;
#endif
}

bool RectangleCopies::takes(const Source& source) {
    return source.pixels && source.width > 0 && source.height > 0 && source.width <= 65535 &&
           source.height <= 65535;
}

RectangleCopies::Copy RectangleCopies::plan(const Target& target, const Source& source, const SDL_Vertex& va,
                                            const SDL_Vertex& vb, SDL_Color color, SDL_ScaleMode scale) {
    Copy copy{{0, 0, 0, 0, 0, 0}, Way::SDL, color, {}, 0, 0, 0, 0, nullptr};
    copy.plain = source.plain.has_value();
    const float texW = static_cast<float>(source.width), texH = static_cast<float>(source.height);
    // The rounding of SDL_SW_RenderGeometryRaw: float products truncated, the size measured from the
    // truncated corner.
    const SDL_FPoint uvA = va.tex_coord, uvB = vb.tex_coord;
    SDL_Rect s;
    s.x = static_cast<int>(uvA.x * texW);
    s.y = static_cast<int>(uvA.y * texH);
    s.w = static_cast<int>(uvB.x * texW - static_cast<float>(s.x));
    s.h = static_cast<int>(uvB.y * texH - static_cast<float>(s.y));
    const SDL_FPoint pa = va.position, pb = vb.position;
    const SDL_FRect d{pa.x, pa.y, pb.x - pa.x, pb.y - pa.y};
    if (s.w == 0 || s.h == 0) {
        // SDL fills the rectangle with the colour instead, or drops it when it has no area.
        copy.way = d.w != 0.0f && d.h != 0.0f ? Way::SDL : Way::NONE;
    } else if (s.w > 0 && s.h > 0) {
        // SDL_RenderCopyF: the source cut to the picture, a target missing the viewport dropped, then
        // the software renderer's truncation of the target; an unscaled copy is a plain blit.
        const SDL_Rect picture{0, 0, source.width, source.height};
        SDL_Rect from;
        if (!intersectAsSdl(s, picture, from) || !copyMeetsViewport(d, static_cast<float>(target.viewport.w),
                                                                    static_cast<float>(target.viewport.h))) {
            copy.way = Way::NONE;
        } else {
            copy.from = from;
            copy.toX = static_cast<int>(d.x) + target.viewport.x;
            copy.toY = static_cast<int>(d.y) + target.viewport.y;
            copy.toW = static_cast<int>(d.w);
            copy.toH = static_cast<int>(d.h);
            if (from.w == copy.toW && from.h == copy.toH)
                copy.way = Way::OURS;
            else if (scale == SDL_ScaleModeNearest && copy.toW > 0 && copy.toH > 0)
                copy.way = Way::STRETCHED;
            else if (scale == SDL_ScaleModeLinear && copy.toW > 0 && copy.toH > 0 && copy.toW <= 65535 &&
                     copy.toH <= 65535 &&
                     static_cast<size_t>(copy.toW) * static_cast<size_t>(copy.toH) <= kLargestStretch)
                copy.way = Way::SMOOTH;
        }
    }
    return copy;
}

bool RectangleCopies::inside(const Target& t, const Copy& copy) {
    return t.visible && copy.toX >= t.clip.x && copy.toY >= t.clip.y &&
           copy.toX + copy.toW <= t.clip.x + t.clip.w && copy.toY + copy.toH <= t.clip.y + t.clip.h;
}

size_t RectangleCopies::StretchHash::operator()(const StretchKey& k) const {
    size_t h = std::hash<uint64_t>()(k.serial) ^ (std::hash<uint64_t>()(k.version) * 0x9E3779B97F4A7C15ull);
    for (int v : {k.x, k.y, k.w, k.h, k.toW, k.toH})
        h = h * 1000003u ^ std::hash<int>()(v);
    return h;
}

void RectangleCopies::stretch(const Source& source, Copy& copy) {
    // A picture all of one colour (a screen's dimmed backdrop) is that colour's throughout its stretch,
    // whose copies read one pixel of it (Ready::plain): that pixel is all that is made.
    const size_t pixels = source.plain ? 1 : static_cast<size_t>(copy.toW) * static_cast<size_t>(copy.toH);
    const StretchKey key{source.serial, source.version, copy.from.x, copy.from.y,
                         copy.from.w,   copy.from.h,    copy.toW,    copy.toH};
    const bool small = pixels < kSmallStretch;
    if (source.serial != 0 && !small) {
        auto found = _stretches.find(key);
        if (found != _stretches.end()) {
            found->second.usedInFrame = _frame;
            copy.stretched = found->second.pixels.get();
            copy.stretchId = found->second.id;
            return;
        }
        // The picture's stretches from before it changed are never asked for again: their room goes to the
        // spare at once, for this one (an aim line redrawn every frame takes the room of its last frame's),
        // unless a copy of this frame still reads one.
        for (auto it = _stretches.begin(); it != _stretches.end();)
            it = it->first.serial == source.serial && it->first.version != source.version &&
                         it->second.usedInFrame != _frame
                     ? putAway(it)
                     : std::next(it);
    }
    Stretch* kept = small || source.serial == 0 ? nullptr : keepStretch(key, pixels);
    uint32_t* into = nullptr;
    ClearBlocks::Map* seen = nullptr;
    if (small) {
        bool found = false;
        if (source.serial != 0) into = smallStretch(key, found);
        if (found) {
            copy.stretched = into;
            return;
        }
        if (!into) into = scratch(pixels);
    } else if (kept) {
        into = kept->pixels.get();
        kept->id = ++_stretchIds;
        copy.stretchId = kept->id;
        // Its copies pass its clear blocks by (findClearBlocks) from its first frame on, marked as it is
        // made.
        if (!source.plain) seen = _stretchClearBlocks.made(kept->id, 1, copy.toW, copy.toH);
    } else {
        // Stretches of unknown pictures, or beyond what is kept, live until the copies are made.
        _passing.emplace_back(pixels);
        into = _passing.back().data();
    }
    // The renderer's stretch (SmoothCopies), whole: the source cut to the picture, into a picture of the
    // target's size.
    if (source.plain)
        *into = SmoothStretch::plainPixel(*source.plain);
    else
        _smooth.stretch(source.pixels, source.width, copy.from, copy.toW, copy.toH,
                        SDL_Rect{0, 0, copy.toW, copy.toH}, false, false, into, copy.toW,
                        seen ? seen->bits.data() : nullptr, seen ? seen->words : 0);
    ++_stretchesMade;
    copy.stretched = into;
}

RectangleCopies::Stretch* RectangleCopies::keepStretch(const StretchKey& key, size_t pixels) {
    auto take = [this, &key](Stretches::node_type node) {
        node.key() = key;
        node.mapped().usedInFrame = _frame;
        return &_stretches.insert(std::move(node)).position->second;
    };
    // The spare room that holds it with the least to spare.
    size_t best = _spareStretches.size();
    for (size_t i = 0; i < _spareStretches.size(); ++i) {
        const size_t room = _spareStretches[i].mapped().room;
        if (room >= pixels && (best == _spareStretches.size() || room < _spareStretches[best].mapped().room))
            best = i;
    }
    auto takeSpare = [&] {
        Stretches::node_type node = std::move(_spareStretches[best]);
        _spareStretches[best] = std::move(_spareStretches.back());
        _spareStretches.pop_back();
        return take(std::move(node));
    };
    // Spare room made for a stretch of about this size goes first.
    if (best < _spareStretches.size() && _spareStretches[best].mapped().room <= 2 * pixels)
        return takeSpare();
    // Else the room of a stretch of the same part of the same picture a pixel or two otherwise, that no copy
    // of this frame reads (a bird drawn a pixel short or long): it has room for this one, and far larger
    // spare room is left to the larger stretch it was made for (an aim line coming back), which would
    // otherwise find none.
    for (auto it = _stretches.begin(); it != _stretches.end(); ++it) {
        const StretchKey& k = it->first;
        if (it->second.usedInFrame != _frame && it->second.room >= pixels && k.serial == key.serial &&
            k.version == key.version && k.x == key.x && k.y == key.y && k.w == key.w && k.h == key.h &&
            std::abs(k.toW - key.toW) <= SmoothCopies::kNearStretch &&
            std::abs(k.toH - key.toH) <= SmoothCopies::kNearStretch)
            return take(_stretches.extract(it));
    }
    if (best < _spareStretches.size()) return takeSpare();
    // New room is made for the stretches a pixel or two larger too, so that one of them can take it over.
    const size_t room = std::max(pixels, static_cast<size_t>(key.toW + SmoothCopies::kNearStretch) *
                                             static_cast<size_t>(key.toH + SmoothCopies::kNearStretch));
    // Past the most kept, the room of the stretch that has waited longest for its picture to come back,
    // among those this frame has not used, when it holds this one: a picture whose size moves frame after
    // frame then takes the room of one of its own earlier sizes.
    if (_keptPixels + room > kKeptStretchPixels) {
        auto oldest = _stretches.end();
        for (auto it = _stretches.begin(); it != _stretches.end(); ++it)
            if (it->second.usedInFrame != _frame && it->second.room >= pixels &&
                (oldest == _stretches.end() || it->second.usedInFrame < oldest->second.usedInFrame))
                oldest = it;
        if (oldest != _stretches.end()) {
            Stretches::node_type node = _stretches.extract(oldest);
            node.key() = key;
            node.mapped().usedInFrame = _frame;
            return &_stretches.insert(std::move(node)).position->second;
        }
    }
    // New room: first from the spare, then from what this frame has not used, the longest unused first.
    while (_keptPixels + room > kKeptStretchPixels && !_spareStretches.empty()) {
        _keptPixels -= _spareStretches.back().mapped().room;
        _spareStretches.pop_back();
    }
    while (_keptPixels + room > kKeptStretchPixels) {
        auto oldest = _stretches.end();
        for (auto it = _stretches.begin(); it != _stretches.end(); ++it)
            if (it->second.usedInFrame != _frame &&
                (oldest == _stretches.end() || it->second.usedInFrame < oldest->second.usedInFrame))
                oldest = it;
        if (oldest == _stretches.end()) break;
        _keptPixels -= oldest->second.room;
        _stretches.erase(oldest);
    }
    if (_keptPixels + room > kKeptStretchPixels) return nullptr;
    Stretch& kept = _stretches[key];
    kept.pixels = std::make_unique_for_overwrite<uint32_t[]>(room);
    kept.room = room;
    kept.usedInFrame = _frame;
    _keptPixels += room;
    return &kept;
}

RectangleCopies::Stretches::iterator RectangleCopies::putAway(Stretches::iterator it) {
    auto next = std::next(it);
    _spareStretches.push_back(_stretches.extract(it));
    return next;
}

uint32_t* RectangleCopies::smallStretch(const StretchKey& key, bool& found) {
    SmallStretch* room = nullptr;
    for (SmallStretch& slot : _small) {
        if (slot.key.serial == 0) {
            if (!room || room->key.serial != 0) room = &slot;
            continue;
        }
        if (slot.key == key) {
            slot.usedInFrame = _frame;
            slot.usedInFlush = _flushes;
            found = true;
            return _smallRoom.get() + static_cast<size_t>(&slot - _small.data()) * kSmallStretch;
        }
        if (slot.usedInFlush != _flushes &&
            (!room || (room->key.serial != 0 && slot.usedInFrame < room->usedInFrame)))
            room = &slot;
    }
    if (!room) return nullptr;
    // All the slots' room at once, so that a picture seen for the first time in a later frame costs no
    // allocation.
    if (!_smallRoom) _smallRoom = std::make_unique_for_overwrite<uint32_t[]>(kSmallKept * kSmallStretch);
    room->key = key;
    room->usedInFrame = _frame;
    room->usedInFlush = _flushes;
    return _smallRoom.get() + static_cast<size_t>(room - _small.data()) * kSmallStretch;
}

uint32_t* RectangleCopies::scratch(size_t pixels) {
    while (_scratchChunk < _scratch.size()) {
        std::vector<uint32_t>& chunk = _scratch[_scratchChunk];
        if (chunk.size() - _scratchUsed >= pixels) {
            uint32_t* at = chunk.data() + _scratchUsed;
            _scratchUsed += pixels;
            return at;
        }
        ++_scratchChunk;
        _scratchUsed = 0;
    }
    // More than any flush has needed so far; the chunks before stay where they are, for the copies held.
    _scratch.emplace_back(std::max(kScratchChunk, pixels));
    _scratchUsed = pixels;
    return _scratch.back().data();
}

bool RectangleCopies::readySmooth(const Target& t, const Copy& copy, bool blend, Ready& r) {
    Copy unscaled = copy;
    unscaled.way = Way::OURS;
    unscaled.from = SDL_Rect{0, 0, copy.toW, copy.toH};
    Source stretched{copy.stretched, copy.toW, copy.toH, copy.stretchId, copy.stretchId != 0 ? 1u : 0u};
    if (copy.plain) stretched.plain = *copy.stretched;
    static_assert(ClearBlocks::kBlock == SmoothStretch::kSeenBlock, "a stretch marks the blocks passed by");
    if (!ready(t, stretched, unscaled, blend, r)) return false;
    findClearBlocks(_stretchClearBlocks, stretched, r, true);
    return true;
}

void RectangleCopies::beginFrame(AcceleratorHost&, uint64_t frame) {
    _partsCopiedStraight = 0;
    _clearBlocks.beginFrame(frame);
    _stretchClearBlocks.beginFrame(frame);
    _frame = frame;
    for (auto it = _stretches.begin(); it != _stretches.end();)
        it = it->second.usedInFrame + kKeptStretchFrames < frame ? putAway(it) : std::next(it);
}

void RectangleCopies::release() {
    _plain.release();
    // The stretches and clear blocks owe nothing to the SDL renderer; they go to free their memory, unless
    // a copy still held reads one.
    if (!_held.empty()) return;
    _clearBlocks.release();
    _stretchClearBlocks.release();
    _smooth.release();
    _small.fill(SmallStretch{});
    _smallRoom.reset();
    _stretches.clear();
    _spareStretches.clear();
    _scratch.clear();
    _scratchChunk = _scratchUsed = 0;
    _keptPixels = 0;
}

bool RectangleCopies::ready(const Target& t, const Source& source, const Copy& copy, bool blend, Ready& r) {
    SDL_Surface* target = t.surface;
    auto* base = static_cast<uint8_t*>(target->pixels);
    r.pitch = target->pitch / 4;
    r.sourceWidth = source.width;
    r.color = copy.color;
    r.blend = blend;
    r.targetAlpha = t.targetAlpha;
    r.sx = copy.from.x;
    r.sy = copy.from.y;
    r.clear = nullptr;
    // A picture all of one colour is read at its first pixel only: of its stretch, that is all there is.
    r.plain = source.plain.has_value();
    auto from = [&source, &r](int x, int y) {
        return r.plain ? source.pixels : source.pixels + static_cast<size_t>(y) * source.width + x;
    };
    if (copy.way == Way::STRETCHED) {
        r.to = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(copy.toY) * target->pitch) + copy.toX;
        r.from = from(copy.from.x, copy.from.y);
        r.w = copy.toW;
        r.h = copy.toH;
        r.stretchedFrom = copy.from;
        return true;
    }
    const SDL_Rect& clip = t.clip;
    int x = copy.toX, y = copy.toY, sx = copy.from.x, sy = copy.from.y, w = copy.from.w, h = copy.from.h;
    if (!t.visible) return false;
    if (clip.x > x) {
        w -= clip.x - x;
        sx += clip.x - x;
        x = clip.x;
    }
    w -= std::max(0, x + w - clip.x - clip.w);
    if (clip.y > y) {
        h -= clip.y - y;
        sy += clip.y - y;
        y = clip.y;
    }
    h -= std::max(0, y + h - clip.y - clip.h);
    if (w <= 0 || h <= 0) return false;
    r.to = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * target->pitch) + x;
    r.from = from(sx, sy);
    r.w = w;
    r.h = h;
    r.sx = sx;
    r.sy = sy;
    r.stretchedFrom = SDL_Rect{0, 0, 0, 0};
    return true;
}

void RectangleCopies::findClearBlocks(ClearBlocks& blocks, const Source& source, Ready& r, bool anyCopy) {
    // A picture's own blocks are looked over, which is worth it for the plain blended copies of large
    // pictures that stay; a tinted one (a screen fading, five times a second at the credits) would pay a
    // look over every picture it fades. A stretch's blocks come marked as it is made, for any copy. A
    // picture all of one colour has none to find: its copies are made without reading it.
    const SDL_Color c = r.color;
    const bool plainBlend = r.blend && c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
    if (r.stretchedFrom.w == 0 && !r.plain && (anyCopy || plainBlend))
        r.clear = blocks.find(source.serial, source.version, source.pixels, source.width, source.height);
}

void RectangleCopies::copyPassingClearBlocks(const Ready& r, const ModulatedCopy& mix) {
    ++_passingClear;
    constexpr int kBlock = ClearBlocks::kBlock;
    const bool plainBlend = r.blend && !mix.modulateColor && !mix.modulateAlpha;
    const ModulatedRows modulated = plainBlend ? nullptr : modulatedRowsFor(r.blend, r.targetAlpha, _widest);
    // A clear pixel leaves the target's bytes as they were, but for its top byte where SDL's generic
    // blitter writes a target without alpha: that one it zeroes.
    const bool zeroTop = !plainBlend && !r.targetAlpha;
    const int first = r.sx / kBlock, last = (r.sx + r.w - 1) / kBlock;
    for (int row = 0; row < r.h; ++row) {
        uint32_t* to = r.to + static_cast<size_t>(row) * r.pitch;
        const uint32_t* from = r.from + static_cast<size_t>(row) * r.sourceWidth;
        for (int b = first; b <= last;) {
            const bool any = r.clear->any(r.sy + row, b);
            int e = b;
            while (e < last && r.clear->any(r.sy + row, e + 1) == any)
                ++e;
            // The run's pixels within the copy, as the whole row would copy them.
            const int begin = std::max(r.sx, b * kBlock) - r.sx;
            const int end = std::min(r.sx + r.w, (e + 1) * kBlock) - r.sx;
            b = e + 1;
            if (!any) {
                if (zeroTop)
                    for (int i = begin; i < end; ++i)
                        to[i] &= 0x00FFFFFFu;
                continue;
            }
            if (modulated) {
                modulated(to + begin, r.pitch, from + begin, r.sourceWidth, end - begin, 1, mix);
                continue;
            }
#if defined(QV_COPY_AVX512)
            if (_widest && copyAvx512)
                pixelAlphaWide(to + begin, 0, from + begin, 0, end - begin, 1);
            else
#endif
                pixelAlphaRow(to + begin, from + begin, end - begin);
        }
    }
}

bool RectangleCopies::draw(SDL_Renderer* renderer, SDL_Surface* target, SDL_Texture* texture,
                           const Source& source, const SDL_Vertex* vertices, int vertexCount,
                           const int* indices, int indexCount, SDL_BlendMode blend, SDL_ScaleMode scale,
                           bool hold) {
    if (!renderer || !target || !texture || !vertices || vertexCount < 3) return false;
    if (blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_ADD) return false;
    if (!takes(source)) return false;
    Target t;
    if (!readTarget(renderer, target, t)) return false;
    const int count = indexCount > 0 ? indexCount : vertexCount;
    // (Indices with no count are SDL's too: it then draws nothing.)
    if (count % 3 != 0 || (indexCount > 0 && !indices) || (indices && indexCount <= 0)) return false;
    // Calls SDL refuses as a whole (a texture coordinate outside the picture, an index outside the
    // vertices) are left to it, as are corners it could not round to whole pixels.
    for (int i = 0; i < vertexCount; ++i)
        if (!copyableCorner(vertices[i])) return false;
    for (int k = 0; k < indexCount; ++k)
        if (indices[k] < 0 || indices[k] >= vertexCount) return false;

    // SDL's walk: each triangle is held until the next shows whether the two make a rectangle; one that
    // does not is drawn as a triangle, which this leaves to others.
    _copies.clear();
    // Room for the rectangles of most draws from the first: a burst of a hundred sprites in one draw, the
    // first of its size, must not cost the frame it comes in an allocation.
    if (_copies.capacity() < kCopiesRoom) _copies.reserve(kCopiesRoom);
    int prev[3] = {-1, -1, -1};
    for (int i = 0; i < count; i += 3) {
        int k[3];
        for (int j = 0; j < 3; ++j)
            k[j] = indexCount > 0 ? indices[i + j] : SdlQuads::remap(vertices, prev, i + j);
        if (prev[0] == -1) {
            std::copy(k, k + 3, prev);
            continue;
        }
        int a = 0, b = 0;
        if (!SdlQuads::formRectangle(vertices, prev, k, a, b)) return false;
        Copy copy = plan(t, source, vertices[a], vertices[b], vertices[k[0]].color, scale);
        const int corners[6] = {prev[0], prev[1], prev[2], k[0], k[1], k[2]};
        std::copy(corners, corners + 6, copy.corners);
        prev[0] = -1;
        _copies.push_back(copy);
    }
    if (prev[0] != -1) return false;

    for (Copy& copy : _copies)
        if (copy.way == Way::SMOOTH) stretch(source, copy);
    auto sdlCopies = [&](const Copy& copy) {
        return copy.way == Way::SDL || (copy.way == Way::STRETCHED && !inside(t, copy));
    };
    if (hold && std::any_of(_copies.begin(), _copies.end(), sdlCopies)) hold = false;
    bool textureSet = false;
    // The stretches made above outlive the copies made before an SDL one in between.
    _drawing = true;
    for (const Copy& copy : _copies) {
        if (copy.way == Way::NONE) continue;
        if (sdlCopies(copy)) {
            // What was copied before it lands first, so that the order of drawing stays as asked.
            flush();
            if (!textureSet) {
                SDL_SetTextureScaleMode(texture, scale);
                SDL_SetTextureBlendMode(texture, blend);
                textureSet = true;
            }
            // Only its own corners, numbered so that the shared ones stay shared: SDL then finds the same
            // rectangle in them.
            SDL_Vertex own[6];
            int local[6], at[6], owned = 0;
            for (int i = 0; i < 6; ++i) {
                int j = 0;
                while (j < owned && at[j] != copy.corners[i])
                    ++j;
                if (j == owned) {
                    at[owned] = copy.corners[i];
                    own[owned++] = vertices[copy.corners[i]];
                }
                local[i] = j;
            }
            // Smooth, it goes the renderer's own way, which stretches it itself when SDL would.
            if (scale == SDL_ScaleModeLinear)
                _plain.draw(renderer, texture, {source.pixels, source.width, source.height}, own, owned,
                            local, 6);
            else {
                const SdlDrawingCall drawing;
                SDL_RenderGeometry(renderer, texture, own, owned, local, 6);
            }
            continue;
        }
        Ready r;
        const bool blended = blend == SDL_BLENDMODE_BLEND;
        if (copy.way == Way::SMOOTH) {
            if (!readySmooth(t, copy, blended, r)) continue;
        } else {
            if (!ready(t, source, copy, blended, r)) continue;
            findClearBlocks(_clearBlocks, source, r, false);
        }
        // What SDL still holds lands before the first copy made here.
        if (_held.empty()) SDL_RenderFlush(renderer);
        _held.push_back(r);
    }
    _drawing = false;
    if (!hold) flush();
    return true;
}

bool RectangleCopies::beginQuads(SDL_Renderer* renderer, SDL_Surface* target) {
    _quads = Target{};
    Target t;
    if (!readTarget(renderer, target, t)) return false;
    _quads = t;
    return true;
}

RectangleCopies::Quad RectangleCopies::holdQuad(const Source& source, const SDL_Vertex corners[4],
                                                SDL_BlendMode blend, SDL_ScaleMode scale) {
    if (!_quads.renderer || (blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_ADD) || !takes(source))
        return Quad::REFUSED;
    for (int i = 0; i < 4; ++i)
        if (!copyableCorner(corners[i])) return Quad::REFUSED;
    // The triangles 0 1 2 and 0 2 3, walked as draw() walks indexed ones.
    static constexpr int first[3] = {0, 1, 2}, second[3] = {0, 2, 3};
    int a = 0, b = 0;
    if (!SdlQuads::formRectangle(corners, first, second, a, b)) return Quad::REFUSED;
    Copy copy = plan(_quads, source, corners[a], corners[b], corners[second[0]].color, scale);
    if (copy.way == Way::NONE) return Quad::NOTHING;
    if (copy.way == Way::SDL || (copy.way == Way::STRETCHED && !inside(_quads, copy))) return Quad::REFUSED;
    if (copy.way == Way::SMOOTH) stretch(source, copy);
    Ready r;
    const bool blended = blend == SDL_BLENDMODE_BLEND;
    if (copy.way == Way::SMOOTH) {
        if (!readySmooth(_quads, copy, blended, r)) return Quad::NOTHING;
    } else {
        if (!ready(_quads, source, copy, blended, r)) return Quad::NOTHING;
        findClearBlocks(_clearBlocks, source, r, false);
    }
    // What SDL still holds lands before the first copy made here.
    if (_held.empty()) SDL_RenderFlush(_quads.renderer);
    _held.push_back(r);
    return Quad::HELD;
}

void RectangleCopies::prefetch(const Ready& copy) const {
#if defined(__SSE2__)
    // The target's rows lie a pitch apart, each on its own page of a frame-sized surface that may have
    // left the caches: asking for them ahead of the copy lets their misses overlap.
    const uint32_t* line = copy.to;
    for (int row = 0; row < copy.h; ++row, line += copy.pitch) {
        _mm_prefetch(reinterpret_cast<const char*>(line), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(line + copy.w - 1), _MM_HINT_T0);
    }
#else
    (void)copy;
#endif
}

void RectangleCopies::flush() {
    // Each copy's rows are asked for a few copies before it is made.
    constexpr size_t kAhead = 4;
    const size_t n = _held.size();
    size_t prefetched = 0;
    for (size_t i = 0; i < n; ++i) {
        for (; prefetched < n && prefetched <= i + kAhead; ++prefetched)
            prefetch(_held[prefetched]);
        make(_held[i]);
    }
    _held.clear();
    if (!_drawing) {
        // No copy reads the small stretches made so far any more.
        ++_flushes;
        _passing.clear();
        if (_scratch.size() > 1) {
            // This flush needed more room than any before: one piece with room to spare serves the next.
            size_t total = 0;
            for (const auto& chunk : _scratch)
                total += chunk.size();
            _scratch.clear();
            _scratch.emplace_back(total + total / 2);
        }
        _scratchChunk = _scratchUsed = 0;
    }
}

void RectangleCopies::make(const Ready& r) {
    ++_drawn;
    const SDL_Color c = r.color;
    const bool modulateColor = c.r != 255 || c.g != 255 || c.b != 255, modulateAlpha = c.a != 255;
    const ModulatedCopy mix{r.blend, r.targetAlpha, modulateColor, modulateAlpha, c.r, c.g, c.b, c.a};
    if (r.plain) {
        // Stretched straight onto the target, or mixed, the generic blitter's; else SDL's plain blend.
        const bool pixelAlpha = r.stretchedFrom.w == 0 && r.blend && !modulateColor && !modulateAlpha;
        plainPixelRows(r.to, r.pitch, r.w, r.h, r.from[0], mix, pixelAlpha);
        return;
    }
    if (r.stretchedFrom.w > 0) {
        stretchRows(r.to, r.pitch, r.from, r.sourceWidth, r.stretchedFrom, r.w, r.h, mix);
        return;
    }
    if (r.clear != nullptr) {
        copyPassingClearBlocks(r, mix);
        return;
    }
    if (r.blend && !modulateColor && !modulateAlpha) {
#if defined(QV_COPY_AVX512)
        if (_widest && copyAvx512) {
            pixelAlphaWide(r.to, r.pitch, r.from, r.sourceWidth, r.w, r.h);
            return;
        }
#endif
        for (int row = 0; row < r.h; ++row)
            pixelAlphaRow(r.to + static_cast<size_t>(row) * r.pitch,
                          r.from + static_cast<size_t>(row) * r.sourceWidth, r.w);
        return;
    }
    modulatedRowsFor(mix.blend, mix.targetAlpha, _widest)(r.to, r.pitch, r.from, r.sourceWidth, r.w, r.h,
                                                          mix);
}

bool RectangleCopies::drawTilePart(AcceleratorHost& host, TilePart& part) {
    askFirst(host);
    if (part.firstOfDrawing) _partsTarget = PartsTarget::UNREAD;
    if (_partsTarget != PartsTarget::REFUSED && copyTilePart(host, part)) return true;
    // The renderer draws it: the target's state is read again for the next part.
    if (_partsTarget == PartsTarget::READ) _partsTarget = PartsTarget::UNREAD;
    return false;
}

bool RectangleCopies::copyTilePart(AcceleratorHost& host, const TilePart& part) {
    // What the renderer would hand to drawPending, with `hold`, with nothing else on the way: no colour
    // offsets, a blend the copies make, no accelerator watching the part (a layer for a large batch, the
    // frame's first draws; but see below), no polygon to cut to, pixels the texture holds on the software
    // target itself.
    const int flags = part.flags;
    const bool normal = part.blend == PendingDraw::Blend::NORMAL, add = part.blend == PendingDraw::Blend::ADD;
    const size_t record = part.record;
    SDL_Surface* target = host.softwareTarget();
    const auto& bitmap = part.sheet.get_bitmap();
    if (!host.texturesKeptInBitmaps() || !target || host.drawingIntoUnpremultiplied() ||
        host.cutToPolygon() || part.ct.hasOffsets() || (flags & Tilesheet::TILE_COLOR_OFFSET) != 0 ||
        (!normal && !add) || !host.softwareRenderer())
        return false;
    if (part.watched) {
        // Watched by the frame's first draws, which are kept as a layer drawn from their textures, and by
        // no tile layer: a large picture without a texture is copied over the clear instead, as it is on
        // every later frame. Its texture would be a second copy of a screen's worth of pixels or more,
        // zeroed and filled on the frame it first shows.
        const bool tileLayerBatch = normal && !part.smooth && part.count / record >= TileLayers::kLeastQuads;
        if (tileLayerBatch || !host.clearHeld() || !bitmap || bitmap->hasTexture() ||
            static_cast<size_t>(bitmap->width) * static_cast<size_t>(bitmap->height) < kLargePicture)
            return false;
    }
    // The copies read the bitmap's own pixels: its texture is made only if a quad goes to SDL after all.
    // On the software renderer a texture is a second copy of the pixels, and making one for a screen-sized
    // picture zeroes and fills 8 MB on the frame it first shows.
    if (!bitmap || bitmap->isDisposed() || bitmap->width == 0 || bitmap->height == 0) return true;
    if (_partsTarget == PartsTarget::UNREAD) {
        _partsTarget = beginQuads(host.sdl(), target) ? PartsTarget::READ : PartsTarget::REFUSED;
        if (_partsTarget == PartsTarget::REFUSED) return false;
    }
    const Source source{bitmap->pixels(), bitmap->width,     bitmap->height,
                        bitmap->serial(), bitmap->version(), bitmap->plainColour()};
    const SDL_BlendMode mode = add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    const SDL_ScaleMode scaleMode = part.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    const double bw = bitmap->width, bh = bitmap->height;
    const size_t before = heldCount();
    bool clearLanded = false;
    for (size_t at = 0; at + record <= part.count; at += record) {
        TileRecord t;
        if (!t.read(part.sheet, part.data + at, flags, part.m)) continue;
        if (!clearLanded) {
            // The renderer lands a clear still held back once the part has a quad to draw: so do the
            // copies, now that no accelerator watches the part to hold it back beneath the clear.
            if (host.clearHeld()) host.landClear();
            clearLanded = true;
        }
        SDL_Vertex quad[4];
        t.corners(t.color(part.ct), bw, bh, quad);
        if (holdQuad(source, quad, mode, scaleMode) == Quad::REFUSED) {
            // Drawn the usual way as a whole, as SDL would be handed it.
            forgetHeldAfter(before);
            return false;
        }
    }
    ++_partsCopiedStraight;
    return true;
}

void RectangleCopies::askFirst(AcceleratorHost& host) {
    // The smooth stretches made here are the renderer's, asked of its accelerators as its own are.
    _smooth.askFirst(host.accelerators());
    _plain.askFirst(host.accelerators());
}

bool RectangleCopies::drawPending(AcceleratorHost& host, PendingDraw& draw) {
    askFirst(host);
    SDL_Surface* target = host.softwareTarget();
    const bool onOwnSurface = draw.texture && draw.source && target && !host.drawingIntoUnpremultiplied();
    // Copies held back land before anything but further copies of their kind.
    const bool mayHold = draw.inTileRun && onOwnSurface && !host.cutToPolygon() &&
                         (draw.blend == PendingDraw::Blend::NORMAL || draw.blend == PendingDraw::Blend::ADD);
    if (!mayHold) flush();
    // Upright pictures are copied there directly; the texture is only set up if some of them still go to
    // SDL.
    if (onOwnSurface && (draw.mode == SDL_BLENDMODE_BLEND || draw.mode == SDL_BLENDMODE_ADD) &&
        host.softwareRenderer() &&
        this->draw(host.sdl(), target, draw.texture,
                   {draw.source->pixels(), draw.source->width, draw.source->height, draw.source->serial(),
                    draw.source->version(), draw.source->plainColour()},
                   draw.vertices.data(), static_cast<int>(draw.vertices.size()),
                   draw.indices.empty() ? nullptr : draw.indices.data(),
                   static_cast<int>(draw.indices.size()), draw.mode,
                   draw.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest, draw.inTileRun))
        return true;
    flush();
    return false;
}

void RectangleCopies::landHeld() {
    flush();
    if (_partsTarget == PartsTarget::READ) _partsTarget = PartsTarget::UNREAD;
}

} // namespace platform
