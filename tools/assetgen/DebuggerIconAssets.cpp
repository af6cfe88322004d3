// The debugger's seventeen built-in pictures: small white marks on a transparent ground (the resize
// handle in black and white, the engine's logo in its own colours), each at the size its class gives.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/base/GraphicLogo.h"
#include "engine/debug/icons/GraphicArrowLeft.h"
#include "engine/debug/icons/GraphicArrowRight.h"
#include "engine/debug/icons/GraphicBitmapLog.h"
#include "engine/debug/icons/GraphicCloseButton.h"
#include "engine/debug/icons/GraphicConsole.h"
#include "engine/debug/icons/GraphicCursorCross.h"
#include "engine/debug/icons/GraphicDrawDebug.h"
#include "engine/debug/icons/GraphicEraserTool.h"
#include "engine/debug/icons/GraphicFeather.h"
#include "engine/debug/icons/GraphicInteractive.h"
#include "engine/debug/icons/GraphicLog.h"
#include "engine/debug/icons/GraphicMaximizeButton.h"
#include "engine/debug/icons/GraphicMinimizeButton.h"
#include "engine/debug/icons/GraphicMoverTool.h"
#include "engine/debug/icons/GraphicStats.h"
#include "engine/debug/icons/GraphicWatch.h"
#include "engine/debug/icons/GraphicWindowHandle.h"
#include "tools/assetgen/AssetFamilies.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/PngWriter.h"

namespace assetgen {

namespace {

const Rgba kMark = rgb(0xFFFFFF);
const Rgba kSoftMark = rgb(0xFFFFFF, 0.5);

// A picture drawn pixel by pixel: '#' white, '+' half-transparent white, anything else clear. Every
// row has the picture's width.
Canvas fromRows(std::initializer_list<const char*> rows) {
    const std::vector<std::string> lines(rows.begin(), rows.end());
    Canvas canvas(static_cast<int>(lines.front().size()), static_cast<int>(lines.size()));
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const char c = lines[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            if (c == '#') canvas.setPixel(x, y, kMark);
            if (c == '+') canvas.setPixel(x, y, kSoftMark);
        }
    return canvas;
}

Canvas maximizeButtonIcon() {
    return fromRows({"###....###", "##......##", "#.#....#.#", "...#..#...", "..........", "..........",
                     "...#..#...", "#.#....#.#", "##......##", "###....###"});
}

Canvas minimizeButtonIcon() {
    return fromRows({"#........#", ".#.#..#.#.", "..##..##..", ".###..###.", "..........", "..........",
                     ".###..###.", "..##..##..", ".#.#..#.#.", "#........#"});
}

Canvas cursorCrossIcon() {
    Canvas canvas(11, 11);
    for (int i = 0; i < 11; ++i) {
        canvas.setPixel(5, i, kMark);
        canvas.setPixel(i, 5, kMark);
    }
    return canvas;
}

Canvas moverToolIcon() {
    return fromRows({".....#.....", "....###....", ".....#.....", ".....#.....", ".#...#...#.", "###########",
                     ".#...#...#.", ".....#.....", ".....#.....", "....###....", ".....#....."});
}

// A block turned 45 degrees, lying from the lower left to the upper right: its upper half (the rubber)
// filled, the lower half only outlined.
Canvas eraserToolIcon() {
    Canvas canvas(11, 11);
    const double c = std::sqrt(0.5);
    auto along = [c](double x, double y) { return ((x - 5.5) - (y - 5.5)) * c; };  // towards the upper right
    auto across = [c](double x, double y) { return ((x - 5.5) + (y - 5.5)) * c; }; // towards the lower right
    const double halfLength = 6.2, halfWidth = 2.6, rim = 1.0;
    canvas.fillShape(
        0, 0, 11, 11,
        [&](double x, double y) {
            const double u = along(x, y), v = across(x, y);
            if (std::fabs(u) > halfLength || std::fabs(v) > halfWidth) return false;
            const bool onRim = std::fabs(u) > halfLength - rim || std::fabs(v) > halfWidth - rim;
            return u >= 0 || onRim;
        },
        solid(kMark));
    return canvas;
}

// Stripes running parallel to the diagonal, alternating white and black, over the lower-right half.
Canvas windowHandleIcon() {
    Canvas canvas(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (x + y >= 9) canvas.setPixel(x, y, rgb((x + y) % 2 == 0 ? 0xFFFFFF : 0x000000, 0.65));
    return canvas;
}

// A wand with a bright tip and a sparkle, its handle see-through.
Canvas interactiveIcon() {
    return fromRows({"........#..", ".......###.", "........#..", "......##...", ".....##....", "....++.....",
                     "...++......", "..++.......", ".++........", "++.........", "..........."});
}

// Two crossing diagonals softened at their sides.
Canvas closeButtonIcon() {
    Canvas canvas(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int a = std::abs(x - y), b = std::abs(x + y - 7);
            if (a == 0 || b == 0)
                canvas.setPixel(x, y, kMark);
            else if (a == 1 || b == 1)
                canvas.setPixel(x, y, kSoftMark);
        }
    return canvas;
}

Canvas arrowRightIcon() {
    return fromRows({"...........", "...#.......", "...##......", "...###.....", "...####....", "...#####...",
                     "...####....", "...###.....", "...##......", "...#.......", "..........."});
}

Canvas arrowLeftIcon() {
    return fromRows({"...........", ".......#...", "......##...", ".....###...", "....####...", "...#####...",
                     "....####...", ".....###...", "......##...", ".......#...", "..........."});
}

Canvas consoleIcon() {
    return fromRows({"...........", "...........", "...##......", "....##.....", ".....##....", "......##...",
                     ".....##....", "....##.....", "...##......", "...........", "..........."});
}

// A stroke that starts thin at the lower left and swells towards the upper right.
Canvas bitmapLogIcon() {
    Canvas canvas(11, 11);
    canvas.line(1.5, 9.5, 4.5, 6.5, 1.3, solid(kMark));
    canvas.line(4.5, 6.5, 8.6, 2.4, 2.8, solid(kMark));
    return canvas;
}

Canvas watchIcon() {
    Canvas canvas(11, 11);
    const double cx = 4.5, cy = 4.5;
    canvas.fillShape(
        0, 0, 11, 11,
        [&](double x, double y) {
            const double d = std::hypot(x - cx, y - cy);
            return d <= 4.0 && d >= 2.6;
        },
        solid(kMark));
    canvas.line(7.6, 7.6, 9.9, 9.9, 2.2, solid(kMark));
    return canvas;
}

Canvas statsIcon() {
    Canvas canvas(11, 11);
    const int heights[3] = {4, 7, 10};
    for (int bar = 0; bar < 3; ++bar)
        for (int x = bar * 4; x < bar * 4 + 3; ++x)
            for (int y = 11 - heights[bar]; y < 11; ++y)
                canvas.setPixel(x, y, kMark);
    return canvas;
}

Canvas logIcon() {
    Canvas canvas(11, 11);
    const int lengths[5] = {9, 7, 9, 6, 8};
    for (int line = 0; line < 5; ++line)
        for (int x = 1; x < 1 + lengths[line]; ++x)
            canvas.setPixel(x, 1 + 2 * line, kMark);
    return canvas;
}

// A wire cube: the front face and the three edges seen in full, the hidden edges faint.
Canvas drawDebugIcon() {
    Canvas canvas(11, 11);
    auto segment = [&](int x0, int y0, int x1, int y1, const Rgba& colour) {
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            const int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
            if (canvas.pixel(x, y).a < colour.a) canvas.setPixel(x, y, colour);
        }
    };
    segment(3, 0, 3, 7, kSoftMark); // hidden edges
    segment(3, 7, 10, 7, kSoftMark);
    segment(0, 10, 3, 7, kSoftMark);
    segment(0, 3, 7, 3, kMark); // front face
    segment(7, 3, 7, 10, kMark);
    segment(7, 10, 0, 10, kMark);
    segment(0, 10, 0, 3, kMark);
    segment(3, 0, 10, 0, kMark); // back top and right
    segment(10, 0, 10, 7, kMark);
    segment(0, 3, 3, 0, kMark); // the edges between
    segment(7, 3, 10, 0, kMark);
    segment(7, 10, 10, 7, kMark);
    return canvas;
}

bool insidePolygon(const std::vector<std::pair<double, double>>& polygon, double px, double py) {
    bool in = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const auto [xi, yi] = polygon[i];
        const auto [xj, yj] = polygon[j];
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// The engine's logo at 12 by 12. Each pixel takes the colours of the pieces its samples fall on, so
// the seams between pieces stay opaque and only the notches at the middle of the edges let the
// ground through.
Canvas featherIcon() {
    constexpr int size = 12;
    constexpr int n = 4;
    Canvas canvas(size, size);
    const auto& shapes = feather::GraphicLogo::shapes();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0;
            int hits = 0;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    const double u = (x + (sx + 0.5) / n) * 100.0 / size - 50.0;
                    const double v = (y + (sy + 0.5) / n) * 100.0 / size - 50.0;
                    for (const auto& shape : shapes) {
                        if (!insidePolygon(shape.points, u, v)) continue;
                        const Rgba c = rgb(shape.color);
                        r += c.r, g += c.g, b += c.b;
                        ++hits;
                        break;
                    }
                }
            if (hits > 0) canvas.setPixel(x, y, Rgba{r / hits, g / hits, b / hits, hits / double(n * n)});
        }
    return canvas;
}

void writeIcon(const OutputFolder& out, const std::string& resourceName, const Canvas& canvas) {
    const std::string prefix = "__ASSET__:";
    out.write(builtinPath("resources/" + resourceName.substr(prefix.size())), encodePng(canvas));
}

} // namespace

