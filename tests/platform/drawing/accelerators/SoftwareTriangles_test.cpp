/*
 * Draws the same random scenes twice, once by SDL's software renderer and once through
 * SoftwareTriangles, and compares the two targets. Helpers append shapes to a TrianglesCase; the
 * seeded test renders it by SDL on index 0 of a SoftwareTargetPair and by draw on index 1, where
 * SDL steps in if draw refuses. All random choices come from one generator, so adding, removing or
 * reordering a draw from it changes the scenes that follow. A second test checks what draw must
 * refuse.
 */
#include "platform/drawing/accelerators/SoftwareTriangles.h"
#include "tests/support/SoftwareTargetPair.h"
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace platform;

namespace {

// Each channel is full about one time in three, so plain white at full alpha still comes up about
// once in 81 tints. The braces fix the order of the four draws, which keeps a seed's tints
// repeatable.
SDL_Color randomTint(std::mt19937& rng) {
    auto channel = [&rng] { return rng() % 3 == 0 ? Uint8(255) : Uint8(rng() & 0xFF); };
    return SDL_Color{channel(), channel(), channel(), channel()};
}

// Indices count from the start of the shared vertex list, so each helper notes the list's size
// before it appends and adds that to its own corner numbers.
struct TrianglesCase {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

// A picture turned by any angle, scaled and moved, sometimes hanging over the target's edges: what the
// birds' afterimages are.
void addTurnedQuad(TrianglesCase& c, std::mt19937& rng, int targetW, int targetH, int texW, int texH) {
    // The standard fixes mt19937's numbers but not how a distribution uses them, so the same seed
    // may give other scenes with another standard library.
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float angle = unit(rng) * 6.2831853f;
    const float scale = 0.25f + 2.0f * unit(rng);
    // The centre may lie up to 20 pixels outside: on a target 100 wide it falls between -20 and
    // 120.
    const float cx = -20.0f + unit(rng) * (targetW + 40.0f), cy = -20.0f + unit(rng) * (targetH + 40.0f);
    // The scale is folded into the cosine and sine, so one rotation below both turns and sizes the
    // corners.
    const float ca = std::cos(angle) * scale, sa = std::sin(angle) * scale;
    const SDL_Color tint = randomTint(rng);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int first = static_cast<int>(c.vertices.size());
    for (const auto& k : corners) {
        // Corners are measured from the picture's middle, so it turns about its centre: a picture
        // 10 wide has its sides at -5 and 5.
        const float x = (k[0] - 0.5f) * texW, y = (k[1] - 0.5f) * texH;
        c.vertices.push_back(
            SDL_Vertex{SDL_FPoint{cx + ca * x - sa * y, cy + sa * x + ca * y}, tint, SDL_FPoint{k[0], k[1]}});
    }
    // Two triangles share the diagonal from corner 0 to corner 2. With first at 4 the indices are
    // 4, 5, 6, 4, 6, 7.
    for (int i : {0, 1, 2, 0, 2, 3})
        c.indices.push_back(first + i);
}

// An upright picture, which SDL copies as a rectangle: its turn among the triangles must be kept.
void addUprightQuad(TrianglesCase& c, std::mt19937& rng, int targetW, int targetH) {
    std::uniform_real_distribution<float> x(-10.0f, float(targetW)), y(-10.0f, float(targetH)),
        size(1.0f, 60.0f);
    const SDL_Color tint = randomTint(rng);
    // Sizes start at 1, so the right and bottom sides always lie beyond the left and top ones, and
    // the quad is neither empty nor mirrored.
    const float l = x(rng), t = y(rng), r = l + size(rng), b = t + size(rng);
    const int first = static_cast<int>(c.vertices.size());
    c.vertices.push_back(SDL_Vertex{SDL_FPoint{l, t}, tint, SDL_FPoint{0, 0}});
    c.vertices.push_back(SDL_Vertex{SDL_FPoint{r, t}, tint, SDL_FPoint{1, 0}});
    c.vertices.push_back(SDL_Vertex{SDL_FPoint{r, b}, tint, SDL_FPoint{1, 1}});
    c.vertices.push_back(SDL_Vertex{SDL_FPoint{l, b}, tint, SDL_FPoint{0, 1}});
    for (int i : {0, 1, 2, 0, 2, 3})
        c.indices.push_back(first + i);
}

// Corners fall anywhere up to 30 pixels outside the target, so unlike the quads these triangles
// come in either winding, and their texture coordinates have no fixed relation to their shape.
void addTriangle(TrianglesCase& c, std::mt19937& rng, int targetW, int targetH) {
    std::uniform_real_distribution<float> x(-30.0f, targetW + 30.0f), y(-30.0f, targetH + 30.0f),
        uv(0.0f, 1.0f);
    const SDL_Color tint = randomTint(rng);
    const int first = static_cast<int>(c.vertices.size());
    for (int i = 0; i < 3; ++i) {
        // Coordinates on texel and pixel boundaries as well as between them.
        const bool whole = rng() % 3 == 0;
        SDL_FPoint p{x(rng), y(rng)};
        if (whole) p = SDL_FPoint{std::floor(p.x), std::floor(p.y)};
        SDL_FPoint t{uv(rng), uv(rng)};
        // Both coordinates snap to 0 or 1, the picture's very edge. Several corners may get the
        // same point, which squeezes the picture to a line or a single spot.
        if (rng() % 4 == 0) t = SDL_FPoint{float(rng() % 2), float(rng() % 2)};
        c.vertices.push_back(SDL_Vertex{p, tint, t});
        c.indices.push_back(first + i);
    }
}

class SoftwareTrianglesSeeded
    : public ::testing::TestWithParam<std::tuple<SoftwareTriangles::Blend, Uint32>> {};

TEST_P(SoftwareTrianglesSeeded, GiveSdlsOwnBytesForRandomTrianglesAndTurnedPictures) {
    const SoftwareTriangles::Blend blend = std::get<0>(GetParam());
    const Uint32 format = std::get<1>(GetParam());
    // Gives each of the four parameter pairs its own repeatable sequence: BLEND uses 2026 or 2033,
    // ADD uses 1213 or 1220.
    std::mt19937 rng((blend == SoftwareTriangles::Blend::BLEND ? 2026 : 1213) +
                     (format == SDL_PIXELFORMAT_ARGB8888 ? 0 : 7));
    SoftwareTriangles ours;
    constexpr int kCases = 300;
    uint64_t triangles = 0;
    for (int n = 0; n < kCases; ++n) {
        const int w = 20 + static_cast<int>(rng() % 140), h = 20 + static_cast<int>(rng() % 140);
        const int tw = 1 + static_cast<int>(rng() % 90), th = 1 + static_cast<int>(rng() % 90);
        std::vector<uint32_t> background(static_cast<size_t>(w) * h), texels(static_cast<size_t>(tw) * th);
        for (auto& p : background)
            p = rng();
        for (auto& t : texels)
            t = qvtest::randomSoftwareTexel(rng);
        // Now and then clear all round a box of them, which may be empty: a puff in its frame, whose clear
        // margins keep their colours.
        if (rng() % 3 == 0) {
            // The box is half open and stays within the picture: with tw 10 and l 10, r can only
            // be 10, so nothing is inside and every texel loses its alpha.
            const int l = static_cast<int>(rng() % (tw + 1)), t = static_cast<int>(rng() % (th + 1));
            const int r = l + static_cast<int>(rng() % (tw - l + 1)),
                      b = t + static_cast<int>(rng() % (th - t + 1));
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x)
                    if (x < l || x >= r || y < t || y >= b)
                        texels[static_cast<size_t>(y) * tw + x] &= 0x00FFFFFFu;
        }
        // Random bytes, the unused one of a target without alpha too: SDL clears it wherever it passes.
        qvtest::SoftwareTargetPair pair(w, h, background, format);
        ASSERT_TRUE(pair.renderer[0] && pair.renderer[1]);

        TrianglesCase c;
        const int shapes = 1 + static_cast<int>(rng() % 4);
        for (int s = 0; s < shapes; ++s) {
            // Turned quads and free triangles each come up twice as often as upright quads, which
            // are SDL's to draw and would not exercise the class under test.
            switch (rng() % 5) {
            case 0:
            case 1:
                addTurnedQuad(c, rng, w, h, tw, th);
                break;
            case 2:
            case 3:
                addTriangle(c, rng, w, h);
                break;
            default:
                addUprightQuad(c, rng, w, h);
                break;
            }
        }
        // Now and then corners of different colours, which SDL draws itself.
        if (rng() % 8 == 0) c.vertices[rng() % c.vertices.size()].color = randomTint(rng);
        const bool indexed = rng() % 4 != 0;
        // Writes out the vertex behind each index, giving the same triangles in the same order: a
        // quad's 4 vertices and 6 indices become 6 vertices and none.
        if (!indexed) {
            std::vector<SDL_Vertex> flat;
            for (int i : c.indices)
                flat.push_back(c.vertices[static_cast<size_t>(i)]);
            c.vertices.swap(flat);
            c.indices.clear();
        }
        const bool clipped = rng() % 2 == 0;
        // The clip may start up to 5 pixels outside the target, run past its far side, or have no
        // width or height. It is drawn from the generator even when unused, so later cases do not
        // depend on clipped.
        const SDL_Rect clip{static_cast<int>(rng() % w) - 5, static_cast<int>(rng() % h) - 5,
                            static_cast<int>(rng() % w), static_cast<int>(rng() % h)};
        for (auto* r : pair.renderer)
            SDL_RenderSetClipRect(r, clipped ? &clip : nullptr);

        // SDL takes the blend from the texture while draw takes it as an argument, so the two must
        // name the same mode.
        pair.makeTextures(texels, tw, th,
                          blend == SoftwareTriangles::Blend::ADD ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        ASSERT_TRUE(pair.texture[0] && pair.texture[1]);
        // With null indices SDL_RenderGeometry takes the vertices in order, three to a triangle.
        const int* indices = c.indices.empty() ? nullptr : c.indices.data();
        const int vertexCount = static_cast<int>(c.vertices.size()),
                  indexCount = static_cast<int>(c.indices.size());
        triangles += static_cast<uint64_t>((indexed ? c.indices.size() : c.vertices.size()) / 3);
        ASSERT_EQ(SDL_RenderGeometry(pair.renderer[0], pair.texture[0], c.vertices.data(), vertexCount,
                                     indices, indexCount),
                  0);
        // SDL queues geometry, so the pixels are certain to be in the surface only after a flush.
        SDL_RenderFlush(pair.renderer[0]);

        const SoftwareTriangles::Source source{texels.data(), tw, th};
        // Refused (nothing in it to rasterise here): left to SDL, as the renderer does.
        if (!ours.draw(pair.renderer[1], pair.surface[1], pair.texture[1], source, c.vertices.data(),
                       vertexCount, indices, indexCount, blend))
            SDL_RenderGeometry(pair.renderer[1], pair.texture[1], c.vertices.data(), vertexCount, indices,
                               indexCount);
        SDL_RenderFlush(pair.renderer[1]);
        // The first difference ends the test. The seed is fixed, so the same case number leads
        // back to the same scene.
        ASSERT_EQ(pair.differences(), 0) << "case " << n << ": target " << w << "x" << h << ", picture " << tw
                                         << "x" << th << ", " << c.vertices.size() << " vertices"
                                         << (indexed ? ", indexed" : "") << (clipped ? ", clipped" : "");
    }
    // Upright rectangles and corners of different colours are SDL's; most triangles are drawn here.
    EXPECT_GT(ours.trianglesDrawn(), triangles / 2);
}

INSTANTIATE_TEST_SUITE_P(
    BlendsAndTargets, SoftwareTrianglesSeeded,
    ::testing::Combine(::testing::Values(SoftwareTriangles::Blend::BLEND, SoftwareTriangles::Blend::ADD),
                       ::testing::Values(Uint32(SDL_PIXELFORMAT_ARGB8888), Uint32(SDL_PIXELFORMAT_XRGB8888))),
    [](const ::testing::TestParamInfo<std::tuple<SoftwareTriangles::Blend, Uint32>>& info) {
        // Gives names such as BlendOnARGB8888; GoogleTest allows only letters, digits and
        // underscores here, and each name must be unique.
        const bool add = std::get<0>(info.param) == SoftwareTriangles::Blend::ADD;
        // Past "SDL_PIXELFORMAT_".
        return std::string(add ? "Add" : "Blend") + "On" +
               (SDL_GetPixelFormatName(std::get<1>(info.param)) + 16);
    });

TEST(SoftwareTrianglesRefusal, LeavesScaledRenderersAndBadCoordinatesToSdl) {
    std::vector<uint32_t> background(32 * 32, 0xFF102030u), texels(8 * 8, 0x80FF0000u);
    qvtest::SoftwareTargetPair pair(32, 32, background);
    pair.makeTextures(texels, 8, 8, SDL_BLENDMODE_BLEND);
    SoftwareTriangles ours;
    const SoftwareTriangles::Source source{texels.data(), 8, 8};
    const SDL_Color white{255, 255, 255, 255};
    // No side is upright or level, so this is not one of the rectangles that SDL copies, and the
    // last draw below can accept it.
    const SDL_Vertex turned[3] = {
        {{2.5f, 1.2f}, white, {0, 0}}, {{20.1f, 5.7f}, white, {1, 0}}, {{6.3f, 19.9f}, white, {1, 1}}};
    SDL_RenderSetScale(pair.renderer[1], 2.0f, 2.0f);
    EXPECT_FALSE(ours.draw(pair.renderer[1], pair.surface[1], pair.texture[1], source, turned, 3, nullptr, 0,
                           SoftwareTriangles::Blend::BLEND));
    // Back to no scaling, so the next refusal can come only from the texture coordinate.
    SDL_RenderSetScale(pair.renderer[1], 1.0f, 1.0f);
    SDL_Vertex outside[3] = {turned[0], turned[1], turned[2]};
    outside[2].tex_coord.x = 1.5f;
    EXPECT_FALSE(ours.draw(pair.renderer[1], pair.surface[1], pair.texture[1], source, outside, 3, nullptr, 0,
                           SoftwareTriangles::Blend::BLEND));
    // A target format it does not reproduce.
    qvtest::SoftwareTargetPair other(32, 32, background, SDL_PIXELFORMAT_ABGR8888);
    other.makeTextures(texels, 8, 8, SDL_BLENDMODE_BLEND);
    EXPECT_FALSE(ours.draw(other.renderer[1], other.surface[1], other.texture[1], source, turned, 3, nullptr,
                           0, SoftwareTriangles::Blend::BLEND));
    EXPECT_EQ(ours.trianglesDrawn(), 0u);
    // The very triangle refused above is now accepted, which shows that the scale, the coordinate
    // and the format caused the refusals, not the shape.
    EXPECT_TRUE(ours.draw(pair.renderer[1], pair.surface[1], pair.texture[1], source, turned, 3, nullptr, 0,
                          SoftwareTriangles::Blend::BLEND));
    EXPECT_EQ(ours.trianglesDrawn(), 1u);
}

} // namespace
