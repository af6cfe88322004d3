#include "platform/drawing/SmoothCopies.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SdlBlockWatch.h"
#include "tests/support/SoftwareTargetPair.h"
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace {

struct PastStretchCase {
    const char* name;
    int textureW, textureH;
    // The picture's top left and bottom right corners on the target; a right or bottom before its left or
    // top mirrors the copy.
    float left, top, right, bottom;
    SDL_BlendMode blend;
    bool clipped;
    // Whether SDL's own drawing makes a picture of the whole landing (its mirrored copy gives up first).
    bool sdlMakesTheLanding;
};

class SmoothCopiesPastSdlsStretch : public ::testing::TestWithParam<PastStretchCase> {};

// A rectangle that lands more than 65535 pixels across or down, as a thin portrait scaled to its box's
// width does, gives SDL's very bytes (a blank picture copied with the texture's blend: nothing where a
// clear pixel changes nothing, black where the blend copies or multiplies) without a picture the size of
// the landing: no block SDL is asked for is larger than the target.
TEST_P(SmoothCopiesPastSdlsStretch, GivesSdlsBytesForWhatIsOnTheTargetAlone) {
    const PastStretchCase& c = GetParam();
    constexpr int kW = 64, kH = 48;
    std::mt19937 rng(65536);
    std::vector<uint32_t> background(kW * kH), texels(static_cast<std::size_t>(c.textureW) * c.textureH);
    for (auto& p : background)
        p = rng();
    // Opaque, so that a stretch SDL makes is SDL_SoftStretchLinear's to the byte in premultiplied form too.
    for (auto& t : texels)
        t = 0xFF000000u | (rng() & 0xFFFFFF);
    // The target of a window has no alpha, and SDL's blitters treat its unused byte each their own way.
    // Tinted and not: SDL picks other blitters for each.
    for (const Uint32 format : {Uint32(SDL_PIXELFORMAT_ARGB8888), Uint32(SDL_PIXELFORMAT_XRGB8888)})
        for (const SDL_Color tint : {SDL_Color{255, 220, 255, 200}, SDL_Color{255, 255, 255, 255}}) {
            SCOPED_TRACE(std::string(SDL_GetPixelFormatName(format)) +
                         (tint.a == 255 ? ", untinted" : ", tinted"));
            qvtest::SoftwareTargetPair pair(kW, kH, background, format);
            ASSERT_TRUE(pair.renderer[0] && pair.renderer[1]);
            pair.makeTextures(texels, c.textureW, c.textureH, c.blend, SDL_ScaleModeLinear);
            ASSERT_TRUE(pair.texture[0] && pair.texture[1]);
            const SDL_Rect clip{5, 7, 40, 30};
            for (auto* r : pair.renderer)
                SDL_RenderSetClipRect(r, c.clipped ? &clip : nullptr);
            const SDL_Vertex quad[4] = {{{c.left, c.top}, tint, {0, 0}},
                                        {{c.right, c.top}, tint, {1, 0}},
                                        {{c.right, c.bottom}, tint, {1, 1}},
                                        {{c.left, c.bottom}, tint, {0, 1}}};
            const int indices[6] = {0, 1, 2, 0, 2, 3};
            const std::size_t landingBytes = static_cast<std::size_t>(std::abs(c.right - c.left)) *
                                             static_cast<std::size_t>(std::abs(c.bottom - c.top)) * 4;

            std::size_t sdlsLargest = 0;
            {
                qvtest::SdlBlockWatch watch;
                SDL_RenderGeometry(pair.renderer[0], pair.texture[0], quad, 4, indices, 6);
                SDL_RenderFlush(pair.renderer[0]);
                sdlsLargest = watch.largest();
            }
            std::size_t oursLargest = 0;
            {
                qvtest::SdlBlockWatch watch;
                platform::SmoothCopies copies;
                copies.draw(pair.renderer[1], pair.texture[1], {texels.data(), c.textureW, c.textureH}, quad,
                            4, indices, 6, format);
                SDL_RenderFlush(pair.renderer[1]);
                oursLargest = watch.largest();
            }
            EXPECT_EQ(pair.differences(), 0);
            EXPECT_LE(oursLargest, static_cast<std::size_t>(kW * kH * 4));
            if (c.sdlMakesTheLanding) {
                EXPECT_GE(sdlsLargest, landingBytes) << "SDL's own drawing, measured alike";
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Landings, SmoothCopiesPastSdlsStretch,
                         ::testing::Values(PastStretchCase{"TallStrip", 1, 64, 10.25f, -40000.5f, 14.75f,
                                                           40000.f, SDL_BLENDMODE_BLEND, false, true},
                                           PastStretchCase{"WideStrip", 64, 1, -35000.f, 5.5f, 35000.f, 9.f,
                                                           SDL_BLENDMODE_BLEND, false, true},
                                           PastStretchCase{"TallStripCopied", 1, 64, 10.f, -40000.f, 30.f,
                                                           40000.f, SDL_BLENDMODE_NONE, false, true},
                                           PastStretchCase{"TallStripAdded", 4, 64, 10.f, -40000.f, 30.f,
                                                           40000.f, SDL_BLENDMODE_ADD, true, true},
                                           PastStretchCase{"TallStripModulating", 4, 64, 10.f, -40000.f, 30.f,
                                                           40000.f, SDL_BLENDMODE_MOD, true, true},
                                           PastStretchCase{"TallStripMultiplied", 4, 64, 10.f, -40000.f, 30.f,
                                                           40000.f, SDL_BLENDMODE_MUL, false, true},
                                           PastStretchCase{"ClippedCopy", 2, 64, 0.f, -40000.f, 64.f, 40000.f,
                                                           SDL_BLENDMODE_NONE, true, true},
                                           PastStretchCase{"MirroredAcross", 2, 64, 30.f, -40000.f, 10.f,
                                                           40000.f, SDL_BLENDMODE_NONE, false, false},
                                           PastStretchCase{"MirroredDown", 2, 64, 10.f, 40000.f, 30.f,
                                                           -40000.f, SDL_BLENDMODE_NONE, false, false},
                                           PastStretchCase{"OffTheTarget", 1, 64, 100.f, -40000.f, 110.f,
                                                           40000.f, SDL_BLENDMODE_NONE, false, false},
                                           PastStretchCase{"JustOverSdlsStretch", 1, 64, 10.f, -30000.f, 20.f,
                                                           35536.f, SDL_BLENDMODE_NONE, false, true},
                                           PastStretchCase{"AtSdlsLongestStretch", 1, 64, 10.f, -30000.f,
                                                           20.f, 35535.f, SDL_BLENDMODE_NONE, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A whole picture drawn white-tinted onto the rectangle from (left, top) to (right, bottom).
std::vector<SDL_Vertex> whiteQuad(float left, float top, float right, float bottom) {
    const SDL_Color white{255, 255, 255, 255};
    return {{{left, top}, white, {0, 0}},
            {{right, top}, white, {1, 0}},
            {{right, bottom}, white, {1, 1}},
            {{left, bottom}, white, {0, 1}}};
}
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

std::vector<uint32_t> randomBackground(int width, int height, std::mt19937& rng) {
    std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (auto& p : pixels)
        p = rng();
    return pixels;
}

std::vector<uint32_t> randomTexels(int width, int height, std::mt19937& rng) {
    std::vector<uint32_t> texels(static_cast<std::size_t>(width) * height);
    for (auto& t : texels)
        t = qvtest::randomSoftwareTexel(rng);
    return texels;
}

// A picture stretched smoothly on one renderer by two ways of drawing, the second's first stretch coming
// after the first's has grown past its first copy: the scratch texture at least doubles for a larger copy
// but is not made the whole target's size at once (a screen's worth of fresh memory on the frame of the
// first larger copy); through the first's scratch, which then holds the second's copy, the second asks SDL
// for none; with one of its own it asks for one.
TEST(SmoothCopiesScratch, ASharedScratchTextureSparesTheFirstStretchOfAnotherWay) {
    constexpr int kW = 96, kH = 64;
    std::mt19937 rng(3);
    const std::vector<uint32_t> background = randomBackground(kW, kH, rng), texels = randomTexels(8, 8, rng);
    const int* indices = kQuadIndices;
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared" : "each its own");
        qvtest::SoftwareTargetPair pair(kW, kH, background);
        pair.makeTextures(texels, 8, 8, SDL_BLENDMODE_BLEND, SDL_ScaleModeLinear);
        ASSERT_TRUE(pair.texture[1]);
        platform::SmoothCopies first, second;
        if (shared) second.shareScratchOf(first);
        const platform::TexturePixels pixels{texels.data(), 8, 8};
        const auto small = whiteQuad(2, 3, 14, 15), larger = whiteQuad(20, 4, 40, 24);
        first.draw(pair.renderer[1], pair.texture[1], pixels, small.data(), 4, indices, 6);
        {
            qvtest::SdlBlockWatch watch;
            first.draw(pair.renderer[1], pair.texture[1], pixels, larger.data(), 4, indices, 6);
            EXPECT_GT(watch.largest(), static_cast<std::size_t>(20 * 20 * 4)) << "grown past the copy";
            EXPECT_LT(watch.largest(), static_cast<std::size_t>(kW * kH * 4)) << "not the whole target";
        }
        long asked = 0;
        {
            qvtest::AllocationCounter counter;
            const auto q = whiteQuad(10, 30, 32, 52);
            second.draw(pair.renderer[1], pair.texture[1], pixels, q.data(), 4, indices, 6);
            asked = counter.countThroughSdl();
        }
        if (shared)
            EXPECT_EQ(asked, 0);
        else
            EXPECT_GT(asked, 0);
        // Drawn as one way of drawing alone draws it, either way.
        platform::SmoothCopies alone;
        for (const auto& q : {small, larger, whiteQuad(10, 30, 32, 52)})
            alone.draw(pair.renderer[0], pair.texture[0], pixels, q.data(), 4, indices, 6);
        SDL_RenderFlush(pair.renderer[0]);
        SDL_RenderFlush(pair.renderer[1]);
        EXPECT_EQ(pair.differences(), 0);
        first.release();
        second.release();
        alone.release();
    }
}

struct NearStretchCase {
    const char* name;
    // How much wider and taller than the first the picture lands on the next frame.
    float wider, taller;
};

class SmoothCopiesNearStretch : public ::testing::TestWithParam<NearStretchCase> {};

// A picture kept stretched at one size and drawn on the next frame a pixel or two otherwise (a bird
// landing a pixel short or long) takes over the room kept for it rather than making room in the middle of
// play, stretched afresh; back at its first size on the frame after, it does so again. Every frame shows
// what a stretch made afresh shows.
TEST_P(SmoothCopiesNearStretch, TakesOverTheKeptRoomOfTheFirst) {
    const NearStretchCase& c = GetParam();
    constexpr int kW = 200, kH = 160;
    std::mt19937 rng(71);
    const std::vector<uint32_t> background = randomBackground(kW, kH, rng),
                                texels = randomTexels(40, 40, rng);
    const int* indices = kQuadIndices;
    qvtest::SoftwareTargetPair pair(kW, kH, background);
    pair.makeTextures(texels, 40, 40, SDL_BLENDMODE_BLEND, SDL_ScaleModeLinear);
    ASSERT_TRUE(pair.texture[0] && pair.texture[1]);
    const platform::TexturePixels unknown{texels.data(), 40, 40};
    const platform::TexturePixels known{texels.data(), 40, 40, 7, 1};
    const auto grow = whiteQuad(0, 0, 150, 150);
    const auto first = whiteQuad(10, 12, 110, 102);
    const auto near = whiteQuad(10, 12, 110 + c.wider, 102 + c.taller);

    platform::SmoothCopies kept, alone;
    // A picture no frame keeps grows the scratch texture past both stretches first: only the kept room is
    // watched.
    kept.draw(pair.renderer[1], pair.texture[1], unknown, grow.data(), 4, indices, 6);
    alone.draw(pair.renderer[0], pair.texture[0], unknown, grow.data(), 4, indices, 6);
    kept.beginFrame(1);
    kept.draw(pair.renderer[1], pair.texture[1], known, first.data(), 4, indices, 6);
    alone.draw(pair.renderer[0], pair.texture[0], unknown, first.data(), 4, indices, 6);
    const uint64_t made = kept.stretchesMade();
    uint64_t frame = 1;
    for (const auto* q : {&near, &first}) {
        kept.beginFrame(++frame);
        long allocations = 0;
        {
            qvtest::AllocationCounter counter;
            kept.draw(pair.renderer[1], pair.texture[1], known, q->data(), 4, indices, 6);
            allocations = counter.count();
        }
        EXPECT_EQ(allocations, 0) << "frame " << frame;
        alone.draw(pair.renderer[0], pair.texture[0], unknown, q->data(), 4, indices, 6);
        SDL_RenderFlush(pair.renderer[0]);
        SDL_RenderFlush(pair.renderer[1]);
        EXPECT_EQ(pair.differences(), 0) << "frame " << frame;
    }
    EXPECT_EQ(kept.stretchesMade(), made + 2);
    kept.release();
    alone.release();
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmoothCopiesNearStretch,
                         ::testing::Values(NearStretchCase{"APixelWider", 1, 0},
                                           NearStretchCase{"APixelTaller", 0, 1},
                                           NearStretchCase{"APixelLargerEachWay", 1, 1},
                                           NearStretchCase{"APixelShortEachWay", -1, -1},
                                           NearStretchCase{"TwoPixelsLargerEachWay", 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
