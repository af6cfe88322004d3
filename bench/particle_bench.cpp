// Living particles of one emitter, updated (ageing, their velocity range stepped) and drawn through a
// camera on the headless renderer at 1920 x 1080, against the same number of plain moving sprites of
// the same picture in the same frame.
#include <vector>

#include "bench/support/BenchRatio.h"
#include "bench/support/HeadlessEngineFrame.h"
#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "engine/effects/particles/FeTypedEmitter.h"
#include "engine/objects/FeSprite.h"
#include "platform/drawing/BitmapData.h"

namespace {

constexpr int W = 1920;
constexpr int H = 1080;
constexpr int SIZE = 16;

int count = 0;

std::shared_ptr<platform::BitmapData> picture() {
    auto bmd = std::make_shared<platform::BitmapData>(SIZE, SIZE, true, 0);
    bmd->fillRect(platform::Rectangle(2, 2, SIZE - 4, SIZE - 4), 0xFFFFC132u);
    return bmd;
}

class ParticleCrowd : public feather::FeState {
public:
    void create() override {
        auto emitter = std::make_shared<feather::FeTypedEmitter<feather::FeParticle>>(0, 0);
        emitter->setSize(W - SIZE, H - SIZE);
        emitter->loadParticles(picture(), count);
        // Long enough to outlive the run: every particle stays alive and keeps stepping its range.
        emitter->lifespan->set(1e6);
        emitter->speed->set(0, 3, 0, 6);
        emitter->start(true);
        add(emitter);
    }
};

class SpriteCrowd : public feather::FeState {
public:
    void create() override {
        auto bmd = picture();
        for (int i = 0; i < count; ++i) {
            auto s = std::make_shared<feather::FeSprite>((i * 37) % (W - SIZE), (i * 53) % (H - SIZE));
            s->loadGraphic(bmd);
            s->velocity->set((i % 7) - 3, (i % 5) - 2);
            add(s);
        }
    }
};

void BM_Particles(benchmark::State& state) {
    count = static_cast<int>(state.range(0));
    qvbench::runHeadlessEngineFrames(state, feather::feStateClassOf<ParticleCrowd>(), W, H);
}

void BM_Sprites(benchmark::State& state) {
    count = static_cast<int>(state.range(0));
    qvbench::runHeadlessEngineFrames(state, feather::feStateClassOf<SpriteCrowd>(), W, H);
}

BENCHMARK(BM_Particles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qvbench::runWithRatios(argc, argv,
                                  {{"particles_10000_vs_sprites", "BM_Particles/10000", "BM_Sprites/10000"}});
}
