#pragma once
#include <SDL.h>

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
};

} // namespace platform
