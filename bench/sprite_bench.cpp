// Moving sprites of one graphic, and of two alternating graphics, drawn through a camera on the
// headless renderer at 1920 x 1080, against one SDL_RenderGeometry over a prebuilt vertex array of
// the same quads and against one SDL_RenderCopyEx per sprite, on the same kind of software renderer.
#include <SDL.h>

#include <vector>

#include "bench/support/BenchRatio.h"
#include "bench/support/HeadlessEngineFrame.h"
#include "engine/core/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "engine/core/loop/FeState.h"
#include "engine/objects/FeSprite.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/BitmapData.h"
#include "platform/Lib.h"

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

// A software renderer on a 1920 x 1080 surface with one or two small textures.
struct RawScene {
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* textures[2] = {nullptr, nullptr};
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    explicit RawScene(int sprites) {
        target = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        for (int t = 0; t < 2; ++t) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, SIZE, SIZE, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_FillRect(s, nullptr, t == 0 ? 0xFFFFC132u : 0xFFF5274Eu);
            textures[t] = SDL_CreateTextureFromSurface(renderer, s);
            SDL_SetTextureBlendMode(textures[t], SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(s);
        }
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
        for (size_t v = 0; v < vertices.size(); ++v)
            vertices[v].position.x += (v / 4 % 7 == 3) ? 0.0f : 0.01f;
    }
};

void BM_Geometry(benchmark::State& state) {
    RawScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.move();
        SDL_RenderClear(scene.renderer);
        SDL_RenderGeometry(scene.renderer, scene.textures[0], scene.vertices.data(),
                           static_cast<int>(scene.vertices.size()), scene.indices.data(),
                           static_cast<int>(scene.indices.size()));
        SDL_RenderFlush(scene.renderer);
    }
}

void BM_CopyEx(benchmark::State& state) {
    int sprites = static_cast<int>(state.range(0));
    RawScene scene(sprites);
    for (auto _ : state) {
        scene.move();
        SDL_RenderClear(scene.renderer);
        for (int i = 0; i < sprites; ++i) {
            const SDL_Vertex& v = scene.vertices[static_cast<size_t>(i) * 4];
            SDL_FRect dst{v.position.x, v.position.y, SIZE, SIZE};
            SDL_RenderCopyExF(scene.renderer, scene.textures[i % 2], nullptr, &dst, 0, nullptr,
                              SDL_FLIP_NONE);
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

BENCHMARK(BM_EngineOneGraphic)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineTwoGraphics)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Geometry)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyEx)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::vector<qvbench::Ratio> ratios;
    for (const std::string arg : {"1000", "10000", "50000"}) {
        ratios.push_back({"sprites_one_graphic_" + arg + "_vs_geometry", "BM_EngineOneGraphic/" + arg,
                          "BM_Geometry/" + arg});
        ratios.push_back(
            {"sprites_one_graphic_" + arg + "_vs_copyex", "BM_EngineOneGraphic/" + arg, "BM_CopyEx/" + arg});
        ratios.push_back({"sprites_two_graphics_" + arg + "_vs_geometry", "BM_EngineTwoGraphics/" + arg,
                          "BM_Geometry/" + arg});
        ratios.push_back({"sprites_two_graphics_" + arg + "_vs_copyex", "BM_EngineTwoGraphics/" + arg,
                          "BM_CopyEx/" + arg});
    }
    return qvbench::runWithRatios(argc, argv, ratios);
}
