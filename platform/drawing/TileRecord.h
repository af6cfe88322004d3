#pragma once
// Internal to the platform: includes SDL.
#include "platform/display/Matrix.h"
#include "platform/drawing/ColorTransform.h"
#include "platform/drawing/Tilesheet.h"
#include "platform/drawing/VertexMath.h"
#include <SDL.h>
#include <cmath>

namespace platform {

// One tile record of a drawTiles call as it is drawn: the part of the sheet it shows, its matrix under
// the parent's and its own colour transform. Read and turned into corners for every tile of a batch by
// the renderer and by the straight copies alike, so both are inlined into their loops.
struct TileRecord {
    double sx, sy, sw, sh;
    Matrix tile;
    ColorTransform tint;

    // False: the record names no tile of the sheet.
    [[gnu::always_inline]] inline bool read(const Tilesheet& sheet, const double* r, int flags,
                                            const Matrix& m) {
        size_t k = 2;
        if (flags & Tilesheet::TILE_RECT) {
            sx = r[2], sy = r[3], sw = r[4], sh = r[5];
            k = 6;
        } else {
            const Rectangle* rect = sheet.tileRect(VertexMath::clampToInt(r[2]));
            k = 3;
            if (!rect) return false;
            sx = rect->x, sy = rect->y, sw = rect->width, sh = rect->height;
        }
        double a = 1, b = 0, c = 0, d = 1;
        if (flags & Tilesheet::TILE_TRANS_2x2) {
            a = r[k], b = r[k + 1], c = r[k + 2], d = r[k + 3];
            k += 4;
        } else {
            double scale = 1.0, angle = 0.0;
            if (flags & Tilesheet::TILE_SCALE) scale = r[k++];
            if (flags & Tilesheet::TILE_ROTATION) angle = r[k++];
            double cs = std::cos(angle) * scale, sn = std::sin(angle) * scale;
            a = cs, b = -sn, c = sn, d = cs;
        }
        tint = ColorTransform();
        if (flags & Tilesheet::TILE_RGB) {
            tint.redMultiplier = r[k], tint.greenMultiplier = r[k + 1], tint.blueMultiplier = r[k + 2];
            k += 3;
        }
        if (flags & Tilesheet::TILE_ALPHA) tint.alphaMultiplier = r[k++];
        if (flags & Tilesheet::TILE_COLOR_OFFSET) {
            tint.redOffset = r[k], tint.greenOffset = r[k + 1], tint.blueOffset = r[k + 2],
            tint.alphaOffset = r[k + 3];
            k += 4;
        }
        // Matrix::concat's arithmetic, in place: it runs for every tile of a batch.
        const double tx = r[0], ty = r[1];
        tile = Matrix(a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d,
                      tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty);
        return true;
    }

    // The colour of a tile without colour offsets: its multipliers under the parent's.
    [[gnu::always_inline]] inline SDL_Color color(const ColorTransform& ct) const {
        return SDL_Color{VertexMath::unit(tint.redMultiplier * ct.redMultiplier),
                         VertexMath::unit(tint.greenMultiplier * ct.greenMultiplier),
                         VertexMath::unit(tint.blueMultiplier * ct.blueMultiplier),
                         VertexMath::unit(tint.alphaMultiplier * ct.alphaMultiplier)};
    }

    // The four corners a tile is drawn with, clockwise from its own top left; triangles 0 1 2 and 0 2 3.
    [[gnu::always_inline]] inline void corners(SDL_Color color, double bw, double bh,
                                               SDL_Vertex out[4]) const {
        const double at[4][2] = {{0, 0}, {sw, 0}, {sw, sh}, {0, sh}};
        // Each texture coordinate is shared by two corners.
        const float u[2] = {float((sx + 0.0) / bw), float((sx + sw) / bw)};
        const float v[2] = {float((sy + 0.0) / bh), float((sy + sh) / bh)};
        for (int i = 0; i < 4; ++i) {
            const double* p = at[i];
            out[i] = SDL_Vertex{VertexMath::map(tile, p[0], p[1]), color,
                                SDL_FPoint{u[i == 1 || i == 2], v[i >= 2]}};
        }
    }
};

} // namespace platform
