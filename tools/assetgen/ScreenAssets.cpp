// The pictures of the screens around the matches: the splash, the title, the title menu's two picture
// entries and the credits.
#include "tools/assetgen/AssetFamilies.h"
#include "tools/assetgen/BirdArt.h"
#include "tools/assetgen/MatchArt.h"
#include "tools/assetgen/Palette.h"
#include "tools/assetgen/Shapes.h"
#include "tools/assetgen/Stamp.h"
#include "tools/assetgen/TextPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace assetgen {

namespace {

// Sizes in pixels. The logo and credits sheets hold two screen-sized frames side by side and each
// menu sheet holds four menu frames. A frame starts at its index times the frame width, and the
// sheet functions keep that offset in ox and add it to each x they draw at.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kPatternTile = 256;
constexpr int kMenuFrameWidth = 433;
constexpr int kMenuFrameHeight = 365;
constexpr int kMenuFrames = 4;

const Rgba kInkColour = rgb(palette::kInk);
// Colours these pictures need beyond the shared palette, in the same 0xRRGGBB form and turned into
// Rgba by rgb() where they are used.
constexpr std::uint32_t kLeafGreen = 0x58C94A;
constexpr std::uint32_t kLeafDark = 0x1F5E22;
constexpr std::uint32_t kPatternBlue = 0x2633D9;
constexpr std::uint32_t kPatternBlueLight = 0x3C4BF0;

// Draws a single pose at the origin of a canvas of its own, so that stamp() can then scale, turn
// and mirror the finished bird as one picture.
Canvas birdPose(const BirdLook& look, int pose) {
    Canvas canvas(kBirdFrameWidth, kBirdFrameHeight);
    drawBird(canvas, 0, 0, look, pose);
    return canvas;
}

// A bird seen flying sideways: beak up in its own picture, so turned a quarter to face right, and
// mirrored to face left.
void flyingBird(Canvas& canvas, const BirdLook& look, int pose, double cx, double cy, double scale,
                bool faceLeft, double tilt = 0) {
    // The tilt changes sign together with the quarter turn, so equal tilts give mirror images.
    // With a tilt of -25 the right-facing bird is turned by 65 and the left-facing one by -65, and
    // both point their beaks above the horizontal.
    stamp(canvas, birdPose(look, pose), cx, cy, scale, faceLeft ? -90 - tilt : 90 + tilt, faceLeft);
}

// ---- the splash pattern ----

Canvas pineapple() {
    Canvas canvas(120, 176);
    const Rgba edge = rgb(palette::kYellowDark), body = rgb(palette::kYellow);
    const Rgba leaf = rgb(kLeafGreen), leafEdge = rgb(kLeafDark);
    // The crown: five leaves fanning out from the top of the fruit.
    const double baseX = 60, baseY = 70;
    // The first pass strokes the outlines of all five leaves and the second fills them. In a
    // single pass the outline of a later leaf would cut across the fill of its neighbour.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = -2; i <= 2; ++i) {
            // Y grows downwards, so -90 degrees points up. The leaves stand at -138, -114, -90,
            // -66 and -42 degrees with lengths 42, 52, 62, 52 and 42, which makes the middle one
            // the tallest.
            const double a = (-90 + i * 24) * std::numbers::pi / 180;
            const double length = 62 - std::abs(i) * 10;
            const double tipX = baseX + std::cos(a) * length, tipY = baseY + std::sin(a) * length;
            // A vector of length 9 at right angles to the leaf, added on one side and subtracted
            // on the other, so each leaf is a triangle 18 wide at its base.
            const double nx = -std::sin(a) * 9, ny = std::cos(a) * 9;
            const Polygon shape{{baseX + nx, baseY + ny}, {tipX, tipY}, {baseX - nx, baseY - ny}};
            if (pass == 0)
                strokePolygon(canvas, shape, 7, solid(leafEdge));
            else
                fillPolygon(canvas, shape, solid(leaf));
        }
    }
    // The fruit with its criss-cross of scales.
    const double cx = 60, cy = 118, rx = 40, ry = 52;
    // The larger ellipse goes first and leaves a rim of 4 pixels around the body. Both come after
    // the crown, so the fruit overlaps the foot of the leaves.
    canvas.ellipse(cx, cy, rx + 4, ry + 4, 0, solid(edge));
    canvas.ellipse(cx, cy, rx, ry, 0, solid(body));
    canvas.fillShape(
        cx - rx, cy - ry, cx + rx, cy + ry,
        [=](double x, double y) {
            const double u = (x - cx) / rx, v = (y - cy) / ry;
            // u and v run from -1 to 1 across the fruit. Stopping at 0.97 rather than 1 keeps the
            // scale lines just inside the rim.
            if (u * u + v * v > 0.97) return false;
            // The lines lie where x + y or x - y is a multiple of 22 after the shift. The 400
            // keeps both sums positive, because fmod takes the sign of its first argument and x -
            // y falls to about -150 here. The smaller of a and 22 - a is the distance to the
            // nearest line, so the limit of 1.7 gives strokes about 2.4 pixels thick.
            const double a = std::fmod(x + y + 400, 22.0), b = std::fmod(x - y + 400, 22.0);
            return std::min(a, 22 - a) < 1.7 || std::min(b, 22 - b) < 1.7;
        },
        solid(rgb(palette::kOrange)));
    for (double y = cy - ry + 14; y < cy + ry - 6; y += 11)
        for (double x = cx - rx + 4; x < cx + rx; x += 11) {
            // Each step of 11 in x or y changes the rounded quotient by one, so the even test
            // picks alternate points like a chessboard. At y = 80, x = 24 gives 9 and no dot,
            // while x = 35 gives 10 and a dot.
            const bool onGrid = static_cast<int>(std::lround((x + y) / 11)) % 2 == 0;
            const double u = (x - cx) / rx, v = (y - cy) / ry;
            if (onGrid && u * u + v * v < 0.7)
                canvas.ellipse(x, y, 1.8, 1.8, 0, solid(rgb(palette::kOrangeDark)));
        }
    canvas.ellipse(cx - 16, cy - 22, 9, 18, 25, solid(faded(rgb(palette::kYellowLight), 0.85)));
    return canvas;
}

