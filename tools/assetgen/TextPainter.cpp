/*
 * Draws text by having SDL_ttf render it to a surface and using that surface's alpha as coverage
 * for a flat colour on the canvas. The draw methods work out positions and pivots, then call layer
 * once for each shadow, outline and fill, back to front. Layer turns the rendering about the pivot
 * while copying it. Fonts are opened on first use and shared by all calls through fonts_, which
 * the destructor empties of open handles before it shuts the library down.
 */
#include "tools/assetgen/TextPainter.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

namespace assetgen {

namespace {

// Alpha of the surface at a point between pixel centres, 0 outside.
double sampleAlpha(const SDL_Surface* surface, double u, double v) {
    // Pixel centres lie at half coordinates, hence the 0.5. For u = 2.25, x0 is 1 and fx is 0.75,
    // so pixel 1 counts for a quarter and pixel 2 for three quarters.
    const int x0 = static_cast<int>(std::floor(u - 0.5)), y0 = static_cast<int>(std::floor(v - 0.5));
    const double fx = u - 0.5 - x0, fy = v - 0.5 - y0;
    auto at = [surface](int x, int y) -> double {
        // Neighbours beyond the surface count as clear, which lets the border fade out instead of
        // ending in a hard step.
        if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) return 0;
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
        return ((pixel & surface->format->Amask) >> surface->format->Ashift) / 255.0;
    };
    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
           (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
}

} // namespace

TextPainter::TextPainter() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0)
        throw std::runtime_error(std::string("Cannot start SDL_ttf: ") + TTF_GetError());
}

TextPainter::~TextPainter() {
    // The fonts belong to this object and must be closed while SDL_ttf is still running.
    for (auto& [key, f] : fonts_)
        TTF_CloseFont(f);
    TTF_Quit();
}

// Returns a font that stays owned by fonts_. The outline is part of the key because it is a
// setting of the open font itself: sharing one handle would let an outlined layer change later
// measurements. A font that fails to open is not stored, so the next call tries again.
TTF_Font* TextPainter::font(const char* face, int size, int outline) {
    const auto key = std::make_tuple(std::string(face), size, outline);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    TTF_Font* f = TTF_OpenFont(face, size);
    if (f == nullptr)
        throw std::runtime_error(std::string("Cannot open the font ") + face +
                                 " (install the font packages: "
                                 "scripts/setup.sh): " +
                                 TTF_GetError());
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(f, 1);
    TTF_SetFontOutline(f, outline);
    fonts_.emplace(key, f);
    return f;
}

// Measures with the font that has no outline, so a style's outline never shifts the layout.
int TextPainter::width(const TextStyle& style, const std::string& text) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font(style.face, style.size, 0), text.c_str(), &w, &h);
    return w;
}

int TextPainter::lineHeight(const TextStyle& style) {
    return TTF_FontHeight(font(style.face, style.size, 0));
}

