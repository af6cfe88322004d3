// The how-to-play pages: one card per mode (match, court editor) and controller kind (keyboard, pad),
// each two frames of 450 x 627 that the overlay alternates, listing this game's own controls.
#include "tools/assetgen/AssetFamilies.h"
#include "tools/assetgen/BirdArt.h"
#include "tools/assetgen/MatchArt.h"
#include "tools/assetgen/Palette.h"
#include "tools/assetgen/Shapes.h"
#include "tools/assetgen/Stamp.h"
#include "tools/assetgen/TextPainter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace assetgen {

namespace {

// Size of one frame. controlCard puts two of them side by side, so each finished picture is 900 x
// 627.
constexpr int kCardWidth = 450;
constexpr int kCardHeight = 627;
const Rgba kInkColour = rgb(palette::kInk);

// The pad's face buttons in the colours printed on the pads the game reads (the XInput layout).
constexpr std::uint32_t kButtonA = 0x4CB83A;
constexpr std::uint32_t kButtonB = 0xE0402F;
constexpr std::uint32_t kButtonX = 0x2F78E0;
constexpr std::uint32_t kButtonY = 0xF0BE2A;

// Where one control's picture goes: its middle, and whether this frame shows it pressed.
struct Spot {
    // Canvas pixels with the frame's horizontal offset already added, so a drawer need not know
    // which of the two frames it paints.
    double x, y;
    bool pressed;
    // Height of a key; rows on a busy card are tighter.
    double keyHeight = 54;
};

using GlyphDrawer = std::function<void(Canvas&, TextPainter&, Spot)>;

// One line of a card: the picture in the left column, the action beside it and an optional smaller
// hint below. An empty hint also moves the action down, so it stays level with the picture.
struct ControlRow {
    GlyphDrawer glyph;
    std::string action;
    std::string hint;
};

// ---- keys ----

void keycap(Canvas& canvas, TextPainter& text, Spot at, double w, const std::string& label, int size = 30) {
    // Pressing lowers the cap by 5 and shortens its visible side from 8 to 3, so the bottom edge
    // stays put. With a height of 54 and at.y 100, the top goes from 69 to 74 and the bottom is
    // 131 both times.
    const double h = at.keyHeight, depth = at.pressed ? 3 : 8, x = at.x - w / 2,
                 y = at.y - (h + 8) / 2 + (at.pressed ? 5 : 0);
    // Painted back to front: the ink shape sticks out 4 pixels on every side and becomes the
    // outline, then comes the key's side, then its cap.
    canvas.roundedRect(x - 4, y - 4, w + 8, h + depth + 8, 14, solid(kInkColour));
    canvas.roundedRect(x, y + depth, w, h, 10, solid(rgb(0x9C9E98)));
    canvas.roundedRect(x, y, w, h, 10, solid(at.pressed ? rgb(0xFFFBC2) : rgb(0xF1F1EC)));
    if (label.empty()) return;
    // The label size does not follow keyHeight, so callers pass a smaller size for long labels or
    // tight rows.
    TextStyle style{faces::kBold, size, kInkColour, 0, {}, 0, 0, {}};
    text.drawCentred(canvas, style, label, at.x, y + (h - text.lineHeight(style)) / 2 + 3);
}

// A key with a triangle pointing left, right, up or down (angle 0 points right).
void arrowKey(Canvas& canvas, Spot at, double angle) {
    // Same press geometry as keycap, but the key is square: its width follows keyHeight, so a
    // tighter row also makes it narrower.
    const double h = at.keyHeight, depth = at.pressed ? 3 : 8, w = h, x = at.x - w / 2,
                 y = at.y - (h + 8) / 2 + (at.pressed ? 5 : 0);
    canvas.roundedRect(x - 4, y - 4, w + 8, h + depth + 8, 14, solid(kInkColour));
    canvas.roundedRect(x, y + depth, w, h, 10, solid(rgb(0x9C9E98)));
    canvas.roundedRect(x, y, w, h, 10, solid(at.pressed ? rgb(0xFFFBC2) : rgb(0xF1F1EC)));
    const double a = angle * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    const double cx = at.x, cy = y + h / 2;
    // Turns a point about the middle of the cap. Since y grows downwards, positive angles turn
    // clockwise: 90 points down and -90 points up.
    auto point = [&](double u, double v) { return std::pair{cx + u * c - v * s, cy + u * s + v * c}; };
    // The triangle's measures are meant for a key 54 high. A key of 40 gives k = 0.74, which puts
    // the tip 9.6 pixels from the middle instead of 13.
    const double k = h / 54;
    fillPolygon(canvas, {point(13 * k, 0), point(-9 * k, -13 * k), point(-9 * k, 13 * k)}, solid(kInkColour));
}

// ---- pad controls ----

void faceButton(Canvas& canvas, TextPainter& text, Spot at, char letter, std::uint32_t colour) {
    const double k = at.keyHeight / 54;
    // Only the coloured disc moves and shrinks when pressed; the ink ellipse behind it stays where
    // it is, which makes the button look sunk into its socket.
    const double y = at.y + (at.pressed ? 4 : 0), r = (at.pressed ? 25 : 27) * k;
    canvas.ellipse(at.x, at.y + 6 * k, 31 * k, 31 * k, 0, solid(kInkColour));
    outlinedEllipse(canvas, at.x, y, r, r, 0, 4, kInkColour, rgb(colour));
    canvas.ellipse(at.x - 9 * k, y - 10 * k, 8 * k, 5 * k, -30, solid(rgb(palette::kWhite, 0.35)));
    // The size is cut to a whole number: at keyHeight 46, 34 * k is 28.96 and the letter is drawn
    // at 28.
    TextStyle style{faces::kHeavy, static_cast<int>(34 * k), rgb(palette::kWhite), 3, kInkColour, 0, 0, {}};
    text.drawCentred(canvas, style, std::string(1, letter), at.x, y - text.lineHeight(style) / 2.0 + 4 * k);
}

// A pill for START and the shoulder buttons, a wedge for the trigger.
void padPill(Canvas& canvas, TextPainter& text, Spot at, double w, const std::string& label,
             bool trigger = false) {
    // Heights scale with the row but w does not, so the caller must choose a width that suits both
    // the label and the column.
    const double k = at.keyHeight / 54;
    const double h = (trigger ? 50 : 40) * k, y = at.y - h / 2 + (at.pressed ? 4 : 0);
    if (trigger) {
        // Clockwise from the bottom left. The insets of 6 and 18 are fixed pixels, so w has to
        // stay above 36 for the top edge to exist; a width of 60 leaves a top of 24.
        const Polygon wedge{{at.x - w / 2, y + h},  {at.x - w / 2 + 6, y + 6}, {at.x - w / 2 + 18, y},
                            {at.x + w / 2 - 18, y}, {at.x + w / 2 - 6, y + 6}, {at.x + w / 2, y + h}};
        outlinedPolygon(canvas, wedge, 4, kInkColour, at.pressed ? rgb(0x6E706B) : rgb(0x54564F));
    } else {
        // A radius of half the height turns both ends into half circles.
        canvas.roundedRect(at.x - w / 2 - 4, y - 4, w + 8, h + 8, (h + 8) / 2, solid(kInkColour));
        canvas.roundedRect(at.x - w / 2, y, w, h, h / 2, solid(at.pressed ? rgb(0x6E706B) : rgb(0x54564F)));
    }
    TextStyle style{
        faces::kBold, static_cast<int>((trigger ? 26 : 22) * k), rgb(palette::kWhite), 0, {}, 0, 0, {}};
    text.drawCentred(canvas, style, label, at.x, y + (h - text.lineHeight(style)) / 2 + 3);
}

// The left stick, pushed to one side in the pressed frame.
void stick(Canvas& canvas, Spot at, bool sideways) {
    const double k = at.keyHeight / 54;
    canvas.ellipse(at.x, at.y, 32 * k, 32 * k, 0, solid(kInkColour));
    canvas.ellipse(at.x, at.y, 27 * k, 27 * k, 0, solid(rgb(0x3A3B39)));
    // The knob moves only in the pressed frame, to the right when sideways is set and upwards
    // otherwise; the socket stays still.
    const double push = at.pressed ? 9 * k : 0;
    const double hx = at.x + (sideways ? push : 0), hy = at.y - (sideways ? 0 : push);
    outlinedEllipse(canvas, hx, hy, 19 * k, 19 * k, 0, 4, kInkColour, rgb(0x6E706B));
    canvas.ellipse(hx, hy, 11 * k, 11 * k, 0, solid(rgb(0x54564F)));
    // Arrows around it show which way it moves.
    const Paint arrow = solid(rgb(palette::kBlue));
    // Draws a small triangle about its own middle, pointing right at angle 0 and turned clockwise
    // from there; size scales it on top of the row's k.
    auto tri = [&](double cx, double cy, double angle, double size) {
        const double a = angle * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
        const double m = k * size;
        auto p = [&](double u, double v) {
            return std::pair{cx + (u * c - v * s) * m, cy + (u * s + v * c) * m};
        };
        fillPolygon(canvas, {p(8, 0), p(-5, -8), p(-5, 8)}, arrow);
    };
    // The side arrows sit clear of the socket, whose radius is 32 * k. Their tips end 52 * k from
    // the middle, which is the room a neighbouring picture has to leave.
    const double d = 44 * k;
    tri(at.x - d, at.y, 180, 1);
    tri(at.x + d, at.y, 0, 1);
    if (!sideways) {
        // Up and down sit on the rim, small, so the rows above and below keep their room.
        tri(at.x, at.y - 28 * k, -90, 0.6);
        tri(at.x, at.y + 28 * k, 90, 0.6);
    }
}

// The D-pad with its left and right arms lit.
void dpad(Canvas& canvas, Spot at) {
    const double k = at.keyHeight / 54;
    const double arm = 18 * k, reach = 34 * k;
    // Both ink bars come before both grey bars. Finishing one bar before starting the other would
    // leave an ink line across the middle of the cross.
    canvas.roundedRect(at.x - reach - 4, at.y - arm - 4, 2 * reach + 8, 2 * arm + 8, 8, solid(kInkColour));
    canvas.roundedRect(at.x - arm - 4, at.y - reach - 4, 2 * arm + 8, 2 * reach + 8, 8, solid(kInkColour));
    canvas.roundedRect(at.x - reach, at.y - arm, 2 * reach, 2 * arm, 5, solid(rgb(0x54564F)));
    canvas.roundedRect(at.x - arm, at.y - reach, 2 * arm, 2 * reach, 5, solid(rgb(0x54564F)));
    const Rgba lit = rgb(palette::kBlue);
    const double shift = at.pressed ? 3 : 0;
    // Pressing stretches the arrows outwards by 3 pixels while their bases stay at the edge of the
    // centre square. At full size the tip goes from 28 to 31, still inside the arm's reach of 34.
    const double tip = reach - 6 * k + shift, half = 11 * k;
    fillPolygon(canvas, {{at.x - tip, at.y}, {at.x - arm, at.y - half}, {at.x - arm, at.y + half}},
                solid(lit));
    fillPolygon(canvas, {{at.x + tip, at.y}, {at.x + arm, at.y - half}, {at.x + arm, at.y + half}},
                solid(lit));
}

// ---- the card ----

// Two frames of one card: a title, an optional picture, then a row per control with its action.
Canvas controlCard(TextPainter& text, const std::string& title, const std::vector<ControlRow>& rows,
                   double firstRowY, double rowHeight,
                   const std::function<void(Canvas&, double, int)>& picture, const std::string& footnote) {
    // Both frames share one canvas. Everything drawn below adds ox, so the second frame lands
    // exactly one card width to the right.
    Canvas canvas(2 * kCardWidth, kCardHeight);
    TextStyle titleStyle{faces::kHeavy, 50, rgb(palette::kYellow), 5, kInkColour, 0, 6, rgb(palette::kPink)};
    TextStyle action{faces::kBold, 31, rgb(palette::kWhite), 0, {}, 0, 0, {}};
    TextStyle hint{faces::kPlain, 18, rgb(0xC3C5BF), 0, {}, 0, 0, {}};
    TextStyle note{faces::kBold, 22, rgb(palette::kBlue), 0, {}, 0, 0, {}};
    for (int frame = 0; frame < 2; ++frame) {
        const double ox = frame * kCardWidth;
        // The ink panel leaves a margin of 4 pixels to the frame's edge, and the gradient panel
        // starts at 10, which leaves a rim 6 pixels wide.
        canvas.roundedRect(ox + 4, 4, kCardWidth - 8, kCardHeight - 8, 40, solid(kInkColour));
        canvas.roundedRect(ox + 10, 10, kCardWidth - 20, kCardHeight - 20, 34,
                           verticalGradient(10, rgb(0x454644), kCardHeight, rgb(0x30312F)));
        text.drawCentred(canvas, titleStyle, title, ox + kCardWidth / 2.0, 28);
        // Has to follow the panels, which would otherwise paint over it. An empty function means a
        // card without a picture.
        if (picture) picture(canvas, ox, frame);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The middle of the row, not its top. Four rows from 290 in steps of 74 end at 512;
            // seven from 200 in steps of 62 end at 572.
            const double y = firstRowY + i * rowHeight;
            // Rows take turns: each frame presses every other control.
            const bool pressed = (static_cast<int>(i) + frame) % 2 == 1;
            // Keeps 16 pixels of each row free of the key's height, up to the full size of 54: a
            // row of 74 gives 54, a row of 62 gives 46. The text starts 102 pixels right of this
            // middle, so a picture must not reach further than that.
            rows[i].glyph(canvas, text, {ox + 112, y, pressed, std::min(54.0, rowHeight - 16)});
            // A lone action starts 18 above the row's middle. With a hint it starts 30 above, and
            // the hint follows 8 below the middle.
            const double textY = rows[i].hint.empty() ? y - 18 : y - 30;
            text.draw(canvas, action, rows[i].action, ox + 214, textY);
            if (!rows[i].hint.empty()) text.draw(canvas, hint, rows[i].hint, ox + 215, textY + 38);
        }
        if (!footnote.empty())
            text.drawCentred(canvas, note, footnote, ox + kCardWidth / 2.0, kCardHeight - 58);
    }
    return canvas;
}

