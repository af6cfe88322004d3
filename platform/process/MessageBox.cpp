#include "platform/process/MessageBox.h"
#include <SDL.h>
#include <cstring>
#include <iostream>

namespace platform {

bool MessageBox::show(const std::string& title, const std::string& text) {
    const bool wasStarted = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    const bool started = wasStarted || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    const char* driver = started ? SDL_GetCurrentVideoDriver() : nullptr;
    // Without a display (no video, or a driver that draws into memory) the error stream stands in.
    bool shown = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0 &&
                 SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
    if (!shown) std::cerr << title << ": " << text << std::endl;
    if (started && !wasStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

} // namespace platform
