/*
 * Stores text as decoded characters, each with its own format, and lays it out lazily: edits call
 * invalidate(), while the size, line and drawing methods first call layout(), which returns at
 * once unless _dirty is set. layout() cuts the characters into lines, measures them through
 * SDL_ttf, sizes the field when auto-sizing is on, then aligns the lines. renderSelf() paints that
 * result into a cached bitmap through renderTo() and hands the bitmap to the renderer, repainting
 * only after a new layout, a new pixel size or a changed border or background.
 */
#include "platform/TextField.h"
#include "platform/Utf8.h"

#include "platform/BitmapData.h"
#include "platform/FontFaces.h"
#include "platform/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

bool isBreak(char32_t c) {
    return c == U'\n' || c == U'\r';
}
// These are the only characters a line may wrap after; other Unicode spaces count as part of a
// word.
bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

// Compares only what affects the glyphs and their spacing. Alignment, margins and leading act on
// whole lines, so a difference there does not split a run.
bool sameRun(const TextFormat& a, const TextFormat& b) {
    return a.font == b.font && a.size == b.size && a.color == b.color && a.bold == b.bold &&
           a.italic == b.italic && a.underline == b.underline && a.letterSpacing == b.letterSpacing;
}

// Dereferences the fields unchecked, so the format must have them all set. Characters start from a
// copy of _defaultFormat, which the constructor fills completely. Callers handle a null face.
TTF_Font* faceOf(const TextFormat& f) {
    return FontFaces::get(*f.font, *f.size, *f.bold, *f.italic, *f.underline);
}

// SDL_ttf knows nothing of letter spacing, so it is added once per character, the last one
// included: 40 pixels of glyphs, 5 characters and a spacing of 1.5 give 47.5. With no face or no
// text the glyph part is 0.
double measure(TTF_Font* face, const std::string& utf8, int count, double letterSpacing) {
    int w = 0;
    int h = 0;
    if (face && !utf8.empty()) TTF_SizeUTF8(face, utf8.c_str(), &w, &h);
    return w + letterSpacing * count;
}

// Anything but the three listed names, an empty string included, falls back to left.
std::string alignOf(const TextFormat& f) {
    const std::string& a = *f.align;
    return a == "center" || a == "right" || a == "justify" ? a : "left";
}