// A tile that repeats without a seam: everything near an edge is drawn again one tile over.
Canvas pineapplePattern() {
    Canvas canvas(kPatternTile, kPatternTile);
    canvas.roundedRect(0, 0, kPatternTile, kPatternTile, 0, solid(rgb(kPatternBlue)));
    const double t = kPatternTile;
    // Runs a drawing step at all nine combinations of one tile left, none or right and up, none or
    // down. The fruit centred at y = 212 reaches to about 284, past the edge at 256, and its copy
    // centred at -44 supplies the missing strip at the top of the tile.
    auto wrapped = [&](auto&& draw) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                draw(dx * t, dy * t);
    };
    // Soft diagonal bands of a lighter blue.
    canvas.fillShape(
        0, 0, t, t,
        [t](double x, double y) {
            // The bands repeat every 128 pixels, exactly half a tile, so a shift of 256 in x or y
            // lands on the same phase and they meet across the edges. A period that does not
            // divide the tile size would show a seam. A quarter of each period, 32, is light.
            const double d = std::fmod(x + y, t / 2);
            return d < t / 8;
        },
        solid(rgb(kPatternBlueLight, 0.55)));
    const Canvas fruit = pineapple();
    struct Placed {
        double x, y, angle;
    };
    // The second fruit lies exactly half a tile, 128 pixels, right of and below the first, so the
    // repeated tiles form an even diagonal stagger.
    for (const Placed& p : {Placed{66, 84, -14}, Placed{194, 212, 12}})
        wrapped([&](double ox, double oy) { stamp(canvas, fruit, p.x + ox, p.y + oy, 0.82, p.angle); });
    // Little sparkles between the fruit.
    for (const auto& [sx, sy] : {std::pair{190.0, 70.0}, {62.0, 200.0}, {128.0, 140.0}})
        wrapped([&](double ox, double oy) {
            canvas.line(sx + ox - 7, sy + oy, sx + ox + 7, sy + oy, 3.2, solid(rgb(palette::kWhite, 0.8)));
            canvas.line(sx + ox, sy + oy - 7, sx + ox, sy + oy + 7, 3.2, solid(rgb(palette::kWhite, 0.8)));
        });
    return canvas;
}

// ---- the splash overlay ----

