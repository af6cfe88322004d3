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
};

} // namespace platform