// Straight-alpha "over" of one glyph surface pixel onto a 32-bit ARGB pixel.
void blend(std::uint32_t& dst, std::uint32_t rgb, std::uint32_t alpha) {
    if (alpha == 0) return;
    std::uint32_t da = dst >> 24;
    // An opaque source or an empty destination needs no mixing, so the pixel is replaced outright.
    if (alpha == 255 || da == 0) {
        dst = (alpha << 24) | (rgb & 0xFFFFFFu);
        return;
    }
    // Colours are weighted by their alpha and divided by the combined alpha, which cannot be 0
    // here. White at alpha 128 over black at alpha 128 gives an alpha of 192 and channels of 170.
    double sa = alpha / 255.0;
    double dA = da / 255.0;
    double outA = sa + dA * (1.0 - sa);
    auto channel = [&](int shift) {
        double s = (rgb >> shift) & 0xFF;
        double d = (dst >> shift) & 0xFF;
        return static_cast<std::uint32_t>(std::lround((s * sa + d * dA * (1.0 - sa)) / outA)) & 0xFF;
    };
    std::uint32_t a = static_cast<std::uint32_t>(std::lround(outA * 255.0));
    dst = (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

} // namespace

TextField::TextField() {
    // The platform's defaults, below every format a caller sets.
    _defaultFormat = TextFormat(std::string("_sans"), 12.0, 0x000000u, false, false, false, std::string(),
                                std::string(), std::string("left"), 0.0, 0.0, 0.0, 0.0);
    _defaultFormat.letterSpacing = 0.0;
}

TextField::~TextField() = default;

// Lays the given format over the defaults, so the result can be stored as a new default without
// losing the fields the caller left out.
TextFormat TextField::resolved(const TextFormat& format) const {
    TextFormat result = _defaultFormat;
    result.mergeFrom(format);
    return result;
}

// Characters get the current default format again, so formats applied earlier with setTextFormat
// are lost.
const std::string& TextField::set_text(const std::string& text) {
    _chars.clear();
    _text.clear();
    appendText(text);
    return _text;
}

// Each character keeps its own copy of the default format as it is now. _text is rebuilt from the
// decoded characters, so a malformed byte is stored there as U+FFFD and both forms agree.
void TextField::appendText(const std::string& more) {
    forEachUtf8(more, [this](char32_t c) {
        _chars.push_back(Char{c, _defaultFormat});
        appendUtf8(_text, c);
    });
    invalidate();
}

bool TextField::set_wordWrap(bool on) {
    if (_wordWrap != on) invalidate();
    _wordWrap = on;
    return on;
}

TextFieldAutoSize TextField::set_autoSize(TextFieldAutoSize mode) {
    if (_autoSize != mode) invalidate();
    _autoSize = mode;
    return mode;
}

// The right and bottom edges are outside the field. Reading the size runs any pending layout
// first, so an auto-sized field is tested against its current box.
bool TextField::hitTestOwnContent(double localX, double localY) {
    return localX >= 0 && localY >= 0 && localX < get_width() && localY < get_height();
}

double TextField::get_width() {
    layout();
    return _width;
}

double TextField::set_width(double width) {
    // NaN, infinite and negative widths become 0, and at 0 layout() does not wrap.
    double w = std::isfinite(width) && width > 0.0 ? width : 0.0;
    if (w != _width) invalidate();
    _width = w;
    return width;
}

double TextField::get_height() {
    layout();
    return _height;
}

double TextField::set_height(double height) {
    // Height does not change the layout; renderSelf remakes the cache when the pixel size changes.
    _height = std::isfinite(height) && height > 0.0 ? height : 0.0;
    // The caller gets its own argument back, not the corrected height.
    return height;
}

// Applies to characters added from now on; those already stored keep their formats.
TextFormat TextField::set_defaultTextFormat(const TextFormat& format) {
    _defaultFormat = resolved(format);
    return format;
}

// Indices count decoded characters, not UTF-8 bytes, and the end is exclusive. With 10 characters,
// (4, -1) formats 4 to 9 and (8, 50) formats 8 and 9; an end at or before the beginning changes no
// format.
void TextField::setTextFormat(const TextFormat& format, int beginIndex, int endIndex) {
    int length = get_length();
    int begin = std::clamp(beginIndex, 0, length);
    // An open end (-1) runs to the end of the text, which is what a stretch left open by markup needs.
    int end = endIndex < 0 ? length : std::min(endIndex, length);
    for (int i = begin; i < end; ++i)
        _chars[static_cast<std::size_t>(i)].format.mergeFrom(format);
    invalidate();
}

// Reports the format of the single character at beginIndex, clamped into the text. The second
// argument is ignored, so a mixed stretch is described by its first character.
TextFormat TextField::getTextFormat(int beginIndex, int) {
    if (_chars.empty()) return _defaultFormat;
    int index = std::clamp(beginIndex, 0, get_length() - 1);
    return _chars[static_cast<std::size_t>(index)].format;
}

double TextField::get_textWidth() {
    layout();
    return _textWidth;
}

double TextField::get_textHeight() {
    layout();
    return _textHeight;
}

int TextField::get_numLines() {
    layout();
    return static_cast<int>(_lines.size());
}

// The text is encoded again from the stored characters. Spaces at a wrap point belong to the line
// they end and are included.
std::string TextField::getLineText(int lineIndex) {
    layout();
    if (lineIndex < 0 || lineIndex >= static_cast<int>(_lines.size())) return {};
    std::string out;
    const Line& line = _lines[static_cast<std::size_t>(lineIndex)];
    for (int i = line.begin; i < line.end; ++i)
        appendUtf8(out, _chars[static_cast<std::size_t>(i)].code);
    return out;
}

const std::vector<TextField::Line>& TextField::lines() {
    layout();
    return _lines;
}

// Works in three passes: cut and measure the lines, stack them and find the text size, then align
// them. The order matters, because auto-sizing needs the widest line and alignment needs the final
// width. Auto-sizing can also change x, so merely reading a size may move the field.
void TextField::layout() {
    if (!_dirty) return;
    _dirty = false;
    // New lines make the cached bitmap stale, even if its pixel size stays the same.
    _cacheDirty = true;
    _lines.clear();
    const int count = get_length();
    // Past the last character (an empty closing paragraph) the last character's format still holds.
    auto formatAt = [&](int i) -> const TextFormat& {
        if (_chars.empty()) return _defaultFormat;
        return _chars[static_cast<std::size_t>(std::min(i, count - 1))].format;
    };

    // Width of characters [from, to) laid side by side, trailing spaces left out.
    auto widthOf = [&](int from, int to) {
        // Leaving these out lets a word fit when only the space after it would overflow, and keeps
        // centred and right-aligned lines from being shifted by invisible characters.
        while (to > from && isSpace(_chars[static_cast<std::size_t>(to - 1)].code))
            --to;
        double total = 0.0;
        int runStart = from;
        std::string utf8;
        // The loop runs one step past the last character so that the final run is closed as well.
        // A run is measured before character i is added, since i already belongs to the next one.
        for (int i = from; i <= to; ++i) {
            bool endRun = i == to || !sameRun(_chars[static_cast<std::size_t>(i)].format,
                                              _chars[static_cast<std::size_t>(runStart)].format);
            if (endRun && i > runStart) {
                const TextFormat& f = _chars[static_cast<std::size_t>(runStart)].format;
                total += measure(faceOf(f), utf8, i - runStart, *f.letterSpacing);
                utf8.clear();
                runStart = i;
            }
            if (i < to) appendUtf8(utf8, _chars[static_cast<std::size_t>(i)].code);
        }
        return total;
    };

    // Without wrapping each paragraph becomes exactly one line, however wide.
    const bool wrap = _wordWrap && _width > 0.0;
    int paragraphStart = 0;
    // The bound is inclusive so that text ending in a break gets a closing empty line: "a\n" gives
    // two lines, and empty text gives one.
    while (paragraphStart <= count) {
        int paragraphEnd = paragraphStart;
        while (paragraphEnd < count && !isBreak(_chars[static_cast<std::size_t>(paragraphEnd)].code))
            ++paragraphEnd;
        // Margins, indent and leading for the whole paragraph come from its first character.
        const TextFormat& pf = formatAt(paragraphStart);
        bool firstLine = true;
        int lineStart = paragraphStart;
        // The body runs at least once, so an empty paragraph still produces a line.
        do {
            // With a _width of 200, margins of 10 and 20 and an indent of 15, the first line has
            // 155 less both gutters, and later lines have 170 less both gutters.
            double avail =
                _width - 2 * GUTTER - *pf.leftMargin - *pf.rightMargin - (firstLine ? *pf.indent : 0.0);
            int lineEnd = paragraphEnd;
            if (wrap && widthOf(lineStart, paragraphEnd) > avail) {
                // Greedy by words: a word that fits alone on no line is cut between characters.
                int fit = -1;
                int pos = lineStart;
                while (pos < paragraphEnd) {
                    // Takes one word together with the spaces after it, so the next line starts at
                    // a word. widthOf ignores those spaces when the fit is tested.
                    int next = pos;
                    while (next < paragraphEnd && !isSpace(_chars[static_cast<std::size_t>(next)].code))
                        ++next;
                    while (next < paragraphEnd && isSpace(_chars[static_cast<std::size_t>(next)].code))
                        ++next;
                    if (widthOf(lineStart, next) > avail) break;
                    fit = next;
                    pos = next;
                }
                // Not even the first word fits. At least one character is taken whatever its
                // width, otherwise lineStart would not advance and the loop would not end.
                if (fit < 0) {
                    fit = lineStart + 1;
                    while (fit < paragraphEnd && widthOf(lineStart, fit + 1) <= avail)
                        ++fit;
                }
                // Cut words keep their trailing spaces on the line they end.
                lineEnd = fit;
            }
            Line line;
            line.begin = lineStart;
            line.end = lineEnd;
            line.width = widthOf(lineStart, lineEnd);
            line.leading = *pf.leading;
            if (lineEnd > lineStart) {
                // The tallest ascent and deepest descent on the line decide its height, so mixed
                // sizes share one baseline. TTF_FontDescent is negative below the baseline, hence
                // the sign change.
                for (int i = lineStart; i < lineEnd; ++i) {
                    TTF_Font* face = faceOf(_chars[static_cast<std::size_t>(i)].format);
                    if (!face) continue;
                    line.ascent = std::max(line.ascent, static_cast<double>(TTF_FontAscent(face)));
                    line.descent = std::max(line.descent, static_cast<double>(-TTF_FontDescent(face)));
                }
            } else if (TTF_Font* face = faceOf(pf)) {
                line.ascent = TTF_FontAscent(face);
                line.descent = -TTF_FontDescent(face);
            }
            line.x = GUTTER + *pf.leftMargin + (firstLine ? *pf.indent : 0.0);
            _lines.push_back(line);
            firstLine = false;
            lineStart = lineEnd;
        } while (lineStart < paragraphEnd);
        if (paragraphEnd >= count) break;
        // "\r\n" is one break.
        paragraphStart = paragraphEnd + 1;
        if (_chars[static_cast<std::size_t>(paragraphEnd)].code == U'\r' && paragraphStart < count &&
            _chars[static_cast<std::size_t>(paragraphStart)].code == U'\n') {
            ++paragraphStart;
        }
    }

    _textWidth = 0.0;
    _textHeight = 0.0;
    double y = GUTTER;
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        Line& line = _lines[i];
        line.y = y;
        y += line.ascent + line.descent + line.leading;
        // Leading counts between lines but not after the last: two lines of 15 with a leading of 2
        // give 32.
        _textHeight += line.ascent + line.descent + (i + 1 < _lines.size() ? line.leading : 0.0);
        // Left margin and indent are part of the text width, the gutter is not.
        _textWidth = std::max(_textWidth, line.width + line.x - GUTTER);
    }
    // Empty text still has one line, so its height has to be cleared here.
    if (_chars.empty()) _textHeight = 0.0;

    if (_autoSize != TextFieldAutoSize::NONE) {
        // A wrapping field keeps its width, since the lines were cut to it, and only its height
        // follows the text.
        if (!_wordWrap) {
            double oldWidth = _width;
            _width = _textWidth + 2 * GUTTER;
            // Moves x so that the right edge stays in place: shrinking from 100 to 60 adds 40 to
            // x. Centring adds half of that, 20.
            if (_autoSize == TextFieldAutoSize::RIGHT) x += oldWidth - _width;
            if (_autoSize == TextFieldAutoSize::CENTER) x += (oldWidth - _width) / 2.0;
        }
        _height = _textHeight + 2 * GUTTER;
    }

    // Alignment within the box (or, for a self-sizing field, within the widest line).
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        Line& line = _lines[i];
        const TextFormat& f = formatAt(line.begin);
        // Space left beside the line. It is negative when the text is wider than the box, and the
        // clamps below then leave the line at its left position.
        double room = _width - GUTTER - *f.rightMargin - line.x - line.width;
        std::string align = alignOf(f);
        if (align == "center") {
            line.x += std::max(0.0, room / 2.0);
        } else if (align == "right") {
            line.x += std::max(0.0, room);
        } else if (align == "justify" && room > 0.0 && i + 1 < _lines.size() && line.end < count &&
                   !isBreak(_chars[static_cast<std::size_t>(line.end)].code)) {
            int spaces = 0;
            int last = line.end;
            while (last > line.begin && isSpace(_chars[static_cast<std::size_t>(last - 1)].code))
                --last;
            // Trailing spaces are not counted, because line.width leaves them out too. A room of
            // 30 over 3 spaces gives a spaceExtra of 10.
            for (int k = line.begin; k < last; ++k)
                spaces += _chars[static_cast<std::size_t>(k)].code == U' ';
            if (spaces > 0) line.spaceExtra = room / spaces;
        }
    }
}

