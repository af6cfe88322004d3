#include "platform/drawing/accelerators/SoftwareTriangles.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/SdlDrawingCall.h"
#include "platform/drawing/SmoothCopies.h"
#include "platform/drawing/accelerators/Divide255.h"
#include "platform/drawing/accelerators/SdlQuads.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {
struct TriPoint {
    int x, y;
};
} // namespace

// The corners as SDL's software renderer queues them: positions truncated to whole pixels then put in
// fixed point, texture coordinates scaled to texels and truncated, then pulled in by one where they reach
// the far edge of their own bounding box.
struct TriSetup {
    TriPoint d[3];
    TriPoint s[3];
    int area = 0; // signed; 0: nothing drawn
};

namespace {

// SDL keeps triangle corners in fixed point with one fraction bit, so that it can sample pixel centres.
constexpr int kFractionBits = 1;
// Corners farther out than this (in pixels) could overflow SDL's 32-bit edge arithmetic; left to SDL.
constexpr float kReach = 8000.0f;

// AB x AC, as SDL's software renderer computes it.
int triCross(const TriPoint& a, const TriPoint& b, int cx, int cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// SDL's top-left rule: which edges own the pixels whose centres lie exactly on them.
bool triTopLeft(const TriPoint& a, const TriPoint& b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

bool sameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Texels as SDL's slow blitter takes them before blending: colour and alpha modulated by the vertex
// colour, then the colour multiplied by the alpha when that is not full (blend and add both do so).
struct TriModulate {
    uint8_t alphaOf[256]; // a texel's alpha, modulated
    SDL_Color color;
    bool white; // no colour modulation: x * 255 / 255 is x

    explicit TriModulate(SDL_Color c) : color(c), white(c.r == 255 && c.g == 255 && c.b == 255) {
        for (uint32_t a = 0; a < 256; ++a)
            alphaOf[a] = static_cast<uint8_t>(a * c.a / 255);
    }
    // 0 for a texel that leaves the target as it is.
    uint32_t operator()(uint32_t t) const {
        const uint32_t a = alphaOf[t >> 24];
        if (a == 0) return 0;
        uint32_t r = (t >> 16) & 0xFF, g = (t >> 8) & 0xFF, b = t & 0xFF;
        if (!white) {
            r = r * color.r / 255;
            g = g * color.g / 255;
            b = b * color.b / 255;
        }
        if (a < 255) {
            r = r * a / 255;
            g = g * a / 255;
            b = b * a / 255;
        }
        return (a << 24) | (r << 16) | (g << 8) | b;
    }
};

#if defined(__SSE2__)
// Four pixels at a time with the scalar code's very arithmetic: every product divided by 255 is at most
// 255 * 255, where (x + 1 + (x >> 8)) >> 8 is x / 255 exactly. No branch is needed: a texel of no alpha
// modulates to 0, which blends and adds to the target unchanged (the top byte cleared where the target has
// no alpha, as untouched() does), and a texel of full alpha blends to itself, as the shortcut gives.
__m128i triAlphas(__m128i p) { // each pixel's alpha (its fourth channel) in all four of its channels
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
// Two texels (ARGB8888 widened to 16 bits a channel) modulated as TriModulate does: every channel by the
// vertex colour's, then the colour by the modulated alpha.
__m128i triModulated(__m128i texels, __m128i colour) {
    const __m128i m = divide255(_mm_mullo_epi16(texels, colour));
    const __m128i colourChannels = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i by =
        _mm_or_si128(_mm_and_si128(triAlphas(m), colourChannels), _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
    return divide255(_mm_mullo_epi16(m, by));
}
#endif

bool triPrepare(const SDL_Vertex* const v[3], int width, int height, TriSetup& out) {
    for (int i = 0; i < 3; ++i) {
        const SDL_Vertex& p = *v[i];
        if (!(std::fabs(p.position.x) < kReach && std::fabs(p.position.y) < kReach)) return false;
        if (!(p.tex_coord.x >= 0.0f && p.tex_coord.x <= 1.0f && p.tex_coord.y >= 0.0f &&
              p.tex_coord.y <= 1.0f))
            return false;
        out.d[i] = TriPoint{static_cast<int>(p.position.x) * (1 << kFractionBits),
                            static_cast<int>(p.position.y) * (1 << kFractionBits)};
        out.s[i] = TriPoint{static_cast<int>(p.tex_coord.x * static_cast<float>(width)),
                            static_cast<int>(p.tex_coord.y * static_cast<float>(height))};
    }
    const int minX = std::min({out.s[0].x, out.s[1].x, out.s[2].x});
    const int maxX = std::max({out.s[0].x, out.s[1].x, out.s[2].x});
    const int minY = std::min({out.s[0].y, out.s[1].y, out.s[2].y});
    const int maxY = std::max({out.s[0].y, out.s[1].y, out.s[2].y});
    for (auto& s : out.s) {
        if (maxX > minX && s.x == maxX) --s.x;
        if (maxY > minY && s.y == maxY) --s.y;
        // SDL would read past the picture here (all three on its far edge).
        if (s.x >= width || s.y >= height) return false;
    }
    out.area = triCross(out.d[0], out.d[1], out.d[2].x, out.d[2].y);
    // Its texel arithmetic multiplies the third corner's texel by the area in 32 bits.
    const int64_t area = std::llabs(static_cast<int64_t>(out.area));
    if (area * std::max(out.s[2].x, out.s[2].y) > INT32_MAX) return false;
    return true;
}

// Texel coordinates along a row: SDL divides each pixel's interpolated numerator by the area; stepping
// quotient and remainder gives the very same quotients without a division per pixel.
template <typename Int> struct TriStep {
    Int q, r;         // quotient and remainder at the current pixel
    Int stepQ, stepR; // per pixel, 0 <= stepR < area
};

template <typename Int, typename Mix>
void triSpan(uint32_t* row, int first, int last, TriStep<Int> x, TriStep<Int> y, Int area,
             const uint32_t* pixels, int width, const TriModulate& modulate, const Mix& mix) {
    // Without branches: whether a remainder passes the area is as good as random across a turned picture.
    auto texel = [&]() {
        const uint32_t t = pixels[static_cast<size_t>(y.q) * width + static_cast<size_t>(x.q)];
        x.r += x.stepR;
        const Int overX = -static_cast<Int>(x.r >= area);
        x.q += x.stepQ - overX;
        x.r -= area & overX;
        y.r += y.stepR;
        const Int overY = -static_cast<Int>(y.r >= area);
        y.q += y.stepQ - overY;
        y.r -= area & overY;
        return t;
    };
    int i = first;
#if defined(__SSE2__)
    // A span of a turned sprite's edge meets texels of every alpha, which a branch per pixel mispredicts.
    const SDL_Color c = modulate.color;
    const __m128i colour = _mm_set_epi16(c.a, c.r, c.g, c.b, c.a, c.r, c.g, c.b);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 3 <= last; i += 4) {
        alignas(16) uint32_t t[4];
        for (uint32_t& k : t)
            k = texel();
        const __m128i s = _mm_load_si128(reinterpret_cast<const __m128i*>(t));
        auto* at = reinterpret_cast<__m128i*>(row + i);
        _mm_storeu_si128(at, Mix::four(_mm_loadu_si128(at), triModulated(_mm_unpacklo_epi8(s, zero), colour),
                                       triModulated(_mm_unpackhi_epi8(s, zero), colour)));
    }
#endif
    for (; i <= last; ++i) {
        const uint32_t s = modulate(texel());
        if (s != 0)
            mix(row[i], s);
        else
            mix.untouched(row[i]);
    }
}

// On a target without alpha (XRGB8888, a window's surface) SDL's slow blitter reads the target as opaque
// and packs only the colour back: every pixel it passes over, changed or not, gets a zero top byte.
template <bool TargetAlpha> struct TriTarget {
    static uint32_t pack(uint32_t alpha, uint32_t rgb) { return TargetAlpha ? (alpha << 24) | rgb : rgb; }
    // A texel that adds nothing: the colour stays, and so does the alpha where the target has one.
    static void untouched(uint32_t& d) {
        if (!TargetAlpha) d &= 0x00FFFFFFu;
    }
};

// Normal blending as SDL's slow blitter does it, from a modulated texel (one of no alpha, for which every
// channel keeps 255 * d / 255, goes to untouched).
template <bool TargetAlpha> struct TriBlend : TriTarget<TargetAlpha> {
    void operator()(uint32_t& d, uint32_t s) const {
        const uint32_t a = s >> 24;
        if (a == 255) {
            d = TriTarget<TargetAlpha>::pack(255, s & 0x00FFFFFFu);
            return;
        }
        const uint32_t inv = 255 - a;
        const uint32_t r = ((s >> 16) & 0xFF) + inv * ((d >> 16) & 0xFF) / 255;
        const uint32_t g = ((s >> 8) & 0xFF) + inv * ((d >> 8) & 0xFF) / 255;
        const uint32_t b = (s & 0xFF) + inv * (d & 0xFF) / 255;
        const uint32_t da = TargetAlpha ? a + inv * (d >> 24) / 255 : 0;
        d = TriTarget<TargetAlpha>::pack(da, (r << 16) | (g << 8) | b);
    }
#if defined(__SSE2__)
    static __m128i four(__m128i d, __m128i sLow, __m128i sHigh);
#endif
};

// Additive blending: colours added and held at 255, the target's alpha kept.
template <bool TargetAlpha> struct TriAdd : TriTarget<TargetAlpha> {
    void operator()(uint32_t& d, uint32_t s) const {
        const uint32_t r = std::min<uint32_t>(255, ((s >> 16) & 0xFF) + ((d >> 16) & 0xFF));
        const uint32_t g = std::min<uint32_t>(255, ((s >> 8) & 0xFF) + ((d >> 8) & 0xFF));
        const uint32_t b = std::min<uint32_t>(255, (s & 0xFF) + (d & 0xFF));
        d = TriTarget<TargetAlpha>::pack(d >> 24, (r << 16) | (g << 8) | b);
    }
#if defined(__SSE2__)
    static __m128i four(__m128i d, __m128i sLow, __m128i sHigh);
#endif
};

#if defined(__SSE2__)
template <bool TargetAlpha> __m128i TriBlend<TargetAlpha>::four(__m128i d, __m128i sLow, __m128i sHigh) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    const __m128i low = _mm_add_epi16(
        sLow, divide255(_mm_mullo_epi16(_mm_sub_epi16(full, triAlphas(sLow)), _mm_unpacklo_epi8(d, zero))));
    const __m128i high = _mm_add_epi16(
        sHigh, divide255(_mm_mullo_epi16(_mm_sub_epi16(full, triAlphas(sHigh)), _mm_unpackhi_epi8(d, zero))));
    const __m128i out = _mm_packus_epi16(low, high);
    return TargetAlpha ? out : _mm_and_si128(out, _mm_set1_epi32(0x00FFFFFF));
}
template <bool TargetAlpha> __m128i TriAdd<TargetAlpha>::four(__m128i d, __m128i sLow, __m128i sHigh) {
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    const __m128i sum = _mm_and_si128(_mm_adds_epu8(_mm_packus_epi16(sLow, sHigh), d), rgb);
    return TargetAlpha ? _mm_or_si128(sum, _mm_andnot_si128(rgb, d)) : sum;
}
#endif

} // namespace

bool SoftwareTriangles::draw(SDL_Renderer* renderer, SDL_Surface* target, SDL_Texture* texture,
                             const Source& source, const SDL_Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount, Blend blend) {
    if (!renderer || !target || !texture || SDL_GetRenderTarget(renderer) != nullptr) return false;
    if (!target->format || SDL_MUSTLOCK(target) ||
        (target->format->format != SDL_PIXELFORMAT_ARGB8888 &&
         target->format->format != SDL_PIXELFORMAT_XRGB8888))
        return false;
    if (!source.pixels || source.width <= 0 || source.height <= 0 || !vertices || vertexCount < 3)
        return false;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE)) return false;
    // Scaled or moved drawing would need SDL's scaling and viewport offsets, which are not reproduced.
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    if (scaleX != 1 || scaleY != 1 || viewport.x != 0 || viewport.y != 0) return false;
    const int count = indexCount > 0 ? indexCount : vertexCount;
    if (count % 3 != 0 || (indexCount > 0 && !indices)) return false;
    // Calls SDL refuses as a whole: any vertex, used or not, with a texture coordinate outside the picture,
    // or an index outside the vertices.
    for (int i = 0; i < vertexCount; ++i) {
        const SDL_FPoint& t = vertices[i].tex_coord;
        if (!(t.x >= 0.0f && t.x <= 1.0f && t.y >= 0.0f && t.y <= 1.0f)) return false;
    }
    for (int k = 0; k < indexCount; ++k)
        if (indices[k] < 0 || indices[k] >= vertexCount) return false;

