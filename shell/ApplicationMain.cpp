#include "shell/ApplicationMain.h"

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeSave.h"
#include "engine/core/base/FeStatics.h"
#include "platform/display/Stage.h"
#include "platform/files/Assets.h"
#include "platform/process/Guard.h"
#include "platform/process/MessageBox.h"
#include "platform/process/ProcessExit.h"
#include "platform/process/ProcessHeap.h"
#include "platform/window/Application.h"
#include "platform/window/Lib.h"
#include "shell/DefaultAssetLibrary.h"
#include "shell/Main.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace game {

std::vector<std::string> ApplicationMain::arguments;
const feather::FeStatics::Entry argumentsReset{feather::FeStatics::Stage::Values,
                                               [] { ApplicationMain::arguments.clear(); }};

void ApplicationMain::main() {
    prepareProcess();
    platform::Lib::setPackage(COMPANY, FILE_NAME, PACKAGE_ID, VERSION);
    platform::Lib::create(
        [] {
            windowLoaded();
            guardRun();
        },
        WIDTH, HEIGHT, FRAME_RATE, BACKGROUND, FLAGS, TITLE);
}

void ApplicationMain::guardRun() {
    // Armed once the engine, its record and the asset library stand: the statics they made are then
    // behind the guard too.
    platform::ProcessExit::arm(&saveUnwritten);
}

void ApplicationMain::saveUnwritten() {
    if (feather::FeG::save) feather::FeG::save->flushUnwritten();
}

void ApplicationMain::prepareProcess() {
    platform::ProcessHeap::reserveForLargePictures();
}

void ApplicationMain::initAssets() {
    if (platform::Assets::getLibrary("default")) return;
    platform::Assets::registerLibrary("default", std::make_shared<DefaultAssetLibrary>("", arguments));
    if (auto* app = platform::Application::current())
        app->addPoller([] { platform::Assets::poll(platform::Lib::getTimer()); });
}

void ApplicationMain::exitAfterFirstFrame() {
    auto* app = platform::Application::current();
    if (app == nullptr) return;
    // The pollers run at the start of each frame: the second call comes right after the first present.
    app->addPoller([polls = 0]() mutable {
        if (++polls < 2) return;
        const auto at = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        std::printf("first frame presented at %lld ns\n", static_cast<long long>(at.count()));
        std::fflush(stdout);
        platform::Lib::close();
    });
}

void ApplicationMain::warmHeapAfterFirstFrame() {
    auto* app = platform::Application::current();
    if (app == nullptr) return;
    // A screen's first large picture (a text of a hundred lines, the layers of a court) would otherwise
    // fault in tens of megabytes of fresh pages on the frame that shows it, which on a virtual machine
    // costs several frames. Once the first frame is up, so that the start-up's own frame does not share
    // the processor with it, the heap's room for what comes next is faulted in on a thread of its own;
    // the heap keeps what later screens free, so this is done once.
    app->addPoller([polls = 0]() mutable {
        if (polls > 1) return;
        if (++polls == 2) platform::ProcessHeap::warm(HEAP_WARMED_AT_START);
    });
}

void ApplicationMain::windowLoaded() {
    // For the start-up benchmark only (bench/startup_bench): the program ends after its first frame.
    if (std::getenv("QV_EXIT_AFTER_FIRST_FRAME") != nullptr) exitAfterFirstFrame();
    if (auto stage = platform::Lib::stage()) {
        stage->align = platform::StageAlign::TOP_LEFT;
        stage->scaleMode = platform::StageScaleMode::NO_SCALE;
    }
    // The working directory is left alone: every path is resolved from the executable's folder, so a
    // folder that cannot be entered changes nothing.
    initAssets();
    warmHeapAfterFirstFrame();
    Main::main();
}

int ApplicationMain::runGuarded(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        platform::MessageBox::show("Error", platform::Guard::message(e));
        return -1;
    } catch (...) {
        platform::MessageBox::show("Error", "Unknown error");
        return -1;
    }
    return 0;
}

} // namespace game