Canvas splashOverlay(TextPainter& text) {
    Canvas canvas(kScreenWidth, kScreenHeight);
    const double cx = kScreenWidth / 2.0, cy = kScreenHeight / 2.0;
    // Darker towards the corners, so the card in the middle stands out of the moving pattern.
    canvas.fillShape(
        0, 0, kScreenWidth, kScreenHeight, [](double, double) { return true; },
        [=](double x, double y) {
            const double u = (x - cx) / (kScreenWidth * 0.62), v = (y - cy) / (kScreenHeight * 0.62);
            const double d = std::sqrt(u * u + v * v);
            // Nothing is drawn while d is below 0.45. The middle of a side edge has d of about
            // 0.81 and an alpha near 0.36; a corner has about 1.14, which clamps to the full 0.75.
            // The clamp also keeps a negative base away from pow, which would return NaN for the
            // exponent 1.4.
            const double a = std::pow(std::clamp((d - 0.45) / 0.6, 0.0, 1.0), 1.4) * 0.75;
            return rgb(0x0B0C3F, a);
        });
    // The card spans x from 350 to 1570 and sits 20 pixels below the centre of the screen, with
    // the birds above its top edge.
    const double w = 1220, h = 400, x = cx - w / 2, y = cy - h / 2 + 20;
    // Four boxes painted from the outside in, each covering the middle of the one before. What
    // stays visible is an ink rim of 10 pixels, a dark band of 14 and a blue line of 6, so the
    // order matters.
    canvas.roundedRect(x - 10, y - 10, w + 20, h + 20, 58, solid(kInkColour));
    canvas.roundedRect(x, y, w, h, 48, solid(rgb(palette::kBackground)));
    canvas.roundedRect(x + 14, y + 14, w - 28, h - 28, 38, solid(rgb(palette::kBlue)));
    canvas.roundedRect(x + 20, y + 20, w - 40, h - 40, 32, solid(rgb(palette::kBackground)));
    // The two sides perch on the card.
    BirdLook yellow;
    BirdLook pink;
    // A BirdLook starts out on the yellow side, so only the pink bird has to clear the flag, here
    // and in the other sheets.
    pink.yellow = false;
    pink.crest = 1;
    stamp(canvas, birdPose(yellow, 0), x + 150, y - 58, 1.45, 0);
    stamp(canvas, birdPose(pink, 0), x + w - 150, y - 58, 1.45, 0, true);
    TextStyle small{faces::kMedium, 54, rgb(palette::kWhite), 0, {}, 0, 0, {}};
    TextStyle names{faces::kHeavy, 96, rgb(palette::kYellow), 7, kInkColour, 0, 9, rgb(palette::kPink)};
    text.drawCentred(canvas, small, "the", cx, y + 62);
    text.drawCentred(canvas, names, "Quillvantage developers", cx, y + 132);
    text.drawCentred(canvas, small, "present", cx, y + 278);
    return canvas;
}

// ---- the title logo ----

Canvas logoSheet(TextPainter& text) {
    Canvas canvas(2 * kScreenWidth, kScreenHeight);
    TextStyle title{faces::kHeavy, 240, rgb(palette::kYellow), 12, kInkColour, 0, 18, rgb(palette::kPink)};
    // As large as fits between the two birds.
    while (text.width(title, "Quillvantage") > 1200)
        title.size -= 4;
    TextStyle tagline{faces::kBold, 44, rgb(palette::kBlue), 5, kInkColour, 0, 0, {}};
    BirdLook yellow;
    yellow.crest = 1;
    BirdLook pink;
    pink.yellow = false;
    pink.crest = 2;
    pink.eye = 1;
    for (int frame = 0; frame < 2; ++frame) {
        const double ox = frame * kScreenWidth;
        const double cx = ox + kScreenWidth / 2.0;
        // A bold sky-blue blot behind the word, so it reads over any background.
        canvas.ellipse(cx, 232, 760, 170, frame == 0 ? -1.5 : 1.5, solid(rgb(0x1E1F1D, 0.55)));
        text.drawWobbly(canvas, title, "Quillvantage", cx, 90, 5, 3, 11u + frame * 7919u);
        // The escapes are the UTF-8 bytes of a middle dot. The spaces after them must stay: a hex
        // escape takes in every hex digit that follows, so the C of CARRY would otherwise become
        // part of it.
        text.drawWobbly(canvas, tagline, "FLY  \xC2\xB7  CARRY  \xC2\xB7  TACKLE  \xC2\xB7  SCORE", cx, 352,
                        1.5, 0.8, 23u + frame * 104729u);
        // The birds move in opposite phase. From frame 0 to frame 1 the yellow one goes from pose
        // 2 to 3 and from height 215 to 225, while the pink one goes from pose 3 to 2 and from 225
        // to 215.
        flyingBird(canvas, yellow, 2 + frame, ox + 190, 215 + frame * 10, 1.8, false, -25);
        flyingBird(canvas, pink, 3 - frame, ox + kScreenWidth - 190, 225 - frame * 10, 1.8, true, -25);
    }
    return canvas;
}

