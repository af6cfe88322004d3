/*
 * Static entry points that keep the package details, backend choice and URL opener in file-level
 * state and pass the rest to the current Application. The backend must be set before create, which
 * reads it once to start the application. Without a current application the queries give null or
 * 0, and close does nothing.
 */
#include "platform/window/Lib.h"
#include <SDL.h>
#include <iostream>

namespace platform {

namespace {
struct Package {
    std::string company, file, packageId, version;
};
// Built on first use, so it is ready even for a caller that runs during static initialisation.
Package& package() {
    static Package p;
    return p;
}
Backend chosenBackend = Backend::Window;
Lib::URLOpener urlOpener;

bool isWebAddress(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    for (unsigned char ch : url)
        if (ch <= 0x20 || ch == 0x7F) return false;
    return true;
}
} // namespace

void Lib::setPackage(const std::string& company, const std::string& file, const std::string& packageId,
                     const std::string& version) {
    package() = Package{company, file, packageId, version};
}

const std::string& Lib::company() {
    return package().company;
}
const std::string& Lib::file() {
    return package().file;
}
const std::string& Lib::packageId() {
    return package().packageId;
}
const std::string& Lib::version() {
    return package().version;
}

void Lib::setBackend(Backend backend) {
    chosenBackend = backend;
}

void Lib::create(const std::function<void()>& onLoaded, int width, int height, double frameRate,
                 uint32_t color, uint32_t flags, const std::string& title) {
    WindowSettings settings{width, height, frameRate, color, flags, title};
    std::shared_ptr<Application> app = Application::start(settings, chosenBackend);
    if (onLoaded) app->guarded(onLoaded);
    // The caller steps a headless application, so neither the loop nor the shutdown may run here.
    if (app->backend() == Backend::Headless) return;
    app->run();
    Application::shutdown();
}

std::shared_ptr<Sprite> Lib::current() {
    Application* app = Application::current();
    return app ? app->root() : nullptr;
}

std::shared_ptr<Stage> Lib::stage() {
    Application* app = Application::current();
    return app ? app->stage() : nullptr;
}

int Lib::getTimer() {
    Application* app = Application::current();
    return app ? app->getTimer() : 0;
}

bool Lib::getURL(const std::string& url, const std::string& target) {
    if (!isWebAddress(url)) {
        std::cout << "getURL refused: not a web address" << std::endl;
        return false;
    }
    // Asked only after the address check, so a replacement opener also gets nothing but accepted
    // addresses.
    if (urlOpener) return urlOpener(url, target);
    // SDL starts the desktop's opener (xdg-open here) with the address as its one argument, no shell.
    if (SDL_OpenURL(url.c_str()) != 0) {
        std::cout << "getURL failed: " << SDL_GetError() << std::endl;
        return false;
    }
    return true;
}

void Lib::setURLOpener(URLOpener opener) {
    urlOpener = std::move(opener);
}

void Lib::close() {
    if (Application* app = Application::current()) app->requestClose();
}

} // namespace platform
