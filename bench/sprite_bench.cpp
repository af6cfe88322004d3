// Moving sprites of one graphic, and of two alternating graphics, drawn through a camera on the
// headless renderer at 1920 x 1080, against bare SDL drawing the same quads on the same kind of software
// renderer: SDL_RenderGeometry over prebuilt vertex arrays (one call for one picture, one per sprite when
// the pictures alternate), and one SDL_RenderCopyEx per sprite. Beside them, the smooth stretch of a
// full-screen picture shown at 1280 x 720 on the software renderer, by its accelerator against the plain way.
#include <SDL.h>

#include <algorithm>
#include <random>
#include <vector>

#include "bench/support/BenchRatio.h"
#include "bench/support/HeadlessEngineFrame.h"
#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "engine/core/loop/FeState.h"
#include "engine/objects/FeSprite.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/SmoothStretch.h"
#include "platform/drawing/accelerators/ScaledPictureStretches.h"
#include "platform/files/Assets.h"
#include "platform/window/Application.h"
#include "platform/window/Lib.h"

namespace {

constexpr int W = 1920;
constexpr int H = 1080;
constexpr int SIZE = 16;

int spriteCount = 0;
int graphicCount = 1;

std::shared_ptr<platform::BitmapData> picture(uint32_t colour) {
    auto bmd = std::make_shared<platform::BitmapData>(SIZE, SIZE, true, 0);
    bmd->fillRect(platform::Rectangle(2, 2, SIZE - 4, SIZE - 4), colour);
    return bmd;
}

class SpriteCrowd : public feather::FeState {
public:
    void create() override {
        std::vector<std::shared_ptr<platform::BitmapData>> pictures{picture(0xFFFFC132u),
                                                                    picture(0xFFF5274Eu)};
        for (int i = 0; i < spriteCount; ++i) {
            auto s = std::make_shared<feather::FeSprite>((i * 37) % (W - SIZE), (i * 53) % (H - SIZE));
            s->loadGraphic(pictures[static_cast<size_t>(i % graphicCount)]);
            s->velocity->set((i % 7) - 3, (i % 5) - 2);
            add(s);
        }
    }
};

void runEngine(benchmark::State& state, int sprites, int graphics) {
    spriteCount = sprites;
    graphicCount = graphics;
    qvbench::runHeadlessEngineFrames(state, feather::feStateClassOf<SpriteCrowd>(), W, H);
}

// A software renderer on a 1920 x 1080 surface with the engine's pictures as bare textures, and the same
// quads the engine draws: the same pictures alternating from sprite to sprite, at the same places, moving
// at the same speeds.
struct RawScene {
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* textures[2] = {nullptr, nullptr};
    int graphics = 1;
    std::vector<SDL_Vertex> vertices;
    std::vector<SDL_FPoint> velocities; // pixels a frame
    std::vector<int> indices;

