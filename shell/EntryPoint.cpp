#include "engine/core/base/FeG.h"
#include "platform/process/ProcessExit.h"
#include "platform/process/StandardStreams.h"
#include "platform/window/Application.h"
#include "shell/ApplicationMain.h"

int main(int argc, char** argv) {
    // Before anything opens a file or a connection, which would otherwise take a closed stream's number.
    platform::StandardStreams::keepOpen();
    platform::StandardStreams::writeBehind();
    for (int i = 1; i < argc; ++i)
        game::ApplicationMain::arguments.emplace_back(argv[i]);
    const int code = game::ApplicationMain::runGuarded([] {
        feather::FeG::staticInit();
        game::ApplicationMain::main();
    });
    // The normal teardown: an exit from here on runs the destructors of statics as usual.
    platform::ProcessExit::disarm();
    // Every way out, a failed start-up included: release the engine while every service it refers to
    // still exists, then the platform, rather than leaving both to the unordered destruction of statics.
    game::ApplicationMain::runGuarded([] {
        feather::FeG::teardown();
        platform::Application::shutdown();
    });
    return code;
}
