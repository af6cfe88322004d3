#include "engine/core/FeG.h"
#include "shell/ApplicationMain.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        game::ApplicationMain::arguments.emplace_back(argv[i]);
    return game::ApplicationMain::runGuarded([] {
        feather::FeG::staticInit();
        game::ApplicationMain::main();
        // The event loop has ended: release the engine while every service it refers to still exists,
        // rather than leaving it to the unordered destruction of statics.
        feather::FeG::teardown();
    });
}