// A yellow bird carrying the ball, flapping from one frame to the next.
void flyingWithBall(Canvas& canvas, double ox, int frame) {
    // The bird is drawn on a canvas of its own first, then stamped onto the card as a finished
    // picture.
    BirdLook look;
    Canvas bird(kBirdFrameWidth, kBirdFrameHeight);
    drawBird(bird, 0, 0, look, 2 + frame);
    // Bird and ball both rise by 6 pixels in the second frame, so the ball stays in place against
    // the bird. The ball is stamped later and therefore lies on top.
    stamp(canvas, bird, ox + 190, 148 - frame * 6, 0.95, 70);
    stamp(canvas, ballPicture(), ox + 272, 168 - frame * 6, 0.95);
    // Speed lines behind the bird. They do not depend on frame, so they stand still while the bird
    // bobs.
    for (int i = 0; i < 3; ++i)
        canvas.line(ox + 70 + i * 8, 128 + i * 18, ox + 112 + i * 8, 128 + i * 18, 5,
                    solid(rgb(palette::kWhite, 0.35)));
}

// The editor's five tiles in a row, the chosen one lifted.
void tileSwatches(Canvas& canvas, double ox, int frame) {
    const std::uint32_t colours[5] = {palette::kBlue, palette::kYellow, palette::kPink, 0x6A683C, 0x681D67};
    for (int i = 0; i < 5; ++i) {
        // Counted from zero: the second tile is chosen in the first frame and the fourth in the
        // second.
        const bool chosen = i == (frame == 0 ? 1 : 3);
        // The chosen tile starts 8 pixels higher and is 12 taller, so it also ends 4 lower than
        // its neighbours, at 150 against 146.
        const double x = ox + 105 + i * 50, y = chosen ? 104 : 112, h = chosen ? 46 : 34;
        canvas.roundedRect(x - 3, y - 3, 42, h + 6, 8, solid(kInkColour));
        canvas.roundedRect(x, y, 36, h, 6, solid(rgb(colours[i])));
    }
}