    // The software renderer cuts to the viewport, and to the clip rectangle within it when there is one,
    // within the surface.
    SDL_Rect clip = viewport;
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect c;
        SDL_RenderGetClipRect(renderer, &c);
        if (!SDL_IntersectRect(&viewport, &c, &clip)) return true;
    }
    const SDL_Rect whole{0, 0, target->w, target->h};
    if (!SDL_IntersectRect(&clip, &whole, &clip)) return true;

    auto walk = [&](const auto& onTriangle, const auto& onRectangle) {
        SdlQuads::walk(vertices, count, indices, indexCount, onTriangle, onRectangle);
    };
    auto ours = [&](const int* k, TriSetup& setup) {
        const SDL_Vertex* v[3] = {&vertices[k[0]], &vertices[k[1]], &vertices[k[2]]};
        return sameColor(v[0]->color, v[1]->color) && sameColor(v[1]->color, v[2]->color) &&
               triPrepare(v, source.width, source.height, setup);
    };
    // A batch with nothing to rasterise here (upright pictures only) is SDL's in one call.
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(texture, &scale);
    bool any = false;
    walk(
        [&](const int* k) {
            TriSetup setup;
            any = any || ours(k, setup);
        },
        [](const int*) {});
    if (!any) return false;
    const ClearMargins::Box ink =
        _margins.find(source.serial, source.version, source.pixels, source.width, source.height);

    // What SDL still holds lands first, so that the order of drawing stays as asked.
    SDL_RenderFlush(renderer);
    bool queued = false;
    // Handed over with only their own vertices (SDL checks every vertex it is given, each call), numbered
    // so that the shared ones stay shared.
    auto toSdl = [&](const int* k, int n) {
        SDL_Vertex own[6];
        int local[6], owned = 0, at[6];
        for (int i = 0; i < n; ++i) {
            int j = 0;
            while (j < owned && at[j] != k[i])
                ++j;
            if (j == owned) {
                at[owned] = k[i];
                own[owned++] = vertices[k[i]];
            }
            local[i] = j;
        }
        // Smooth, the renderer's own way, which stretches the rectangles SDL would stretch itself.
        if (scale != SDL_ScaleModeNearest)
            _plain.draw(renderer, texture, {source.pixels, source.width, source.height}, own, owned, local,
                        n);
        else {
            const SdlDrawingCall drawing;
            SDL_RenderGeometry(renderer, texture, own, owned, local, n);
        }
        queued = true;
    };
    walk(
        [&](const int* k) {
            TriSetup setup;
            if (!ours(k, setup)) {
                toSdl(k, 3);
                return;
            }
            if (queued) {
                SDL_RenderFlush(renderer);
                queued = false;
            }
            ++_drawn;
            // No alpha at all: every texel leaves a target with alpha as it is (one without still has its
            // unused byte cleared, as SDL passes over it all the same).
            const SDL_Color color = vertices[k[0]].color;
            if (color.a != 0 || target->format->Amask == 0)
                triangle(target, clip, source, ink, setup, color, blend);
        },
        [&](const int* pair) { toSdl(pair, 6); });
    return true;
}