void writeDebuggerIcons(const OutputFolder& out) {
    using namespace feather;
    writeIcon(out, GraphicMaximizeButton::resourceName, maximizeButtonIcon());
    writeIcon(out, GraphicMinimizeButton::resourceName, minimizeButtonIcon());
    writeIcon(out, GraphicCursorCross::resourceName, cursorCrossIcon());
    writeIcon(out, GraphicMoverTool::resourceName, moverToolIcon());
    writeIcon(out, GraphicEraserTool::resourceName, eraserToolIcon());
    writeIcon(out, GraphicWindowHandle::resourceName, windowHandleIcon());
    writeIcon(out, GraphicInteractive::resourceName, interactiveIcon());
    writeIcon(out, GraphicCloseButton::resourceName, closeButtonIcon());
    writeIcon(out, GraphicArrowRight::resourceName, arrowRightIcon());
    writeIcon(out, GraphicArrowLeft::resourceName, arrowLeftIcon());
    writeIcon(out, GraphicConsole::resourceName, consoleIcon());
    writeIcon(out, GraphicBitmapLog::resourceName, bitmapLogIcon());
    writeIcon(out, GraphicWatch::resourceName, watchIcon());
    writeIcon(out, GraphicStats::resourceName, statsIcon());
    writeIcon(out, GraphicLog::resourceName, logIcon());
    writeIcon(out, GraphicDrawDebug::resourceName, drawDebugIcon());
    writeIcon(out, GraphicFeather::resourceName, featherIcon());
}

} // namespace assetgen