// ---- the title menu's picture entries ----

// A card whose border lights up while its entry is highlighted.
void menuCard(Canvas& canvas, double ox, bool over) {
    // With the border of 6 pixels drawn outside this box, 6 pixels stay free at the left and right
    // of the frame and 4 at the top and bottom, so a lit border does not spill into the next
    // frame.
    const double x = ox + 12, y = 10, w = kMenuFrameWidth - 24, h = kMenuFrameHeight - 20;
    // Border, ink ring and face are laid on top of each other. Without the highlight the border
    // has the ink colour too and merges with the ring into one dark edge 12 pixels wide.
    canvas.roundedRect(x - 6, y - 6, w + 12, h + 12, 42, solid(over ? rgb(palette::kBlue) : kInkColour));
    canvas.roundedRect(x, y, w, h, 36, solid(kInkColour));
    const Rgba top = over ? rgb(0x5A5C58) : rgb(palette::kGrey),
               bottom = over ? rgb(0x3A3B39) : rgb(0x323331);
    canvas.roundedRect(x + 6, y + 6, w - 12, h - 12, 30, verticalGradient(y, top, y + h, bottom));
}

// Takes the blue of the card's lit border when highlighted. Both sheets call it last in each
// frame, so the word lies over the birds and pictures.
void menuLabel(Canvas& canvas, TextPainter& text, double ox, const std::string& label, bool over) {
    TextStyle style{
        faces::kHeavy, 66, over ? rgb(palette::kBlue) : rgb(palette::kYellow), 6, kInkColour, 0, 0, {}};
    text.drawCentred(canvas, style, label, ox + kMenuFrameWidth / 2.0, 262);
}

// Two birds face off over the ball.
Canvas versusSheet(TextPainter& text) {
    Canvas canvas(kMenuFrameWidth * kMenuFrames, kMenuFrameHeight);
    const Canvas ball = ballPicture();
    BirdLook yellow;
    BirdLook pink;
    pink.yellow = false;
    pink.crest = 2;
    for (int frame = 0; frame < kMenuFrames; ++frame) {
        const double ox = frame * kMenuFrameWidth;
        // Frames 0 and 1 are the normal entry and frames 2 and 3 the highlighted one. The frame
        // number also serves as the pose of the birds, so each pair shows two different poses.
        const bool over = frame >= 2;
        menuCard(canvas, ox, over);
        // Only the last frame lifts the ball, by 12 pixels. The speed lines take the same offset
        // so they stay behind it.
        const double bounce = frame == 3 ? -12 : 0;
        if (over) {
            // Speed lines behind the ball.
            for (int i = -1; i <= 1; ++i)
                canvas.line(ox + 180, 128 + i * 16 + bounce, ox + 252, 128 + i * 16 + bounce, 5,
                            solid(rgb(palette::kWhite, 0.45)));
        }
        flyingBird(canvas, yellow, frame, ox + 110, 140, 1.3, false, -10);
        flyingBird(canvas, pink, frame, ox + kMenuFrameWidth - 110, 140, 1.3, true, -10);
        stamp(canvas, ball, ox + kMenuFrameWidth / 2.0, 128 + bounce, 1.2);
        menuLabel(canvas, text, ox, "VERSUS", over);
    }
    return canvas;
}