void TextPainter::layer(Canvas& canvas, const char* face, int size, int outline, const std::string& text,
                        double x, double y, double angle, double pivotX, double pivotY, const Rgba& colour) {
    // SDL_ttf reports text of zero width as an error, which would end in the throw below.
    if (text.empty()) return;
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font(face, size, outline), text.c_str(), {255, 255, 255, 255});
    if (surface == nullptr)
        throw std::runtime_error(std::string("Cannot letter \"") + text + "\": " + TTF_GetError());
    // An outlined rendering is larger by the outline on every side.
    const double left = x - outline, top = y - outline;
    // With y pointing down, a positive angle turns clockwise: at 90 degrees a point 10 to the
    // right of the pivot lands 10 below it.
    const double radians = angle * std::numbers::pi / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    // Bounding box of the turned surface on the canvas.
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}}) {
        const double px = left + cx * surface->w - pivotX, py = top + cy * surface->h - pivotY;
        const double rx = pivotX + px * c - py * s, ry = pivotY + px * s + py * c;
        minX = std::min(minX, rx), maxX = std::max(maxX, rx), minY = std::min(minY, ry),
        maxY = std::max(maxY, ry);
    }
    SDL_LockSurface(surface);
    // The extra pixel around the box leaves room for the soft border that sampleAlpha gives just
    // outside the surface.
    for (int py = static_cast<int>(std::floor(minY)) - 1; py <= static_cast<int>(std::ceil(maxY)); ++py) {
        for (int px = static_cast<int>(std::floor(minX)) - 1; px <= static_cast<int>(std::ceil(maxX)); ++px) {
            // Back from the canvas pixel's centre into the surface.
            const double dx = px + 0.5 - pivotX, dy = py + 0.5 - pivotY;
            // This is the opposite turn to the one used for the corners. Going from canvas to
            // surface visits every canvas pixel in the box once, so a turned letter has no holes.
            const double u = pivotX + dx * c + dy * s - left, v = pivotY - dx * s + dy * c - top;
            const double a = sampleAlpha(surface, u, v);
            if (a > 0) canvas.cover(px, py, a, colour);
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
}

void TextPainter::draw(Canvas& canvas, const TextStyle& style, const std::string& text, double x, double y,
                       double angle) {
    // The pivot comes from the text without its outline and is shared by edge and fill, so the two
    // stay aligned at any angle. The shadow's pivot moves with the shadow, so its offset keeps the
    // same direction however far the text is turned.
    const double pivotX = x + width(style, text) / 2.0, pivotY = y + lineHeight(style) / 2.0;
    if (style.shadowX != 0 || style.shadowY != 0)
        layer(canvas, style.face, style.size, style.outline, text, x + style.shadowX, y + style.shadowY,
              angle, pivotX + style.shadowX, pivotY + style.shadowY, style.shadow);
    if (style.outline > 0)
        layer(canvas, style.face, style.size, style.outline, text, x, y, angle, pivotX, pivotY, style.edge);
    layer(canvas, style.face, style.size, 0, text, x, y, angle, pivotX, pivotY, style.fill);
}

void TextPainter::drawCentred(Canvas& canvas, const TextStyle& style, const std::string& text, double cx,
                              double y, double angle) {
    draw(canvas, style, text, cx - width(style, text) / 2.0, y, angle);
}

void TextPainter::drawWobbly(Canvas& canvas, const TextStyle& style, const std::string& text, double cx,
                             double y, double jitter, double turn, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double left = cx - width(style, text) / 2.0;
    const double half = lineHeight(style) / 2.0;
    struct Placed {
        std::string letter;
        double x, y, angle, pivotX, pivotY;
    };
    // Placements are collected first because the shadow, edge and fill passes must all use the
    // same nudges.
    std::vector<Placed> letters;
    // Letters stand where they stand in the whole word, so kerning survives the nudges.
    for (std::size_t i = 0; i < text.size();) {
        // One letter is one UTF-8 sequence: a lead byte and its continuation bytes.
        std::size_t n = 1;
        // Continuation bytes have 10 as their top two bits. An e with an acute accent is C3 A9, so
        // n becomes 2 and the pair stays together.
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
            ++n;
        const std::string letter = text.substr(i, n);
        // The random draws stand in separate statements to fix their order: x, then y, then angle.
        // Changing that order changes the look of every seed.
        const double x = left + width(style, text.substr(0, i)) + unit(random) * jitter;
        const double dy = unit(random) * jitter;
        const double angle = unit(random) * turn;
        i += n;
        // A space is skipped only after its three draws, and it still counts in the width of the
        // text before later letters.
        if (letter == " ") continue;
        // The pivot is the middle of the letter where it was nudged to, so turning it does not
        // move it further.
        letters.push_back({letter, x, y + dy, angle, x + width(style, letter) / 2.0, y + dy + half});
    }
    // Shadows under all outlines under all letters, so no neighbour's edge cuts into a letter.
    if (style.shadowX != 0 || style.shadowY != 0)
        for (const auto& l : letters)
            layer(canvas, style.face, style.size, style.outline, l.letter, l.x + style.shadowX,
                  l.y + style.shadowY, l.angle, l.pivotX + style.shadowX, l.pivotY + style.shadowY,
                  style.shadow);
    if (style.outline > 0)
        for (const auto& l : letters)
            layer(canvas, style.face, style.size, style.outline, l.letter, l.x, l.y, l.angle, l.pivotX,
                  l.pivotY, style.edge);
    for (const auto& l : letters)
        layer(canvas, style.face, style.size, 0, l.letter, l.x, l.y, l.angle, l.pivotX, l.pivotY, style.fill);
}

} // namespace assetgen
