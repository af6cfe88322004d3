#pragma once
#include "tools/assetgen/Canvas.h"

#include <map>
#include <string>
#include <tuple>

struct _TTF_Font;

namespace assetgen {

// The faces pictures are lettered in: Debian's League Spartan (the game's display face) and DejaVu.
namespace faces {
constexpr const char* kHeavy = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Black.otf";
constexpr const char* kBold = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-ExtraBold.otf";
constexpr const char* kMedium = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-SemiBold.otf";
constexpr const char* kPlain = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
} // namespace faces

struct TextStyle {
    const char* face = faces::kBold;
    int size = 32;
    Rgba fill;
    // A band of `edge` this many pixels wide around every letter; 0 for none.
    int outline = 0;
    Rgba edge;
    // A copy of the outlined letters in `shadow`, moved by this much, under everything; 0, 0 for none.
    double shadowX = 0;
    double shadowY = 0;
    Rgba shadow;
};

// Letters by SDL_ttf (FreeType's anti-aliased glyphs), blended onto a canvas, optionally turned.
class TextPainter {
public:
    TextPainter();
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // The advance of the text without its outline, and the height of a line of the face.
    int width(const TextStyle& style, const std::string& text);
    int lineHeight(const TextStyle& style);

    // The text's left edge at x and the top of its line at y, turned by `angle` degrees (clockwise)
    // about the text's middle.
    void draw(Canvas& canvas, const TextStyle& style, const std::string& text, double x, double y,
              double angle = 0);
    // The same with the text's middle at cx.
    void drawCentred(Canvas& canvas, const TextStyle& style, const std::string& text, double cx, double y,
                     double angle = 0);
    // Each letter on its own, nudged by `jitter` (a seed picks the nudges) so a word looks hand-set; the
    // same seed gives the same letters.
    void drawWobbly(Canvas& canvas, const TextStyle& style, const std::string& text, double cx, double y,
                    double jitter, double turn, unsigned seed);

private:
    _TTF_Font* font(const char* face, int size, int outline);
    void layer(Canvas& canvas, const char* face, int size, int outline, const std::string& text, double x,
               double y, double angle, double pivotX, double pivotY, const Rgba& colour);

    std::map<std::tuple<std::string, int, int>, _TTF_Font*> fonts_;
};

} // namespace assetgen
