#include "platform/drawing/accelerators/CoverStrips.h"
#include "platform/drawing/SdlDrawingCall.h"
#include <algorithm>

namespace platform {

namespace {

// Whether SDL's software renderer draws these two plain triangles of one colour as an axis-aligned
// rectangle (a rectangle fill) rather than as triangles. It reproduces SDL 2's own test: the second
// triangle's corners are matched to the first's by equal positions, the two must share exactly two,
// and the corners it takes for the top left and the bottom right of each triangle, with the other
// corner of each, must form right angles along the axes.
bool sdlFillsAsRectangle(const SDL_Vertex* v) {
    const int prev[3] = {0, 1, 2};
    int k[3];
    for (int j = 0; j < 3; ++j) {
        k[j] = 3 + j;
        for (int p : prev)
            if (v[p].position.x == v[3 + j].position.x && v[p].position.y == v[3 + j].position.y) {
                k[j] = p;
                break;
            }
    }
    int shared = 0;
    for (int p : prev)
        if (p == k[0] || p == k[1] || p == k[2]) ++shared;
    if (shared != 2) return false;
    auto x = [v](int i) { return v[i].position.x; };
    auto y = [v](int i) { return v[i].position.y; };
    const int a = (x(k[0]) <= x(k[1]) && y(k[0]) <= y(k[1]))
                      ? ((x(k[0]) <= x(k[2]) && y(k[0]) <= y(k[2])) ? k[0] : k[2])
                      : ((x(k[1]) <= x(k[2]) && y(k[1]) <= y(k[2])) ? k[1] : k[2]);
    const int b = (x(k[0]) >= x(k[1]) && y(k[0]) >= y(k[1]))
                      ? ((x(k[0]) >= x(k[2]) && y(k[0]) >= y(k[2])) ? k[0] : k[2])
                      : ((x(k[1]) >= x(k[2]) && y(k[1]) >= y(k[2])) ? k[1] : k[2]);
    const int c = (k[0] != a && k[0] != b) ? k[0] : (k[1] != a && k[1] != b) ? k[1] : k[2];
    const int c2 = (prev[0] != a && prev[0] != b)   ? prev[0]
                   : (prev[1] != a && prev[1] != b) ? prev[1]
                                                    : prev[2];
    auto rightAngle = [&](int corner) {
        return (x(a) == x(corner) && y(b) == y(corner)) || (y(a) == y(corner) && x(b) == x(corner));
    };
    return rightAngle(c) && rightAngle(c2);
}

} // namespace

void CoverStrips::release() {
    if (_strip) SDL_DestroyTexture(_strip);
    _strip = nullptr;
    _stripWidth = 0;
}

bool CoverStrips::drawPending(AcceleratorHost& host, PendingDraw& draw) {
    // A translucent fill over the whole target that SDL would not already fill as one rectangle.
    if (draw.made != PendingDraw::Made::FILL || draw.vertices.size() != 6 || !draw.indices.empty() ||
        host.cutToPolygon() || host.drawingIntoUnpremultiplied())
        return false;
    const SDL_Color c = draw.vertices[0].color;
    int w = 0, h = 0;
    if (c.a == 255 || !host.softwareRenderer() || SDL_GetRendererOutputSize(host.sdl(), &w, &h) != 0 ||
        !draw.coversTarget(w, h) || sdlFillsAsRectangle(draw.vertices.data()))
        return false;
    return blend(host.sdl(), c, w, h);
}

bool CoverStrips::blend(SDL_Renderer* renderer, SDL_Color c, int w, int h) {
    constexpr int kStripRows = 64;
    // The scratch surface's pixels: the colour with its alpha as it is, in the surface's format.
    const uint32_t argb = (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
    if (!_strip || _stripWidth != w) {
        if (_strip) SDL_DestroyTexture(_strip);
        _strip =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, kStripRows);
        _stripWidth = _strip ? w : 0;
        if (!_strip) return false;
        _stripColor = ~argb;
        // No modulation: the copy takes the same blitter as the scratch surface's blend.
        SDL_SetTextureBlendMode(_strip, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(_strip, 255, 255, 255);
        SDL_SetTextureAlphaMod(_strip, 255);
    }
    if (_stripColor != argb) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(_strip, nullptr, &pixels, &pitch) != 0) return false;
        for (int y = 0; y < kStripRows; ++y)
            std::fill_n(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch), w, argb);
        SDL_UnlockTexture(_strip);
        _stripColor = argb;
    }
    // A transparent colour changes nothing; the blend skips such source pixels too.
    if (c.a == 0) return true;
    for (int y = 0; y < h; y += kStripRows) {
        const int rows = std::min(kStripRows, h - y);
        const SDL_Rect from{0, 0, w, rows};
        const SDL_Rect to{0, y, w, rows};
        const SdlDrawingCall drawing;
        SDL_RenderCopy(renderer, _strip, &from, &to);
    }
    return true;
}

} // namespace platform