// The order of the rows matters: controlCard derives both their height on the card and the frame
// in which they are pressed from their index.
std::vector<ControlRow> playKeyboardRows() {
    return {
        {[](Canvas& c, TextPainter&, Spot s) {
             // The two keys take opposite states, so one of them is down in each frame. keyHeight
             // has to be passed on, because a Spot built without it falls back to 54 whatever the
             // row allows.
             arrowKey(c, {s.x - 33, s.y, s.pressed, s.keyHeight}, 180);
             arrowKey(c, {s.x + 33, s.y, !s.pressed, s.keyHeight}, 0);
         },
         "TURN", ""},
        {[](Canvas& c, TextPainter& t, Spot s) { keycap(c, t, s, 58, "X"); }, "FLAP", "hold to keep flying"},
        {[](Canvas& c, TextPainter& t, Spot s) { keycap(c, t, s, 58, "Z"); }, "TACKLE",
         "with the ball: PASS"},
        {[](Canvas& c, TextPainter& t, Spot s) { keycap(c, t, s, 86, "ESC", 26); }, "PAUSE", ""},
    };
}

std::vector<ControlRow> playGamepadRows() {
    return {
        {[](Canvas& c, TextPainter&, Spot s) {
             // Stick and D-pad get the same state here, so both act in the same frame, unlike the
             // pairs that alternate.
             stick(c, {s.x - 42, s.y, s.pressed, s.keyHeight}, true);
             dpad(c, {s.x + 44, s.y, s.pressed, s.keyHeight});
         },
         "TURN", "stick or D-pad"},
        {[](Canvas& c, TextPainter& t, Spot s) {
             // Button and trigger alternate, since either one makes the bird flap.
             faceButton(c, t, {s.x - 30, s.y, s.pressed, s.keyHeight}, 'A', kButtonA);
             padPill(c, t, {s.x + 40, s.y, !s.pressed, s.keyHeight}, 60, "RT", true);
         },
         "FLAP", "hold to keep flying"},
        {[](Canvas& c, TextPainter& t, Spot s) { faceButton(c, t, s, 'X', kButtonX); }, "TACKLE",
         "with the ball: PASS"},
        {[](Canvas& c, TextPainter& t, Spot s) { padPill(c, t, s, 96, "START"); }, "PAUSE", ""},
    };
}

