#pragma once
// Internal to the platform: includes SDL.
#include <SDL.h>
#include <vector>

namespace platform {

// SDL's software renderer draws each pair of triangles that forms an unturned rectangle of one colour
// as a copy of the texture's pixels, found by searching the triangles it is given. Quads known to be
// such pairs are copied here straight away, with the very rectangles and texture settings that search
// would arrive at, so the pixels are the same and the search, with its checks of every vertex, is
// skipped.
class RectangleCopies {
public:
    // Whether `renderer` is one whose drawing of rectangle pairs this reproduces.
    static bool appliesTo(SDL_Renderer* renderer);

    // Copies the quads (4 vertices each, indexed 0 1 2, 0 2 3 from their first) of `texture`. False,
    // having drawn nothing, when any quad is not a rectangle the renderer would copy: the caller then
    // draws them as geometry.
    bool copy(SDL_Renderer* renderer, SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
              const std::vector<int>& indices);

private:
    struct Copy {
        SDL_Rect source;
        SDL_FRect target;
        SDL_Color color;
    };
    std::vector<Copy> _copies; // keeps its room across frames
};

} // namespace platform