namespace {

// The rows of one triangle, from its edge functions' values at the box's first pixel centre and their
// steps per pixel across (dx) and down (dy). Int is 32 bits wherever every value fits, as a division
// of those is much cheaper.
template <typename Int> struct TriRows {
    Int row[3], dx[3], dy[3], bias[3];
    Int area, s20x, s21x, s20y, s21y, baseX, baseY;
    // The texels that can change the target: [inkLeft, inkRight) by [inkTop, inkBottom). Not trimmed to
    // when they are the whole picture.
    Int inkLeft, inkTop, inkRight, inkBottom;
    bool trim;
};

template <typename Int> Int triFloor(Int a, Int b) { // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

template <typename Int> TriStep<Int> triStart(Int n, Int step, Int area) {
    const Int stepQ = triFloor(step, area);
    return TriStep<Int>{n / area, n % area, stepQ, step - stepQ * area};
}

// Narrows [kLo, kHi], pixels counted from a span's first, to those whose texel coordinate along one axis,
// floor((n + k * step) / area) with n >= 0 as triStart steps it, can lie in [lo, hi). It may keep a pixel
// or two more than that (the bounds are found in floating point, `inverse` being 1 / step), never fewer.
template <typename Int>
void triKeep(Int n, Int step, Int area, Int lo, Int hi, double inverse, double& kLo, double& kHi) {
    if (lo >= hi) {
        kHi = -1;
        return;
    }
    if (step == 0) {
        const Int q = n / area;
        if (q < lo || q >= hi) kHi = -1;
        return;
    }
    // step > 0: a <= k < b; step < 0: b < k <= a.
    const double a = static_cast<double>(static_cast<int64_t>(lo) * area - n) * inverse;
    const double b = static_cast<double>(static_cast<int64_t>(hi) * area - n) * inverse;
    kLo = std::max(kLo, std::floor(std::min(a, b)) - 1);
    kHi = std::min(kHi, std::ceil(std::max(a, b)) + 1);
}

template <typename Int, typename Mix>
void triRows(TriRows<Int> t, const SDL_Rect& box, uint8_t* base, int pitch, const uint32_t* pixels, int width,
             const TriModulate& modulate, const Mix& mix) {
    const Int dnx = t.dx[0] * t.s20x + t.dx[1] * t.s21x, dny = t.dx[0] * t.s20y + t.dx[1] * t.s21y;
    const double inverseX = dnx != 0 ? 1.0 / static_cast<double>(dnx) : 0.0;
    const double inverseY = dny != 0 ? 1.0 / static_cast<double>(dny) : 0.0;
    for (int y = 0; y < box.h; ++y) {
        // The pixels of this row inside all three edges: one interval, as each edge function is linear.
        Int first = 0, last = box.w - 1;
        bool empty = false;
        for (int e = 0; e < 3; ++e) {
            const Int c = t.row[e] + t.bias[e], step = t.dx[e]; // inside while c + x * step >= 0
            if (step == 0) {
                empty = empty || c < 0;
            } else if (step > 0) {
                first = std::max(first, -triFloor(c, step));
            } else {
                last = std::min(last, triFloor(c, -step));
            }
        }
        if (!empty && first <= last) {
            const Int w0 = t.row[0] + first * t.dx[0], w1 = t.row[1] + first * t.dx[1];
            Int nx = w0 * t.s20x + w1 * t.s21x + t.baseX, ny = w0 * t.s20y + w1 * t.s21y + t.baseY;
            auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(box.y + y) * pitch) + box.x;
            Int from = first, to = last;
            // Inside the triangle the numerators are never negative; where they are, the row is drawn whole.
            if (t.trim && nx >= 0 && ny >= 0) {
                double kLo = 0, kHi = static_cast<double>(last - first);
                triKeep(nx, dnx, t.area, t.inkLeft, t.inkRight, inverseX, kLo, kHi);
                triKeep(ny, dny, t.area, t.inkTop, t.inkBottom, inverseY, kLo, kHi);
                if (kLo > kHi) {
                    from = last + 1;
                } else {
                    from = first + static_cast<Int>(kLo);
                    to = first + static_cast<Int>(kHi);
                }
                // The pixels passed by: as a clear texel leaves them.
                for (Int i = first; i < std::min(from, last + 1); ++i)
                    mix.untouched(row[i]);
                for (Int i = std::max(to + 1, from); i <= last; ++i)
                    mix.untouched(row[i]);
                nx += (from - first) * dnx;
                ny += (from - first) * dny;
            }
            if (from <= to)
                triSpan(row, static_cast<int>(from), static_cast<int>(to), triStart(nx, dnx, t.area),
                        triStart(ny, dny, t.area), t.area, pixels, width, modulate, mix);
        }
        for (int e = 0; e < 3; ++e)
            t.row[e] += t.dy[e];
    }
}

template <typename Int> TriRows<Int> triNarrow(const TriRows<int64_t>& w) {
    TriRows<Int> n;
    for (int e = 0; e < 3; ++e) {
        n.row[e] = static_cast<Int>(w.row[e]);
        n.dx[e] = static_cast<Int>(w.dx[e]);
        n.dy[e] = static_cast<Int>(w.dy[e]);
        n.bias[e] = static_cast<Int>(w.bias[e]);
    }
    n.area = static_cast<Int>(w.area);
    n.s20x = static_cast<Int>(w.s20x), n.s21x = static_cast<Int>(w.s21x);
    n.s20y = static_cast<Int>(w.s20y), n.s21y = static_cast<Int>(w.s21y);
    n.baseX = static_cast<Int>(w.baseX), n.baseY = static_cast<Int>(w.baseY);
    n.inkLeft = static_cast<Int>(w.inkLeft), n.inkTop = static_cast<Int>(w.inkTop);
    n.inkRight = static_cast<Int>(w.inkRight), n.inkBottom = static_cast<Int>(w.inkBottom);
    n.trim = w.trim;
    return n;
}

template <typename Mix>
void triDispatch(const TriRows<int64_t>& t, const SDL_Rect& box, uint8_t* base, int pitch,
                 const SoftwareTriangles::Source& source, const TriModulate& modulate, const Mix& mix) {
    // Every value the rows compute stays within these: edge values within the box (largest at its
    // corners), the numerators (at most the area times the largest texel coordinate, inside the
    // triangle) and their steps.
    const int64_t w = box.w, h = box.h;
    int64_t largest = t.area * (std::max(source.width, source.height) + 1);
    auto mag = [](int64_t v) { return v < 0 ? -v : v; };
    const int64_t texelSteps = mag(t.s20x) + mag(t.s21x) + mag(t.s20y) + mag(t.s21y) + 1;
    for (int e = 0; e < 3; ++e)
        largest = std::max({largest, mag(t.row[e]) + mag(t.dx[e]) * w + mag(t.dy[e]) * h,
                            mag(t.dx[e]) * texelSteps, mag(t.dy[e]) * texelSteps});
    auto* pixels = source.pixels;
    if (largest < (int64_t(1) << 29))
        triRows(triNarrow<int32_t>(t), box, base, pitch, pixels, source.width, modulate, mix);
    else
        triRows(t, box, base, pitch, pixels, source.width, modulate, mix);
}

} // namespace