    RawScene(int sprites, int graphicsUsed) : graphics(graphicsUsed) {
        target = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        const uint32_t colours[2] = {0xFFFFC132u, 0xFFF5274Eu};
        for (int t = 0; t < 2; ++t) {
            // As picture() above: clear, with an opaque square two pixels in from each edge.
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, SIZE, SIZE, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_FillRect(s, nullptr, 0);
            const SDL_Rect inner{2, 2, SIZE - 4, SIZE - 4};
            SDL_FillRect(s, &inner, colours[t]);
            textures[t] = SDL_CreateTextureFromSurface(renderer, s);
            SDL_SetTextureBlendMode(textures[t], SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(s);
        }
        constexpr float kFrameSeconds = 0.016f;
        for (int i = 0; i < sprites; ++i) {
            float x = static_cast<float>((i * 37) % (W - SIZE)),
                  y = static_cast<float>((i * 53) % (H - SIZE));
            SDL_Color c{255, 255, 255, 255};
            int base = static_cast<int>(vertices.size());
            vertices.push_back({{x, y}, c, {0, 0}});
            vertices.push_back({{x + SIZE, y}, c, {1, 0}});
            vertices.push_back({{x + SIZE, y + SIZE}, c, {1, 1}});
            vertices.push_back({{x, y + SIZE}, c, {0, 1}});
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            velocities.push_back({static_cast<float>((i % 7) - 3) * kFrameSeconds,
                                  static_cast<float>((i % 5) - 2) * kFrameSeconds});
        }
    }
    ~RawScene() {
        for (SDL_Texture* t : textures)
            SDL_DestroyTexture(t);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    // The quads move as the sprites do, so the baseline pays for moving them too.
    void move() {
        for (size_t v = 0; v < vertices.size(); ++v) {
            vertices[v].position.x += velocities[v / 4].x;
            vertices[v].position.y += velocities[v / 4].y;
        }
    }
    SDL_Texture* textureOf(size_t sprite) const { return textures[sprite % static_cast<size_t>(graphics)]; }
};

// Bare SDL draws quads of one texture in one call; quads whose pictures alternate need a call each, as no
// two neighbours share a texture.
void BM_Geometry(benchmark::State& state) {
    const int sprites = static_cast<int>(state.range(0));
    RawScene scene(sprites, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        scene.move();
        SDL_RenderClear(scene.renderer);
        if (scene.graphics == 1) {
            SDL_RenderGeometry(scene.renderer, scene.textures[0], scene.vertices.data(),
                               static_cast<int>(scene.vertices.size()), scene.indices.data(),
                               static_cast<int>(scene.indices.size()));
        } else {
            for (int i = 0; i < sprites; ++i)
                SDL_RenderGeometry(scene.renderer, scene.textureOf(static_cast<size_t>(i)),
                                   scene.vertices.data() + static_cast<size_t>(i) * 4, 4,
                                   scene.indices.data(), 6);
        }
        SDL_RenderFlush(scene.renderer);
    }
}

void BM_CopyEx(benchmark::State& state) {
    const int sprites = static_cast<int>(state.range(0));
    RawScene scene(sprites, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        scene.move();
        SDL_RenderClear(scene.renderer);
        for (int i = 0; i < sprites; ++i) {
            const SDL_Vertex& v = scene.vertices[static_cast<size_t>(i) * 4];
            SDL_FRect dst{v.position.x, v.position.y, SIZE, SIZE};
            SDL_RenderCopyExF(scene.renderer, scene.textureOf(static_cast<size_t>(i)), nullptr, &dst, 0,
                              nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(scene.renderer);
    }
}

void BM_EngineOneGraphic(benchmark::State& state) {
    runEngine(state, static_cast<int>(state.range(0)), 1);
}

void BM_EngineTwoGraphics(benchmark::State& state) {
    runEngine(state, static_cast<int>(state.range(0)), 2);
}

// A picture of the screen's size at 1920 x 1080, shown at 1280 x 720, as a title or credits picture is:
// opaque shades with a little grain, fading to clear over a band of 64 pixels at its edges.
std::vector<uint32_t> screenPicture() {
    std::mt19937 rng(1280);
    constexpr int kFade = 64;
    std::vector<uint32_t> pixels(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int edge = std::min(std::min(x, W - 1 - x), std::min(y, H - 1 - y));
            const uint32_t alpha = edge >= kFade ? 255u : static_cast<uint32_t>(edge * 255 / kFade);
            const uint32_t grain = rng() % 8;
            const uint32_t r = (x * 255 / W + grain) & 0xFF, g = (y * 255 / H + grain) & 0xFF,
                           b = ((x + y) * 255 / (W + H)) & 0xFF;
            pixels[static_cast<size_t>(y) * W + x] = (alpha << 24) | (r << 16) | (g << 8) | b;
        }
    return pixels;
}

// A court's outline at 1920 x 1080, as the editor shows it over its grid: clear but for a border of 12
// pixels, a line across at every 120th row and a dot at every 60th pixel of every 30th row.
std::vector<uint32_t> outlinePicture() {
    std::vector<uint32_t> pixels(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool border = std::min(std::min(x, W - 1 - x), std::min(y, H - 1 - y)) < 12;
            const bool line = y % 120 < 3 || (y % 30 == 0 && x % 60 == 0);
            pixels[static_cast<size_t>(y) * W + x] = border || line ? 0xFFF4E9D0u : 0x00FFFFFFu;
        }
    return pixels;
}

constexpr int kShownW = 1280, kShownH = 720;

void BM_PlainSmoothStretch(benchmark::State& state) {
    const std::vector<uint32_t> pixels = state.range(0) ? outlinePicture() : screenPicture();
    std::vector<uint32_t> into(static_cast<size_t>(kShownW) * kShownH);
    platform::SmoothStretch plain;
    for (auto _ : state) {
        plain.stretch(pixels.data(), W, {0, 0, W, H}, kShownW, kShownH, {0, 0, kShownW, kShownH}, false,
                      false, into.data(), kShownW);
        benchmark::DoNotOptimize(into.data());
        benchmark::ClobberMemory();
    }
}

void BM_ScaledPictureStretches(benchmark::State& state) {
    const std::vector<uint32_t> pixels = state.range(0) ? outlinePicture() : screenPicture();
    std::vector<uint32_t> into(static_cast<size_t>(kShownW) * kShownH);
    platform::ScaledPictureStretches accelerated;
    for (auto _ : state) {
        accelerated.stretchSmooth({pixels.data(),
                                   W,
                                   {0, 0, W, H},
                                   kShownW,
                                   kShownH,
                                   {0, 0, kShownW, kShownH},
                                   false,
                                   false,
                                   into.data(),
                                   kShownW});
        benchmark::DoNotOptimize(into.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_EngineOneGraphic)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineTwoGraphics)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
// Arguments: sprites, pictures.
BENCHMARK(BM_Geometry)->ArgsProduct({{1000, 10000, 50000}, {1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyEx)->ArgsProduct({{1000, 10000, 50000}, {1, 2}})->Unit(benchmark::kMillisecond);
// Argument: 0 for the title's picture, 1 for the outline.
BENCHMARK(BM_PlainSmoothStretch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaledPictureStretches)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::vector<qvbench::Ratio> ratios;
    for (const std::string arg : {"1000", "10000", "50000"}) {
        ratios.push_back({"sprites_one_graphic_" + arg + "_vs_geometry", "BM_EngineOneGraphic/" + arg,
                          "BM_Geometry/" + arg + "/1"});
        ratios.push_back({"sprites_one_graphic_" + arg + "_vs_copyex", "BM_EngineOneGraphic/" + arg,
                          "BM_CopyEx/" + arg + "/1"});
        ratios.push_back({"sprites_two_graphics_" + arg + "_vs_geometry", "BM_EngineTwoGraphics/" + arg,
                          "BM_Geometry/" + arg + "/2"});
        ratios.push_back({"sprites_two_graphics_" + arg + "_vs_copyex", "BM_EngineTwoGraphics/" + arg,
                          "BM_CopyEx/" + arg + "/2"});
    }
    ratios.push_back({"scaled_picture_stretches_1280x720_vs_plain", "BM_ScaledPictureStretches/0",
                      "BM_PlainSmoothStretch/0"});
    ratios.push_back({"scaled_picture_stretches_mostly_clear_1280x720_vs_plain",
                      "BM_ScaledPictureStretches/1", "BM_PlainSmoothStretch/1"});
    return qvbench::runWithRatios(argc, argv, ratios);
}
