#include "shell/ApplicationMain.h"

#include "engine/core/FeStatics.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Lib.h"
#include "platform/MessageBox.h"
#include "platform/Stage.h"
#include "shell/DefaultAssetLibrary.h"
#include "shell/Main.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace game {

std::vector<std::string> ApplicationMain::arguments;
const feather::FeStatics::Entry argumentsReset{feather::FeStatics::Stage::Values,
                                               [] { ApplicationMain::arguments.clear(); }};

void ApplicationMain::main() {
    prepareProcess();
    platform::Lib::setPackage(COMPANY, FILE_NAME, PACKAGE_ID, VERSION);
    platform::Lib::create(windowLoaded, WIDTH, HEIGHT, FRAME_RATE, BACKGROUND, FLAGS, TITLE);
}

void ApplicationMain::prepareProcess() {
#ifdef __GLIBC__
    // Start-up decodes frame-sized pictures (8 MB at 1920 x 1080) and makes textures of them one after
    // another. Kept in the heap once freed, the memory of one is reused by the next instead of being
    // handed back to the system and faulted in afresh page by page, which costs more than the decoding
    // itself.
    mallopt(M_MMAP_THRESHOLD, 32 << 20); // the largest it takes
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    // The frame and the first pictures all come from the heap: grown once by enough for them, and
    // backed by large pages where the system offers them, a frame-sized buffer costs a handful of
    // faults instead of two thousand.
    constexpr std::size_t heapAhead = std::size_t{64} << 20;
    constexpr std::uintptr_t largePage = std::uintptr_t{2} << 20;
    mallopt(M_TOP_PAD, static_cast<int>(heapAhead));
    if (void* grow = std::malloc(256 << 10)) {
        const auto from = (reinterpret_cast<std::uintptr_t>(grow) + largePage - 1) & ~(largePage - 1);
        const auto to = reinterpret_cast<std::uintptr_t>(::sbrk(0)) & ~(largePage - 1);
        // Only the room just grown: with another allocator underneath, `grow` lies elsewhere.
        if (to > from && to - from <= heapAhead + largePage)
            ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
        std::free(grow);
    }
    mallopt(M_TOP_PAD, 128 << 10); // its default again
#endif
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
