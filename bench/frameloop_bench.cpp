// The headless frame loop, empty and with 1,000 sprites drawn through the camera, against bare SDL on the
// same software renderer: clear and present, and the same 1,000 rectangles filled one by one.
#include "bench/support/BenchRatio.h"
#include "bench/support/HeadlessEngineFrame.h"
#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "engine/core/loop/FeState.h"
#include "engine/objects/FeSprite.h"
#include "platform/drawing/BitmapData.h"
#include "platform/window/Application.h"
#include "platform/window/BareFrameLoop.h"

namespace {

constexpr int W = 640;
constexpr int H = 360;

constexpr uint32_t kCrowdColor = 0xFFF769;
int crowdX(int i) {
    return (i * 37) % W;
}
int crowdY(int i) {
    return (i * 53) % H;
}

// Sprites in the running state, drawn through the camera's batches every frame.
class Crowd {
public:
    explicit Crowd(int count) {
        auto pixels = std::make_shared<platform::BitmapData>(4, 4, true, 0xFF000000u | kCrowdColor);
        for (int i = 0; i < count; ++i) {
            auto s = std::make_shared<feather::FeSprite>(crowdX(i), crowdY(i));
            s->loadGraphic(pixels);
            feather::FeG::game->_state->add(s);
        }
    }
};

void runEngine(benchmark::State& state, int objects) {
    auto harness = qvbench::bootHeadlessEngine(nullptr, W, H);
    auto* app = &harness->app();
    // The first frame makes the state the crowd joins.
    harness->step();
    std::unique_ptr<Crowd> crowd;
    if (objects > 0) crowd = std::make_unique<Crowd>(objects);
    harness->step(10);
    for (auto _ : state) {
        harness->advanceClock(16);
        app->stepFrame();
    }
    crowd.reset();
}

void BM_EngineFrame(benchmark::State& state) {
    runEngine(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_EngineFrame)->Arg(0)->Arg(1000);

void BM_BareFrame(benchmark::State& state) {
    platform::BareFrameLoop loop(W, H);
    for (int i = 0; i < state.range(0); ++i)
        loop.addRect(crowdX(i), crowdY(i), 4, 4, kCrowdColor);
    for (auto _ : state)
        loop.run(1);
}
BENCHMARK(BM_BareFrame)->Arg(0)->Arg(1000);

} // namespace

int main(int argc, char** argv) {
    return qvbench::runWithRatios(argc, argv,
                                  {{"frameloop_empty", "BM_EngineFrame/0", "BM_BareFrame/0"},
                                   {"frameloop_1000_objects", "BM_EngineFrame/1000", "BM_BareFrame/1000"}});
}
