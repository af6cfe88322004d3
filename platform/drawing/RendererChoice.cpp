/*
 * Lowercases the GL_RENDERER text and searches it for known software rasterisers, once the driver
 * setting and the renderer's name allow a change.
 */
#include "platform/drawing/RendererChoice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace platform {

bool RendererChoice::isSoftwareRasteriser(const std::string& glRenderer) {
    std::string text = glRenderer;
    // The names below are lower case; unsigned char keeps bytes above 127 from reaching tolower as
    // negative values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Mesa's (llvmpipe, softpipe, the old swrast and its "Software Rasterizer"), Google's and the ones
    // Windows and macOS fall back on.
    static constexpr std::array<std::string_view, 7> names = {
        "llvmpipe",    "softpipe",    "software rasterizer",    "swrast",
        "swiftshader", "gdi generic", "apple software renderer"};
    // A name may stand anywhere: "LLVMPIPE (256 bits)" matches, an empty text does not.
    return std::any_of(names.begin(), names.end(),
                       [&text](std::string_view name) { return text.find(name) != std::string::npos; });
}

bool RendererChoice::softwareInstead(const std::string& rendererName, const std::string& glRenderer,
                                     const char* requestedDriver) {
    // An empty setting counts as unset.
    if (requestedDriver != nullptr && requestedDriver[0] != '\0') return false;
    if (rendererName != "opengl" && rendererName != "opengles2") return false;
    return isSoftwareRasteriser(glRenderer);
}

} // namespace platform
