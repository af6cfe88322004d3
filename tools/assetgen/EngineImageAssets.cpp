#include <initializer_list>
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
    out.write(builtinPath("feather/images/ui/button.png"), buttonPng());
    out.write(builtinPath("feather/images/logo/default.png"), logoPng());
    out.write(builtinPath("feather/images/tile/autotiles.png"), autoTilesPng(false));
    out.write(builtinPath("feather/images/tile/autotiles_alt.png"), autoTilesPng(true));
}

} // namespace assetgen
