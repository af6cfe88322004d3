// The pictures of team and court selection: the device a free row plays with (pad, keyboard, computer),
// the computer birds of the career's player select, the pencil of the new-court entry and the lock of a
// closed entry.
#include "tools/assetgen/AssetFamilies.h"
#include "tools/assetgen/Palette.h"
#include "tools/assetgen/Shapes.h"

#include <cmath>
#include <numbers>

namespace assetgen {

namespace {

const Rgba kInkColour = rgb(palette::kInk);
constexpr double kOutline = 6; // drawn at twice the size the rows show them (scale 0.5)

// A gamepad seen from above: a rounded body with two grips, a cross on the left and four buttons.
Canvas controllerPicture() {
    Canvas canvas(200, 130);
    const Rgba body = rgb(palette::kBlue), shade = rgb(0x0A9FA6), light = rgb(0xB8FFFF);
    // The grips first, the body over them, each with its dark outline.
    outlinedEllipse(canvas, 52, 82, 38, 38, 0, kOutline, kInkColour, shade);
    outlinedEllipse(canvas, 148, 82, 38, 38, 0, kOutline, kInkColour, shade);
    canvas.roundedRect(14, 14, 172, 86, 40, solid(kInkColour));
    canvas.roundedRect(20, 20, 160, 74, 34, solid(body));
    canvas.roundedRect(34, 26, 132, 14, 7, solid(light));
    // The cross.
    canvas.roundedRect(40, 46, 40, 14, 3, solid(kInkColour));
    canvas.roundedRect(53, 33, 14, 40, 3, solid(kInkColour));
    // Four buttons in a diamond.
    const double cx = 145, cy = 53;
    outlinedEllipse(canvas, cx, cy - 13, 7, 7, 0, 3, kInkColour, rgb(palette::kYellow));
    outlinedEllipse(canvas, cx + 13, cy, 7, 7, 0, 3, kInkColour, rgb(palette::kRed));
    outlinedEllipse(canvas, cx, cy + 13, 7, 7, 0, 3, kInkColour, rgb(0x58C94A));
    outlinedEllipse(canvas, cx - 13, cy, 7, 7, 0, 3, kInkColour, rgb(palette::kPink));
    return canvas;
}

// A keyboard: a dark slab with rows of light keys and a long space bar.
Canvas keyboardPicture() {
    Canvas canvas(220, 110);
    canvas.roundedRect(4, 4, 212, 102, 14, solid(kInkColour));
    canvas.roundedRect(10, 10, 200, 90, 10, solid(rgb(palette::kBlue)));
    const Rgba key = rgb(0xE9FFFF);
    for (int row = 0; row < 3; ++row) {
        const double offset = row * 7;
        for (int col = 0; col < 10; ++col)
            canvas.roundedRect(20 + offset + col * 18.5, 18 + row * 20, 14, 14, 3, solid(key));
    }
    canvas.roundedRect(58, 80, 104, 12, 4, solid(key));
    return canvas;
}

// A computer bird: a square-headed robot with an antenna and one wide visor, lit or switched off.
Canvas aiPicture(bool active) {
    Canvas canvas(150, 150);
    const Rgba metal = active ? rgb(0xC9CCD1) : rgb(palette::kGrey);
    const Rgba dark = active ? rgb(0x7C8088) : rgb(0x333432);
    const Rgba visor = active ? rgb(palette::kPink) : rgb(0x3A3B39);
    canvas.line(75, 34, 75, 14, 8, solid(kInkColour));
    outlinedEllipse(canvas, 75, 14, 9, 9, 0, 4, kInkColour, active ? rgb(palette::kRed) : dark);
    canvas.roundedRect(22, 30, 106, 96, 22, solid(kInkColour));
    canvas.roundedRect(28, 36, 94, 84, 17, solid(metal));
    canvas.roundedRect(28, 96, 94, 24, 12, solid(dark));
    canvas.roundedRect(38, 54, 74, 28, 14, solid(kInkColour));
    canvas.roundedRect(42, 58, 66, 20, 10, solid(visor));
    if (active) canvas.roundedRect(50, 61, 22, 6, 3, solid(rgb(palette::kPinkLight)));
    // A beak under the visor.
    outlinedPolygon(canvas, {{62, 96}, {88, 96}, {75, 114}}, 4, kInkColour,
                    active ? rgb(palette::kOrange) : dark);
    return canvas;
}

// The new-court entry: a big pencil drawn across the box over a plus sign.
Canvas pencilPicture() {
    Canvas canvas(220, 150);
    const double angle = -30 * std::numbers::pi / 180;
    const double ux = std::cos(angle), uy = std::sin(angle);
    const double nx = -uy, ny = ux;
    const double cx = 100, cy = 82, half = 78, w = 17;
    auto at = [&](double along, double across) {
        return std::pair<double, double>{cx + ux * along + nx * across, cy + uy * along + ny * across};
    };
    // Body, metal band, eraser and the sharpened tip with its lead.
    outlinedPolygon(canvas, {at(-half + 26, -w), at(half - 30, -w), at(half - 30, w), at(-half + 26, w)},
                    kOutline, kInkColour, rgb(palette::kYellow));
    fillPolygon(canvas,
                {at(-half + 26, -w / 3), at(half - 30, -w / 3), at(half - 30, w / 3), at(-half + 26, w / 3)},
                solid(rgb(palette::kYellowLight)));
    outlinedPolygon(canvas, {at(-half + 12, -w), at(-half + 26, -w), at(-half + 26, w), at(-half + 12, w)},
                    kOutline, kInkColour, rgb(0xC9CCD1));
    outlinedPolygon(canvas, {at(-half, -w), at(-half + 12, -w), at(-half + 12, w), at(-half, w)}, kOutline,
                    kInkColour, rgb(palette::kPink));
    outlinedPolygon(canvas, {at(half - 30, -w), at(half, 0), at(half - 30, w)}, kOutline, kInkColour,
                    rgb(palette::kOrangeLight));
    fillPolygon(canvas, {at(half - 10, -w / 3), at(half, 0), at(half - 10, w / 3)}, solid(kInkColour));
    // The plus: this entry makes something new.
    canvas.roundedRect(170, 98, 40, 14, 4, solid(kInkColour));
    canvas.roundedRect(183, 85, 14, 40, 4, solid(kInkColour));
    canvas.roundedRect(173, 101, 34, 8, 3, solid(rgb(palette::kBlue)));
    canvas.roundedRect(186, 88, 8, 34, 3, solid(rgb(palette::kBlue)));
    return canvas;
}

} // namespace

void writeSelectionPictures(const OutputFolder& out, ManifestWriter& manifest) {
    writeImageAsset(out, manifest, "assets/images/controller.png", controllerPicture());
    writeImageAsset(out, manifest, "assets/images/keyboard.png", keyboardPicture());
    writeImageAsset(out, manifest, "assets/images/ai.png", aiPicture(true));
    writeImageAsset(out, manifest, "assets/images/aiDisabled.png", aiPicture(false));
    writeImageAsset(out, manifest, "assets/images/pencil.png", pencilPicture());
}

} // namespace assetgen