// A bird and the trophy at the end of the road, past eight opponents.
Canvas careerSheet(TextPainter& text) {
    Canvas canvas(kMenuFrameWidth * kMenuFrames, kMenuFrameHeight);
    const Canvas trophy = trophyPicture();
    BirdLook yellow;
    yellow.accessory = Accessory::Headband;
    for (int frame = 0; frame < kMenuFrames; ++frame) {
        const double ox = frame * kMenuFrameWidth;
        const bool over = frame >= 2;
        menuCard(canvas, ox, over);
        const double tx = ox + 292, ty = 140;
        if (over) {
            // Rays of glory, turning between the two frames.
            for (int i = 0; i < 12; ++i) {
                // Twelve rays stand 30 degrees apart, and frame 3 turns them by 15, half the
                // spacing, so they fall into the gaps of frame 2.
                const double a = (i * 30 + (frame == 3 ? 15 : 0)) * std::numbers::pi / 180;
                canvas.line(tx + std::cos(a) * 60, ty + std::sin(a) * 60, tx + std::cos(a) * 104,
                            ty + std::sin(a) * 104, 7, solid(rgb(palette::kOrangeLight, 0.7)));
            }
        }
        // The eight opponents as stars climbing to the cup.
        for (int i = 0; i < 8; ++i) {
            const double sx = ox + 66 + i * 24, sy = 228 - i * 5;
            // Frame 2 lights the first four stars and frame 3 all eight; without the highlight
            // none are lit.
            const bool lit = over && i <= (frame == 3 ? 7 : 3);
            Polygon star;
            for (int k = 0; k < 10; ++k) {
                const double a = (-90 + 36 * k) * std::numbers::pi / 180;
                // Ten corners 36 degrees apart alternate between radius 9 and 4, starting straight
                // up, which gives a star with five points.
                const double r = k % 2 == 0 ? 9 : 4;
                star.push_back({sx + std::cos(a) * r, sy + std::sin(a) * r});
            }
            outlinedPolygon(canvas, star, 2.5, kInkColour, lit ? rgb(palette::kYellow) : rgb(0x8A8C86));
        }
        stamp(canvas, trophy, tx, ty, 1.0, over && frame == 3 ? 4 : 0);
        flyingBird(canvas, yellow, frame, ox + 122, 112 + (frame == 3 ? -8 : 0), 1.2, false, -20);
        menuLabel(canvas, text, ox, "CAREER", over);
    }
    return canvas;
}

// ---- the credits ----

struct CreditLine {
    // Plain pointers are enough because the entries are string literals, which live as long as the
    // program.
    const char* name;
    const char* licence;
};

