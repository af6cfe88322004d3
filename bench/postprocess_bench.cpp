// A whole engine frame at 1920 x 1080 in a window drawn with OpenGL (Mesa under Xvfb; bench/run.sh
// starts it so, and so does its smoke run where xvfb-run is installed), once through one identity
// post-processing pass and once without it. Where no OpenGL window can be had both runs are skipped and the
// line says so: "skipped (No OpenGL window: ...)", which the smoke run's CTest entry reports as skipped.
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/BenchRatio.h"
#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "engine/effects/postprocess/PostProcess.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/OpenGLView.h"
#include "platform/files/AssetLibrary.h"
#include "platform/window/Application.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/MesaDriver.h"

namespace {

constexpr int W = 1920;
constexpr int H = 1080;

const char* const IDENTITY = "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
                             "varying vec2 vTexCoord;\nuniform sampler2D uImage0;\n"
                             "void main() { gl_FragColor = texture2D(uImage0, vTexCoord); }";

// The one text asset the pass reads.
class ShaderLibrary : public platform::AssetLibrary {
public:
    bool exists(const std::string& id, std::optional<platform::AssetType>) override {
        return id == "identity";
    }
    std::shared_ptr<platform::BitmapData> getBitmapData(const std::string&) override { return nullptr; }
    std::shared_ptr<platform::AssetBytes> getBytes(const std::string&) override {
        const std::string text = IDENTITY;
        return std::make_shared<platform::AssetBytes>(text.begin(), text.end());
    }
    std::shared_ptr<platform::Font> getFont(const std::string&) override { return nullptr; }
    std::shared_ptr<platform::Sound> getMusic(const std::string&) override { return nullptr; }
    std::optional<std::string> getPath(const std::string&) override { return std::nullopt; }
    std::shared_ptr<platform::Sound> getSound(const std::string&) override { return nullptr; }
    std::vector<std::string> list(std::optional<platform::AssetType>) override { return {}; }
    void loadBitmapData(const std::string&, Handler<platform::BitmapData> h) override { h(nullptr); }
    void loadBytes(const std::string& id, Handler<platform::AssetBytes> h) override { h(getBytes(id)); }
    void loadFont(const std::string&, Handler<platform::Font> h) override { h(nullptr); }
    void loadMusic(const std::string&, Handler<platform::Sound> h) override { h(nullptr); }
    void loadSound(const std::string&, Handler<platform::Sound> h) override { h(nullptr); }
    void loadText(const std::string&, TextHandler h) override { h(IDENTITY); }
};

// A frame of the kind the game draws: a background and a few hundred moving pictures.
class Scene : public feather::FeState {
public:
    void create() override {
        feather::FeG::camera->bgColor = 0xFF292A28u;
        auto bmd = std::make_shared<platform::BitmapData>(48, 48, true, 0xFFFB00FAu);
        for (int i = 0; i < 300; ++i) {
            auto s = std::make_shared<feather::FeSprite>((i * 97) % (W - 48), (i * 61) % (H - 48));
            s->loadGraphic(bmd);
            s->velocity->set((i % 7) - 3, (i % 5) - 2);
            add(s);
        }
    }
};

void runWindowFrames(benchmark::State& state, bool withPass) {
    if (std::getenv("DISPLAY") == nullptr) {
        qvbench::skipRun(state, "No OpenGL window: no display (bench/run.sh runs this under xvfb-run)");
        return;
    }
    qvtest::keepMesaSoftwareDriverLoaded();
    qvtest::EngineHarness::Options options;
    options.stageWidth = W;
    options.stageHeight = H;
    options.backend = platform::Backend::Window;
    options.title = "bench";
    // Rates of 1000 keep the platform from pacing the frames.
    options.frameRate = 1000.0;
    options.drawFrameRate = 1000;
    options.libraries = {{"default", std::make_shared<ShaderLibrary>()}};
    options.fixedTimestep = false;
    std::unique_ptr<qvtest::EngineHarness> harness;
    try {
        harness = qvtest::EngineHarness::bootEngine(feather::feStateClassOf<Scene>(), W, H, options);
    } catch (const std::exception& e) {
        qvbench::skipRun(state, std::string("No OpenGL window: ") + e.what());
        return;
    }
    auto* app = &harness->app();
    if (!platform::OpenGLView::isSupported()) {
        qvbench::skipRun(state, "No OpenGL window: the renderer is \"" + app->rendererName() + "\"");
    } else {
        if (withPass) feather::FeG::addPostProcess(std::make_shared<feather::PostProcess>("identity"));
        harness->step(5);
        for (auto _ : state) {
            harness->advanceClock(16);
            app->stepFrame();
        }
    }
}

void BM_FrameWithIdentityPass(benchmark::State& state) {
    runWindowFrames(state, true);
}

void BM_FrameWithoutPass(benchmark::State& state) {
    runWindowFrames(state, false);
}

BENCHMARK(BM_FrameWithIdentityPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithoutPass)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qvbench::runWithRatios(
        argc, argv,
        {{"identity_pass_1920x1080_vs_no_pass", "BM_FrameWithIdentityPass", "BM_FrameWithoutPass"}});
}
