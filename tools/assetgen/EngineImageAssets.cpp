#include <initializer_list>
#include <string>
#include <utility>

#include "tools/assetgen/AssetFamilies.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Palette.h"
#include "tools/assetgen/PngWriter.h"

namespace assetgen {

namespace {

constexpr int kButtonWidth = 80;
constexpr int kButtonFrameHeight = 20;

struct ButtonLook {
    std::uint32_t top, bottom; // face gradient
    double shine;              // opacity of the glossy strip
    double sink;               // pixels the face moves down when pressed
};

// One 80x20 frame: thick dark rim, a face with a gentle gradient and a highlight strip.
void drawButtonFrame(Canvas& canvas, int frame, const ButtonLook& look) {
    const double y = frame * kButtonFrameHeight;
    const double w = kButtonWidth, h = kButtonFrameHeight;
    canvas.roundedRect(0, y, w, h, 7, solid(rgb(palette::kBackground)));
    const double faceTop = y + 2 + look.sink, faceHeight = h - 4 - look.sink;
    canvas.roundedRect(2, faceTop, w - 4, faceHeight, 5,
                       verticalGradient(faceTop, rgb(look.top), faceTop + faceHeight, rgb(look.bottom)));
    if (look.shine > 0)
        canvas.roundedRect(5, faceTop + 1.5, w - 10, 4, 2, solid(rgb(palette::kWhite, look.shine)));
}

Bytes buttonPng() {
    Canvas canvas(kButtonWidth, 3 * kButtonFrameHeight);
    drawButtonFrame(canvas, 0, {0xA4A5A2, 0x6B6C69, 0.35, 0});                     // normal
    drawButtonFrame(canvas, 1, {palette::kYellowLight, palette::kYellow, 0.5, 0}); // highlight
    drawButtonFrame(canvas, 2, {palette::kGrey, 0x7A7B78, 0.0, 1.5});              // pressed
    return encodePng(canvas);
}

// The picture a sprite shows when it has no frame of its own: a feather on a dark tile, so a missing
// picture is obvious but not ugly.
Bytes logoPng() {
    Canvas canvas(16, 16);
    canvas.roundedRect(0, 0, 16, 16, 4, solid(rgb(palette::kBackground)));
    canvas.ellipse(9.0, 7.0, 6.8, 3.6, -45, solid(rgb(palette::kOrange)));
    canvas.ellipse(9.2, 6.8, 5.7, 2.6, -45, solid(rgb(palette::kYellow)));
    // The shaft runs through the vane in a soft shade: a dark hairline would break into dots.
    canvas.line(4.0, 12.0, 12.8, 3.2, 1.3, solid(rgb(palette::kOrange)));
    canvas.line(2.2, 13.8, 5.2, 10.8, 1.8, solid(rgb(palette::kYellowLight)));
    return encodePng(canvas);
}

// Triangle test for the cursor arrow: inside when on the same side of all three edges.
bool insideTriangle(double px, double py, double ax, double ay, double bx, double by, double cx, double cy) {
    auto side = [](double x0, double y0, double x1, double y1, double x, double y) {
        return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
    };
    const double d1 = side(ax, ay, bx, by, px, py), d2 = side(bx, by, cx, cy, px, py),
                 d3 = side(cx, cy, ax, ay, px, py);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

// The arrow a custom cursor shows: its tip on the top-left pixel, dark outline, grey-blue fill with a
// white highlight along the left edge.
Bytes cursorPng() {
    Canvas canvas(24, 32);
    auto arrow = [&](double grow, const Paint& paint) {
        canvas.fillShape(
            0, 0, 24, 32,
            [grow](double x, double y) {
                return insideTriangle(x, y, 0.5 - grow, 0.5 - 2 * grow, 0.5 - grow, 25 + grow,
                                      17.5 + 2 * grow, 18 + grow) ||
                       insideTriangle(x, y, 6.5 - grow, 19, 10.5 + grow, 19, 13.5 + grow, 30 + grow) ||
                       insideTriangle(x, y, 6.5 - grow, 19, 13.5 + grow, 30 + grow, 9.5 - grow, 31 + grow);
            },
            paint);
    };
    arrow(0.9, solid(rgb(0x1B1C1B, 0.55)));
    arrow(0.0, solid(rgb(0x1B1C1B)));
    canvas.fillShape(
        0, 0, 24, 32, [](double x, double y) { return insideTriangle(x, y, 2, 4.5, 2, 21.5, 13.5, 17.5); },
        verticalGradient(4, rgb(0x9FB2C8), 22, rgb(0x6E86A3)));
    canvas.line(2.6, 5.5, 2.6, 18.5, 1.0, solid(rgb(palette::kWhite, 0.85)));
    return encodePng(canvas);
}

// The virtual pad: eleven named rectangles, separated by transparent one-pixel rows and columns. Each
// 132 x 45 button holds three 44 x 45 looks side by side: plain, lighter, pressed in.
enum class Glyph { Letter, Up, Down, Left, Right };

void drawPadButton(Canvas& canvas, int x0, int y0, std::uint32_t colour, Glyph glyph, char letter) {
    for (int look = 0; look < 3; ++look) {
        const double x = x0 + look * 44, y = y0;
        const double sink = look == 2 ? 2 : 0;
        const Rgba face = look == 1 ? mix(rgb(colour), rgb(palette::kWhite), 0.35) : rgb(colour);
        const Rgba dark = mix(rgb(colour), rgb(0x000000), look == 2 ? 0.55 : 0.4);
        canvas.roundedRect(x + 2, y + 2 + sink, 40, 41 - sink, 9, solid(dark));
        canvas.roundedRect(x + 4, y + 3 + sink, 36, 36 - sink, 7,
                           verticalGradient(y + 3, face, y + 40, mix(face, rgb(0x000000), 0.18)));
        const double cx = x + 22, cy = y + 21 + sink;
        const Paint mark = solid(rgb(palette::kWhite, 0.95));
        switch (glyph) {
        case Glyph::Up:
            canvas.line(cx - 8, cy + 4, cx, cy - 5, 3.2, mark);
            canvas.line(cx, cy - 5, cx + 8, cy + 4, 3.2, mark);
            break;
        case Glyph::Down:
            canvas.line(cx - 8, cy - 4, cx, cy + 5, 3.2, mark);
            canvas.line(cx, cy + 5, cx + 8, cy - 4, 3.2, mark);
            break;
        case Glyph::Left:
            canvas.line(cx + 4, cy - 8, cx - 5, cy, 3.2, mark);
            canvas.line(cx - 5, cy, cx + 4, cy + 8, 3.2, mark);
            break;
        case Glyph::Right:
            canvas.line(cx - 4, cy - 8, cx + 5, cy, 3.2, mark);
            canvas.line(cx + 5, cy, cx - 4, cy + 8, 3.2, mark);
            break;
        case Glyph::Letter:
            // Block letters from strokes; only the five the pad names.
            switch (letter) {
            case 'A':
                canvas.line(cx - 7, cy + 9, cx, cy - 9, 3, mark);
                canvas.line(cx, cy - 9, cx + 7, cy + 9, 3, mark);
                canvas.line(cx - 4, cy + 3, cx + 4, cy + 3, 3, mark);
                break;
            case 'B':
                canvas.line(cx - 6, cy - 9, cx - 6, cy + 9, 3, mark);
                canvas.line(cx - 6, cy - 9, cx + 2, cy - 9, 3, mark);
                canvas.line(cx + 2, cy - 9, cx + 5.5, cy - 5, 3, mark);
                canvas.line(cx + 5.5, cy - 5, cx + 2, cy - 1, 3, mark);
                canvas.line(cx - 6, cy - 1, cx + 3, cy - 1, 3, mark);
                canvas.line(cx + 3, cy - 1, cx + 7, cy + 4, 3, mark);
                canvas.line(cx + 7, cy + 4, cx + 3, cy + 9, 3, mark);
                canvas.line(cx - 6, cy + 9, cx + 3, cy + 9, 3, mark);
                break;
            case 'C':
                canvas.ellipse(cx, cy, 8, 9.5, 0, mark);
                canvas.ellipse(cx, cy, 5, 6.5, 0, solid(face));
                canvas.roundedRect(cx + 2, cy - 3, 8, 6, 0, solid(face));
                break;
            case 'X':
                canvas.line(cx - 7, cy - 9, cx + 7, cy + 9, 3, mark);
                canvas.line(cx + 7, cy - 9, cx - 7, cy + 9, 3, mark);
                break;
            default: // 'Y'
                canvas.line(cx - 7, cy - 9, cx, cy, 3, mark);
                canvas.line(cx + 7, cy - 9, cx, cy, 3, mark);
                canvas.line(cx, cy, cx, cy + 9, 3, mark);
                break;
            }
            break;
        }
    }
}

Bytes virtualInputPng() {
    Canvas canvas(399, 183);
    drawPadButton(canvas, 0, 0, 0xD9443C, Glyph::Letter, 'A');     // a, red
    drawPadButton(canvas, 0, 46, 0xE8B923, Glyph::Letter, 'B');    // b, yellow
    drawPadButton(canvas, 0, 92, 0x2FB9C9, Glyph::Letter, 'C');    // c, cyan
    drawPadButton(canvas, 0, 138, 0x7C7D7A, Glyph::Down, 0);       // down
    drawPadButton(canvas, 133, 0, 0x7C7D7A, Glyph::Left, 0);       // left
    drawPadButton(canvas, 133, 46, 0x7C7D7A, Glyph::Right, 0);     // right
    drawPadButton(canvas, 133, 92, 0x7C7D7A, Glyph::Up, 0);        // up
    drawPadButton(canvas, 266, 0, 0x3C6FD9, Glyph::Letter, 'X');   // x, blue
    drawPadButton(canvas, 133, 138, 0x3FB04E, Glyph::Letter, 'Y'); // y, green
    // The stick's base (84 x 84 at 266, 46): a dark disc with a light rim.
    canvas.ellipse(308, 88, 41.5, 41.5, 0, solid(rgb(0xB9BAB7)));
    canvas.ellipse(308, 88, 38, 38, 0, solid(rgb(palette::kBackground)));
    // The knob (52 x 52 at 266, 131): a smaller dark disc.
    canvas.ellipse(292, 157, 25.5, 25.5, 0, solid(rgb(0x1B1C1B)));
    canvas.ellipse(292, 155, 21, 21, 0, solid(rgb(palette::kGrey)));
    return encodePng(canvas);
}

// The names and rectangles of the pad's picture, lines ended by CR LF.
Bytes virtualInputText() {
    const std::string text = "base = 266 46 84 84\r\n"
                             "thumb = 266 131 52 52\r\n"
                             "a = 0 0 132 45\r\n"
                             "b = 0 46 132 45\r\n"
                             "c = 0 92 132 45\r\n"
                             "down = 0 138 132 45\r\n"
                             "left = 133 0 132 45\r\n"
                             "right = 133 46 132 45\r\n"
                             "up = 133 92 132 45\r\n"
                             "x = 266 0 132 45\r\n"
                             "y = 133 138 132 45\r\n";
    return Bytes(text.begin(), text.end());
}

// The auto-tile sheets: 16 tiles of 8 by 8 in one row, tile k for the neighbour bits k (up 1, right 2,
// down 4, left 8; a set bit is a filled neighbour, a closed side). Black, with a grey line one pixel in
// from every open side and a transparent outer corner where two open sides meet.
constexpr int kAutoTile = 8;
constexpr std::uint32_t kAutoTileGrey = 0x5E5E5E;

void drawAutoTile(Canvas& canvas, int k) {
    const int left = k * kAutoTile;
    const bool upOpen = (k & 1) == 0, rightOpen = (k & 2) == 0, downOpen = (k & 4) == 0,
               leftOpen = (k & 8) == 0;
    const Rgba black = rgb(0x000000), grey = rgb(kAutoTileGrey);
    for (int y = 0; y < kAutoTile; ++y)
        for (int x = 0; x < kAutoTile; ++x)
            canvas.setPixel(left + x, y, black);
    // A line reaches the tile's edge across a closed side and stops at the other line across an open one.
    const int rowFrom = upOpen ? 1 : 0, rowTo = downOpen ? 6 : 7;
    const int columnFrom = leftOpen ? 1 : 0, columnTo = rightOpen ? 6 : 7;
    for (int y = rowFrom; y <= rowTo; ++y) {
        if (leftOpen) canvas.setPixel(left + 1, y, grey);
        if (rightOpen) canvas.setPixel(left + 6, y, grey);
    }
    for (int x = columnFrom; x <= columnTo; ++x) {
        if (upOpen) canvas.setPixel(left + x, 1, grey);
        if (downOpen) canvas.setPixel(left + x, 6, grey);
    }
    const Rgba clear{};
    if (upOpen && leftOpen) canvas.setPixel(left, 0, clear);
    if (upOpen && rightOpen) canvas.setPixel(left + 7, 0, clear);
    if (downOpen && leftOpen) canvas.setPixel(left, 7, clear);
    if (downOpen && rightOpen) canvas.setPixel(left + 7, 7, clear);
}

// An inner corner: a black tile with a three-pixel grey mark.
void drawInnerCorner(Canvas& canvas, int k, std::initializer_list<std::pair<int, int>> mark) {
    const int left = k * kAutoTile;
    for (int y = 0; y < kAutoTile; ++y)
        for (int x = 0; x < kAutoTile; ++x)
            canvas.setPixel(left + x, y, rgb(0x000000));
    for (const auto& [x, y] : mark)
        canvas.setPixel(left + x, y, rgb(kAutoTileGrey));
}

Bytes autoTilesPng(bool alternative) {
    Canvas canvas(16 * kAutoTile, kAutoTile);
    for (int k = 0; k < 16; ++k)
        drawAutoTile(canvas, k);
    if (alternative) {
        // The tiles a cell filled on all four sides gets for an empty diagonal neighbour.
        drawInnerCorner(canvas, 1, {{0, 6}, {1, 6}, {1, 7}}); // bottom left
        drawInnerCorner(canvas, 2, {{1, 0}, {0, 1}, {1, 1}}); // top left
        drawInnerCorner(canvas, 4, {{6, 0}, {6, 1}, {7, 1}}); // top right
        drawInnerCorner(canvas, 8, {{6, 6}, {7, 6}, {6, 7}}); // bottom right
    }
    return encodePng(canvas);
}

} // namespace

void writeEngineImages(const OutputFolder& out) {
    // Embedded resources, named as the engine's classes look them up; not assets of the library.
    out.write(builtinPath("resources/bitmap_feather_input_mouse__FeMouse_GraphicCursor"), cursorPng());
    out.write(builtinPath("resources/bitmap_feather_system_GraphicVirtualInput"), virtualInputPng());
    out.write(builtinPath("resources/file_feather_system_VirtualInputData"), virtualInputText());
    out.write(builtinPath("resources/bitmap_feather_tile_GraphicAuto"), autoTilesPng(false));
    out.write(builtinPath("resources/bitmap_feather_tile_GraphicAutoAlt"), autoTilesPng(true));
    out.write(builtinPath("feather/images/ui/button.png"), buttonPng());
    out.write(builtinPath("feather/images/logo/default.png"), logoPng());
}

} // namespace assetgen
