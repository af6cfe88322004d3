#pragma once
// A running engine with one plain state, the debugger shown and an interaction window in a container
// on top of the game, its saved record in a folder of the test's own. The window's owner is the test:
// it calls update as a debugger overlay would once per frame.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "engine/debug/DebuggerFrontEnd.h"
#include "engine/debug/Interaction.h"
#include "engine/debug/Window.h"
#include "platform/display/Sprite.h"
#include "platform/files/SharedObject.h"
#include "platform/window/Lib.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TempDir.h"

namespace qvtest {

class InteractionFixture : public ::testing::Test {
protected:
    // The game area and the stage: a smaller game is scaled up onto the stage.
    void boot(int gameWidth = 640, int gameHeight = 360) {
        platform::SharedObject::setStorageDirectory(storage.string());
        harness = EngineHarness::bootEngine(
            [this] {
                state = std::make_shared<feather::FeState>();
                return state;
            },
            gameWidth, gameHeight, 640, 360);
        harness->step(2);
        feather::Window::WINDOW_AMOUNT = 0;
        feather::FeG::debugger->set_visible(true);
        container = std::make_shared<platform::Sprite>();
        platform::Lib::current()->addChild(container);
        interaction = std::make_shared<feather::Interaction>(container);
        container->addChild(interaction);
        harness->step();
    }
    void SetUp() override { boot(); }
    void TearDown() override {
        if (interaction) interaction->destroy();
        interaction.reset();
        if (container && container->get_parent()) container->get_parent()->removeChild(container);
        harness.reset();
        platform::SharedObject::setStorageDirectory("");
    }

    void move(double x, double y) { harness->platform().mouseMove(x, y); }
    void press(double x, double y) { harness->platform().mouseButton(true, 0, x, y); }
    void release(double x, double y) { harness->platform().mouseButton(false, 0, x, y); }
    void keyDown(int code) { harness->key(true, code); }
    void keyUp(int code) { harness->key(false, code); }
    // A click with an update after the press and another after the release.
    void click(double x, double y) {
        move(x, y);
        press(x, y);
        interaction->update();
        release(x, y);
        interaction->update();
    }

    TempDir storage{"qv_interaction"};
    std::unique_ptr<EngineHarness> harness;
    std::shared_ptr<feather::FeState> state;
    std::shared_ptr<platform::Sprite> container;
    std::shared_ptr<feather::Interaction> interaction;
};

} // namespace qvtest
