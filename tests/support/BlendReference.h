#pragma once
#include "platform/drawing/BlendMode.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace qvtest {

// What a pixel of `source` drawn with `mode` over a pixel of `destination` must give, both unpremultiplied
// 0xAARRGGBB, worked out in the textbook form of each blend: the part of the pixel the source covers
// alone shows the source, the part the destination covers alone shows the destination, and the part
// both cover shows the two mixed by the mode.
inline uint32_t blendReference(platform::BlendMode mode, uint32_t source, uint32_t destination) {
    using platform::BlendMode;
    auto unit = [](uint32_t c, int shift) { return ((c >> shift) & 0xFF) / 255.0; };
    const double sa = unit(source, 24), da = unit(destination, 24);
    // Nothing drawn changes nothing, but alpha keeps the destination only as much as something covers it.
    if (sa == 0 && mode != BlendMode::ALPHA) return destination;
    double alpha = sa + da - sa * da;
    switch (mode) {
    case BlendMode::ALPHA:
        alpha = sa * da;
        break;
    case BlendMode::ERASE:
        alpha = da * (1 - sa);
        break;
    case BlendMode::INVERT:
        alpha = da;
        break;
    default:
        break;
    }
    const long alphaByte = std::lround(alpha * 255);
    if (alphaByte == 0) return 0;
    uint32_t out = static_cast<uint32_t>(alphaByte) << 24;
    for (int shift : {16, 8, 0}) {
        const double s = unit(source, shift), d = unit(destination, shift);
        double both = s; // the colour where both cover the pixel
        double colour = 0;
        switch (mode) {
        case BlendMode::MULTIPLY:
            both = s * d;
            break;
        case BlendMode::SCREEN:
            both = 1 - (1 - s) * (1 - d);
            break;
        case BlendMode::LIGHTEN:
            both = std::max(s, d);
            break;
        case BlendMode::DARKEN:
            both = std::min(s, d);
            break;
        case BlendMode::DIFFERENCE:
            both = std::abs(s - d);
            break;
        case BlendMode::OVERLAY:
            both = d < 0.5 ? 2 * s * d : 1 - 2 * (1 - s) * (1 - d);
            break;
        case BlendMode::HARDLIGHT:
            both = s < 0.5 ? 2 * s * d : 1 - 2 * (1 - s) * (1 - d);
            break;
        default:
            break;
        }
        switch (mode) {
        case BlendMode::ALPHA:
        case BlendMode::ERASE:
            colour = d;
            break;
        case BlendMode::INVERT:
            colour = (1 - sa) * d + sa * (1 - d);
            break;
        // Light added or taken away in proportion to the source's alpha, as a tile blend does on screen.
        case BlendMode::ADD:
            colour = (sa * (1 - da) * s + da * std::min(1.0, d + sa * s)) / alpha;
            break;
        case BlendMode::SUBTRACT:
            colour = (sa * (1 - da) * s + da * std::max(0.0, d - sa * s)) / alpha;
            break;
        default:
            colour = (sa * (1 - da) * s + da * (1 - sa) * d + sa * da * both) / alpha;
            break;
        }
        out |= static_cast<uint32_t>(std::lround(std::clamp(colour, 0.0, 1.0) * 255)) << shift;
    }
    return out;
}

// The largest difference between two colours over their four channels.
inline int worstChannelDifference(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift : {0, 8, 16, 24})
        worst = std::max(
            worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

} // namespace qvtest
