#include "tests/support/AssetLoads.h"

#include <chrono>
#include <memory>
#include <thread>

#include "platform/files/Assets.h"
#include "shell/DefaultAssetLibrary.h"

namespace qvtest {

bool settleAssetLoads(int timeoutMs) {
    auto library =
        std::dynamic_pointer_cast<game::DefaultAssetLibrary>(platform::Assets::getLibrary("default"));
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // A delivered load may ask for another: the counters are read again after every poll.
    while (library && library->loaded < library->loading) {
        if (std::chrono::steady_clock::now() > until) return false;
        platform::Assets::poll(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    platform::Assets::poll(0);
    return true;
}

} // namespace qvtest
