/*
 * Draws triangles with a screen or subtract blend by working out the pixels on the CPU. The
 * triangles go onto a cleared layer texture, layer and target are read back into two arrays, and
 * the mixed pixels return to the target through a second, streaming texture. Both textures and
 * both arrays are kept between calls and only grow in capacity, until release() drops the
 * textures.
 */
#include "platform/drawing/CpuComposition.h"
#include "platform/drawing/SdlDrawingCall.h"
#include <algorithm>

namespace platform {

namespace {

// Both in premultiplied form: the layer's colour already carries its alpha.
uint32_t screenPixel(uint32_t layer, uint32_t target) {
    // All four bytes, alpha included, take s + d - s * d with rounding. For s = d = 128 that is
    // 128 + 64 = 192. The sum never passes 255, so no channel spills into the next.
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t s = (layer >> shift) & 0xFF, d = (target >> shift) & 0xFF;
        out |= (d + (s * (255 - d) + 127) / 255) << shift;
    }
    return out;
}

// Keeps the target's alpha and stops each colour at 0, since a negative difference would spoil the
// neighbouring bytes: 50 less 80 gives 0.
uint32_t subtractPixel(uint32_t layer, uint32_t target) {
    uint32_t out = target & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int s = (layer >> shift) & 0xFF, d = (target >> shift) & 0xFF;
        out |= static_cast<uint32_t>(std::max(0, d - s)) << shift;
    }
    return out;
}

} // namespace

// Clearing pointers and sizes makes a second call harmless and has the next compose() create both
// textures again.
void CpuComposition::release() {
    if (_layer) SDL_DestroyTexture(_layer);
    if (_composed) SDL_DestroyTexture(_composed);
    _layer = _composed = nullptr;
    _layerWidth = _layerHeight = _composedWidth = _composedHeight = 0;
}

void CpuComposition::compose(AcceleratorHost& host, const SDL_Rect& area, std::vector<SDL_Vertex>& vertices,
                             const std::vector<int>& indices, SDL_Texture* tex, const TexturePixels& texels,
                             bool smooth, Blend blend, SDL_BlendMode layerBlend) {
    SDL_Renderer* renderer = host.sdl();
    // Width and height grow separately: a 100 by 50 texture asked for 60 by 80 becomes 100 by 80.
    // The texture can therefore be larger than the area, which is why later steps name
    // `layerArea`. A failed creation zeroes the sizes, so the next call tries again.
    auto fit = [renderer](SDL_Texture*& t, int& tw, int& th, int w, int h, int access) {
        if (t && tw >= w && th >= h) return t != nullptr;
        if (t) SDL_DestroyTexture(t);
        tw = std::max(tw, w);
        th = std::max(th, h);
        t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, tw, th);
        if (!t) tw = th = 0;
        return t != nullptr;
    };
    if (!fit(_layer, _layerWidth, _layerHeight, area.w, area.h, SDL_TEXTUREACCESS_TARGET) ||
        !fit(_composed, _composedWidth, _composedHeight, area.w, area.h, SDL_TEXTUREACCESS_STREAMING))
        return;
    // The triangles, blended normally onto a cleared layer, give each pixel's colour already multiplied
    // by its alpha: what screen and subtract compose with.
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    SDL_Rect clip;
    const bool clipped = SDL_RenderIsClipEnabled(renderer);
    SDL_RenderGetClipRect(renderer, &clip);
    SDL_SetRenderTarget(renderer, _layer);
    SDL_RenderSetClipRect(renderer, nullptr);
    const SDL_Rect layerArea{0, 0, area.w, area.h};
    // Without blending, the fill overwrites old pixels with transparent black; blended at alpha 0
    // it would leave them.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer, &layerArea);
    for (auto& v : vertices) {
        v.position.x -= static_cast<float>(area.x);
        v.position.y -= static_cast<float>(area.y);
    }
    SDL_SetTextureScaleMode(tex, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(tex, layerBlend);
    host.drawTriangles(tex, texels, smooth, vertices.data(), static_cast<int>(vertices.size()),
                       indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
    const size_t pixels = static_cast<size_t>(area.w) * area.h;
    _layerPixels.resize(pixels);
    _targetPixels.resize(pixels);
    // The layer must be read while it is still the render target, before the caller's target and
    // clip are set back.
    SDL_RenderReadPixels(renderer, &layerArea, SDL_PIXELFORMAT_ARGB8888, _layerPixels.data(), area.w * 4);
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_ARGB8888, _targetPixels.data(), area.w * 4);
    for (size_t i = 0; i < pixels; ++i) {
        const uint32_t layer = _layerPixels[i];
        // An empty layer pixel changes nothing in either blend, so the target's pixel stays as
        // read.
        if ((layer >> 24) == 0 && (layer & 0xFFFFFF) == 0) continue;
        // The target is opaque (the screen) or premultiplied (a bitmap being drawn into).
        _targetPixels[i] = blend == Blend::SCREEN ? screenPixel(layer, _targetPixels[i])
                                                  : subtractPixel(layer, _targetPixels[i]);
    }
    SDL_UpdateTexture(_composed, &layerArea, _targetPixels.data(), area.w * 4);
    // The pixels already contain the target's colour, so they replace it; blending would count it
    // twice.
    SDL_SetTextureBlendMode(_composed, SDL_BLENDMODE_NONE);
    const SdlDrawingCall drawing;
    SDL_RenderCopy(renderer, _composed, &layerArea, &area);
}

} // namespace platform
