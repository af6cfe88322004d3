/*
 * Gives the post-processing tests a known picture, shader programs held in memory and a record of
 * what the engine traces. A test builds the harness for one backend, takes a frame as reference,
 * makes a pass from the body of a fragment program and takes another frame once the pass is in the
 * chain. The two frames are then compared channel by channel, through a mapping that says what the
 * shader should have done to each value.
 */
#pragma once
// A small scene drawn by the whole engine on a platform of the test's choosing, with fragment
// programs served as text assets and the trace output collected, for the post-processing tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeStateClass.h"
#include "engine/core/loop/FeState.h"
#include "engine/effects/postprocess/PostProcess.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/AssetLibrary.h"
#include "platform/process/Trace.h"
#include "tests/support/EngineHarness.h"

namespace qvtest {

// Text assets by id; nothing else.
class ShaderTextLibrary : public platform::AssetLibrary {
public:
    std::map<std::string, std::string> texts;

    // Shader text counts as both TEXT and BINARY because getBytes serves the same string as raw
    // bytes; asking for a picture, font or sound is denied even under a known id.
    bool exists(const std::string& id, std::optional<platform::AssetType> type) override {
        return texts.count(id) > 0 &&
               (!type || *type == platform::AssetType::TEXT || *type == platform::AssetType::BINARY);
    }
    std::shared_ptr<platform::BitmapData> getBitmapData(const std::string&) override { return nullptr; }
    std::shared_ptr<platform::AssetBytes> getBytes(const std::string& id) override {
        auto found = texts.find(id);
        if (found == texts.end()) return nullptr;
        return std::make_shared<platform::AssetBytes>(found->second.begin(), found->second.end());
    }
    std::shared_ptr<platform::Font> getFont(const std::string&) override { return nullptr; }
    std::shared_ptr<platform::Sound> getMusic(const std::string&) override { return nullptr; }
    std::optional<std::string> getPath(const std::string&) override { return std::nullopt; }
    std::shared_ptr<platform::Sound> getSound(const std::string&) override { return nullptr; }
    std::vector<std::string> list(std::optional<platform::AssetType>) override { return {}; }
    // The loaders call their handler before they return, so a caller has its result at once.
    void loadBitmapData(const std::string&, Handler<platform::BitmapData> handler) override {
        handler(nullptr);
    }
    void loadBytes(const std::string& id, Handler<platform::AssetBytes> handler) override {
        handler(getBytes(id));
    }
    void loadFont(const std::string&, Handler<platform::Font> handler) override { handler(nullptr); }
    void loadMusic(const std::string&, Handler<platform::Sound> handler) override { handler(nullptr); }
    void loadSound(const std::string&, Handler<platform::Sound> handler) override { handler(nullptr); }
    void loadText(const std::string& id, TextHandler handler) override {
        auto found = texts.find(id);
        // An unknown id gives nullopt, which keeps a missing text apart from an empty one.
        handler(found == texts.end() ? std::nullopt : std::optional<std::string>(found->second));
    }
};

// Opaque and translucent blocks on a coloured background: every channel takes several values.
class PostProcessScene : public feather::FeState {
public:
    void create() override {
        feather::FeState::create();
        feather::FeG::camera->bgColor = 0xFF204060u;
        block(10, 10, 60, 40, 0xFFFF8000u);
        // Half transparent and laid over the first block from x 40 to 70 and y 30 to 50, so the
        // frame holds blended colours as well.
        block(40, 30, 70, 50, 0x80FFFFFFu);
        block(120, 80, 50, 40, 0xFF10E0A0u);
    }

private:
    void block(double x, double y, int w, int h, uint32_t colour) {
        auto s = std::make_shared<feather::FeSprite>(x, y);
        s->makeGraphic(w, h, colour, true);
        add(s);
    }
};

// GLSL ES has no default float precision in fragment shaders, so one is set there and skipped on
// desktop GL. A body must not declare these two names again.
inline const char* const SHADER_HEADER = "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
                                         "varying vec2 vTexCoord;\nuniform sampler2D uImage0;\n";

inline std::string fragmentProgram(const std::string& body) {
    return std::string(SHADER_HEADER) + body;
}

// The engine with PostProcessScene on the given backend, one update a frame; frames are kept for
// reading back, the fragment programs served by a library registered as "default", and the trace output
// collected.
class PostProcessHarness : public EngineHarness {
public:
    static constexpr int W = 200;
    static constexpr int H = 150;

    // The library has to exist before the base class is built, since the engine's options name it;
    // delegating lets one pointer serve both the options and the member.
    explicit PostProcessHarness(platform::Backend backend)
        : PostProcessHarness(backend, std::make_shared<ShaderTextLibrary>()) {}
    // The trace function holds a pointer to this harness and is set for the whole process, so it
    // is taken away before the members it writes to are gone.
    ~PostProcessHarness() override { platform::Trace::setFunction(nullptr); }

    std::shared_ptr<platform::BitmapData> frameAfter(int frames = 2) {
        step(frames);
        return frame();
    }
    // The text is entered before the pass is made, so it is there when the pass looks up its id.
    // Using an id again replaces its text.
    std::shared_ptr<feather::PostProcess> pass(const std::string& id, const std::string& body) {
        library->texts[id] = fragmentProgram(body);
        return std::make_shared<feather::PostProcess>(id);
    }

    std::shared_ptr<ShaderTextLibrary> library;
    std::vector<std::string> traces;

private:
    // The base is initialised before the member, so options reads `texts` before it is moved from.
    PostProcessHarness(platform::Backend backend, std::shared_ptr<ShaderTextLibrary> texts)
        : EngineHarness(options(backend, texts), Mode::Engine, feather::feStateClassOf<PostProcessScene>(), W,
                        H),
          library(std::move(texts)) {
        platform::Trace::setFunction(
            [this](const std::string& message, const std::source_location&) { traces.push_back(message); });
    }
    static Options options(platform::Backend backend, const std::shared_ptr<ShaderTextLibrary>& texts) {
        Options o;
        o.stageWidth = W;
        o.stageHeight = H;
        o.backend = backend;
        o.title = "qv-post-process";
        o.background = 0x000000;
        o.keepFrames = true;
        o.libraries = {{"default", texts}};
        o.fixedTimestep = false;
        return o;
    }
};

// The largest difference of one colour channel between two frames of one size, after `expected`
// maps each channel of `a` (0 .. 255) to what `b` should hold.
template <class Map>
int largestChannelDifference(const platform::BitmapData& a, const platform::BitmapData& b, Map expected) {
    // One more than two channel values can differ by, so frames of different sizes fail whatever
    // tolerance a test allows.
    if (a.width != b.width || a.height != b.height) return 256;
    int worst = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint32_t pa = a.getPixel32(x, y), pb = b.getPixel32(x, y);
            // Red, green and blue; alpha is left out. With an inverting map, a red of 0x20 in `a`
            // wants 223, so 221 in `b` counts as 2.
            for (int shift : {16, 8, 0}) {
                const int want = expected(static_cast<int>((pa >> shift) & 0xFF));
                worst = std::max(worst, std::abs(want - static_cast<int>((pb >> shift) & 0xFF)));
            }
        }
    return worst;
}

inline int largestChannelDifference(const platform::BitmapData& a, const platform::BitmapData& b) {
    return largestChannelDifference(a, b, [](int c) { return c; });
}

} // namespace qvtest
