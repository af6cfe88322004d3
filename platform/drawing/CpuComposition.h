#pragma once
// Internal to the platform: includes SDL.
#include "platform/drawing/accelerators/AcceleratorHost.h"
#include <SDL.h>
#include <cstdint>
#include <vector>

namespace platform {

// Screen, and subtract where the renderer has no custom blending, composed on the CPU so that every
// backend draws them alike: the triangles are drawn onto a cleared layer, both layer and target are read
// back and composed per pixel, and the result is copied onto the target.
class CpuComposition {
public:
    CpuComposition() = default;
    ~CpuComposition() { release(); }
    CpuComposition(const CpuComposition&) = delete;
    CpuComposition& operator=(const CpuComposition&) = delete;

    enum class Blend { SCREEN, SUBTRACT };
    // Draws the triangles (with `texture`, which may be a white one for plain colours, and holds
    // `pixels`) within `area` of the renderer's target, which is not empty, blended onto the cleared layer
    // with `layerBlend` (the normal blend of the texture's form) as the renderer draws triangles. The
    // vertices are moved into the layer's place.
    void compose(AcceleratorHost& host, const SDL_Rect& area, std::vector<SDL_Vertex>& vertices,
                 const std::vector<int>& indices, SDL_Texture* texture, const TexturePixels& pixels,
                 bool smooth, Blend blend, SDL_BlendMode layerBlend);
    // Frees the layers, made through a renderer about to change or go.
    void release();

private:
    // The layer and the result of the composition, grown as needed.
    SDL_Texture* _layer = nullptr;
    SDL_Texture* _composed = nullptr;
    int _layerWidth = 0, _layerHeight = 0, _composedWidth = 0, _composedHeight = 0;
    std::vector<uint32_t> _layerPixels, _targetPixels;
};

} // namespace platform
