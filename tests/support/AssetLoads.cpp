#include "tests/support/AssetLoads.h"

#include <chrono>
#include <memory>
#include <thread>

#include "platform/files/Assets.h"
#include "shell/DefaultAssetLibrary.h"

namespace qvtest {

namespace {

// A delivered load may ask for another: the counters are read again after every poll.
template <typename Poll>
bool pollUntilDelivered(const game::DefaultAssetLibrary& library, int timeoutMs, Poll poll) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (library.loaded < library.loading) {
        if (std::chrono::steady_clock::now() > until) return false;
        poll();
        if (library.loaded < library.loading) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

bool settleAssetLoads(int timeoutMs) {
    auto library =
        std::dynamic_pointer_cast<game::DefaultAssetLibrary>(platform::Assets::getLibrary("default"));
    if (library && !pollUntilDelivered(*library, timeoutMs, [] { platform::Assets::poll(0); })) return false;
    platform::Assets::poll(0);
    return true;
}

bool settleAssetLoads(game::DefaultAssetLibrary& library, int timeoutMs) {
    return pollUntilDelivered(library, timeoutMs, [&library] { library.poll(0); });
}

} // namespace qvtest
