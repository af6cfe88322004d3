#include "platform/drawing/SmoothCopies.h"
#include "platform/drawing/accelerators/RectangleCopies.h"
#include "tests/support/SoftwareTargetPair.h"
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using platform::RectangleCopies;

namespace {

SDL_Color rectCopyTint(std::mt19937& rng) {
    if (rng() % 2 == 0) return SDL_Color{255, 255, 255, 255};
    auto channel = [&rng] {
        switch (rng() % 4) {
        case 0:
            return Uint8(255);
        case 1:
            return Uint8(0);
        default:
            return Uint8(rng() & 0xFF);
        }
    };
    return SDL_Color{channel(), channel(), channel(), channel()};
}

struct RectCopyBatch {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

// A part of the picture placed as the renderer places tiles: corners mapped through a 2x2 matrix and an
// offset in double precision, then made floats, so that a width can come out a hair short of whole.
// Mostly unscaled, at whole pixels, quarters and any fraction, partly off the target; now and then
// stretched, mirrored or turned.
void addRectCopyQuad(RectCopyBatch& batch, std::mt19937& rng, int targetW, int targetH, int texW, int texH) {
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int sx = pick(0, texW - 1), sy = pick(0, texH - 1);
    const double sw = pick(1, texW - sx), sh = pick(1, texH - sy);
    double a = 1, b = 0, c = 0, d = 1;
    switch (pick(0, 39)) {
    case 0:
        a = pick(1, 4) * 0.5;
        break;
    case 1:
        d = pick(1, 4) * 0.5;
        break;
    case 2:
        a = -1;
        break;
    case 3:
        d = -1;
        break;
    case 4:
        b = 0.3, c = -0.3;
        break;
    default:
        break;
    }
    auto place = [&](int extent, double size) {
        const double whole = pick(-static_cast<int>(size) - 4, extent + 4);
        switch (pick(0, 2)) {
        case 0:
            return whole;
        case 1:
            return whole + pick(1, 3) * 0.25;
        default:
            return whole + std::uniform_real_distribution<double>(0, 1)(rng);
        }
    };
    const double tx = place(targetW, sw), ty = place(targetH, sh);
    const SDL_Color tint = rectCopyTint(rng);
    const double corners[4][2] = {{0, 0}, {sw, 0}, {sw, sh}, {0, sh}};
    const int first = static_cast<int>(batch.vertices.size());
    for (const auto& p : corners)
        batch.vertices.push_back(SDL_Vertex{
            SDL_FPoint{static_cast<float>(a * p[0] + c * p[1] + tx),
                       static_cast<float>(b * p[0] + d * p[1] + ty)},
            tint,
            SDL_FPoint{static_cast<float>((sx + p[0]) / texW), static_cast<float>((sy + p[1]) / texH)}});
    for (int i : {0, 1, 2, 0, 2, 3})
        batch.indices.push_back(first + i);
}

class RectangleCopiesSeeded : public ::testing::TestWithParam<std::tuple<SDL_BlendMode, Uint32, bool>> {};

TEST_P(RectangleCopiesSeeded, GiveSdlsOwnBytesForRandomUprightPictures) {
    const SDL_BlendMode blend = std::get<0>(GetParam());
    const Uint32 format = std::get<1>(GetParam());
    std::mt19937 rng((blend == SDL_BLENDMODE_BLEND ? 31 : 1331) +
                     (format == SDL_PIXELFORMAT_ARGB8888 ? 0 : 5));
    RectangleCopies ours(std::get<2>(GetParam()));
    constexpr int kCases = 300;
    int quads = 0, refused = 0;
    for (int n = 0; n < kCases; ++n) {
        const int w = 20 + static_cast<int>(rng() % 140), h = 20 + static_cast<int>(rng() % 140);
        const int tw = 1 + static_cast<int>(rng() % 48), th = 1 + static_cast<int>(rng() % 48);
        std::vector<uint32_t> background(static_cast<size_t>(w) * h), texels(static_cast<size_t>(tw) * th);
        // Random bytes, the unused one of a target without alpha too: SDL's blitters treat it each their
        // own way.
        for (auto& p : background)
            p = rng();
        for (auto& t : texels)
            t = qvtest::randomSoftwareTexel(rng);
        // Now and then a picture all of one colour, known to be so: its stretches are made unread.
        const bool plainPicture = n % 7 == 6;
        if (plainPicture) std::fill(texels.begin(), texels.end(), texels[0]);
        qvtest::SoftwareTargetPair pair(w, h, background, format);
        ASSERT_TRUE(pair.renderer[0] && pair.renderer[1]);

        RectCopyBatch batch;
        const int shapes = 1 + static_cast<int>(rng() % 8);
        for (int s = 0; s < shapes; ++s)
            addRectCopyQuad(batch, rng, w, h, tw, th);
        quads += shapes;
        const bool indexed = rng() % 4 != 0;
        if (!indexed) {
            std::vector<SDL_Vertex> flat;
            for (int i : batch.indices)
                flat.push_back(batch.vertices[static_cast<size_t>(i)]);
            batch.vertices.swap(flat);
            batch.indices.clear();
        }
        const bool clipped = rng() % 2 == 0, moved = rng() % 4 == 0;
        // Clips that cut through some of the quads and leave most of the target.
        const SDL_Rect clip{static_cast<int>(rng() % (w / 2)) - 5, static_cast<int>(rng() % (h / 2)) - 5,
                            w / 4 + static_cast<int>(rng() % w), h / 4 + static_cast<int>(rng() % h)};
        const SDL_Rect viewport{static_cast<int>(rng() % (w / 2)) - 3, static_cast<int>(rng() % (h / 2)) - 3,
                                w / 2 + static_cast<int>(rng() % (w / 2)),
                                h / 2 + static_cast<int>(rng() % (h / 2))};
        const bool drawnBefore = rng() % 2 == 0;
        for (auto* r : pair.renderer) {
            if (moved) SDL_RenderSetViewport(r, &viewport);
            SDL_RenderSetClipRect(r, clipped ? &clip : nullptr);
            // Something SDL draws first, which the copies must land on.
            if (drawnBefore) {
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(r, 10, 200, 30, 255);
                const SDL_Rect band{0, h / 3, w, h / 3};
                SDL_RenderFillRect(r, &band);
            }
        }
        const SDL_ScaleMode scale = rng() % 2 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
        pair.makeTextures(texels, tw, th, blend, scale, true);
        ASSERT_TRUE(pair.texture[0] && pair.texture[1]);
        const int* indices = batch.indices.empty() ? nullptr : batch.indices.data();
        const int vertexCount = static_cast<int>(batch.vertices.size()),
                  indexCount = static_cast<int>(batch.indices.size());
        // The renderer's own path: SDL, with smooth stretches made in premultiplied form.
        platform::SmoothCopies plainPath[2];
        auto plain = [&](int i) {
            if (scale == SDL_ScaleModeLinear)
                plainPath[i].draw(pair.renderer[i], pair.texture[i], {texels.data(), tw, th},
                                  batch.vertices.data(), vertexCount, indices, indexCount);
            else
                SDL_RenderGeometry(pair.renderer[i], pair.texture[i], batch.vertices.data(), vertexCount,
                                   indices, indexCount);
        };
        plain(0);
        SDL_RenderFlush(pair.renderer[0]);

        RectangleCopies::Source source{texels.data(), tw, th};
        if (plainPicture) source.plain = texels[0];
        // Refused (a turned quad in the batch, a mirrored smooth stretch): left to the renderer's own path.
        if (!ours.draw(pair.renderer[1], pair.surface[1], pair.texture[1], source, batch.vertices.data(),
                       vertexCount, indices, indexCount, blend, scale)) {
            ++refused;
            SDL_SetTextureBlendMode(pair.texture[1], blend);
            SDL_SetTextureScaleMode(pair.texture[1], scale);
            plain(1);
        }
        SDL_RenderFlush(pair.renderer[1]);
        ASSERT_EQ(pair.differences(), 0)
            << "case " << n << ": target " << w << "x" << h << ", picture " << tw << "x" << th << ", "
            << shapes << " quads" << (indexed ? ", indexed" : "") << (clipped ? ", clipped" : "")
            << (moved ? ", viewport" : "");
    }
    // Clipped or mirrored stretches are SDL's or the renderer's, quads cut away by a clip or off the target
    // draw nothing, and a batch with a turned one is refused whole; still a good share is copied here.
    EXPECT_GT(ours.copiesDrawn(), static_cast<uint64_t>(quads / 5)) << quads;
    EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(BlendsTargetsAndRows, RectangleCopiesSeeded,
                         ::testing::Combine(::testing::Values(SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD),
                                            ::testing::Values(Uint32(SDL_PIXELFORMAT_ARGB8888),
                                                              Uint32(SDL_PIXELFORMAT_XRGB8888)),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<SDL_BlendMode, Uint32, bool>>& info) {
                             const bool add = std::get<0>(info.param) == SDL_BLENDMODE_ADD;
                             // Past "SDL_PIXELFORMAT_".
                             return std::string(add ? "Add" : "Blend") + "On" +
                                    (SDL_GetPixelFormatName(std::get<1>(info.param)) + 16) +
                                    (std::get<2>(info.param) ? "Widest" : "Sse2");
                         });

// Every alpha a texel can have, each over many target colours, untinted and tinted: the blitters' special
// cases (alpha 0 and 255) and rounding, byte for byte.
class RectangleCopiesEveryAlpha
    : public ::testing::TestWithParam<std::tuple<SDL_BlendMode, Uint32, SDL_Color, bool>> {};

TEST_P(RectangleCopiesEveryAlpha, MatchSdlOverRandomTargets) {
    const auto [blend, format, tint, widest] = GetParam();
    std::mt19937 rng(255);
    constexpr int kW = 256, kH = 64;
    std::vector<uint32_t> texels(kW * kH), background(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            texels[static_cast<size_t>(y) * kW + x] = (uint32_t(x) << 24) | (rng() & 0xFFFFFF);
    for (auto& p : background)
        p = rng();
    qvtest::SoftwareTargetPair pair(kW, kH, background, format);
    pair.makeTextures(texels, kW, kH, blend, SDL_ScaleModeNearest, true);
    std::vector<SDL_Vertex> vertices{
        {{0, 0}, tint, {0, 0}}, {{kW, 0}, tint, {1, 0}}, {{kW, kH}, tint, {1, 1}}, {{0, kH}, tint, {0, 1}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(pair.renderer[0], pair.texture[0], vertices.data(), 4, indices, 6);
    SDL_RenderFlush(pair.renderer[0]);
    RectangleCopies ours(widest);
    ASSERT_TRUE(ours.draw(pair.renderer[1], pair.surface[1], pair.texture[1], {texels.data(), kW, kH},
                          vertices.data(), 4, indices, 6, blend, SDL_ScaleModeNearest));
    EXPECT_EQ(ours.copiesDrawn(), 1u);
    EXPECT_EQ(pair.differences(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    BlendsTargetsAndTints, RectangleCopiesEveryAlpha,
    ::testing::Combine(::testing::Values(SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD),
                       ::testing::Values(Uint32(SDL_PIXELFORMAT_ARGB8888), Uint32(SDL_PIXELFORMAT_XRGB8888)),
                       ::testing::Values(SDL_Color{255, 255, 255, 255}, SDL_Color{255, 255, 255, 128},
                                         SDL_Color{200, 90, 255, 255}, SDL_Color{30, 160, 250, 0}),
                       ::testing::Bool()));

// A picture all of one colour, known to be so (a screen's dimmed backdrop), of every alpha, over random
// targets, copied unscaled, stretched straight onto the target and smoothly: its copies are made without
// reading it, with the bytes of SDL's own blitters.
class RectangleCopiesPlainPictures
    : public ::testing::TestWithParam<std::tuple<SDL_BlendMode, Uint32, SDL_Color, bool>> {};

TEST_P(RectangleCopiesPlainPictures, MatchSdlForEveryAlpha) {
    const auto [blend, format, tint, widest] = GetParam();
    std::mt19937 rng(230);
    constexpr int kCell = 16, kW = 16 * kCell, kH = 16 * kCell, kPictureW = 6, kPictureH = 5;
    for (const float scale : {1.0f, 2.0f, 1.5f}) {
        const SDL_ScaleMode mode = scale == 2.0f ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
        std::vector<uint32_t> background(kW * kH);
        for (auto& p : background)
            p = rng();
        qvtest::SoftwareTargetPair pair(kW, kH, background, format);
        ASSERT_TRUE(pair.renderer[0] && pair.renderer[1]);
        RectangleCopies ours(widest);
        platform::SmoothCopies plainPath;
        for (uint32_t alpha = 0; alpha < 256; ++alpha) {
            const std::vector<uint32_t> texels(kPictureW * kPictureH, (alpha << 24) | (rng() & 0xFFFFFF));
            for (SDL_Texture*& texture : pair.texture)
                if (texture) SDL_DestroyTexture(texture);
            pair.makeTextures(texels, kPictureW, kPictureH, blend, mode);
            const float x = static_cast<float>(alpha % 16 * kCell),
                        y = static_cast<float>(alpha / 16 * kCell);
            const float w = kPictureW * scale, h = kPictureH * scale;
            const SDL_Vertex corners[4] = {{{x, y}, tint, {0, 0}},
                                           {{x + w, y}, tint, {1, 0}},
                                           {{x + w, y + h}, tint, {1, 1}},
                                           {{x, y + h}, tint, {0, 1}}};
            const int indices[6] = {0, 1, 2, 0, 2, 3};
            if (mode == SDL_ScaleModeLinear)
                plainPath.draw(pair.renderer[0], pair.texture[0], {texels.data(), kPictureW, kPictureH},
                               corners, 4, indices, 6);
            else
                SDL_RenderGeometry(pair.renderer[0], pair.texture[0], corners, 4, indices, 6);
            RectangleCopies::Source source{texels.data(), kPictureW, kPictureH};
            source.plain = texels[0];
            ASSERT_TRUE(ours.draw(pair.renderer[1], pair.surface[1], pair.texture[1], source, corners, 4,
                                  indices, 6, blend, mode));
        }
        SDL_RenderFlush(pair.renderer[0]);
        SDL_RenderFlush(pair.renderer[1]);
        EXPECT_EQ(ours.copiesDrawn(), 256u) << "at " << scale;
        EXPECT_EQ(pair.differences(), 0) << "at " << scale;
    }
}

INSTANTIATE_TEST_SUITE_P(
    BlendsTargetsAndTints, RectangleCopiesPlainPictures,
    ::testing::Combine(::testing::Values(SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD),
                       ::testing::Values(Uint32(SDL_PIXELFORMAT_ARGB8888), Uint32(SDL_PIXELFORMAT_XRGB8888)),
                       ::testing::Values(SDL_Color{255, 255, 255, 255}, SDL_Color{255, 255, 255, 230},
                                         SDL_Color{200, 90, 255, 255}),
                       ::testing::Bool()));

// Quads planned one at a time come out as draw() finds them in an indexed list: their copies held and made
// with SDL's bytes, dropped where SDL draws nothing, or refused with nothing held where SDL would draw
// them otherwise.
struct QuadCase {
    const char* what;
    SDL_FPoint corners[4]; // clockwise from the picture's top left
    float u1;              // the texture coordinates run from 0 to u1 across and 0 to 1 down
    SDL_ScaleMode scale;
    RectangleCopies::Quad expected;
};

TEST(RectangleCopiesQuads, HoldDropOrRefuseAsTheIndexedListWould) {
    using Q = RectangleCopies::Quad;
    const QuadCase cases[] = {
        {"upright", {{2, 3}, {10, 3}, {10, 11}, {2, 11}}, 1, SDL_ScaleModeNearest, Q::HELD},
        {"off the pixel grid",
         {{2.5f, 3.75f}, {10.5f, 3.75f}, {10.5f, 11.75f}, {2.5f, 11.75f}},
         1,
         SDL_ScaleModeNearest,
         Q::HELD},
        {"a float's step narrow",
         {{2, 3}, {9.9999995f, 3}, {9.9999995f, 11}, {2, 11}},
         1,
         SDL_ScaleModeNearest,
         Q::HELD},
        {"cut by the target's edge",
         {{-3, 28}, {5, 28}, {5, 36}, {-3, 36}},
         1,
         SDL_ScaleModeNearest,
         Q::HELD},
        {"stretched inside", {{2, 3}, {14, 3}, {14, 9}, {2, 9}}, 1, SDL_ScaleModeNearest, Q::HELD},
        {"off the target", {{-20, 3}, {-12, 3}, {-12, 11}, {-20, 11}}, 1, SDL_ScaleModeNearest, Q::NOTHING},
        {"stretched smoothly", {{2, 3}, {14, 3}, {14, 9}, {2, 9}}, 1, SDL_ScaleModeLinear, Q::HELD},
        {"stretched smoothly over the edge",
         {{26, 3}, {38, 3}, {38, 9}, {26, 9}},
         1,
         SDL_ScaleModeLinear,
         Q::HELD},
        {"stretched over the edge",
         {{26, 3}, {38, 3}, {38, 9}, {26, 9}},
         1,
         SDL_ScaleModeNearest,
         Q::REFUSED},
        {"mirrored", {{10, 3}, {2, 3}, {2, 11}, {10, 11}}, 1, SDL_ScaleModeNearest, Q::REFUSED},
        {"turned", {{6, 2}, {12, 6}, {8, 12}, {2, 8}}, 1, SDL_ScaleModeNearest, Q::REFUSED},
        {"no texels across", {{2, 3}, {10, 3}, {10, 11}, {2, 11}}, 0, SDL_ScaleModeNearest, Q::REFUSED},
        {"outside the picture", {{2, 3}, {10, 3}, {10, 11}, {2, 11}}, 1.5f, SDL_ScaleModeNearest, Q::REFUSED},
    };
    std::mt19937 rng(8);
    std::vector<uint32_t> background(32 * 32), texels(8 * 8);
    for (auto& p : background)
        p = rng();
    for (auto& t : texels)
        t = qvtest::randomSoftwareTexel(rng);
    const RectangleCopies::Source source{texels.data(), 8, 8};
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::SoftwareTargetPair pair(32, 32, background, SDL_PIXELFORMAT_ARGB8888);
        pair.makeTextures(texels, 8, 8, SDL_BLENDMODE_BLEND, c.scale);
        const SDL_Color tint{255, 200, 255, 255};
        const SDL_FPoint uv[4] = {{0, 0}, {c.u1, 0}, {c.u1, 1}, {0, 1}};
        SDL_Vertex quad[4];
        for (int i = 0; i < 4; ++i)
            quad[i] = SDL_Vertex{c.corners[i], tint, uv[i]};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        platform::SmoothCopies plainPath;
        if (c.scale == SDL_ScaleModeLinear)
            plainPath.draw(pair.renderer[0], pair.texture[0], {texels.data(), 8, 8}, quad, 4, indices, 6);
        else
            SDL_RenderGeometry(pair.renderer[0], pair.texture[0], quad, 4, indices, 6);
        SDL_RenderFlush(pair.renderer[0]);
        RectangleCopies ours;
        // Nothing is held before the target's state has been read.
        EXPECT_EQ(ours.holdQuad(source, quad, SDL_BLENDMODE_BLEND, c.scale), Q::REFUSED);
        ASSERT_TRUE(ours.beginQuads(pair.renderer[1], pair.surface[1]));
        const Q got = ours.holdQuad(source, quad, SDL_BLENDMODE_BLEND, c.scale);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(ours.heldCount(), got == Q::HELD ? 1u : 0u);
        ours.flush();
        if (got == Q::REFUSED) SDL_RenderGeometry(pair.renderer[1], pair.texture[1], quad, 4, indices, 6);
        SDL_RenderFlush(pair.renderer[1]);
        EXPECT_EQ(pair.differences(), 0);
    }
}

// Copies held for the first quads of a batch that is then drawn another way are forgotten, and the
// copies held before them are still made; a renderer drawing into a texture is not taken.
TEST(RectangleCopiesQuads, ForgetTheCopiesOfABatchDrawnAnotherWay) {
    std::vector<uint32_t> background(32 * 32, 0xFF102030u), texels(4 * 4, 0xFFFF0000u);
    qvtest::SoftwareTargetPair pair(32, 32, background, SDL_PIXELFORMAT_ARGB8888);
    pair.makeTextures(texels, 4, 4, SDL_BLENDMODE_BLEND, SDL_ScaleModeNearest);
    const RectangleCopies::Source source{texels.data(), 4, 4};
    const SDL_Color white{255, 255, 255, 255};
    auto at = [&](float x, float y, SDL_Vertex quad[4]) {
        quad[0] = {{x, y}, white, {0, 0}};
        quad[1] = {{x + 4, y}, white, {1, 0}};
        quad[2] = {{x + 4, y + 4}, white, {1, 1}};
        quad[3] = {{x, y + 4}, white, {0, 1}};
    };
    RectangleCopies ours;
    ASSERT_TRUE(ours.beginQuads(pair.renderer[1], pair.surface[1]));
    SDL_Vertex quad[4];
    at(0, 0, quad);
    ASSERT_EQ(ours.holdQuad(source, quad, SDL_BLENDMODE_BLEND, SDL_ScaleModeNearest),
              RectangleCopies::Quad::HELD);
    const size_t batch = ours.heldCount();
    at(10, 0, quad);
    ASSERT_EQ(ours.holdQuad(source, quad, SDL_BLENDMODE_BLEND, SDL_ScaleModeNearest),
              RectangleCopies::Quad::HELD);
    ours.forgetHeldAfter(batch);
    ours.flush();
    SDL_RenderFlush(pair.renderer[1]);
    const auto* pixels = static_cast<const uint32_t*>(pair.surface[1]->pixels);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[10], 0xFF102030u);
    EXPECT_EQ(ours.copiesDrawn(), 1u);

    SDL_Texture* layer =
        SDL_CreateTexture(pair.renderer[1], SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 8, 8);
    SDL_SetRenderTarget(pair.renderer[1], layer);
    EXPECT_FALSE(ours.beginQuads(pair.renderer[1], pair.surface[1]));
    EXPECT_EQ(ours.holdQuad(source, quad, SDL_BLENDMODE_BLEND, SDL_ScaleModeNearest),
              RectangleCopies::Quad::REFUSED);
    SDL_SetRenderTarget(pair.renderer[1], nullptr);
    SDL_DestroyTexture(layer);
}

TEST(RectangleCopiesRefusal, LeaveWhatTheyDoNotReproduceToSdlWithoutDrawing) {
    std::vector<uint32_t> background(32 * 32, 0xFF102030u), texels(4 * 4, 0xFFFF0000u);
    qvtest::SoftwareTargetPair pair(32, 32, background, SDL_PIXELFORMAT_ARGB8888);
    pair.makeTextures(texels, 4, 4, SDL_BLENDMODE_BLEND, SDL_ScaleModeNearest, true);
    SDL_Renderer* renderer = pair.renderer[1];
    SDL_Texture* texture = pair.texture[1];
    const RectangleCopies::Source source{texels.data(), 4, 4};
    const SDL_Color white{255, 255, 255, 255};
    // An upright picture, then a turned one: SDL draws the second as triangles, so the batch is refused
    // whole and not even the first is drawn.
    std::vector<SDL_Vertex> vertices{{{0, 0}, white, {0, 0}},   {{4, 0}, white, {1, 0}},
                                     {{4, 4}, white, {1, 1}},   {{0, 4}, white, {0, 1}},
                                     {{10, 8}, white, {0, 0}},  {{14, 10}, white, {1, 0}},
                                     {{12, 14}, white, {1, 1}}, {{8, 12}, white, {0, 1}}};
    std::vector<int> indices{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    RectangleCopies ours;
    auto draw = [&](SDL_Renderer* r, SDL_Surface* s, SDL_Texture* t) {
        return ours.draw(r, s, t, source, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                         static_cast<int>(indices.size()), SDL_BLENDMODE_BLEND, SDL_ScaleModeNearest);
    };
    EXPECT_FALSE(draw(renderer, pair.surface[1], texture));
    // A lone triangle after the picture.
    indices = {0, 1, 2, 0, 2, 3, 4, 5, 6};
    EXPECT_FALSE(draw(renderer, pair.surface[1], texture));
    vertices.resize(4);
    indices = {0, 1, 2, 0, 2, 3};
    // A texture coordinate outside the picture, which makes SDL refuse the call.
    vertices[2].tex_coord.x = 1.5f;
    EXPECT_FALSE(draw(renderer, pair.surface[1], texture));
    vertices[2].tex_coord.x = 1.0f;
    // An index outside the vertices.
    indices[5] = 4;
    EXPECT_FALSE(draw(renderer, pair.surface[1], texture));
    indices[5] = 3;
    // A scaled renderer.
    SDL_RenderSetScale(renderer, 2.0f, 2.0f);
    EXPECT_FALSE(draw(renderer, pair.surface[1], texture));
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    // A render target instead of the surface.
    SDL_Texture* layer =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 8, 8);
    SDL_SetRenderTarget(renderer, layer);
    EXPECT_FALSE(draw(renderer, pair.surface[1], texture));
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(layer);
    // A target format it does not reproduce.
    qvtest::SoftwareTargetPair other(32, 32, background, SDL_PIXELFORMAT_ABGR8888);
    other.makeTextures(texels, 4, 4, SDL_BLENDMODE_BLEND, SDL_ScaleModeNearest, true);
    EXPECT_FALSE(draw(other.renderer[1], other.surface[1], other.texture[1]));
    SDL_RenderFlush(renderer);
    EXPECT_EQ(std::memcmp(pair.surface[1]->pixels, background.data(), background.size() * 4), 0);
    // Nothing went to SDL, so the texture was not touched either.
    SDL_BlendMode mode;
    SDL_GetTextureBlendMode(texture, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_ADD);
    EXPECT_EQ(ours.copiesDrawn(), 0u);
    // The same picture alone is drawn here, still without touching the texture.
    EXPECT_TRUE(draw(renderer, pair.surface[1], texture));
    EXPECT_EQ(ours.copiesDrawn(), 1u);
    SDL_GetTextureBlendMode(texture, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_ADD);
    EXPECT_EQ(static_cast<const uint32_t*>(pair.surface[1]->pixels)[0], 0xFFFF0000u);
}

} // namespace
