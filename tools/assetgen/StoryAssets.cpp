#include "tools/assetgen/AssetFamilies.h"
#include "tools/assetgen/Palette.h"
#include "tools/assetgen/Shapes.h"
#include "tools/assetgen/TextPainter.h"

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

Rgba colour(std::uint32_t rrggbb, double alpha = 1.0) {
    return rgb(rrggbb, alpha);
}

// A bird seen from the side, beak to the right, its wing up (pose 0) or down (pose 1). `body` and
// `shade` are the plumage and its outline; s scales the whole bird about (cx, cy).
void sideBird(Canvas& canvas, double cx, double cy, double s, int pose, const Rgba& body, const Rgba& shade,
              const Rgba& light) {
    const Rgba ink = colour(palette::kInk), white = colour(palette::kWhite);
    const Rgba beak = colour(palette::kOrange), beakEdge = colour(palette::kOrangeDark);
    const double o = 4 * s;
    // Tail feathers behind.
    outlinedPolygon(canvas,
                    {{cx - 45 * s, cy - 6 * s},
                     {cx - 88 * s, cy - 30 * s},
                     {cx - 80 * s, cy + 2 * s},
                     {cx - 90 * s, cy + 22 * s},
                     {cx - 45 * s, cy + 14 * s}},
                    o, shade, body);
    // Far wing when it is down, so the body covers its root.
    if (pose == 1) outlinedEllipse(canvas, cx - 8 * s, cy + 26 * s, 40 * s, 16 * s, 28, o, shade, light);
    outlinedEllipse(canvas, cx, cy, 58 * s, 44 * s, 0, o, shade, body);
    canvas.ellipse(cx + 14 * s, cy + 16 * s, 34 * s, 22 * s, 0, solid(light));
    // Head and beak.
    outlinedPolygon(canvas,
                    {{cx + 70 * s, cy - 44 * s}, {cx + 100 * s, cy - 34 * s}, {cx + 70 * s, cy - 22 * s}}, o,
                    beakEdge, beak);
    outlinedEllipse(canvas, cx + 42 * s, cy - 32 * s, 32 * s, 30 * s, 0, o, shade, body);
    outlinedEllipse(canvas, cx + 52 * s, cy - 40 * s, 11 * s, 12 * s, 0, 3 * s, ink, white);
    canvas.ellipse(cx + 55 * s, cy - 39 * s, 6 * s, 7 * s, 0, solid(ink));
    canvas.ellipse(cx + 53 * s, cy - 43 * s, 2.2 * s, 2.2 * s, 0, solid(white));
    // Near wing on top when it is up.
    if (pose == 0) outlinedEllipse(canvas, cx - 14 * s, cy - 34 * s, 42 * s, 17 * s, -38, o, shade, light);
}

// The flying bird: two frames of 190 x 146, wing up then down.
Canvas flyingBirdSheet() {
    constexpr int w = 190, h = 146;
    Canvas canvas(2 * w, h);
    const TeamShades yellow = teamShades(true);
    for (int pose = 0; pose < 2; ++pose)
        sideBird(canvas, pose * w + 88, 80 + (pose == 1 ? 4 : 0), 0.85, pose, yellow.base, yellow.dark,
                 yellow.light);
    return canvas;
}

void wheel(Canvas& canvas, double cx, double cy, double r, double turn) {
    const Rgba ink = colour(palette::kInk), grey = colour(palette::kGrey), steel = colour(0xB8BDB5);
    ring(canvas, cx, cy, r - 14, r, solid(ink));
    ring(canvas, cx, cy, r - 18, r - 14, solid(grey));
    for (int i = 0; i < 6; ++i) {
        const double a = turn + i * kPi / 3;
        canvas.line(cx, cy, cx + std::cos(a) * (r - 16), cy + std::sin(a) * (r - 16), 3, solid(steel));
    }
    canvas.ellipse(cx, cy, 9, 9, 0, solid(ink));
}

