#pragma once
#include "engine/core/FeG.h"
#include "engine/core/loop/FeState.h"
#include "platform/Assets.h"
#include "shell/DefaultAssetLibrary.h"
#include "tests/support/EngineHarness.h"

#include <memory>

namespace game::editortest {

// The engine on the headless platform at the game's size, with the program's assets, and an empty
// state to put the objects under test in.
class EngineFixture {
public:
    EngineFixture() {
        harness = qvtest::EngineHarness::bootEngine(
            [this] {
                state = std::make_shared<feather::FeState>();
                return state;
            },
            1920, 1080, 1920, 1080);
        // As the game runs it: one update per frame, whatever the frame's length.
        feather::FeG::fixedTimestep = false;
        harness->step();
        platform::Assets::registerLibrary("default", std::make_shared<game::DefaultAssetLibrary>());
    }
    ~EngineFixture() {
        state = nullptr;
        harness = nullptr;
    }
    void step(int frames = 1) { harness->step(frames); }
    void press(int key) { harness->key(true, key); }
    void release(int key) { harness->key(false, key); }

    std::unique_ptr<qvtest::EngineHarness> harness;
    std::shared_ptr<feather::FeState> state;
};

} // namespace game::editortest
