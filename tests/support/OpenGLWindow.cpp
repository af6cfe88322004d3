/*
 * Opens a hidden SDL window with an OpenGL renderer and reads its frame back. A failed constructor
 * throws nothing: it fills in the reason, so a caller has to find that empty before drawing or
 * calling pixels().
 */
#include "tests/support/OpenGLWindow.h"
#include "tests/support/MesaDriver.h"

#include <cstdlib>
#include <cstring>

namespace qvtest {

OpenGLWindow::OpenGLWindow(int w, int h) : width(w), height(h) {
    if (std::getenv("DISPLAY") == nullptr) {
        reason = "no display (run under xvfb-run)";
        return;
    }
    keepMesaSoftwareDriverLoaded();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    window = SDL_CreateWindow("qv-opengl-test", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    SDL_RendererInfo info{};
    // The driver hint is a request, so the renderer obtained is checked by name; a null renderer
    // ends the test before strcmp.
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "opengl") != 0)
        reason = std::string("no OpenGL renderer: ") + SDL_GetError();
}

OpenGLWindow::~OpenGLWindow() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
}

std::vector<uint32_t> OpenGLWindow::pixels() {
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), width * 4);
    return out;
}

} // namespace qvtest
