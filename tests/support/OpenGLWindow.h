#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qvtest {

// One hidden window of a virtual display drawn with SDL's OpenGL renderer (Mesa's software rasteriser
// under xvfb-run), read back through SDL. Where no such window can be had, `reason` says why.
struct OpenGLWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string reason;
    int width, height;

    OpenGLWindow(int w, int h);
    ~OpenGLWindow();
    OpenGLWindow(const OpenGLWindow&) = delete;
    OpenGLWindow& operator=(const OpenGLWindow&) = delete;
    // The frame drawn so far, ARGB8888 row by row.
    std::vector<uint32_t> pixels();
};

} // namespace qvtest
