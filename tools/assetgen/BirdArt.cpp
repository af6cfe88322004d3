/*
 * Draws the birds from simple shapes: a sheet with one frame per pose, a separate leg and two
 * trail pictures. A look and a pose are first turned into a body ellipse and a head circle, and
 * the other parts are placed relative to these, so a change of build carries the parts along.
 * Painting runs from back to front, and a later part covers an earlier one, which makes the order
 * of the calls part of the picture. Colours come from the team's shades and the shared palette,
 * and no state is kept between calls.
 */
#include "tools/assetgen/BirdArt.h"

#include "tools/assetgen/Palette.h"
#include "tools/assetgen/Shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace assetgen {

namespace {

// Width of the dark edge. Where a line gets its edge by hand, a wider line goes under the coloured
// one: 3 + 2 * 3 = 9 below a line of 3 leaves 3 showing on each side.
constexpr double kOutline = 3.0;

// The body's centre and half-axes and the head's centre and radius, in canvas coordinates with the
// frame's offset already added. y grows downwards, so the head has the smaller y.
struct Geometry {
    double bodyX, bodyY, bodyRx, bodyRy;
    double headX, headY, headR;
};

// `plump` scales the body's width only. In pose 1 the body's half-height grows by 1.2 and the head
// rises by 0.6: a Classic bird at offset 0 goes from 36 to 37.2 and from y 41 to 40.4. The
// wing-beat poses use the resting size.
Geometry geometryOf(const BirdLook& look, int pose, double ox, double oy) {
    // Resting frames breathe by a pixel, so the idle loop is alive without looking jittery.
    const double breathe = pose == 1 ? 1.2 : 0.0;
    // The body stays about the frame's middle, where the game hangs the legs.
    switch (look.species) {
    case Species::Gull: // slim and tall, a small head
        return {ox + 55, oy + 76, 25 * look.plump, 38 + breathe, ox + 58, oy + 38 - breathe * 0.5, 20};
    case Species::Canary: // round, with a big head
        return {ox + 56, oy + 81, 35 * look.plump, 30 + breathe, ox + 57, oy + 45 - breathe * 0.5, 28};
    case Species::Duck: // broad and low
        return {ox + 54, oy + 82, 40 * look.plump, 29 + breathe, ox + 61, oy + 43 - breathe * 0.5, 22};
    // These two share the build returned after the switch.
    case Species::Classic:
    case Species::Computer:
        break;
    }
    return {ox + 56, oy + 75, 31 * look.plump, 36 + breathe, ox + 58, oy + 41 - breathe * 0.5, 23};
}

// The Gull, Canary and Duck tails hang from the body's lower edge (y + ry) and so move with the
// breathing; the Classic and Computer tail keeps fixed distances from the body's centre and stays
// still.
void drawTail(Canvas& canvas, const Geometry& g, Species species, const Rgba& fill, const Rgba& edge) {
    const double x = g.bodyX, y = g.bodyY, ry = g.bodyRy;
    switch (species) {
    case Species::Gull: // long and forked
        outlinedPolygon(canvas,
                        {{x - 12, y + ry - 14},
                         {x + 4, y + ry - 10},
                         {x + 2, y + ry + 9},
                         {x - 6, y + ry + 1},
                         {x - 20, y + ry + 9}},
                        kOutline, edge, fill);
        break;
    case Species::Canary: // a round fan of feathers
        // The same number gives a feather's turn in degrees and its place: -40 puts it at x + 4
        // and 40 at x - 20, so the four spread as they turn.
        for (double a : {-40.0, -13.0, 13.0, 40.0})
            outlinedEllipse(canvas, x - 8 - a * 0.3, y + ry + 2, 6.5, 12, a, kOutline, edge, fill);
        break;
    case Species::Duck: // short and flat, with a curled feather on top
        outlinedPolygon(
            canvas, {{x - 26, y + ry - 18}, {x - 2, y + ry - 6}, {x - 14, y + ry + 2}, {x - 34, y + ry - 6}},
            kOutline, edge, fill);
        // Both wide edge strokes come before both fills; drawn in pairs, the second stroke's edge
        // would cut across the first one's fill at the bend.
        canvas.line(x - 32, y + ry - 12, x - 38, y + ry - 20, 3 + 2 * kOutline, solid(edge));
        canvas.line(x - 38, y + ry - 20, x - 33, y + ry - 25, 3 + 2 * kOutline, solid(edge));
        canvas.line(x - 32, y + ry - 12, x - 38, y + ry - 20, 3, solid(fill));
        canvas.line(x - 38, y + ry - 20, x - 33, y + ry - 25, 3, solid(fill));
        break;
    case Species::Classic:
    case Species::Computer:
        outlinedPolygon(
            canvas, {{x - 14, y + 26}, {x + 6, y + 30}, {x - 2, y + 45}, {x - 12, y + 41}, {x - 20, y + 45}},
            kOutline, edge, fill);
        break;
    }
}

// Has to run before the head is painted, which then covers the roots of the feathers. A crest
// number other than 1 to 3 draws nothing.
void drawCrest(Canvas& canvas, const Geometry& g, int crest, const TeamShades& team) {
    const double hx = g.headX, hy = g.headY, r = g.headR;
    switch (crest) {
    case 1: // a round tuft of three feathers on the back of the head
        for (int i = 0; i < 3; ++i) {
            // Degrees around the head's centre; as y grows downwards, negative angles point up.
            // The three stand at -150, -122 and -94, from the back of the head to nearly straight
            // up. Adding 90 turns each feather's long axis outwards along its radius.
            const double a = -150 + 28 * i;
            const double rad = a * 3.14159265 / 180;
            outlinedEllipse(canvas, hx + std::cos(rad) * (r + 4), hy + std::sin(rad) * (r + 4), 6, 12, a + 90,
                            kOutline, team.dark, team.base);
        }
        break;
    case 2: // a row of sharp spikes
        for (int i = 0; i < 3; ++i) {
            const double a = (-165 + 30 * i) * 3.14159265 / 180;
            // The spike's foot lies 2 inside the head's edge, so no gap opens between them, and
            // its tip 17 outside. On a head of radius 23 it runs from 21 to 40.
            const double bx = hx + std::cos(a) * (r - 2), by = hy + std::sin(a) * (r - 2);
            const double tx = hx + std::cos(a) * (r + 17), ty = hy + std::sin(a) * (r + 17);
            // A step of 7 at right angles to the spike; taken to both sides it makes the foot 14
            // wide.
            const double nx = -std::sin(a) * 7, ny = std::cos(a) * 7;
            outlinedPolygon(canvas, {{bx + nx, by + ny}, {tx, ty}, {bx - nx, by - ny}}, kOutline, team.dark,
                            team.light);
        }
        break;
    case 3: // one long plume curling back
        // The edge for the whole plume goes down before its colour, as with the duck's curl, and
        // the ball at the end hides the last stroke's end.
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

// Beaks sit across the top edge of the head and point upwards. On a resting Classic head (y 41,
// radius 23) the edge is at y 18, so the pointed beak's tip reaches y 5 of the frame; little room
// is left for a longer one.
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
        outlinedEllipse(canvas, x + 1, top - 3, 10, 15, 0, kOutline, edge, fill);
        canvas.line(x - 7, top - 2, x + 9, top - 2, 1.8, solid(rgb(palette::kOrangeDark)));
        break;
    }
}

// `eye` picks a variant: 1 a brow, 2 a mask, 3 lashes; other values give the plain eye. The pose
// does not change it.
void drawEye(Canvas& canvas, const Geometry& g, int eye, int pose, Species species, const TeamShades& team) {
    const Rgba ink = rgb(palette::kInk), white = rgb(palette::kWhite);
    const double ex = g.headX + 7, ey = g.headY - 2;
    // The computer bird draws its own forms of the three variants and returns, so changes to the
    // ordinary eye below do not reach it.
    if (species == Species::Computer) {
        // A visor with a glowing slit instead of an eye; the variant's brow, mask or lashes sit over it.
        canvas.roundedRect(g.headX - 17, ey - 9, 40, 17, 8, solid(ink));
        canvas.line(ex - 6, ey - 1, ex + 10, ey - 1, 4, solid(rgb(palette::kBlue)));
        if (eye == 1) canvas.line(ex - 12, ey - 16, ex + 9, ey - 12, 4, solid(team.dark));
        if (eye == 2) canvas.line(g.headX - 22, ey + 1, g.headX - 17, ey + 1, 5, solid(ink));
        if (eye == 3)
            for (double dx : {-6.0, 2.0, 10.0})
                canvas.line(ex + dx, ey - 10, ex + dx + 2, ey - 16, 2.4, solid(ink));
        (void)pose;
        return;
    }
    // Painted before the eye so that the eye stays visible on top of it.
    if (eye == 2) // a bandit's mask across the eye
        canvas.roundedRect(g.headX - 20, ey - 8, 44, 15, 7, solid(team.dark));
    // The canary's eyes are bigger, as a little bird's are.
    const double size = (eye == 3 ? 11 : 9.5) + (species == Species::Canary ? 2 : 0);
    // White, pupil and glint must keep this order. The white and the pupil grow with `size`, while
    // the glint keeps its size and place: a plain eye has 9.5, a canary's with lashes 11 + 2 = 13.
    outlinedEllipse(canvas, ex, ey, size, size, 0, 2.0, ink, white);
    canvas.ellipse(ex + 2.5, ey - 1.5, size * 0.55, size * 0.6, 0, solid(ink));
    canvas.ellipse(ex + 4.5, ey - 4.5, 2.2, 2.2, 0, solid(white));
    if (eye == 1) // a determined brow
        canvas.line(ex - 10, ey - 16, ex + 9, ey - 11, 4, solid(team.dark));
    // The distances are fixed and fit an eye of 11, where the lashes start just outside the white.
    // On the canary's 13 they start at or within its edge.
    if (eye == 3) { // lashes
        canvas.line(ex - 6, ey - 10, ex - 10, ey - 17, 2.4, solid(ink));
        canvas.line(ex, ey - 12, ex, ey - 19, 2.4, solid(ink));
        canvas.line(ex + 6, ey - 10, ex + 10, ey - 17, 2.4, solid(ink));
    }
    (void)pose;
}

void drawBelly(Canvas& canvas, const Geometry& g, int belly, const TeamShades& team) {
    // Offset and width scale with the body, measured against the Classic half-width of 31: there
    // the belly sits 12 to the right with a half-width of 15, and a body of 40 gives about 15.5
    // and 19.4. The height stays the same for every build.
    const double bx = g.bodyX + 12 * g.bodyRx / 31, by = g.bodyY + 4;
    const double rx = 15 * g.bodyRx / 31, ry = 26;
    canvas.ellipse(bx, by, rx, ry, 0, solid(team.light));
    // The limit 0.8 applies to the squared distance, so the pattern ends at about 0.89 of the
    // belly's radius and leaves a plain rim.
    const auto inBelly = [=](double x, double y) {
        return ((x - bx) * (x - bx)) / (rx * rx) + ((y - by) * (y - by)) / (ry * ry) <= 0.8;
    };
    switch (belly) {
    case 1: // stripes
        // Three bars, 5 high, around by - 12, by and by + 12. Each is asked for at full belly
        // width, and `inBelly` cuts its ends to the curve.
        for (int i = -1; i <= 1; ++i)
            canvas.fillShape(bx - rx, by + i * 12 - 2.5, bx + rx, by + i * 12 + 2.5, inBelly,
                             solid(team.base));
        break;
    case 2: // dots
        // Dots and chevrons are not cut by `inBelly`, so their offsets have to fit the narrowest
        // belly; a gull of plumpness 1 has a half-width of about 12.
        for (const auto& [dx, dy] : {std::pair{-4.0, -12.0}, {5.0, -2.0}, {-5.0, 8.0}, {4.0, 17.0}})
            canvas.ellipse(bx + dx, by + dy, 3.4, 3.4, 0, solid(team.dark));
        break;
    case 3: // chevrons
        for (int i = 0; i < 3; ++i) {
            // The arms start at by - 12, by - 1 and by + 10 and meet 6 lower, so each chevron
            // points down.
            const double y = by - 12 + i * 11;
            canvas.line(bx - 8, y, bx, y + 6, 3.2, solid(team.dark));
            canvas.line(bx, y + 6, bx + 8, y, 3.2, solid(team.dark));
        }
        break;
    default:
        break;
    }
}

// The wing as one turned ellipse; `tip` is the side of its long axis that points away from the shoulder.
struct Wing {
    // Centre, half-axes before turning (rx across, ry along) and the turn in degrees.
    double x, y, rx, ry, angle;
    // 1 if the tip is the lower end of the unturned ellipse, -1 if it is the upper end.
    int tip;
    double shineX, shineY, shineRx, shineRy; // the lighter stripe along it
};

// Pose 2 raises the wing, pose 3 lowers it, and other poses fold it. A new angle needs a new
// centre, or the wing leaves its shoulder.
Wing wingOf(const Geometry& g, int pose) {
    // Folded along the back while resting; raised and lowered behind the bird in the two wing beats.
    const double sx = g.bodyX - 18, sy = g.bodyY - 12;
    // The root stays near the shoulder: half the length of 31 at -40 degrees spans about 20 across
    // and 24 down, so from the centre (sx - 16, sy - 22) the inner end lands near (sx + 4, sy +
    // 2). The tip is the upper end, hence -1.
    if (pose == 2) return {sx - 16, sy - 22, 11, 31, -40, -1, sx - 18, sy - 24, 5, 22};
    if (pose == 3) return {sx - 17, sy + 26, 11, 31, 38, 1, sx - 19, sy + 27, 5, 22};
    // In the breathing frame the folded wing sinks by 1.5 while the head rises.
    const double droop = pose == 1 ? 1.5 : 0.0;
    return {sx + 2, sy + 16 + droop, 12, 27, 12, 1, sx - 1, sy + 13 + droop, 5, 18};
}

// The wing's own coordinates: across (u) and along (v, positive towards the tip) its long axis, in
// halves of its inner size, so 1 is the edge.
struct WingFrame {
    Wing w;
    // Cosine and sine of the wing's angle, worked out once by the caller because `at` runs for
    // each tested point; they must belong to the same `w`.
    double c, s;
    std::pair<double, double> at(double px, double py) const {
        // Moves the point to the wing's centre, then undoes the turn. Dividing by the half-axes
        // less half an outline (11 becomes 9.5, 31 becomes 29.5) keeps the markings off the outer
        // part of the edge, and `tip` flips the sign so that markings follow the tip in either
        // beat.
        const double dx = px - w.x, dy = py - w.y;
        const double u = dx * c + dy * s, v = -dx * s + dy * c;
        return {u / (w.rx - kOutline * 0.5), v * w.tip / (w.ry - kOutline * 0.5)};
    }
    // The point at `along` of the half-length towards the tip, on the long axis.
    std::pair<double, double> point(double along) const {
        // The way back from `at` for points on the long axis, but measured with the full
        // half-length: 0.68 of 31 reads as about 0.71 in `at`.
        const double v = along * w.ry * w.tip;
        return {w.x - v * s, w.y + v * c};
    }
};

void drawWing(Canvas& canvas, const Geometry& g, int pose, Species species, const TeamShades& team) {
    const Wing w = wingOf(g, pose);
    // The gull's wings are a shade darker than its body, as a gull's grey back is.
    const Rgba wingColour = species == Species::Gull ? mix(team.base, team.dark, 0.45) : team.base;
    outlinedEllipse(canvas, w.x, w.y, w.rx, w.ry, w.angle, kOutline, team.dark, wingColour);
    canvas.ellipse(w.shineX, w.shineY, w.shineRx, w.shineRy, w.angle, solid(faded(team.light, 0.7)));
    const double radians = w.angle * 3.14159265358979 / 180.0;
    const WingFrame frame{w, std::cos(radians), std::sin(radians)};
    // Paints the slice of the wing between two places along its length. The square around the
    // centre is as large as the longer half-axis, so it holds the wing at any angle, and the test
    // inside cuts it to shape.
    const auto region = [&](double from, double to, const Paint& paint) {
        const double reach = std::max(w.rx, w.ry);
        canvas.fillShape(
            w.x - reach, w.y - reach, w.x + reach, w.y + reach,
            [&](double px, double py) {
                const auto [u, v] = frame.at(px, py);
                return u * u + v * v <= 1.0 && v > from && v < to;
            },
            paint);
    };
    switch (species) {
    case Species::Gull: { // black tips with a white mirror spot
        // The upper limit lies beyond the edge at 1, so the black runs right to the tip; the white
        // spot at 0.68 falls inside it.
        region(0.3, 2.0, solid(rgb(palette::kInk)));
        const auto [mx, my] = frame.point(0.68);
        canvas.ellipse(mx, my, 3.6, 3.6, 0, solid(rgb(palette::kWhite)));
        break;
    }
    case Species::Duck: // a bright band across the wing
        region(0.05, 0.4, solid(rgb(palette::kBlue)));
        break;
    case Species::Computer: // panel seams
        region(-0.28, -0.18, solid(team.dark));
        region(0.22, 0.32, solid(team.dark));
        break;
    case Species::Classic:
    case Species::Canary:
        break;
    }
}

// What tells the type at a glance besides its build: the gull's white head and brow line, the canary's
// cheeks, the duck's collar, the computer bird's antenna.
void drawHeadMarkings(Canvas& canvas, const Geometry& g, Species species, const TeamShades& team) {
    switch (species) {
    case Species::Canary: // a pale face and a rosy cheek
        // Covers a good part of the head, so it has to be painted before the beak and the eye.
        canvas.ellipse(g.headX + 7, g.headY + 2, 17, 19, 0, solid(team.light));
        canvas.ellipse(g.headX + 16, g.headY + 12, 7.5, 5.5, 0, solid(rgb(palette::kRed, 0.55)));
        break;
    case Species::Duck: { // a white collar edged in the dark shade, where head meets body
        // For a resting duck this is y 43 + 22 * 0.6 = 56.2, just below the top of the body at y
        // 53, where head and body overlap.
        const double collar = g.headY + g.headR * 0.6;
        const auto band = [&](double halfHeight, const Rgba& colour) {
            canvas.fillShape(
                g.headX - g.headR - 8, collar - halfHeight - 1, g.headX + g.headR + 8,
                collar + halfHeight + 1,
                [&](double x, double y) {
                    // A point is kept only if it lies in the head or the body, without their
                    // outlines, so the band follows the silhouette and does not run out into the
                    // background.
                    const double hx = x - g.headX, hy = y - g.headY, bx = x - g.bodyX, by = y - g.bodyY;
                    const bool inHead = hx * hx + hy * hy <= g.headR * g.headR;
                    const bool inBody =
                        bx * bx / (g.bodyRx * g.bodyRx) + by * by / (g.bodyRy * g.bodyRy) <= 1.0;
                    return std::abs(y - collar) <= halfHeight && (inHead || inBody);
                },
                solid(colour));
        };
        // The dark band is laid first and the narrower white one over it, which leaves 2.2 of dark
        // above and below.
        band(6, team.dark);
        band(3.8, rgb(palette::kWhite));
        break;
    }
    case Species::Computer: {
        // The foot lies 3 below the top of the head, so the antenna stays joined to it. The ball
        // is drawn last and covers the rod's upper end.
        const double bx = g.headX - 12, by = g.headY - g.headR + 3;
        canvas.line(bx, by, bx - 10, by - 17, 3 + 2 * 2.0, solid(rgb(palette::kInk)));
        canvas.line(bx, by, bx - 10, by - 17, 3, solid(rgb(palette::kGrey)));
        outlinedEllipse(canvas, bx - 10, by - 19, 4.5, 4.5, 0, 2.0, rgb(palette::kInk), rgb(palette::kRed));
        break;
    }
    case Species::Gull:
    case Species::Classic:
        break;
    }
}

// Drawn last, so it lies over the eye, the beak and the wing. Most pieces keep fixed distances
// from the head's centre; only the headband and the crown also follow its radius.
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
                // Cuts the band to the head's curve: 13 above the centre, a head of radius 23
                // leaves about 19 on each side. On the gull's radius of 20 the topmost rows stay
                // empty.
                return (x - g.headX) * (x - g.headX) + (y - g.headY) * (y - g.headY) <= g.headR * g.headR;
            },
            solid(rgb(palette::kBlue)));
        canvas.line(g.headX - 22, g.headY - 16, g.headX - 34, g.headY - 6, 4, solid(rgb(palette::kBlue)));
        canvas.line(g.headX - 22, g.headY - 16, g.headX - 36, g.headY - 16, 4, solid(rgb(palette::kBlue)));
        break;
    case Accessory::Crown: {
        // Starting from the head's radius puts the crown's lower edge 2 inside the head, whatever
        // its size.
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
        // The two halves are mirrored triangles that meet in one point, 6 to the right of the
        // head's centre.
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

// `ox` and `oy` are the frame's top left corner. Nothing here cuts the drawing to a frame, so a
// part that grows past its side would show in the neighbouring frame of the sheet.
void drawBird(Canvas& canvas, double ox, double oy, const BirdLook& look, int pose) {
    const TeamShades team = teamShades(look.yellow);
    const Geometry g = geometryOf(look, pose, ox, oy);
    // Tail and crest go down before the silhouette, which hides where they are joined to it.
    drawTail(canvas, g, look.species, team.dark, team.dark);
    drawTail(canvas, g, look.species, team.base, team.dark);
    drawCrest(canvas, g, look.crest, team);
    // One silhouette for head and body: both outlines first, then both fills, so no seam shows.
    canvas.ellipse(g.bodyX, g.bodyY, g.bodyRx + kOutline, g.bodyRy + kOutline, 0, solid(team.dark));
    canvas.ellipse(g.headX, g.headY, g.headR + kOutline, g.headR + kOutline, 0, solid(team.dark));
    canvas.ellipse(g.bodyX, g.bodyY, g.bodyRx, g.bodyRy, 0, solid(team.base));
    canvas.ellipse(g.headX, g.headY, g.headR, g.headR, 0, solid(team.base));
    // A light rim on the back catches the eye even at half size.
    canvas.ellipse(g.headX - 9, g.headY - 10, 6, 9, 30, solid(faded(team.light, 0.75)));
    drawBelly(canvas, g, look.belly, team);
    // The markings lie under the beak and the eye, and the wing covers the part of the belly it
    // crosses.
    drawHeadMarkings(canvas, g, look.species, team);
    drawWing(canvas, g, pose, look.species, team);
    drawBeak(canvas, g, look.beak, team.dark);
    drawEye(canvas, g, look.eye, pose, look.species, team);
    drawAccessory(canvas, g, look.accessory, team);
}

Canvas birdSheet(const BirdLook& look) {
    Canvas canvas(kBirdFrameWidth * kBirdFrames, kBirdFrameHeight);
    // The frame's position is the pose number: 0 rest, 1 breathing, 2 wing raised, 3 wing lowered,
    // side by side from the left.
    for (int pose = 0; pose < kBirdFrames; ++pose)
        drawBird(canvas, pose * kBirdFrameWidth, 0, look, pose);
    return canvas;
}

// The leg lies on its side, with the foot at the right. All edges are drawn before all fills, so
// no dark line crosses the ankle where the three toes part.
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
    // A band in the team's colour, drawn last so that it wraps over the finished leg.
    canvas.roundedRect(40, y - 4.5, 8, 9, 2, solid(team.base));
    return canvas;
}

