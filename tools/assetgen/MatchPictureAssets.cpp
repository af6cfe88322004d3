#include "tools/assetgen/AssetFamilies.h"
#include "tools/assetgen/MatchArt.h"
#include "tools/assetgen/Palette.h"
#include "tools/assetgen/Shapes.h"

#include <cmath>
#include <numbers>
#include <string>

namespace assetgen {

namespace {

constexpr int kTile = 15;
constexpr int kTileFrames = 10;

// A sturdy block: face colour, a light edge top and left, a dark edge bottom and right.
void bevelBlock(Canvas& canvas, int frame, std::uint32_t face, std::uint32_t light, std::uint32_t dark) {
    const double x = frame * kTile;
    canvas.roundedRect(x, 0, kTile, kTile, 0, solid(rgb(dark)));
    canvas.roundedRect(x, 0, kTile - 2, kTile - 2, 0, solid(rgb(light)));
    canvas.roundedRect(x + 2, 2, kTile - 4, kTile - 4, 0, solid(rgb(face)));
}

void net(Canvas& canvas, int frame, const Rgba& colour) {
    // Diagonal strands 7.5 pixels apart, kept inside the tile so they meet the neighbours' strands.
    const double x0 = frame * kTile;
    canvas.fillShape(
        x0, 0, x0 + kTile, kTile,
        [x0](double x, double y) {
            const double u = std::fmod(x - x0 + y, 7.5), v = std::fmod(x - x0 - y + kTile, 7.5);
            return std::min(u, 7.5 - u) < 0.75 || std::min(v, 7.5 - v) < 0.75;
        },
        solid(colour));
}

// Frames 1-3 and 6-9 are the court's tiles; 4 and 5 the editor's goal cells; 0 is never drawn.
Canvas tileSheet() {
    Canvas canvas(kTile * kTileFrames, kTile);
    bevelBlock(canvas, 1, palette::kGrey, 0x6E706B, 0x333432);
    bevelBlock(canvas, 2, palette::kYellow, palette::kYellowLight, palette::kYellowDark);
    bevelBlock(canvas, 3, palette::kPink, palette::kPinkLight, palette::kPinkDark);
    // Editor goals: the goal colours brightened enough to see, with the net on top.
    canvas.roundedRect(4 * kTile, 0, kTile, kTile, 0, solid(rgb(0x8F8C4E)));
    net(canvas, 4, rgb(palette::kYellow, 0.6));
    canvas.roundedRect(5 * kTile, 0, kTile, kTile, 0, solid(rgb(0x8C2A8B)));
    net(canvas, 5, rgb(palette::kPink, 0.6));
    // The border: a darker frame with brick seams, so the court's edge reads as one solid ring.
    bevelBlock(canvas, 6, 0x3B3C3A, 0x565754, 0x222321);
    canvas.line(6 * kTile + 2, 7.5, 6 * kTile + 13, 7.5, 1, solid(rgb(0x252624)));
    canvas.line(6 * kTile + 7.5, 2, 6 * kTile + 7.5, 7.5, 1, solid(rgb(0x252624)));
    // The solid tile: riveted metal.
    bevelBlock(canvas, 7, 0x7A7C77, 0xA4A6A0, 0x40413E);
    for (const auto& [dx, dy] : {std::pair{4.0, 4.0}, {11.0, 4.0}, {4.0, 11.0}, {11.0, 11.0}})
        canvas.ellipse(7 * kTile + dx, dy, 1.3, 1.3, 0, solid(rgb(0x40413E)));
    // The goal area is only a net; the goal drawn over it gives the colour.
    net(canvas, 8, rgb(palette::kWhite, 0.5));
    // Breakable wall: red bricks with a crack.
    bevelBlock(canvas, 9, palette::kRed, 0xFF7A6E, 0x8A0000);
    canvas.line(9 * kTile + 4, 3, 9 * kTile + 8, 8, 1.4, solid(rgb(0x7A0000)));
    canvas.line(9 * kTile + 8, 8, 9 * kTile + 6, 12, 1.4, solid(rgb(0x7A0000)));
    canvas.line(9 * kTile + 8, 8, 9 * kTile + 12, 9, 1.4, solid(rgb(0x7A0000)));
    return canvas;
}

} // namespace

// The ball is drawn at half size, so it is bold: white with two orange seams and an ink rim.
Canvas ballPicture() {
    constexpr int size = 40;
    Canvas canvas(size, size);
    const double c = size / 2.0;
    canvas.ellipse(c, c, 19.5, 19.5, 0, solid(rgb(palette::kInk)));
    canvas.ellipse(c, c, 16.5, 16.5, 0, solid(rgb(palette::kWhite)));
    const auto seam = [c](double centreX, double centreY, double radius) {
        return [=](double x, double y) {
            const double inBall = (x - c) * (x - c) + (y - c) * (y - c);
            const double d = std::sqrt((x - centreX) * (x - centreX) + (y - centreY) * (y - centreY));
            return inBall <= 16.5 * 16.5 && std::abs(d - radius) <= 2.6;
        };
    };
    canvas.fillShape(0, 0, size, size, seam(c - 26, c - 4, 26), solid(rgb(palette::kOrange)));
    canvas.fillShape(0, 0, size, size, seam(c + 26, c + 4, 26), solid(rgb(palette::kOrange)));
    canvas.ellipse(c - 6, c - 7, 4.5, 3, -35, solid(rgb(palette::kWhite)));
    return canvas;
}

Canvas trophyPicture() {
    Canvas canvas(120, 150);
    const Rgba edge = rgb(palette::kOrangeDark), gold = rgb(palette::kOrange),
               shine = rgb(palette::kOrangeLight);
    // Handles behind the cup.
    ring(canvas, 24, 48, 10, 21, solid(edge));
    ring(canvas, 96, 48, 10, 21, solid(edge));
    ring(canvas, 24, 48, 13, 18, solid(gold));
    ring(canvas, 96, 48, 13, 18, solid(gold));
    // Base and stem.
    canvas.roundedRect(22, 122, 76, 26, 6, solid(rgb(palette::kInk)));
    canvas.roundedRect(26, 125, 68, 20, 4, solid(rgb(palette::kGrey)));
    canvas.roundedRect(34, 130, 52, 10, 3, solid(gold));
    outlinedPolygon(canvas, {{50, 88}, {70, 88}, {76, 124}, {44, 124}}, 3, edge, gold);
    // The cup: a bowl with a flat rim.
    outlinedPolygon(canvas, {{18, 12}, {102, 12}, {98, 48}, {84, 80}, {60, 94}, {36, 80}, {22, 48}}, 3, edge,
                    gold);
    canvas.roundedRect(14, 6, 92, 12, 6, solid(edge));
    canvas.roundedRect(17, 8, 86, 8, 4, solid(shine));
    canvas.ellipse(38, 44, 6, 22, 12, solid(faded(shine, 0.9)));
    // A star on the front.
    Polygon star;
    for (int i = 0; i < 10; ++i) {
        const double a = (-90 + 36 * i) * std::numbers::pi / 180;
        const double r = i % 2 == 0 ? 16 : 7;
        star.push_back({64 + std::cos(a) * r, 48 + std::sin(a) * r});
    }
    outlinedPolygon(canvas, star, 2, edge, rgb(palette::kWhite));
    return canvas;
}

namespace {

// Two 200 x 84 frames of a snake wriggling: the body's wave shifts by half a wavelength.
Canvas snakePicture() {
    constexpr int frameWidth = 200, frameHeight = 84;
    Canvas canvas(2 * frameWidth, frameHeight);
    const Rgba edge = rgb(0x2A6418), body = rgb(0x7BDB4E), belly = rgb(0xD8F59A);
    for (int frame = 0; frame < 2; ++frame) {
        const double ox = frame * frameWidth, phase = frame * std::numbers::pi;
        auto at = [&](double t) { // t from 0 (tail) to 1 (head)
            const double x = ox + 14 + t * 150;
            const double y =
                frameHeight / 2.0 + std::sin(t * 2.4 * std::numbers::pi + phase) * 16 * (1 - 0.5 * t);
            return std::pair{x, y};
        };
        for (int pass = 0; pass < 3; ++pass) {
            for (int i = 0; i <= 60; ++i) {
                const double t = i / 60.0;
                const auto [x, y] = at(t);
                const double r = 5 + 9 * std::min(1.0, t * 3);
                if (pass == 0) canvas.ellipse(x, y, r + 3, r + 3, 0, solid(edge));
                if (pass == 1) canvas.ellipse(x, y, r, r, 0, solid(body));
                if (pass == 2 && i % 6 == 3)
                    canvas.ellipse(x, y + r * 0.35, r * 0.45, r * 0.3, 0, solid(belly));
            }
        }
        // Head with eyes and a flicking tongue.
        const auto [hx, hy] = at(1.0);
        const double headX = hx + 16;
        canvas.line(headX + 18, hy, headX + 30, hy + (frame == 0 ? -5 : 5), 2.5, solid(rgb(palette::kRed)));
        outlinedEllipse(canvas, headX, hy, 20, 15, 0, 3, edge, body);
        outlinedEllipse(canvas, headX + 4, hy - 6, 5, 5, 0, 1.5, rgb(palette::kInk), rgb(palette::kWhite));
        canvas.ellipse(headX + 6, hy - 6, 2.5, 3, 0, solid(rgb(palette::kInk)));
        canvas.line(headX + 10, hy + 6, headX + 17, hy + 4, 2, solid(edge));
    }
    return canvas;
}

// The ball marker points straight up at angle 0, the way the ball leaves it.
Canvas spawnTrianglePicture() {
    Canvas canvas(64, 64);
    const Polygon arrow = {{32, 5}, {59, 53}, {32, 43}, {5, 53}};
    outlinedPolygon(canvas, arrow, 3, rgb(palette::kInk), rgb(palette::kBlue));
    fillPolygon(canvas, {{32, 14}, {44, 38}, {32, 33}}, solid(rgb(palette::kWhite, 0.85)));
    return canvas;
}

// A spectator: a big front-facing bird in the side's colour. Frame 0 has its wings down, frame 1 up.
Canvas crowdPicture(bool yellow) {
    constexpr int frameWidth = 159, frameHeight = 310;
    const TeamShades team = teamShades(yellow);
    const Rgba ink = rgb(palette::kInk), white = rgb(palette::kWhite), orange = rgb(palette::kOrange);
    Canvas canvas(2 * frameWidth, frameHeight);
    for (int frame = 0; frame < 2; ++frame) {
        const double cx = frame * frameWidth + frameWidth / 2.0;
        const bool up = frame == 1;
        const auto wing = [&](double side) {
            if (up)
                outlinedEllipse(canvas, cx + side * 56, 84, 15, 52, side * 25, 4, team.dark, team.base);
            else
                outlinedEllipse(canvas, cx + side * 58, 190, 15, 52, -side * 12, 4, team.dark, team.base);
        };
        wing(-1);
        wing(1);
        canvas.ellipse(cx, 190, 54 + 4, 100 + 4, 0, solid(team.dark));
        canvas.ellipse(cx, 84, 46 + 4, 46 + 4, 0, solid(team.dark));
        canvas.ellipse(cx, 190, 54, 100, 0, solid(team.base));
        canvas.ellipse(cx, 84, 46, 46, 0, solid(team.base));
        canvas.ellipse(cx, 200, 34, 70, 0, solid(team.light));
        // A scarf in the other accent colour marks a fan.
        canvas.roundedRect(cx - 44, 124, 88, 16, 8, solid(rgb(palette::kBlue)));
        for (double side : {-1.0, 1.0}) {
            outlinedEllipse(canvas, cx + side * 17, 76, 12, 14, 0, 3, ink, white);
            canvas.ellipse(cx + side * 15, 78, 6, 8, 0, solid(ink));
            canvas.ellipse(cx + side * 13, 73, 2.2, 2.2, 0, solid(white));
        }
        outlinedPolygon(canvas, {{cx - 13, 96}, {cx + 13, 96}, {cx, up ? 118 : 112}}, 3,
                        rgb(palette::kOrangeDark), orange);
        if (up) // a cheering open beak
            canvas.ellipse(cx, 103, 6, 4, 0, solid(rgb(palette::kRed)));
    }
    return canvas;
}

// The editor's drawing cursor: corner brackets around the cell in the side's colour with one to four
// pips for the player's number; the second frame pulls the brackets in.
Canvas cursorPicture(bool yellow, int number) {
    constexpr int size = 69;
    const TeamShades team = teamShades(yellow);
    Canvas canvas(2 * size, size);
    for (int frame = 0; frame < 2; ++frame) {
        const double ox = frame * size, inset = frame == 0 ? 6 : 10, far = size - inset, len = 18;
        const double c[4][4] = {
            {inset, inset, 1, 1}, {far, inset, -1, 1}, {inset, far, 1, -1}, {far, far, -1, -1}};
        for (int pass = 0; pass < 2; ++pass) {
            const Rgba colour = pass == 0 ? rgb(palette::kInk) : team.base;
            const double thick = pass == 0 ? 11 : 6;
            for (const auto& k : c) {
                canvas.line(ox + k[0], k[1], ox + k[0] + k[2] * len, k[1], thick, solid(colour));
                canvas.line(ox + k[0], k[1], ox + k[0], k[1] + k[3] * len, thick, solid(colour));
            }
        }
        outlinedEllipse(canvas, ox + size / 2.0, size / 2.0, 5, 5, 0, 2.5, rgb(palette::kInk), team.light);
        for (int pip = 0; pip <= number; ++pip) {
            const double px = ox + size / 2.0 + (pip - number / 2.0) * 9;
            outlinedEllipse(canvas, px, size - 9.0, 2.8, 2.8, 0, 1.5, rgb(palette::kInk), team.base);
        }
    }
    return canvas;
}

// One corner of the brush outline: an L in the corner of its square that the picture's name gives.
Canvas brushCorner(bool yellow, bool right, bool bottom) {
    constexpr int size = 30;
    const TeamShades team = teamShades(yellow);
    Canvas canvas(size, size);
    const double x = right ? size - 5 : 5, y = bottom ? size - 5 : 5;
    const double hx = right ? x - 18 : x + 18, vy = bottom ? y - 18 : y + 18;
    canvas.line(x, y, hx, y, 9, solid(rgb(palette::kInk)));
    canvas.line(x, y, x, vy, 9, solid(rgb(palette::kInk)));
    canvas.line(x, y, hx, y, 5, solid(team.base));
    canvas.line(x, y, x, vy, 5, solid(team.base));
    return canvas;
}

} // namespace

void writeMatchPictures(const OutputFolder& out, ManifestWriter& manifest) {
    writeImageAsset(out, manifest, "assets/images/tiles.png", tileSheet());
    writeImageAsset(out, manifest, "assets/images/ball.png", ballPicture());
    writeImageAsset(out, manifest, "assets/images/trophy.png", trophyPicture());
    writeImageAsset(out, manifest, "assets/images/snake.png", snakePicture());
    writeImageAsset(out, manifest, "assets/images/spawnTriangle.png", spawnTrianglePicture());
    writeImageAsset(out, manifest, "assets/images/crowd_yellow.png", crowdPicture(true));
    writeImageAsset(out, manifest, "assets/images/crowd_pink.png", crowdPicture(false));
    // The editor names its colours "Yellow" or "Pink" followed by the player's picture variant.
    for (const bool yellow : {true, false}) {
        for (int number = 0; number < 4; ++number) {
            const std::string name = std::string(yellow ? "Yellow" : "Pink") + std::to_string(number);
            writeImageAsset(out, manifest, "assets/images/cursor" + name + ".png",
                            cursorPicture(yellow, number));
            writeImageAsset(out, manifest, "assets/images/brushTL" + name + ".png",
                            brushCorner(yellow, false, false));
            writeImageAsset(out, manifest, "assets/images/brushTR" + name + ".png",
                            brushCorner(yellow, true, false));
            writeImageAsset(out, manifest, "assets/images/brushBL" + name + ".png",
                            brushCorner(yellow, false, true));
            writeImageAsset(out, manifest, "assets/images/brushBR" + name + ".png",
                            brushCorner(yellow, true, true));
        }
    }
}

} // namespace assetgen