// The coach on a bike: four frames of 473 x 427. Frames 0 and 2 are the two halves of a pedal stroke;
// 1 and 3 the same with the coach's wing raised, as it calls out to its pupil.
Canvas bikeSheet() {
    constexpr int w = 473, h = 427;
    Canvas canvas(4 * w, h);
    const Rgba ink = colour(palette::kInk), frame = colour(palette::kBlue), frameDark = colour(0x008A8A);
    const Rgba coat = colour(palette::kOrange), coatDark = colour(palette::kOrangeDark),
               coatLight = colour(palette::kOrangeLight);
    for (int f = 0; f < 4; ++f) {
        const double ox = f * w;
        const bool strokeB = f == 2 || f == 3;
        const bool wingUp = f == 1 || f == 3;
        const double rearX = ox + 110, frontX = ox + 362, wheelY = 335, r = 82;
        const double turn = strokeB ? kPi / 6 : 0;
        wheel(canvas, rearX, wheelY, r, turn);
        wheel(canvas, frontX, wheelY, r, turn);
        // Frame: rear hub, crank, seat post, head tube, front hub.
        const double crankX = ox + 230, crankY = 330, seatX = ox + 200, seatY = 225, headX = ox + 335,
                     headY = 215;
        for (const auto& seg : std::vector<std::array<double, 4>>{{rearX, wheelY, crankX, crankY},
                                                                  {rearX, wheelY, seatX, seatY},
                                                                  {seatX, seatY, crankX, crankY},
                                                                  {seatX + 6, seatY + 8, headX, headY + 10},
                                                                  {crankX, crankY, headX, headY + 10},
                                                                  {headX, headY, frontX, wheelY}}) {
            canvas.line(seg[0], seg[1], seg[2], seg[3], 16, solid(frameDark));
            canvas.line(seg[0], seg[1], seg[2], seg[3], 10, solid(frame));
        }
        // Handlebars and saddle.
        canvas.line(headX, headY, headX + 10, headY - 40, 12, solid(ink));
        canvas.line(headX + 10, headY - 40, headX + 46, headY - 34, 12, solid(ink));
        canvas.roundedRect(seatX - 34, seatY - 14, 64, 18, 9, solid(ink));
        // Crank and pedals.
        const double a = strokeB ? kPi * 0.75 : -kPi * 0.25;
        const double p1x = crankX + std::cos(a) * 36, p1y = crankY + std::sin(a) * 36;
        const double p2x = crankX - std::cos(a) * 36, p2y = crankY - std::sin(a) * 36;
        canvas.line(p1x, p1y, p2x, p2y, 9, solid(ink));
        canvas.roundedRect(p1x - 16, p1y - 5, 32, 10, 4, solid(ink));
        canvas.roundedRect(p2x - 16, p2y - 5, 32, 10, 4, solid(ink));
        canvas.ellipse(crankX, crankY, 16, 16, 0, solid(ink));
        // Legs down to the pedals.
        canvas.line(seatX + 10, seatY - 10, p1x, p1y - 6, 10, solid(coatDark));
        canvas.line(seatX + 10, seatY - 10, p2x, p2y - 6, 10, solid(coatDark));
        // The coach, sitting up, with a whistle and a cap.
        const double cx = seatX + 30, cy = seatY - 80;
        sideBird(canvas, cx, cy, 1.45, wingUp ? 0 : 1, coat, coatDark, coatLight);
        canvas.roundedRect(cx + 22, cy - 112, 74, 30, 14, solid(colour(palette::kRed)));
        canvas.roundedRect(cx + 70, cy - 92, 50, 12, 6, solid(colour(0x9E0000)));
        canvas.line(cx + 100, cy - 36, cx + 126, cy - 30, 5, solid(ink));
        outlinedEllipse(canvas, cx + 132, cy - 28, 10, 8, 0, 3, ink, colour(0xC9CCD0));
        // Its near wing on the handlebars while riding, up while calling.
        if (!wingUp) canvas.line(cx + 20, cy + 4, headX + 30, headY - 38, 18, solid(coatDark));
    }
    return canvas;
}

