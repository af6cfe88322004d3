#include "shell/ApplicationMain.h"

#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Lib.h"
#include "platform/MessageBox.h"
#include "platform/Stage.h"
#include "shell/DefaultAssetLibrary.h"
#include "shell/Main.h"

#include <exception>

namespace game {

void ApplicationMain::main() {
    platform::Lib::setPackage(COMPANY, FILE_NAME, PACKAGE_ID, VERSION);
    platform::Lib::create(windowLoaded, WIDTH, HEIGHT, FRAME_RATE, BACKGROUND, FLAGS, TITLE);
}

void ApplicationMain::initAssets() {
    if (platform::Assets::getLibrary("default")) return;
    platform::Assets::registerLibrary("default", std::make_shared<DefaultAssetLibrary>("", arguments));
    if (auto* app = platform::Application::current())
        app->addPoller([] { platform::Assets::poll(platform::Lib::getTimer()); });
}

void ApplicationMain::windowLoaded() {
    if (auto stage = platform::Lib::stage()) {
        stage->align = platform::StageAlign::TOP_LEFT;
        stage->scaleMode = platform::StageScaleMode::NO_SCALE;
    }
    // The working directory is left alone: every path is resolved from the executable's folder, so a
    // folder that cannot be entered changes nothing.
    initAssets();
    Main::main();
}

int ApplicationMain::runGuarded(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        platform::MessageBox::show("Error", e.what());
        return -1;
    } catch (...) {
        platform::MessageBox::show("Error", "Unknown error");
        return -1;
    }
    return 0;
}

} // namespace game
