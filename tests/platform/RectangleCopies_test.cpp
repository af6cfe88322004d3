#include "platform/RectangleCopies.h"
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using platform::RectangleCopies;

namespace {

constexpr int RECT_COPY_W = 96;
constexpr int RECT_COPY_H = 64;

// One side of the comparison: a software renderer on its own surface, with its own copy of the picture,
// so texture settings left behind by one side cannot reach the other.
struct RectCopyTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;

    RectCopyTarget(const std::vector<uint32_t>& background, const std::vector<uint32_t>& picture, int pw,
                   int ph) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, RECT_COPY_W, RECT_COPY_H, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < RECT_COPY_H; ++y)
            std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                        background.data() + static_cast<size_t>(y) * RECT_COPY_W, RECT_COPY_W * 4);
        renderer = SDL_CreateSoftwareRenderer(surface);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pw, ph);
        SDL_UpdateTexture(texture, nullptr, picture.data(), pw * 4);
    }
    ~RectCopyTarget() {
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void settings(SDL_BlendMode blend, SDL_ScaleMode scale) {
        SDL_SetTextureBlendMode(texture, blend);
        SDL_SetTextureScaleMode(texture, scale);
    }
    std::vector<uint32_t> pixels() const {
        std::vector<uint32_t> out(static_cast<size_t>(RECT_COPY_W) * RECT_COPY_H);
        for (int y = 0; y < RECT_COPY_H; ++y)
            std::memcpy(out.data() + static_cast<size_t>(y) * RECT_COPY_W,
                        static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch, RECT_COPY_W * 4);
        return out;
    }
};