// The street: a kerb, paving slabs, then the road with its centre line. Every feature repeats within
// the tile's width, so copies side by side join without a seam.
Canvas pavementTile() {
    constexpr int w = 512, h = 540;
    Canvas canvas(w, h);
    const Rgba kerb = colour(0xA4A7A0), kerbDark = colour(0x6E716B), slab = colour(0x7C7F78),
               joint = colour(0x5A5D57), road = colour(0x33352F), lineCol = colour(palette::kYellow);
    canvas.roundedRect(0, 0, w, 150, 0, solid(slab));
    for (int x = 0; x <= w; x += 128)
        canvas.line(x, 0, x, 150, 4, solid(joint));
    canvas.line(0, 75, w, 75, 4, solid(joint));
    canvas.roundedRect(0, 150, w, 26, 0, solid(kerb));
    canvas.roundedRect(0, 176, w, 10, 0, solid(kerbDark));
    canvas.roundedRect(0, 186, w, h - 186, 0, solid(road));
    for (int x = 0; x < w; x += 256)
        canvas.roundedRect(x + 40, 340, 160, 18, 6, solid(lineCol));
    // Speckles in the tarmac, placed within the tile and repeated across its edges.
    std::mt19937 random(0x7A5E);
    std::uniform_real_distribution<double> along(0, w), down(200, h - 10);
    for (int i = 0; i < 140; ++i) {
        const double x = along(random), y = down(random);
        for (double copy : {x - w, x, x + w})
            canvas.ellipse(copy, y, 3, 2, 0, solid(colour(0x44463F)));
    }
    return canvas;
}

// The city: a row of towers with lit windows, drawn so that the tile wraps (towers near an edge are
// drawn again one tile width over).
Canvas skylineTile() {
    constexpr int w = 1024, h = 486;
    Canvas canvas(w, h);
    const std::vector<std::uint32_t> shades = {0x14151A, 0x1D1F2A, 0x232533, 0x181A24};
    std::mt19937 random(0x5C1E);
    std::uniform_int_distribution<int> width(90, 170), height(170, 400), shadePick(0, 3);
    struct Tower {
        double x, w, top;
        std::uint32_t shade;
    };
    std::vector<Tower> towers;
    for (double x = 0; x < w;) {
        const double tw = width(random);
        towers.push_back({x, tw, static_cast<double>(h - height(random)), shades[shadePick(random)]});
        x += tw - 10;
    }
    const Rgba window = colour(palette::kYellowLight), dark = colour(0x34374A);
    for (const Tower& t : towers) {
        for (double shift : {-static_cast<double>(w), 0.0, static_cast<double>(w)}) {
            const double x = t.x + shift;
            if (x > w || x + t.w < 0) continue;
            canvas.roundedRect(x, t.top, t.w, h - t.top, 4, solid(colour(t.shade)));
            canvas.roundedRect(x, t.top, t.w, 8, 2, solid(colour(0x3B3E52)));
            for (double wy = t.top + 24; wy < h - 30; wy += 34)
                for (double wx = x + 16; wx < x + t.w - 24; wx += 28) {
                    const bool lit = (static_cast<int>(wx - shift + wy * 3) / 7) % 3 != 0;
                    canvas.roundedRect(wx, wy, 14, 18, 2, solid(lit ? window : dark));
                }
        }
    }
    return canvas;
}

// The speech bubble's tail, pointing down to the coach, in the bubble's own yellow.
Canvas bubbleTail() {
    Canvas canvas(90, 100);
    fillPolygon(canvas, {{0, 0}, {90, 0}, {22, 100}}, solid(colour(palette::kYellow)));
    return canvas;
}

