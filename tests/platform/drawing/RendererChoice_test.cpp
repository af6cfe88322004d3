/*
 * Runs one table of renderer descriptions through `softwareInstead` and compares each answer with
 * the one the row expects. The rows pair software rasterisers with graphics cards, then repeat a
 * rasteriser with a driver already requested, so each reason for keeping the current renderer has
 * its own row.
 */
#include "platform/drawing/RendererChoice.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct RendererCase {
    const char* what;
    const char* rendererName;
    // The rows expect a rasteriser's name to be found in any letter case and anywhere in the text:
    // both "LLVMPIPE" and "Mesa DRI swrast" give true.
    const char* glRenderer;
    const char* requestedDriver; // SDL_RENDER_DRIVER, null when unset
    bool software;
};

// GoogleTest prints a failing parameter through this operator; without it the report would show
// the struct's raw bytes instead of the row's description.
std::ostream& operator<<(std::ostream& out, const RendererCase& c) {
    return out << c.what;
}

class RendererChoiceTable : public ::testing::TestWithParam<RendererCase> {};

TEST_P(RendererChoiceTable, GivesWayToTheSoftwareRendererOnlyForARasteriserOnTheProcessor) {
    const RendererCase& c = GetParam();
    // A requested driver outranks the rasteriser check: "opengl" with an llvmpipe text gives true
    // when the request is null, but false when it is "opengles2", even though that differs from
    // the renderer in use.
    EXPECT_EQ(platform::RendererChoice::softwareInstead(c.rendererName, c.glRenderer, c.requestedDriver),
              c.software);
}

INSTANTIATE_TEST_SUITE_P(
    RendererChoice, RendererChoiceTable,
    ::testing::Values(
        RendererCase{"Mesa llvmpipe", "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", nullptr, true},
        RendererCase{"Mesa softpipe", "opengl", "softpipe", nullptr, true},
        RendererCase{"Mesa's old rasteriser", "opengl", "Software Rasterizer", nullptr, true},
        RendererCase{"swrast by its driver name", "opengl", "Mesa DRI swrast", nullptr, true},
        RendererCase{"llvmpipe through OpenGL ES", "opengles2", "llvmpipe (LLVM 15.0.6, 128 bits)", nullptr,
                     true},
        RendererCase{"written in capitals", "opengl", "LLVMPIPE", nullptr, true},
        RendererCase{"a graphics card", "opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", nullptr, false},
        RendererCase{"another card", "opengl", "NVIDIA GeForce RTX 3060/PCIe/SSE2", nullptr, false},
        RendererCase{"a renderer that is not OpenGL", "software", "", nullptr, false},
        RendererCase{"a GL renderer whose text is unknown", "opengl", "", nullptr, false},
        RendererCase{"the player named OpenGL", "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", "opengl",
                     false},
        RendererCase{"the player named another", "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", "opengles2",
                     false},
        RendererCase{"an empty setting is none", "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", "", true}));

} // namespace