std::vector<ControlRow> editorKeyboardRows() {
    return {
        {[](Canvas& c, TextPainter& t, Spot s) { keycap(c, t, s, 150, "SPACE", 22); }, "FLY OR DRAW", ""},
        {[](Canvas& c, TextPainter&, Spot s) {
             // The four arrows side by side, smaller, so they fit the column.
             const double k = 40, step = 46;
             // With their ink rims the keys are 48 wide at a step of 46, so neighbours share their
             // outline. Left and down are pressed in one frame, up and right in the other; the
             // outer rim ends 93 pixels from the middle, inside the 102 before the text.
             arrowKey(c, {s.x - 1.5 * step, s.y, s.pressed, k}, 180);
             arrowKey(c, {s.x - 0.5 * step, s.y, !s.pressed, k}, -90);
             arrowKey(c, {s.x + 0.5 * step, s.y, s.pressed, k}, 90);
             arrowKey(c, {s.x + 1.5 * step, s.y, !s.pressed, k}, 0);
         },
         "MOVE CURSOR", ""},
        {[](Canvas& c, TextPainter& t, Spot s) { keycap(c, t, s, 54, "X"); }, "DRAW", ""},
        {[](Canvas& c, TextPainter& t, Spot s) { keycap(c, t, s, 54, "Z"); }, "ERASE", ""},
        {[](Canvas& c, TextPainter& t, Spot s) { keycap(c, t, s, 110, "1 \xE2\x80\x93 5", 24); }, "PICK TILE",
         ""},
        {[](Canvas& c, TextPainter& t, Spot s) {
             // The escaped bytes are an en dash in UTF-8, which serves as the minus sign.
             keycap(c, t, {s.x - 30, s.y, s.pressed, s.keyHeight}, 50, "\xE2\x80\x93");
             keycap(c, t, {s.x + 30, s.y, !s.pressed, s.keyHeight}, 50, "+");
         },
         "BRUSH SIZE", ""},
        {[](Canvas& c, TextPainter& t, Spot s) { keycap(c, t, s, 86, "ESC", 24); }, "PAUSE MENU", ""},
    };
}

