#pragma once
// The debugger overlay as its windows meet it: the engine's statics on the headless platform (no game
// object), a container sprite on the stage, a saved record in a folder of the test's own, and the
// debugger font.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeSave.h"
#include "engine/debug/Window.h"
#include "platform/display/Sprite.h"
#include "platform/files/FileSystem.h"
#include "platform/files/SharedObject.h"
#include "platform/text/Font.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TempDir.h"

namespace qvtest {

class DebugOverlayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SharedObject::setStorageDirectory(storage.string());
        host = EngineHarness::bootStatics(640, 360);
        feather::FeG::save->bind("feather");
        platform::Font::registerFont("Monsterrat", platform::FileSystem::executableDirectory() +
                                                       "builtin/feather/fonts/monsterrat.ttf");
        container = std::make_shared<platform::Sprite>();
        host->platform().root()->addChild(container);
    }
    void TearDown() override {
        host.reset();
        platform::SharedObject::setStorageDirectory("");
    }

    // A window shown in the container, listening to the mouse after its first frame.
    template <class W> std::shared_ptr<W> shown(std::shared_ptr<W> window) {
        container->addChild(window);
        host->step();
        return window;
    }
    // Presses and releases of the left button, and moves, at stage positions.
    void move(double x, double y) { host->platform().mouseMove(x, y); }
    void press(double x, double y) { host->platform().mouseButton(true, 0, x, y); }
    void release(double x, double y) { host->platform().mouseButton(false, 0, x, y); }
    nlohmann::ordered_json& record() { return *feather::FeG::save->data; }

    TempDir storage{"qv_debugger"};
    std::unique_ptr<EngineHarness> host;
    std::shared_ptr<platform::Sprite> container;
};

} // namespace qvtest