// A plain two-tone shape of the resting bird, without wing, face or accessory. Radii of +2 and -6
// around the same centres leave a rim 8 wide, and both outer shapes come before both inner ones so
// that head and body merge.
Canvas birdTrail(const BirdLook& look) {
    const TeamShades team = teamShades(look.yellow);
    Canvas canvas(kBirdFrameWidth, kBirdFrameHeight);
    const Geometry g = geometryOf(look, 0, 0, 0);
    drawTail(canvas, g, look.species, team.light, team.base);
    canvas.ellipse(g.bodyX, g.bodyY, g.bodyRx + 2, g.bodyRy + 2, 0, solid(team.base));
    canvas.ellipse(g.headX, g.headY, g.headR + 2, g.headR + 2, 0, solid(team.base));
    canvas.ellipse(g.bodyX, g.bodyY, g.bodyRx - 6, g.bodyRy - 6, 0, solid(team.light));
    canvas.ellipse(g.headX, g.headY, g.headR - 6, g.headR - 6, 0, solid(team.light));
    return canvas;
}

Canvas birdSmallTrail(const BirdLook& look) {
    const TeamShades team = teamShades(look.yellow);
    Canvas canvas(kBirdFrameWidth, kBirdFrameHeight);
    // Only the body's centre is used, so the puff has the same size for every species and
    // plumpness.
    const Geometry g = geometryOf(look, 0, 0, 0);
    // Six ellipses shrink from 24 by 30 to 9 by 10 while their strength rises from 0.25 to 0.85,
    // which gives a soft border and a dense middle. More steps would need smaller decrements: the
    // height reaches 30 - 4 * 8 = -2 at i = 8.
    for (int i = 0; i < 6; ++i)
        canvas.ellipse(g.bodyX, g.bodyY, 24 - 3 * i, 30 - 4 * i, 0, solid(faded(team.base, 0.25 + 0.12 * i)));
    return canvas;
}

} // namespace assetgen