// Lists the same actions in the same order as editorKeyboardRows, so the two editor cards line up
// row by row.
std::vector<ControlRow> editorGamepadRows() {
    return {
        {[](Canvas& c, TextPainter& t, Spot s) { faceButton(c, t, s, 'Y', kButtonY); }, "FLY OR DRAW", ""},
        {[](Canvas& c, TextPainter&, Spot s) { stick(c, s, false); }, "MOVE CURSOR", ""},
        {[](Canvas& c, TextPainter& t, Spot s) { faceButton(c, t, s, 'A', kButtonA); }, "DRAW", ""},
        {[](Canvas& c, TextPainter& t, Spot s) { faceButton(c, t, s, 'X', kButtonX); }, "ERASE", ""},
        {[](Canvas& c, TextPainter&, Spot s) { dpad(c, s); }, "PICK TILE", ""},
        {[](Canvas& c, TextPainter& t, Spot s) {
             // The offset of 38 leaves 2 pixels between the rims of the two pills, each 74 wide
             // with its outline.
             padPill(c, t, {s.x - 38, s.y, s.pressed, s.keyHeight}, 66, "LB");
             padPill(c, t, {s.x + 38, s.y, !s.pressed, s.keyHeight}, 66, "RB");
         },
         "BRUSH SIZE", ""},
        {[](Canvas& c, TextPainter& t, Spot s) { padPill(c, t, s, 96, "START"); }, "PAUSE MENU", ""},
    };
}

} // namespace

