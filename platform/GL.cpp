/*
 * Answers the texture size query from the current application, with a fixed fallback without one.
 */
#include "platform/GL.h"
#include "platform/Application.h"

namespace platform {

int GL::getParameter(int name) {
    if (name != MAX_TEXTURE_SIZE) return 0;
    Application* app = Application::current();
    return app ? app->maxTextureSize() : 4096;
}

} // namespace platform
