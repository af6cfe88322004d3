#pragma once
#include <SDL.h>

#include <cstdint>
#include <random>
#include <vector>

namespace qvtest {

// Two identical software renderers over surfaces of one format (ARGB8888, or a window's XRGB8888) that
// start with the same bytes: one draws through SDL alone, the other through one of the platform's own
// fast paths, and every byte of the two targets, the unused one of XRGB8888 included, must agree
// afterwards.
struct SoftwareTargetPair {
    SDL_Surface* surface[2] = {nullptr, nullptr};
    SDL_Renderer* renderer[2] = {nullptr, nullptr};
    SDL_Texture* texture[2] = {nullptr, nullptr};

    SoftwareTargetPair(int w, int h, const std::vector<uint32_t>& background,
                       Uint32 format = SDL_PIXELFORMAT_ARGB8888);
    ~SoftwareTargetPair();
    SoftwareTargetPair(const SoftwareTargetPair&) = delete;
    SoftwareTargetPair& operator=(const SoftwareTargetPair&) = delete;

    // The same w by h ARGB8888 picture made on both renderers, blended as SDL is asked to; the fast
    // path's copy is set up the opposite way where `crossed`, so that a draw handed to SDL without
    // setting its texture up first shows.
    void makeTextures(const std::vector<uint32_t>& texels, int w, int h, SDL_BlendMode mode,
                      SDL_ScaleMode scale = SDL_ScaleModeNearest, bool crossed = false);
    // Bytes that differ between the two targets.
    int differences() const;
};

// A texel of a picture under test: a quarter clear (with a colour that must not show), a quarter
// opaque, the rest of a random alpha.
uint32_t randomSoftwareTexel(std::mt19937& rng);

} // namespace qvtest