// Renders the four cards with one shared TextPainter and hands each to writeImageAsset together
// with the manifest.
void writeHowToPlayPictures(const OutputFolder& out, ManifestWriter& manifest) {
    TextPainter text;
    // Only the match cards carry this line. It starts at 569, where the editor cards still have
    // their seventh row, so those pass an empty footnote.
    const std::string goal = "Carry the ball into their goal!";
    writeImageAsset(out, manifest, "assets/images/howtoplaykeyboard.png",
                    controlCard(text, "KEYBOARD", playKeyboardRows(), 290, 74, flyingWithBall, goal));
    writeImageAsset(out, manifest, "assets/images/howtoplaygamepad.png",
                    controlCard(text, "GAMEPAD", playGamepadRows(), 290, 74, flyingWithBall, goal));
    // Seven rows instead of four need the earlier start and the tighter spacing; the tile picture
    // above them is lower than the bird and ends before the first row.
    writeImageAsset(out, manifest, "assets/images/howtoeditorkeyboard.png",
                    controlCard(text, "KEYBOARD", editorKeyboardRows(), 200, 62, tileSwatches, ""));
    writeImageAsset(out, manifest, "assets/images/howtoeditorgamepad.png",
                    controlCard(text, "GAMEPAD", editorGamepadRows(), 200, 62, tileSwatches, ""));
}

} // namespace assetgen