// The end of the career: the champion with the fallen king's crown, lettered.
Canvas endPicture(TextPainter& text) {
    constexpr int w = 1400, h = 840;
    Canvas canvas(w, h);
    canvas.roundedRect(0, 0, w, h, 40,
                       verticalGradient(0, colour(0x0300FB), h, colour(palette::kBackground)));
    for (int i = 0; i < 16; ++i) {
        const double a = i * kPi / 8;
        fillPolygon(canvas,
                    {{w / 2.0, 400},
                     {w / 2.0 + std::cos(a) * 900, 400 + std::sin(a) * 900},
                     {w / 2.0 + std::cos(a + 0.18) * 900, 400 + std::sin(a + 0.18) * 900}},
                    solid(colour(palette::kWhite, 0.06)));
    }
    const TeamShades yellow = teamShades(true);
    sideBird(canvas, w / 2.0 - 20, 470, 2.4, 0, yellow.base, yellow.dark, yellow.light);
    const Rgba gold = colour(palette::kOrange), goldEdge = colour(palette::kOrangeDark);
    const double cx = w / 2.0 + 80, top = 200;
    outlinedPolygon(canvas,
                    {{cx - 90, top + 110},
                     {cx - 104, top + 20},
                     {cx - 48, top + 64},
                     {cx, top},
                     {cx + 48, top + 64},
                     {cx + 104, top + 20},
                     {cx + 90, top + 110}},
                    6, goldEdge, gold);
    canvas.ellipse(cx, top + 72, 13, 13, 0, solid(colour(palette::kRed)));
    TextStyle title{faces::kHeavy,
                    110,
                    colour(palette::kYellow),
                    8,
                    colour(palette::kInk),
                    0,
                    8,
                    colour(palette::kInk, 0.6)};
    text.drawCentred(canvas, title, "THE KING IS DEAD", w / 2.0, 40);
    TextStyle sub{faces::kBold,         64, colour(palette::kBlue), 6, colour(palette::kInk), 0, 0,
                  colour(palette::kInk)};
    text.drawCentred(canvas, sub, "LONG LIVE THE CHAMPION", w / 2.0, h - 130);
    return canvas;
}

// The lock over a locked opponent's portrait: the portrait darkened, a padlock in the middle.
Canvas lockSymbol() {
    constexpr int size = 345;
    Canvas canvas(size, size);
    canvas.roundedRect(0, 0, size, size, 0, solid(colour(palette::kInk, 0.72)));
    const Rgba ink = colour(palette::kInk), steel = colour(0xC9CCD0);
    ring(canvas, size / 2.0, 150, 38, 58, solid(ink));
    ring(canvas, size / 2.0, 150, 43, 53, solid(steel));
    canvas.roundedRect(size / 2.0 - 84, 148, 168, 126, 18, solid(ink));
    canvas.roundedRect(size / 2.0 - 76, 156, 152, 110, 14, solid(colour(palette::kOrange)));
    canvas.roundedRect(size / 2.0 - 76, 236, 152, 30, 12, solid(colour(palette::kOrangeDark)));
    canvas.ellipse(size / 2.0, 198, 15, 15, 0, solid(ink));
    canvas.line(size / 2.0, 204, size / 2.0, 238, 12, solid(ink));
    return canvas;
}

} // namespace

void writeStoryPictures(const OutputFolder& out, ManifestWriter& manifest) {
    TextPainter text;
    const std::string folder = "assets/campaignImages/";
    writeImageAsset(out, manifest, folder + "training_pavement.png", pavementTile());
    writeImageAsset(out, manifest, folder + "training_skyline.png", skylineTile());
    writeImageAsset(out, manifest, folder + "training_bird_yellow.png", flyingBirdSheet());
    writeImageAsset(out, manifest, folder + "training_bird_bike.png", bikeSheet());
    writeImageAsset(out, manifest, folder + "training_speech_bubble_triangle.png", bubbleTail());
    writeImageAsset(out, manifest, folder + "theKingIsDead.png", endPicture(text));
    writeImageAsset(out, manifest, "assets/images/locked.png", lockSymbol());
}

} // namespace assetgen