// Draws onto 32-bit ARGB pixels, clipping to width and height. The stride is counted in pixels,
// not bytes, and the offsets shift the whole text.
void TextField::renderTo(std::uint32_t* pixels, int width, int height, int stride, double offsetX,
                         double offsetY) {
    layout();
    if (!pixels || width <= 0 || height <= 0) return;
    for (const Line& line : _lines) {
        double penX = offsetX + line.x;
        int runStart = line.begin;
        for (int i = line.begin; i <= line.end; ++i) {
            // The end test must come first: at the end of the text, i is one past the last
            // character and must not be used as an index. Nonzero letter spacing makes each
            // character its own run, because SDL_ttf draws a string without extra gaps.
            bool split =
                i == line.end ||
                !sameRun(_chars[static_cast<std::size_t>(i)].format,
                         _chars[static_cast<std::size_t>(runStart)].format) ||
                (line.spaceExtra > 0.0 && _chars[static_cast<std::size_t>(i)].code == U' ') ||
                (*_chars[static_cast<std::size_t>(runStart)].format.letterSpacing != 0.0 && i > runStart);
            // Nothing has been collected when i is still at runStart. This also skips empty lines
            // and a run that begins with a space.
            if (!split || i == runStart) {
                continue;
            }
            const TextFormat& f = _chars[static_cast<std::size_t>(runStart)].format;
            std::string utf8;
            for (int k = runStart; k < i; ++k)
                appendUtf8(utf8, _chars[static_cast<std::size_t>(k)].code);
            TTF_Font* face = faceOf(f);
            if (face) {
                std::uint32_t rgb = *f.color & 0xFFFFFFu;
                SDL_Color color{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                                static_cast<Uint8>(rgb), 255};
                SDL_Surface* glyphs = TTF_RenderUTF8_Blended(face, utf8.c_str(), color);
                // SDL_ttf puts glyph coverage in the alpha channel. Converting to ARGB8888 lets
                // each pixel be read as one 32-bit value with alpha in the top byte.
                SDL_Surface* argb =
                    glyphs ? SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
                if (argb && SDL_LockSurface(argb) == 0) {
                    // Only the drawing position is rounded; penX keeps its fraction, so rounding
                    // errors do not add up along the line.
                    int left = static_cast<int>(std::floor(penX + 0.5));
                    // Lines the run up on the shared baseline: a face with an ascent of 12 on a
                    // line with an ascent of 20 starts 8 pixels lower.
                    int top = static_cast<int>(
                        std::floor(offsetY + line.y + line.ascent - TTF_FontAscent(face) + 0.5));
                    for (int row = 0; row < argb->h; ++row) {
                        int ty = top + row;
                        if (ty < 0 || ty >= height) continue;
                        // SDL's pitch is in bytes, so the row is found on a byte pointer before
                        // the cast.
                        auto* src = reinterpret_cast<const std::uint32_t*>(
                            static_cast<const Uint8*>(argb->pixels) + row * argb->pitch);
                        std::uint32_t* dst = pixels + static_cast<std::ptrdiff_t>(ty) * stride;
                        for (int col = 0; col < argb->w; ++col) {
                            int tx = left + col;
                            if (tx < 0 || tx >= width) continue;
                            blend(dst[tx], src[col], src[col] >> 24);
                        }
                    }
                    SDL_UnlockSurface(argb);
                }
                if (argb) SDL_FreeSurface(argb);
                if (glyphs) SDL_FreeSurface(glyphs);
            }
            penX += measure(face, utf8, i - runStart, *f.letterSpacing);
            for (int k = runStart; k < i; ++k) {
                if (_chars[static_cast<std::size_t>(k)].code == U' ') penX += line.spaceExtra;
            }
            runStart = i;
        }
    }
}

