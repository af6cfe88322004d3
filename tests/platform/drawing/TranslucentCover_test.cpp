// A translucent colour over the whole target (a camera's fade or flash) is drawn by the software
// renderer from strips of one prepared texture instead of SDL's two blended triangles. The pixels must
// be those of SDL's own triangles, byte for byte, whatever lies under them, in the headless frame's
// format and in the window's (no alpha), under a clip or none.
#include "platform/display/Matrix.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Sprite.h"
#include "platform/drawing/ColorTransform.h"
#include "platform/drawing/Renderer.h"
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace platform;

namespace {

struct TranslucentCoverCase {
    const char* name;
    Uint32 format;
    int w, h;
    SDL_Rect clip; // w == 0: no clip
};

void PrintTo(const TranslucentCoverCase& c, std::ostream* os) {
    *os << c.name;
}

class TranslucentCover : public ::testing::TestWithParam<TranslucentCoverCase> {};

// One software renderer over a surface, both freed at the end of the scope.
struct TranslucentCoverTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    TranslucentCoverTarget(Uint32 format, int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
        if (surface) sdl = SDL_CreateSoftwareRenderer(surface);
    }
    ~TranslucentCoverTarget() {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    TranslucentCoverTarget(const TranslucentCoverTarget&) = delete;
    TranslucentCoverTarget& operator=(const TranslucentCoverTarget&) = delete;
    void fill(const std::vector<uint32_t>& pixels) {
        for (int y = 0; y < surface->h; ++y)
            std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                        pixels.data() + static_cast<size_t>(y) * surface->w, surface->w * 4u);
    }
    std::vector<uint32_t> pixels() {
        SDL_RenderFlush(sdl);
        std::vector<uint32_t> out(static_cast<size_t>(surface->w) * surface->h);
        for (int y = 0; y < surface->h; ++y)
            std::memcpy(out.data() + static_cast<size_t>(y) * surface->w,
                        static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, surface->w * 4u);
        return out;
    }
};

TEST_P(TranslucentCover, GivesTheBytesOfSdlsOwnTriangles) {
    const TranslucentCoverCase& c = GetParam();
    // Corners clockwise from the top left, overhanging the target by a pixel; the triangles in the
    // orders a shape may come in, along either diagonal (SDL takes some of them for a rectangle).
    const double l = -1, t = -1, r = c.w + 1, b = c.h + 1;
    const std::vector<double> corners{l, t, r, t, r, b, l, b};
    const std::vector<std::vector<int>> orders{{0, 1, 2, 0, 2, 3}, {0, 1, 3, 1, 2, 3}, {1, 2, 3, 3, 0, 1},
                                               {3, 0, 1, 1, 2, 3}, {2, 3, 0, 0, 1, 2}, {0, 2, 1, 0, 3, 2}};
    std::mt19937 rng(1234);
    const int alphas[] = {0, 1, 2, 64, 127, 128, 200, 253, 254};
    for (int round = 0; round < 18; ++round) {
        const uint32_t rgb = rng() & 0xFFFFFFu;
        const int alpha = round < 9 ? alphas[round] : static_cast<int>(rng() % 255);
        std::vector<uint32_t> under(static_cast<size_t>(c.w) * c.h);
        for (auto& p : under)
            p = rng();
        for (size_t o = 0; o < orders.size(); ++o) {
            SCOPED_TRACE("round " + std::to_string(round) + ", order " + std::to_string(o) + ": colour " +
                         std::to_string(rgb) + " alpha " + std::to_string(alpha));
            auto fill = std::make_shared<Sprite>();
            fill->graphics->beginFill(rgb, alpha / 255.0);
            fill->graphics->drawTriangles(corners, orders[o]);
            fill->graphics->endFill();
            const auto& vertices = fill->graphics->vertices();
            ASSERT_EQ(vertices.size(), 6u);

            TranslucentCoverTarget ours(c.format, c.w, c.h);
            ASSERT_NE(ours.sdl, nullptr);
            ours.fill(under);
            {
                Renderer renderer(ours.sdl, false);
                std::shared_ptr<Sprite> top = fill;
                if (c.clip.w > 0) {
                    // A view clipped to the rectangle, showing its content where it stands.
                    top = std::make_shared<Sprite>();
                    top->set_scrollRect(Rectangle(c.clip.x, c.clip.y, c.clip.w, c.clip.h));
                    top->x = c.clip.x;
                    top->y = c.clip.y;
                    top->addChild(fill);
                }
                // Twice: the second finds its strip made.
                for (int pass = 0; pass < 2; ++pass)
                    renderer.renderTree(*top, Matrix(), ColorTransform());
                renderer.endFrame();
            }
            const auto got = ours.pixels();

            // SDL's own drawing of the same six vertices.
            std::vector<SDL_Vertex> sdlVertices;
            for (const auto& v : vertices)
                sdlVertices.push_back(
                    SDL_Vertex{{v.x, v.y},
                               {static_cast<Uint8>(v.color >> 16), static_cast<Uint8>(v.color >> 8),
                                static_cast<Uint8>(v.color), static_cast<Uint8>(v.color >> 24)},
                               {0, 0}});
            TranslucentCoverTarget sdls(c.format, c.w, c.h);
            ASSERT_NE(sdls.sdl, nullptr);
            sdls.fill(under);
            if (c.clip.w > 0) SDL_RenderSetClipRect(sdls.sdl, &c.clip);
            SDL_SetRenderDrawBlendMode(sdls.sdl, SDL_BLENDMODE_BLEND);
            for (int pass = 0; pass < 2; ++pass)
                SDL_RenderGeometry(sdls.sdl, nullptr, sdlVertices.data(), 6, nullptr, 0);
            const auto expected = sdls.pixels();
            size_t differing = 0, first = 0;
            for (size_t i = 0; i < expected.size(); ++i)
                if (got[i] != expected[i] && differing++ == 0) first = i;
            EXPECT_EQ(differing, 0u) << "first at " << first % c.w << "," << first / c.w << ": " << std::hex
                                     << got[first] << " instead of " << expected[first];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, TranslucentCover,
    ::testing::Values(TranslucentCoverCase{"Frame", SDL_PIXELFORMAT_ARGB8888, 200, 150, {0, 0, 0, 0}},
                      TranslucentCoverCase{"Window", SDL_PIXELFORMAT_RGB888, 200, 150, {0, 0, 0, 0}},
                      TranslucentCoverCase{"StripHigh", SDL_PIXELFORMAT_ARGB8888, 48, 64, {0, 0, 0, 0}},
                      TranslucentCoverCase{"OneRow", SDL_PIXELFORMAT_ARGB8888, 301, 1, {0, 0, 0, 0}},
                      TranslucentCoverCase{"Narrow", SDL_PIXELFORMAT_RGB888, 5, 131, {0, 0, 0, 0}},
                      TranslucentCoverCase{"Clipped", SDL_PIXELFORMAT_ARGB8888, 120, 90, {7, 11, 60, 70}},
                      TranslucentCoverCase{
                          "ClippedWindow", SDL_PIXELFORMAT_RGB888, 120, 90, {0, 30, 120, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