void SoftwareTriangles::triangle(SDL_Surface* target, const SDL_Rect& clip, const Source& source,
                                 const ClearMargins::Box& ink, const TriSetup& t, SDL_Color color,
                                 Blend blend) {
    if (t.area == 0) return;
    const TriPoint &d0 = t.d[0], &d1 = t.d[1], &d2 = t.d[2];
    // SDL's bounding box: the corners' extent in fixed point, shifted back, cut to the surface and to its
    // clip rectangle.
    const int minX = std::min({d0.x, d1.x, d2.x}), maxX = std::max({d0.x, d1.x, d2.x});
    const int minY = std::min({d0.y, d1.y, d2.y}), maxY = std::max({d0.y, d1.y, d2.y});
    SDL_Rect box{minX >> kFractionBits, minY >> kFractionBits, (maxX - minX) >> kFractionBits,
                 (maxY - minY) >> kFractionBits};
    const SDL_Rect whole{0, 0, target->w, target->h};
    if (!SDL_IntersectRect(&box, &whole, &box) || !SDL_IntersectRect(&box, &clip, &box)) return;

    // SDL turns anticlockwise triangles round by negating every edge function.
    const bool clockwise = t.area > 0;
    const int64_t sign = clockwise ? 1 : -1;
    TriRows<int64_t> rows;
    rows.area = std::abs(t.area);
    const TriPoint* from[3] = {&d1, &d2, &d0};
    const TriPoint* to[3] = {&d2, &d0, &d1};
    const int px = (box.x << kFractionBits) + (1 << kFractionBits) / 2;
    const int py = (box.y << kFractionBits) + (1 << kFractionBits) / 2;
    for (int e = 0; e < 3; ++e) {
        rows.dx[e] = sign * ((from[e]->y - to[e]->y) * (1 << kFractionBits));
        rows.dy[e] = sign * ((to[e]->x - from[e]->x) * (1 << kFractionBits));
        rows.row[e] = sign * int64_t(triCross(*from[e], *to[e], px, py));
        rows.bias[e] = triTopLeft(*from[e], *to[e], clockwise) ? 0 : -1;
    }
    const TriPoint &s0 = t.s[0], &s1 = t.s[1], &s2 = t.s[2];
    rows.s20x = s0.x - s2.x, rows.s21x = s1.x - s2.x, rows.s20y = s0.y - s2.y, rows.s21y = s1.y - s2.y;
    rows.baseX = int64_t(s2.x) * rows.area, rows.baseY = int64_t(s2.y) * rows.area;
    rows.inkLeft = ink.left, rows.inkTop = ink.top, rows.inkRight = ink.right, rows.inkBottom = ink.bottom;
    rows.trim = ink.left > 0 || ink.top > 0 || ink.right < source.width || ink.bottom < source.height ||
                ink.left >= ink.right || ink.top >= ink.bottom;

    const TriModulate modulate(color);
    auto* base = static_cast<uint8_t*>(target->pixels);
    const bool targetAlpha = target->format->Amask != 0;
    if (blend == Blend::BLEND && targetAlpha)
        triDispatch(rows, box, base, target->pitch, source, modulate, TriBlend<true>{});
    else if (blend == Blend::BLEND)
        triDispatch(rows, box, base, target->pitch, source, modulate, TriBlend<false>{});
    else if (targetAlpha)
        triDispatch(rows, box, base, target->pitch, source, modulate, TriAdd<true>{});
    else
        triDispatch(rows, box, base, target->pitch, source, modulate, TriAdd<false>{});
}

bool SoftwareTriangles::drawPending(AcceleratorHost& host, PendingDraw& draw) {
    SDL_Surface* target = host.softwareTarget();
    if (!draw.texture || !draw.source || !target || host.drawingIntoUnpremultiplied() ||
        (draw.mode != SDL_BLENDMODE_BLEND && draw.mode != SDL_BLENDMODE_ADD))
        return false;
    // Whatever SDL is handed of them is drawn with the draw's own modes.
    SDL_SetTextureScaleMode(draw.texture, draw.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(draw.texture, draw.mode);
    const Source pixels{draw.source->pixels(), draw.source->width, draw.source->height, draw.source->serial(),
                        draw.source->version()};
    return this->draw(
        host.sdl(), target, draw.texture, pixels, draw.vertices.data(),
        static_cast<int>(draw.vertices.size()), draw.indices.empty() ? nullptr : draw.indices.data(),
        static_cast<int>(draw.indices.size()), draw.mode == SDL_BLENDMODE_ADD ? Blend::ADD : Blend::BLEND);
}

} // namespace platform
