#pragma once
#include <string>

namespace platform {

// Which of SDL's renderers draws a window. The window asks SDL for its accelerated renderer first; where
// that draws with OpenGL on a software rasteriser (Mesa's llvmpipe or softpipe under a virtual display, a
// remote desktop or a machine without a GPU driver), SDL's own software renderer draws the same pixels
// in much less time, and takes its place. A renderer the player named (SDL_RENDER_DRIVER) is kept.
class RendererChoice {
public:
    RendererChoice() = delete;

    // Whether the renderer SDL gave (`rendererName` as SDL names it, `glRenderer` the GL_RENDERER text
    // of its context, empty when it has none) gives way to SDL's software renderer. `requestedDriver` is
    // the SDL_RENDER_DRIVER setting, null when unset.
    static bool softwareInstead(const std::string& rendererName, const std::string& glRenderer,
                                const char* requestedDriver);
    // Whether a GL_RENDERER text names a rasteriser that runs on the processor.
    static bool isSoftwareRasteriser(const std::string& glRenderer);
};

} // namespace platform
