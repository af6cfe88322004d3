#pragma once
#include <SDL.h>
#include <cstdint>

namespace platform {

// How SDL 2's software renderer pairs the triangles of a geometry call into upright rectangles that it
// copies instead of filling: the platform's own fast paths must make the very same choices to give the
// same pixels.
class SdlQuads {
public:
    // Without indices SDL takes a vertex equal (position, texture coordinate, colour) to one of the held
    // triangle's as that one, so that the two triangles of a quad share two corners. `prev[0]` is -1
    // when no triangle is held.
    static int remap(const SDL_Vertex* vertices, const int prev[3], int k);
    // SDL's test of a held triangle and the next for an upright rectangle: exactly two shared corners,
    // the next one's corners taken for the top left (A) and bottom right (B) with the remaining corner of
    // each (C, C2) at right angles along the axes, and one colour. Its comparisons, in its order, so that
    // ties go the same way. On success `a` and `b` are A and B.
    // Inline: the straight copies ask it of every quad, with the same two triangles each time.
    static bool formRectangle(const SDL_Vertex* vertices, const int prev[3], const int k[3], int& a, int& b);
    // SDL's walk over the `count` corners of one call (through `indices` when `indexCount` is above 0):
    // each triangle is held until the next shows whether the two make an upright rectangle, which SDL
    // copies or fills as one (`onRectangle`, with the six corners of the pair); otherwise the held one is
    // drawn as a triangle (`onTriangle`, with its three).
    template <class OnTriangle, class OnRectangle>
    static void walk(const SDL_Vertex* vertices, int count, const int* indices, int indexCount,
                     OnTriangle&& onTriangle, OnRectangle&& onRectangle) {
        int prev[3] = {-1, -1, -1};
        for (int i = 0; i + 2 < count; i += 3) {
            int k[3];
            for (int j = 0; j < 3; ++j)
                k[j] = indexCount > 0 ? indices[i + j] : remap(vertices, prev, i + j);
            if (prev[0] == -1) {
                for (int j = 0; j < 3; ++j)
                    prev[j] = k[j];
                continue;
            }
            int a = 0, b = 0;
            if (formRectangle(vertices, prev, k, a, b)) {
                const int pair[6] = {prev[0], prev[1], prev[2], k[0], k[1], k[2]};
                onRectangle(pair);
                prev[0] = -1;
            } else {
                onTriangle(static_cast<const int*>(prev));
                for (int j = 0; j < 3; ++j)
                    prev[j] = k[j];
            }
        }
        if (prev[0] != -1) onTriangle(static_cast<const int*>(prev));
    }
    // A colour as SDL compares colours: the four bytes as one number.
    static uint32_t colorBits(const SDL_Color& c) {
        return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16) | (uint32_t(c.a) << 24);
    }
};

[[gnu::always_inline]] inline bool SdlQuads::formRectangle(const SDL_Vertex* v, const int prev[3],
                                                           const int k[3], int& a, int& b) {
    int shared = 0;
    for (int j = 0; j < 3; ++j)
        if (prev[j] == k[0] || prev[j] == k[1] || prev[j] == k[2]) ++shared;
    if (shared != 2) return false;
    auto x = [v](int i) { return v[i].position.x; };
    auto y = [v](int i) { return v[i].position.y; };
    if (x(k[0]) <= x(k[1]) && y(k[0]) <= y(k[1]))
        a = x(k[0]) <= x(k[2]) && y(k[0]) <= y(k[2]) ? k[0] : k[2];
    else
        a = x(k[1]) <= x(k[2]) && y(k[1]) <= y(k[2]) ? k[1] : k[2];
    if (x(k[0]) >= x(k[1]) && y(k[0]) >= y(k[1]))
        b = x(k[0]) >= x(k[2]) && y(k[0]) >= y(k[2]) ? k[0] : k[2];
    else
        b = x(k[1]) >= x(k[2]) && y(k[1]) >= y(k[2]) ? k[1] : k[2];
    const int c = k[0] != a && k[0] != b ? k[0] : k[1] != a && k[1] != b ? k[1] : k[2];
    const int c2 = prev[0] != a && prev[0] != b ? prev[0] : prev[1] != a && prev[1] != b ? prev[1] : prev[2];
    auto rightAngle = [&](int third) {
        return (x(a) == x(third) && y(b) == y(third)) || (y(a) == y(third) && x(b) == x(third));
    };
    if (!rightAngle(c) || !rightAngle(c2)) return false;
    const uint32_t ca = colorBits(v[a].color);
    return ca == colorBits(v[b].color) && ca == colorBits(v[c].color) && ca == colorBits(v[c2].color);
}

} // namespace platform
