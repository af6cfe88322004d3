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

} // namespace

void writeEngineImages(const OutputFolder& out) {
    out.write(builtinPath("feather/images/ui/button.png"), buttonPng());
    out.write(builtinPath("feather/images/logo/default.png"), logoPng());
}

} // namespace assetgen
