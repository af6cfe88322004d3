#include "platform/drawing/BlendCompositor.h"
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

double unitOf(uint32_t colour, int shift) {
    return static_cast<double>((colour >> shift) & 0xFF) / 255.0;
}

uint32_t byteOf(double unit) {
    return static_cast<uint32_t>(std::lround(std::clamp(unit, 0.0, 1.0) * 255.0));
}

// The colour a channel takes where a source of colour `s` lies wholly over a destination of colour `d`
// (both unpremultiplied), for the modes that mix the two colours channel by channel.
double mixed(BlendMode mode, double d, double s) {
    switch (mode) {
    case BlendMode::MULTIPLY:
        return s * d;
    case BlendMode::SCREEN:
        return s + d - s * d;
    case BlendMode::LIGHTEN:
        return std::max(s, d);
    case BlendMode::DARKEN:
        return std::min(s, d);
    case BlendMode::DIFFERENCE:
        return std::abs(d - s);
    // Multiply below the middle and screen above it: overlay decides by the destination, hard light by
    // the source.
    case BlendMode::OVERLAY:
        return d <= 0.5 ? 2 * s * d : 1 - 2 * (1 - s) * (1 - d);
    case BlendMode::HARDLIGHT:
        return s <= 0.5 ? 2 * s * d : 1 - 2 * (1 - s) * (1 - d);
    default:
        return s;
    }
}

} // namespace

// Where the destination is empty the source lies as it is; where it is there, the source, as much as its
// alpha covers, changes the destination's colour by the mode; what each covers alone stays its own:
//   alpha  = sa + da - sa * da
//   colour = (sp * (1 - da) + da * F) / alpha,  sp the source's premultiplied colour,
// where F, the colour the source gives a destination colour d, is
//   d * (1 - sa) + sa * mixed(d, s) for the modes that mix colours (normal: mixed = s),
//   d + sp and d - sp, held within 0 and 1, for add and subtract: light added or taken away by the amount
//   the source brings, as the tile blends do.
// Invert, alpha and erase change only what is there: invert turns the destination's colour over as much
// as the source covers it, alpha keeps the destination's alpha as much as the source covers it, erase
// takes it away as much.
uint32_t BlendCompositor::blend(BlendMode mode, uint32_t layer, uint32_t target) {
    const double sa = unitOf(layer, 24), da = unitOf(target, 24);
    double alpha = sa + da - sa * da;
    if (mode == BlendMode::ALPHA)
        alpha = da * sa;
    else if (mode == BlendMode::ERASE)
        alpha = da * (1 - sa);
    else if (mode == BlendMode::INVERT)
        alpha = da;
    const uint32_t alphaByte = byteOf(alpha);
    if (alphaByte == 0) return 0;
    uint32_t out = alphaByte << 24;
    for (int shift : {16, 8, 0}) {
        const double d = unitOf(target, shift);
        const double sp = std::min(sa, unitOf(layer, shift));
        double c = d;
        switch (mode) {
        case BlendMode::ALPHA:
        case BlendMode::ERASE:
            break;
        case BlendMode::INVERT:
            c = d * (1 - sa) + sa * (1 - d);
            break;
        default: {
            double f;
            if (mode == BlendMode::ADD)
                f = std::min(1.0, d + sp);
            else if (mode == BlendMode::SUBTRACT)
                f = std::max(0.0, d - sp);
            else
                f = d * (1 - sa) + sa * mixed(mode, d, sa > 0 ? sp / sa : 0.0);
            c = (sp * (1 - da) + da * f) / alpha;
            break;
        }
        }
        out |= byteOf(c) << shift;
    }
    return out;
}

void BlendCompositor::composite(BlendMode mode, const uint32_t* layer, int width, int height,
                                uint32_t* target, int stride, bool opaqueTarget) {
    // An opaque bitmap has no alpha to take away.
    if (opaqueTarget && (mode == BlendMode::ALPHA || mode == BlendMode::ERASE)) return;
    const bool skipEmpty = keepsWhereNothingIsDrawn(mode);
    const uint32_t forced = opaqueTarget ? 0xFF000000u : 0u;
    for (int y = 0; y < height; ++y) {
        const uint32_t* from = layer + static_cast<size_t>(y) * width;
        uint32_t* to = target + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            if (skipEmpty && from[x] == 0) continue;
            to[x] = blend(mode, from[x], to[x]) | forced;
        }
    }
}

} // namespace platform
