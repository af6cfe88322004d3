/*
 * Builds two software renderers over surfaces filled from one background, gives them matching or
 * deliberately mismatched textures, and counts the bytes in which the targets differ. Index 1 is
 * the side whose texture state is crossed. The caller draws on both between makeTextures and
 * differences.
 */
#include "tests/support/SoftwareTargetPair.h"

#include <cstring>

namespace qvtest {

SoftwareTargetPair::SoftwareTargetPair(int w, int h, const std::vector<uint32_t>& background, Uint32 format) {
    for (int i = 0; i < 2; ++i) {
        surface[i] = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
        if (!surface[i]) continue;
        // Copied row by row because a surface's pitch may exceed its width times four; background
        // must hold w times h pixels.
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(surface[i]->pixels) + y * surface[i]->pitch,
                        background.data() + static_cast<size_t>(y) * w, static_cast<size_t>(w) * 4);
        renderer[i] = SDL_CreateSoftwareRenderer(surface[i]);
    }
}

SoftwareTargetPair::~SoftwareTargetPair() {
    for (int i = 0; i < 2; ++i) {
        // Textures go before their renderer, and the renderer before the surface it draws into.
        if (texture[i]) SDL_DestroyTexture(texture[i]);
        if (renderer[i]) SDL_DestroyRenderer(renderer[i]);
        if (surface[i]) SDL_FreeSurface(surface[i]);
    }
}

void SoftwareTargetPair::makeTextures(const std::vector<uint32_t>& texels, int w, int h, SDL_BlendMode mode,
                                      SDL_ScaleMode scale, bool crossed) {
    for (int i = 0; i < 2; ++i) {
        texture[i] = SDL_CreateTexture(renderer[i], SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(texture[i], nullptr, texels.data(), w * 4);
        SDL_SetTextureBlendMode(texture[i], mode);
        SDL_SetTextureScaleMode(texture[i], scale);
    }
    if (crossed) {
        // Picks a mode that differs from the one asked for: add becomes blend, and anything else
        // becomes add.
        SDL_SetTextureBlendMode(texture[1],
                                mode == SDL_BLENDMODE_ADD ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD);
        SDL_SetTextureScaleMode(texture[1],
                                scale == SDL_ScaleModeNearest ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
}

int SoftwareTargetPair::differences() const {
    int wrong = 0;
    for (int y = 0; y < surface[0]->h; ++y) {
        const auto* a = static_cast<const uint8_t*>(surface[0]->pixels) + y * surface[0]->pitch;
        const auto* b = static_cast<const uint8_t*>(surface[1]->pixels) + y * surface[1]->pitch;
        // Counts bytes, not pixels: one pixel wrong in three channels adds 3. Row padding is left
        // out.
        for (int x = 0; x < surface[0]->w * 4; ++x)
            if (a[x] != b[x]) ++wrong;
    }
    return wrong;
}

// Remainders 2 and 3 both take the default, hence half the texels; their random alpha can still
// come out as 0 or 255.
uint32_t randomSoftwareTexel(std::mt19937& rng) {
    const uint32_t rgb = rng() & 0xFFFFFF;
    switch (rng() % 4) {
    case 0:
        return rgb;
    case 1:
        return 0xFF000000u | rgb;
    default:
        return ((rng() & 0xFF) << 24) | rgb;
    }
}

} // namespace qvtest
