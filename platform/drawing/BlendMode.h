/*
 * Lists the blend modes; BlendCompositor mixes NORMAL and LAYER alike, through its default case.
 */
#pragma once

namespace platform {

enum class BlendMode {
    NORMAL,
    LAYER,
    MULTIPLY,
    SCREEN,
    LIGHTEN,
    DARKEN,
    DIFFERENCE,
    ADD,
    SUBTRACT,
    INVERT,
    ALPHA,
    ERASE,
    OVERLAY,
    HARDLIGHT,
};

} // namespace platform
