#include "platform/MessageBox.h"
#include <SDL.h>
#include <cstring>
#include <iostream>

namespace platform {

bool MessageBox::show(const std::string& title, const std::string& text) {
    bool started = SDL_WasInit(SDL_INIT_VIDEO) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    const char* driver = started ? SDL_GetCurrentVideoDriver() : nullptr;
    // Without a display (no video, or the dummy driver of tests) the error stream stands in.
    bool shown = driver && std::strcmp(driver, "dummy") != 0 &&
                 SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
    if (!shown) std::cerr << title << ": " << text << std::endl;
    return shown;
}

} // namespace platform
