#include "tools/assetgen/BirdArt.h"

#include "tools/assetgen/Palette.h"
#include "tools/assetgen/Shapes.h"

#include <cmath>

namespace assetgen {

namespace {

constexpr double kOutline = 3.0;

struct Geometry {
    double bodyX, bodyY, bodyRx, bodyRy;
    double headX, headY, headR;
};

Geometry geometryOf(const BirdLook& look, int pose, double ox, double oy) {
    // Resting frames breathe by a pixel, so the idle loop is alive without looking jittery.
    const double breathe = pose == 1 ? 1.2 : 0.0;
    return {ox + 56, oy + 75, 31 * look.plump, 36 + breathe, ox + 58, oy + 41 - breathe * 0.5, 23};
}

void drawTail(Canvas& canvas, const Geometry& g, const Rgba& fill, const Rgba& edge) {
    const Polygon tail = {{g.bodyX - 14, g.bodyY + 26},
                          {g.bodyX + 6, g.bodyY + 30},
                          {g.bodyX - 2, g.bodyY + 45},
                          {g.bodyX - 12, g.bodyY + 41},
                          {g.bodyX - 20, g.bodyY + 45}};
    outlinedPolygon(canvas, tail, kOutline, edge, fill);
}

void drawCrest(Canvas& canvas, const Geometry& g, int crest, const TeamShades& team) {
    const double hx = g.headX, hy = g.headY, r = g.headR;
    switch (crest) {
    case 1: // a round tuft of three feathers on the back of the head
        for (int i = 0; i < 3; ++i) {
            const double a = -150 + 28 * i;
            const double rad = a * 3.14159265 / 180;
            outlinedEllipse(canvas, hx + std::cos(rad) * (r + 4), hy + std::sin(rad) * (r + 4), 6, 12, a + 90,
                            kOutline, team.dark, team.base);
        }
        break;
    case 2: // a row of sharp spikes
        for (int i = 0; i < 3; ++i) {
            const double a = (-165 + 30 * i) * 3.14159265 / 180;
            const double bx = hx + std::cos(a) * (r - 2), by = hy + std::sin(a) * (r - 2);
            const double tx = hx + std::cos(a) * (r + 17), ty = hy + std::sin(a) * (r + 17);
            const double nx = -std::sin(a) * 7, ny = std::cos(a) * 7;
            outlinedPolygon(canvas, {{bx + nx, by + ny}, {tx, ty}, {bx - nx, by - ny}}, kOutline, team.dark,
                            team.light);
        }
        break;
    case 3: // one long plume curling back
        canvas.line(hx - 8, hy - r + 2, hx - 22, hy - r - 10, 5 + 2 * kOutline, solid(team.dark));
        canvas.line(hx - 22, hy - r - 10, hx - 34, hy - r - 4, 5 + 2 * kOutline, solid(team.dark));
        canvas.line(hx - 8, hy - r + 2, hx - 22, hy - r - 10, 5, solid(rgb(palette::kOrange)));
        canvas.line(hx - 22, hy - r - 10, hx - 34, hy - r - 4, 5, solid(rgb(palette::kOrange)));
        outlinedEllipse(canvas, hx - 35, hy - r - 3, 5, 5, 0, kOutline, team.dark, rgb(palette::kOrange));
        break;
    default:
        break;
    }
}

void drawBeak(Canvas& canvas, const Geometry& g, Beak beak, const Rgba& edge) {
    const Rgba fill = rgb(palette::kOrange);
    const double x = g.headX + 4, top = g.headY - g.headR;
    switch (beak) {
    case Beak::Pointed:
        outlinedPolygon(canvas, {{x - 9, top + 8}, {x + 3, top - 13}, {x + 11, top + 8}}, kOutline, edge,
                        fill);
        break;
    case Beak::Hooked:
        outlinedPolygon(
            canvas,
            {{x - 9, top + 8}, {x - 3, top - 12}, {x + 8, top - 14}, {x + 7, top - 8}, {x + 11, top + 8}},
            kOutline, edge, fill);
        canvas.ellipse(x + 6, top - 2, 2.2, 2.2, 0, solid(rgb(palette::kRed)));
        break;
    case Beak::Short:
        outlinedPolygon(canvas, {{x - 7, top + 8}, {x + 2, top - 7}, {x + 9, top + 8}}, kOutline, edge, fill);
        break;
    case Beak::Bill:
        outlinedEllipse(canvas, x + 1, top - 1, 9, 13, 0, kOutline, edge, fill);
        canvas.line(x - 6, top - 1, x + 8, top - 1, 1.6, solid(rgb(palette::kOrangeDark)));
        break;
    }
}

void drawEye(Canvas& canvas, const Geometry& g, int eye, int pose, const TeamShades& team) {
    const Rgba ink = rgb(palette::kInk), white = rgb(palette::kWhite);
    const double ex = g.headX + 7, ey = g.headY - 2;
    if (eye == 2) // a bandit's mask across the eye
        canvas.roundedRect(g.headX - 20, ey - 8, 44, 15, 7, solid(team.dark));
    const double size = eye == 3 ? 11 : 9.5;
    outlinedEllipse(canvas, ex, ey, size, size, 0, 2.0, ink, white);
    canvas.ellipse(ex + 2.5, ey - 1.5, size * 0.55, size * 0.6, 0, solid(ink));
    canvas.ellipse(ex + 4.5, ey - 4.5, 2.2, 2.2, 0, solid(white));
    if (eye == 1) // a determined brow
        canvas.line(ex - 10, ey - 16, ex + 9, ey - 11, 4, solid(team.dark));
    if (eye == 3) { // lashes
        canvas.line(ex - 6, ey - 10, ex - 10, ey - 17, 2.4, solid(ink));
        canvas.line(ex, ey - 12, ex, ey - 19, 2.4, solid(ink));
        canvas.line(ex + 6, ey - 10, ex + 10, ey - 17, 2.4, solid(ink));
    }
    (void)pose;
}

void drawBelly(Canvas& canvas, const Geometry& g, int belly, const TeamShades& team) {
    const double bx = g.bodyX + 12 * g.bodyRx / 31, by = g.bodyY + 4;
    const double rx = 15 * g.bodyRx / 31, ry = 26;
    canvas.ellipse(bx, by, rx, ry, 0, solid(team.light));
    const auto inBelly = [=](double x, double y) {
        return ((x - bx) * (x - bx)) / (rx * rx) + ((y - by) * (y - by)) / (ry * ry) <= 0.8;
    };
    switch (belly) {
    case 1: // stripes
        for (int i = -1; i <= 1; ++i)
            canvas.fillShape(bx - rx, by + i * 12 - 2.5, bx + rx, by + i * 12 + 2.5, inBelly,
                             solid(team.base));
        break;
    case 2: // dots
        for (const auto& [dx, dy] : {std::pair{-4.0, -12.0}, {5.0, -2.0}, {-5.0, 8.0}, {4.0, 17.0}})
            canvas.ellipse(bx + dx, by + dy, 3.4, 3.4, 0, solid(team.dark));
        break;
    case 3: // chevrons
        for (int i = 0; i < 3; ++i) {
            const double y = by - 12 + i * 11;
            canvas.line(bx - 8, y, bx, y + 6, 3.2, solid(team.dark));
            canvas.line(bx, y + 6, bx + 8, y, 3.2, solid(team.dark));
        }
        break;
    default:
        break;
    }
}

void drawWing(Canvas& canvas, const Geometry& g, int pose, const TeamShades& team) {
    // Folded along the back while resting; raised and lowered behind the bird in the two wing beats.
    const double sx = g.bodyX - 18, sy = g.bodyY - 12;
    if (pose == 2) {
        outlinedEllipse(canvas, sx - 16, sy - 22, 11, 31, -40, kOutline, team.dark, team.base);
        canvas.ellipse(sx - 18, sy - 24, 5, 22, -40, solid(faded(team.light, 0.7)));
    } else if (pose == 3) {
        outlinedEllipse(canvas, sx - 17, sy + 26, 11, 31, 38, kOutline, team.dark, team.base);
        canvas.ellipse(sx - 19, sy + 27, 5, 22, 38, solid(faded(team.light, 0.7)));
    } else {
        const double droop = pose == 1 ? 1.5 : 0.0;
        outlinedEllipse(canvas, sx + 2, sy + 16 + droop, 12, 27, 12, kOutline, team.dark, team.base);
        canvas.ellipse(sx - 1, sy + 13 + droop, 5, 18, 12, solid(faded(team.light, 0.7)));
    }
}

void drawAccessory(Canvas& canvas, const Geometry& g, Accessory accessory, const TeamShades& team) {
    const Rgba ink = rgb(palette::kInk);
    switch (accessory) {
    case Accessory::Shades:
        canvas.roundedRect(g.headX - 14, g.headY - 9, 34, 13, 5, solid(ink));
        canvas.line(g.headX - 20, g.headY - 5, g.headX - 10, g.headY - 4, 3, solid(ink));
        canvas.line(g.headX + 8, g.headY - 7, g.headX + 16, g.headY - 7, 2, solid(rgb(palette::kBlue)));
        break;
    case Accessory::Headband:
        canvas.fillShape(
            g.headX - g.headR, g.headY - 22, g.headX + g.headR, g.headY - 13,
            [&](double x, double y) {
                return (x - g.headX) * (x - g.headX) + (y - g.headY) * (y - g.headY) <= g.headR * g.headR;
            },
            solid(rgb(palette::kBlue)));
        canvas.line(g.headX - 22, g.headY - 16, g.headX - 34, g.headY - 6, 4, solid(rgb(palette::kBlue)));
        canvas.line(g.headX - 22, g.headY - 16, g.headX - 36, g.headY - 16, 4, solid(rgb(palette::kBlue)));
        break;
    case Accessory::Crown: {
        const double x = g.headX - 18, y = g.headY - g.headR - 2;
        outlinedPolygon(canvas,
                        {{x, y + 4},
                         {x - 4, y - 14},
                         {x + 6, y - 4},
                         {x + 12, y - 18},
                         {x + 18, y - 4},
                         {x + 26, y - 14},
                         {x + 22, y + 4}},
                        2.5, rgb(palette::kOrangeDark), rgb(palette::kOrange));
        canvas.ellipse(x + 12, y - 1, 2.5, 2.5, 0, solid(rgb(palette::kRed)));
        break;
    }
    case Accessory::Scarf:
        canvas.roundedRect(g.headX - 22, g.headY + 17, 44, 10, 5, solid(rgb(palette::kBlue)));
        canvas.line(g.headX - 18, g.headY + 22, g.headX - 30, g.headY + 42, 7, solid(rgb(palette::kBlue)));
        break;
    case Accessory::Bowtie:
        outlinedPolygon(
            canvas, {{g.headX + 6, g.headY + 22}, {g.headX + 20, g.headY + 14}, {g.headX + 20, g.headY + 30}},
            2, ink, rgb(palette::kRed));
        outlinedPolygon(
            canvas, {{g.headX + 6, g.headY + 22}, {g.headX - 8, g.headY + 14}, {g.headX - 8, g.headY + 30}},
            2, ink, rgb(palette::kRed));
        break;
    case Accessory::None:
        break;
    }
    (void)team;
}

} // namespace

void drawBird(Canvas& canvas, double ox, double oy, const BirdLook& look, int pose) {
    const TeamShades team = teamShades(look.yellow);
    const Geometry g = geometryOf(look, pose, ox, oy);
    drawTail(canvas, g, team.dark, team.dark);
    drawTail(canvas, g, team.base, team.dark);
    drawCrest(canvas, g, look.crest, team);
    // One silhouette for head and body: both outlines first, then both fills, so no seam shows.
    canvas.ellipse(g.bodyX, g.bodyY, g.bodyRx + kOutline, g.bodyRy + kOutline, 0, solid(team.dark));
    canvas.ellipse(g.headX, g.headY, g.headR + kOutline, g.headR + kOutline, 0, solid(team.dark));
    canvas.ellipse(g.bodyX, g.bodyY, g.bodyRx, g.bodyRy, 0, solid(team.base));
    canvas.ellipse(g.headX, g.headY, g.headR, g.headR, 0, solid(team.base));
    // A light rim on the back catches the eye even at half size.
    canvas.ellipse(g.headX - 9, g.headY - 10, 6, 9, 30, solid(faded(team.light, 0.75)));
    drawBelly(canvas, g, look.belly, team);
    drawWing(canvas, g, pose, team);
    drawBeak(canvas, g, look.beak, team.dark);
    drawEye(canvas, g, look.eye, pose, team);
    drawAccessory(canvas, g, look.accessory, team);
}

Canvas birdSheet(const BirdLook& look) {
    Canvas canvas(kBirdFrameWidth * kBirdFrames, kBirdFrameHeight);
    for (int pose = 0; pose < kBirdFrames; ++pose)
        drawBird(canvas, pose * kBirdFrameWidth, 0, look, pose);
    return canvas;
}

Canvas birdLeg(bool yellow) {
    const TeamShades team = teamShades(yellow);
    const Rgba edge = rgb(palette::kOrangeDark), leg = rgb(palette::kOrange);
    Canvas canvas(kLegWidth, kLegHeight);
    const double y = kLegHeight / 2.0;
    // The thigh is hidden in the feathers, so the picture starts where the leg leaves the belly.
    canvas.line(34, y, 68, y, 4 + 2 * 2.2, solid(edge));
    for (double dy : {-5.0, 0.0, 5.0})
        canvas.line(68, y, 80, y + dy, 3 + 2 * 2.2, solid(edge));
    canvas.line(34, y, 68, y, 4, solid(leg));
    for (double dy : {-5.0, 0.0, 5.0})
        canvas.line(68, y, 80, y + dy, 3, solid(leg));
    canvas.roundedRect(40, y - 4.5, 8, 9, 2, solid(team.base));
    return canvas;
}

Canvas birdTrail(const BirdLook& look) {
    const TeamShades team = teamShades(look.yellow);
    Canvas canvas(kBirdFrameWidth, kBirdFrameHeight);
    const Geometry g = geometryOf(look, 0, 0, 0);
    drawTail(canvas, g, team.light, team.base);
    canvas.ellipse(g.bodyX, g.bodyY, g.bodyRx + 2, g.bodyRy + 2, 0, solid(team.base));
    canvas.ellipse(g.headX, g.headY, g.headR + 2, g.headR + 2, 0, solid(team.base));
    canvas.ellipse(g.bodyX, g.bodyY, g.bodyRx - 6, g.bodyRy - 6, 0, solid(team.light));
    canvas.ellipse(g.headX, g.headY, g.headR - 6, g.headR - 6, 0, solid(team.light));
    return canvas;
}

Canvas birdSmallTrail(const BirdLook& look) {
    const TeamShades team = teamShades(look.yellow);
    Canvas canvas(kBirdFrameWidth, kBirdFrameHeight);
    const Geometry g = geometryOf(look, 0, 0, 0);
    for (int i = 0; i < 6; ++i)
        canvas.ellipse(g.bodyX, g.bodyY, 24 - 3 * i, 30 - 4 * i, 0, solid(faded(team.base, 0.25 + 0.12 * i)));
    return canvas;
}

} // namespace assetgen