Canvas creditsSheet(TextPainter& text) {
    Canvas canvas(2 * kScreenWidth, kScreenHeight);
    TextStyle heading{faces::kHeavy, 120, rgb(palette::kBlue), 8, kInkColour, 0, 10, rgb(0x1B1C1A)};
    TextStyle madeBy{faces::kMedium, 40, rgb(palette::kWhite), 0, {}, 0, 0, {}};
    TextStyle makers{faces::kHeavy, 84, rgb(palette::kYellow), 6, kInkColour, 0, 8, rgb(palette::kPink)};
    TextStyle column{faces::kBold, 46, rgb(palette::kPink), 4, kInkColour, 0, 0, {}};
    TextStyle name{faces::kPlain, 29, rgb(palette::kWhite), 0, {}, 0, 0, {}};
    TextStyle licence{faces::kPlain, 23, rgb(0xB9BBB5), 0, {}, 0, 0, {}};
    TextStyle footer{faces::kBold, 36, rgb(palette::kBlue), 0, {}, 0, 0, {}};
    // Ten rows at a pitch of 44 start at y = 510 and the last is drawn at 906. An eleventh would
    // start at 950, only 20 above the panel's lower edge at 970, so a longer list needs a tighter
    // pitch or a taller panel.
    const std::vector<CreditLine> libraries{
        {"SDL2", "zlib licence"},
        {"SDL2_ttf", "zlib licence"},
        {"FreeType, in SDL2_ttf", "FreeType licence"},
        {"HarfBuzz, in SDL2_ttf", "MIT"},
        {"stb", "public domain or MIT"},
        {"nlohmann-json", "MIT"},
        {"pugixml", "MIT"},
        {"libvorbis and libogg", "BSD 3-clause"},
        {"GoogleTest", "BSD 3-clause"},
        {"Google Benchmark", "Apache License 2.0"},
    };
    struct Typeface {
        const char* name;
        const char* makers;
        const char* licence;
    };
    const std::vector<Typeface> typefaces{
        {"League Spartan", "by Micah Rich, Caroline Hadilaksono and Tyler Finck",
         "SIL Open Font License 1.1"},
        {"DejaVu Sans", "by the DejaVu fonts team, from Bitstream Vera",
         "Bitstream Vera licence; DejaVu changes public domain"},
    };
    BirdLook yellow;
    yellow.belly = 1;
    BirdLook pink;
    pink.yellow = false;
    pink.eye = 3;
    for (int frame = 0; frame < 2; ++frame) {
        const double ox = frame * kScreenWidth, cx = ox + kScreenWidth / 2.0;
        text.drawWobbly(canvas, heading, "CREDITS", cx, 36, 3, 2.5, 31u + frame * 15485863u);
        text.drawCentred(canvas, madeBy, "made by", cx, 196);
        text.drawWobbly(canvas, makers, "the Quillvantage developers", cx, 244, 2, 1.2,
                        37u + frame * 32452843u);
        // Two columns on dark panels.
        const double top = 410, ph = 560;
        for (int c = 0; c < 2; ++c) {
            // The panels cover 130 to 920 and 1000 to 1790 within the frame, leaving equal margins
            // of 130 and a gap of 80.
            const double px = ox + (c == 0 ? 130 : 1000), pw = 790;
            canvas.roundedRect(px - 6, top - 6, pw + 12, ph + 12, 34, solid(kInkColour));
            canvas.roundedRect(px, top, pw, ph, 28, solid(rgb(0x353634)));
            text.drawCentred(canvas, column, c == 0 ? "BUILT WITH" : "TYPEFACES", px + pw / 2, top + 22);
            double y = top + 100;
            if (c == 0) {
                for (const CreditLine& line : libraries) {
                    text.draw(canvas, name, line.name, px + 40, y);
                    // Subtracting the measured width aligns the licences on the right, 40 pixels
                    // inside the panel. The measurement must use the same style as the drawing.
                    text.draw(canvas, licence, line.licence, px + pw - 40 - text.width(licence, line.licence),
                              y + 5);
                    y += 44;
                }
            } else {
                // Two entries of 140 take y from 510 to 790, and the closing lines below follow
                // from there down to 904. A third typeface would push the last of them to 1044,
                // below the panel's end at 970.
                for (const Typeface& face : typefaces) {
                    text.draw(canvas, name, face.name, px + 40, y);
                    text.draw(canvas, licence, face.makers, px + 40, y + 40);
                    text.draw(canvas, licence, face.licence, px + 40, y + 72);
                    y += 140;
                }
                // And what is not borrowed at all.
                text.drawCentred(canvas, column, "PICTURES AND SOUND", px + pw / 2, y + 10);
                text.draw(canvas, name, "Every picture, sound and tune is made", px + 40, y + 76);
                text.draw(canvas, name, "by the game's own asset generator.", px + 40, y + 114);
            }
        }
        text.drawCentred(canvas, footer, "Press any key (or A) to return", cx, 996);
        flyingBird(canvas, yellow, 2 + frame, ox + 150, 200, 1.5, false, -20);
        flyingBird(canvas, pink, 3 - frame, ox + kScreenWidth - 150, 200, 1.5, true, -20);
    }
    return canvas;
}

} // namespace

// Builds each sheet and hands it on together with the output folder and the manifest. One
// TextPainter serves the five pictures with lettering; the pattern has none.
void writeScreenPictures(const OutputFolder& out, ManifestWriter& manifest) {
    TextPainter text;
    writeImageAsset(out, manifest, "assets/images/pattern_pineapple.png", pineapplePattern());
    writeImageAsset(out, manifest, "assets/images/splash_overlay.png", splashOverlay(text));
    writeImageAsset(out, manifest, "assets/images/logoSprite.png", logoSheet(text));
    writeImageAsset(out, manifest, "assets/images/menu_versus.png", versusSheet(text));
    writeImageAsset(out, manifest, "assets/images/menu_career.png", careerSheet(text));
    writeImageAsset(out, manifest, "assets/images/credits.png", creditsSheet(text));
}

} // namespace assetgen