// Quads as the renderer builds them from tiles: a source rectangle of the picture in texture
// coordinates, placed by a 2x2 matrix and an offset that often fall between pixels.
void addRectCopyQuad(std::mt19937& rng, int pw, int ph, std::vector<SDL_Vertex>& vertices,
                     std::vector<int>& indices) {
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto chance = [&rng](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
    const double sx = pick(0, pw - 1), sy = pick(0, ph - 1);
    const double sw = pick(1, pw - static_cast<int>(sx)), sh = pick(1, ph - static_cast<int>(sy));
    double a = 1, b = 0, c = 0, d = 1;
    if (chance(25)) a = pick(1, 3) * 0.5; // stretched
    if (chance(25)) d = pick(1, 3) * 0.5;
    // Mirrored: the renderer finds the corners of some of these in the wrong places and draws them as
    // triangles; turned: never a rectangle.
    if (chance(8)) a = -a;
    if (chance(8)) d = -d;
    if (chance(5)) b = 0.3, c = -0.3;
    // Whole pixels, quarters and arbitrary fractions, partly off the target.
    auto place = [&](int extent) {
        const double whole = pick(-20, extent);
        switch (pick(0, 2)) {
        case 0:
            return whole;
        case 1:
            return whole + pick(1, 3) * 0.25;
        default:
            return whole + std::uniform_real_distribution<double>(0, 1)(rng);
        }
    };
    const double tx = place(RECT_COPY_W), ty = place(RECT_COPY_H);
    const SDL_Color color{static_cast<Uint8>(chance(50) ? 255 : pick(0, 255)),
                          static_cast<Uint8>(chance(50) ? 255 : pick(0, 255)),
                          static_cast<Uint8>(chance(50) ? 255 : pick(0, 255)),
                          static_cast<Uint8>(chance(50) ? 255 : pick(0, 255))};
    const double corners[4][2] = {{0, 0}, {sw, 0}, {sw, sh}, {0, sh}};
    const int base = static_cast<int>(vertices.size());
    for (const auto& p : corners)
        vertices.push_back(SDL_Vertex{
            SDL_FPoint{static_cast<float>(a * p[0] + c * p[1] + tx),
                       static_cast<float>(b * p[0] + d * p[1] + ty)},
            color, SDL_FPoint{static_cast<float>((sx + p[0]) / pw), static_cast<float>((sy + p[1]) / ph)}});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

TEST(RectangleCopies, AppliesToTheSoftwareRendererOnly) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    EXPECT_TRUE(RectangleCopies::appliesTo(renderer));
    EXPECT_FALSE(RectangleCopies::appliesTo(nullptr));
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// Seeded random batches of quads, drawn once by SDL's own geometry call and once as copies (or, when
// refused, by the same geometry call): every pixel must agree.
TEST(RectangleCopies, GiveTheSamePixelsAsTheRenderersOwnGeometry) {
    std::mt19937 rng(31);
    const SDL_BlendMode blends[] = {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD, SDL_BLENDMODE_MOD,
                                    SDL_BLENDMODE_NONE};
    int copied = 0, refused = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int pw = std::uniform_int_distribution<int>(1, 40)(rng);
        const int ph = std::uniform_int_distribution<int>(1, 40)(rng);
        std::vector<uint32_t> picture(static_cast<size_t>(pw) * ph), background(RECT_COPY_W * RECT_COPY_H);
        const bool clearBorder = round % 2 == 0; // as the game's sprites: opaque or clear pixels
        for (auto& p : picture) {
            p = static_cast<uint32_t>(rng());
            if (clearBorder) p = (p & 1) ? (p | 0xFF000000u) : 0u;
        }
        for (auto& p : background)
            p = static_cast<uint32_t>(rng()) | 0xFF000000u;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        const int quads = std::uniform_int_distribution<int>(1, 6)(rng);
        for (int q = 0; q < quads; ++q)
            addRectCopyQuad(rng, pw, ph, vertices, indices);
        const SDL_BlendMode blend = blends[rng() % 4];
        const SDL_ScaleMode scale = rng() % 2 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;

        RectCopyTarget expected(background, picture, pw, ph), actual(background, picture, pw, ph);
        expected.settings(blend, scale);
        actual.settings(blend, scale);
        SDL_RenderGeometry(expected.renderer, expected.texture, vertices.data(),
                           static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
        SDL_RenderFlush(expected.renderer);
        RectangleCopies copies;
        if (copies.copy(actual.renderer, actual.texture, vertices, indices)) {
            ++copied;
        } else {
            ++refused;
            SDL_RenderGeometry(actual.renderer, actual.texture, vertices.data(),
                               static_cast<int>(vertices.size()), indices.data(),
                               static_cast<int>(indices.size()));
        }
        SDL_RenderFlush(actual.renderer);
        ASSERT_EQ(actual.pixels(), expected.pixels());
    }
    // Both ways were tried, and most batches were copied.
    EXPECT_GT(copied, 150) << refused;
    EXPECT_GT(refused, 30) << copied;
}

TEST(RectangleCopies, RefuseQuadsThatAreNotRectanglesWithoutDrawing) {
    const std::vector<uint32_t> picture(16, 0xFFFF0000u), background(RECT_COPY_W * RECT_COPY_H, 0xFF000000u);
    RectCopyTarget target(background, picture, 4, 4);
    const SDL_Color white{255, 255, 255, 255};
    // A rectangle first, then a turned quad: the whole batch is refused, the rectangle not drawn either.
    std::vector<SDL_Vertex> vertices{{{0, 0}, white, {0, 0}},   {{4, 0}, white, {1, 0}},
                                     {{4, 4}, white, {1, 1}},   {{0, 4}, white, {0, 1}},
                                     {{10, 8}, white, {0, 0}},  {{14, 10}, white, {1, 0}},
                                     {{12, 14}, white, {1, 1}}, {{8, 12}, white, {0, 1}}};
    std::vector<int> indices{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    RectangleCopies copies;
    EXPECT_FALSE(copies.copy(target.renderer, target.texture, vertices, indices));
    SDL_RenderFlush(target.renderer);
    EXPECT_EQ(target.pixels(), background);
    // Texture coordinates outside the picture make the renderer refuse the call; so do the copies.
    vertices.resize(4);
    indices.resize(6);
    vertices[2].tex_coord.x = 1.5f;
    EXPECT_FALSE(copies.copy(target.renderer, target.texture, vertices, indices));
}

} // namespace