void TextField::renderSelf(Renderer& renderer, const Matrix& m, const ColorTransform& ct) {
    // Must come before the size is read, since it may change _width and _height and mark the cache
    // dirty.
    layout();
    // Rounded up so that a fractional last column or row still has pixels: 100.2 becomes 101.
    int w = static_cast<int>(std::ceil(_width));
    int h = static_cast<int>(std::ceil(_height));
    if (w <= 0 || h <= 0) return;
    if (!_cache || _cache->width != w || _cache->height != h) {
        _cache = std::make_shared<BitmapData>(w, h, true, 0u);
        _cacheDirty = true;
    }
    // Packs both colours and both flags into separate bits, so a change to one of them is noticed
    // here without a call to invalidate(). The border colour starts at bit 32, the background at
    // bit 2, and the flags take bits 1 and 0.
    std::uint64_t look = (static_cast<std::uint64_t>(borderColor & 0xFFFFFFu) << 32) |
                         (static_cast<std::uint64_t>(backgroundColor & 0xFFFFFFu) << 2) | (border ? 2u : 0u) |
                         (background ? 1u : 0u);
    if (_cacheDirty || look != _cacheLook) {
        _cacheDirty = false;
        _cacheLook = look;
        std::uint32_t* pixels = _cache->mutablePixels();
        std::uint32_t fill = background ? (0xFF000000u | (backgroundColor & 0xFFFFFFu)) : 0u;
        // Clears the old glyphs before drawing, as renderTo only blends on top. Without a
        // background the field starts fully transparent.
        std::fill(pixels, pixels + static_cast<std::ptrdiff_t>(w) * h, fill);
        if (border) {
            std::uint32_t edge = 0xFF000000u | (borderColor & 0xFFFFFFu);
            for (int x = 0; x < w; ++x)
                pixels[x] = pixels[static_cast<std::ptrdiff_t>(h - 1) * w + x] = edge;
            for (int y = 0; y < h; ++y)
                pixels[static_cast<std::ptrdiff_t>(y) * w] =
                    pixels[static_cast<std::ptrdiff_t>(y) * w + w - 1] = edge;
        }
        renderTo(pixels, w, h, w);
    }
    renderer.drawBitmap(*_cache, m, ct, true, blendMode);
}

} // namespace platform
