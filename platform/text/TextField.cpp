#include "platform/text/TextField.h"
#include "platform/drawing/SdlDrawingCall.h"
#include "platform/text/Utf8.h"

#include "platform/drawing/BitmapData.h"
#include "platform/drawing/Renderer.h"
#include "platform/process/Trace.h"
#include "platform/text/CombiningMarks.h"
#include "platform/text/Font.h"
#include "platform/text/FontFaces.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>

namespace platform {

namespace {

bool isBreak(char32_t c) {
    return c == U'\n' || c == U'\r';
}
bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

// Characters of formats that run on are measured and drawn as one string, kerned together.
bool runsOn(const TextFormat& a, const TextFormat& b) {
    return a.font == b.font && a.size == b.size && a.color == b.color && a.bold == b.bold &&
           a.italic == b.italic && a.underline == b.underline && a.letterSpacing == b.letterSpacing;
}

// What a paragraph's line breaks depend on besides its characters.
bool sameBreakingLook(const TextFormat& a, const TextFormat& b) {
    return a.leftMargin == b.leftMargin && a.rightMargin == b.rightMargin && a.indent == b.indent &&
           a.leading == b.leading;
}

double measure(TTF_Font* face, const std::string& utf8, int count, double letterSpacing) {
    int w = 0;
    int h = 0;
    if (face && !utf8.empty()) {
        const SdlDrawingCall measuring;
        TTF_SizeUTF8(face, utf8.c_str(), &w, &h);
    }
    return w + letterSpacing * count;
}

enum class Align { LEFT, CENTER, RIGHT, JUSTIFY };

Align alignOf(const TextFormat& f) {
    const std::string& a = *f.align;
    if (a == "center") return Align::CENTER;
    if (a == "right") return Align::RIGHT;
    if (a == "justify") return Align::JUSTIFY;
    return Align::LEFT;
}

// Straight-alpha "over" of one glyph surface pixel onto a 32-bit ARGB pixel.
void blend(std::uint32_t& dst, std::uint32_t rgb, std::uint32_t alpha) {
    if (alpha == 0) return;
    std::uint32_t da = dst >> 24;
    if (alpha == 255 || da == 0) {
        dst = (alpha << 24) | (rgb & 0xFFFFFFu);
        return;
    }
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

// Blends `count` pixels of a glyph surface's row onto the picture's. A glyph surface is mostly clear
// between its glyphs, and a clear pixel changes nothing, so clear pixels are passed over a block at a time.
void blendRow(std::uint32_t* dst, const std::uint32_t* src, int count) {
    constexpr int kBlock = 16;
    int col = 0;
    for (; col + kBlock <= count; col += kBlock) {
        std::uint32_t alphas = 0;
        for (int k = col; k < col + kBlock; ++k)
            alphas |= src[k];
        if ((alphas >> 24) == 0) continue;
        for (int k = col; k < col + kBlock; ++k)
            blend(dst[k], src[k], src[k] >> 24);
    }
    for (; col < count; ++col)
        blend(dst[col], src[col], src[col] >> 24);
}

// Formats a field keeps before it drops those no character uses any more.
constexpr std::size_t kFormatsKept = 256;

// A text this long replaced by another keeps its layout, for when it is set again.
constexpr int kLayoutKeptFrom = 1024;

} // namespace

// Finds the end of the paragraph a line starts in only as far as the line needs it: a long paragraph is
// then read once for all its lines rather than once per line.
struct TextField::ParagraphScan {
    const std::vector<Char>* chars = nullptr;
    int scanned = 0; // no break before this
    int end = -1;    // the paragraph's break, or the text's length, once found

    ParagraphScan(const std::vector<Char>& text, int from) : chars(&text), scanned(from) {}
    void reach(int upto) {
        const int count = static_cast<int>(chars->size());
        while (end < 0 && scanned < upto) {
            if (scanned >= count || isBreak((*chars)[static_cast<std::size_t>(scanned)].code)) {
                end = std::min(scanned, count);
                return;
            }
            ++scanned;
        }
    }
    // `position`, or the paragraph's end when that comes first.
    int limit(int position) {
        reach(position);
        return end >= 0 ? std::min(position, end) : position;
    }
    bool atEnd(int position) {
        reach(position + 1);
        return end == position;
    }
};

TextField::TextField() {
    // The platform's defaults, below every format a caller sets.
    _defaultFormat = TextFormat(std::string("_sans"), 12.0, 0x000000u, false, false, false, std::string(),
                                std::string(), std::string("left"), 0.0, 0.0, 0.0, 0.0);
    _defaultFormat.letterSpacing = 0.0;
    _defaultId = intern(_defaultFormat);
}

TextField::~TextField() = default;

TextFormat TextField::resolved(const TextFormat& format) const {
    TextFormat result = _defaultFormat;
    result.mergeFrom(format);
    return result;
}

std::uint32_t TextField::intern(const TextFormat& format) {
    for (std::size_t i = 0; i < _formats.size(); ++i)
        if (_formats[i] == format) return static_cast<std::uint32_t>(i);
    const auto id = static_cast<std::uint32_t>(_formats.size());
    std::uint32_t run = id;
    for (std::size_t i = 0; i < _formats.size(); ++i) {
        if (runsOn(_formats[i], format)) {
            run = _runOf[i];
            break;
        }
    }
    _formats.push_back(format);
    _runOf.push_back(run);
    return id;
}

void TextField::compactFormats() {
    std::vector<std::uint32_t> remap(_formats.size(), UINT32_MAX);
    std::vector<TextFormat> kept;
    auto keep = [&](std::uint32_t id) {
        if (remap[id] == UINT32_MAX) {
            remap[id] = static_cast<std::uint32_t>(kept.size());
            kept.push_back(_formats[id]);
        }
        return remap[id];
    };
    _defaultId = keep(_defaultId);
    _textAsItCame = false;
    for (Char& c : _chars)
        c.format = keep(c.format);
    _formats.clear();
    _runOf.clear();
    for (const TextFormat& f : kept)
        intern(f);
    // The lines name their paragraphs' formats by the old numbers.
    relayoutAll();
}

const TextFormat& TextField::formatAt(int index) const {
    return _formats[formatIdAt(index)];
}

std::uint32_t TextField::formatIdAt(int index) const {
    // Past the last character (an empty closing paragraph) the last character's format still holds.
    if (_chars.empty()) return _defaultId;
    const int last = static_cast<int>(_chars.size()) - 1;
    return _chars[static_cast<std::size_t>(std::clamp(index, 0, last))].format;
}

TTF_Font* TextField::faceOf(std::uint32_t format) {
    if (format >= _faces.size()) {
        _faces.resize(_formats.size(), nullptr);
        _faceKnown.resize(_formats.size(), 0);
    }
    if (!_faceKnown[format]) {
        const TextFormat& f = _formats[format];
        _faces[format] = FontFaces::get(*f.font, *f.size, *f.bold, *f.italic, *f.underline);
        _faceKnown[format] = 1;
    }
    return _faces[format];
}

void TextField::forgetFaces() {
    // Faces close when fonts are registered, so none is kept from one pass to the next, nor a width
    // measured in one: another face may open where a closed one was.
    _faceKnown.assign(_formats.size(), 0);
    _faces.resize(_formats.size(), nullptr);
    for (RunMeasured& known : _runsMeasured)
        known.taken = false;
}

const std::string& TextField::get_text() const {
    if (_textStale) {
        _text.clear();
        for (const Char& c : _chars)
            appendUtf8(_text, c.code);
        _textStale = false;
    }
    return _text;
}

TextField::SharedStart TextField::sharedStart(const std::string& text) const {
    if (!_textAsItCame) return {};
    const std::size_t shorter = std::min(_text.size(), text.size());
    std::size_t same = 0;
    // Needed by text_typewriter_letter_10000_vs_100: a typed text grows or shrinks at its end, and its
    // shared start is compared a block of bytes at a time instead of decoded a character at a time.
    if (std::memcmp(_text.data(), text.data(), shorter) == 0) {
        same = shorter;
    } else {
        constexpr std::size_t kBlock = 64;
        while (same + kBlock <= shorter && std::memcmp(_text.data() + same, text.data() + same, kBlock) == 0)
            same += kBlock;
        while (same < shorter && _text[same] == text[same])
            ++same;
    }
    // Every character of `_text` is a leading byte followed by just the bytes it asks for: one that ends
    // before the first byte that differs reads only bytes the two share, and so is the same in both.
    auto continues = [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; };
    if (same < _text.size())
        while (same > 0 && continues(_text[same]))
            --same;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < same; ++i)
        characters += !continues(_text[i]);
    return {characters, same};
}

const std::string& TextField::set_text(const std::string& text) {
    // Only the bytes after those the text shares with the field's own are decoded, into `_decoded` from
    // character `skip.characters` on.
    SharedStart skip = sharedStart(text);
    // The text is kept as its characters encode: a damaged byte reads back as the replacement character.
    // Most texts encode as they came, and are then simply copied.
    bool asItCame = true;
    auto decodeFrom = [&](std::size_t from) {
        _decoded.clear();
        asItCame = true;
        for (std::size_t i = from; i < text.size();) {
            char32_t code = 0;
            const std::size_t bytes = decodeUtf8At(text, i, code);
            const std::size_t encoded = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
            if (bytes != encoded) asItCame = false;
            _decoded.push_back(code);
            i += bytes;
        }
    };
    dropLayoutsOfOldFonts();
    decodeFrom(skip.bytes);
    // A kept layout is taken by a text of its very characters, which only the whole text tells.
    if (skip.bytes > 0 && !_kept.chars.empty() && _kept.chars.size() == skip.characters + _decoded.size()) {
        skip = {};
        decodeFrom(0);
    }
    if (skip.bytes == 0 && takeKeptLayout()) {
        _text = text;
        _textStale = !asItCame;
        _textAsItCame = asItCame;
        return get_text();
    }
    const int oldCount = get_length();
    const int newCount = static_cast<int>(skip.characters + _decoded.size());
    const int shorter = std::min(oldCount, newCount);
    const int known = static_cast<int>(skip.characters);
    auto decoded = [this, known](int index) { return _decoded[static_cast<std::size_t>(index - known)]; };
    // Only what differs from the text already there is taken in, and laid out again.
    auto same = [this, &decoded](int oldIndex, int newIndex) {
        const Char& c = _chars[static_cast<std::size_t>(oldIndex)];
        return c.code == decoded(newIndex) && c.format == _defaultId;
    };
    int head = known;
    while (head < shorter && same(head, head))
        ++head;
    int tail = 0;
    while (tail < shorter - head && same(oldCount - 1 - tail, newCount - 1 - tail))
        ++tail;
    if (head == 0 && tail == 0) keepLayout();
    if (newCount > oldCount) {
        _chars.resize(static_cast<std::size_t>(newCount), Char{0, _defaultId});
        std::move_backward(_chars.begin() + (oldCount - tail), _chars.begin() + oldCount, _chars.end());
    } else if (newCount < oldCount) {
        std::move(_chars.begin() + (oldCount - tail), _chars.end(), _chars.begin() + (newCount - tail));
        _chars.resize(static_cast<std::size_t>(newCount));
    }
    for (int i = head; i < newCount - tail; ++i)
        _chars[static_cast<std::size_t>(i)] = Char{decoded(i), _defaultId};
    if (asItCame) {
        _text = text;
    } else {
        // The bytes skipped are the same in both, and encode their characters as appendUtf8 does.
        _text.resize(skip.bytes);
        for (char32_t c : _decoded)
            appendUtf8(_text, c);
    }
    _textStale = false;
    _textAsItCame = asItCame;
    if (head < oldCount || head < newCount) edited(head, newCount - tail);
    return _text;
}

void TextField::appendText(const std::string& more) {
    _textAsItCame = false;
    const int before = get_length();
    forEachUtf8(more, [this](char32_t c) {
        _chars.push_back(Char{c, _defaultId});
        if (!_textStale) appendUtf8(_text, c);
    });
    if (get_length() > before) edited(before, get_length());
}

void TextField::replaceText(int beginIndex, int endIndex, const std::string& newText) {
    _textAsItCame = false;
    const int length = get_length();
    const int begin = std::clamp(beginIndex, 0, length);
    const int end = std::clamp(endIndex, begin, length);
    _decoded.clear();
    forEachUtf8(newText, [this](char32_t c) { _decoded.push_back(c); });
    const int added = static_cast<int>(_decoded.size());
    if (added != end - begin) {
        _chars.erase(_chars.begin() + begin, _chars.begin() + end);
        _chars.insert(_chars.begin() + begin, static_cast<std::size_t>(added), Char{0, _defaultId});
    }
    for (int i = 0; i < added; ++i)
        _chars[static_cast<std::size_t>(begin + i)] = Char{_decoded[static_cast<std::size_t>(i)], _defaultId};
    _textStale = true;
    if (end > begin || added > 0) edited(begin, begin + added);
}

void TextField::edited(int begin, int end) {
    // Whether the marks right after the change are shown depends on the run before them.
    for (int marks = 0; marks < CombiningMarks::MOST_IN_A_ROW && end < get_length() &&
                        CombiningMarks::continuesRun(_chars[static_cast<std::size_t>(end)].code);
         ++marks)
        ++end;
    const int tail = get_length() - end;
    if (_linesDirty) {
        _changedFrom = std::min(_changedFrom, begin);
        _unchangedTail = std::min(_unchangedTail, tail);
    } else {
        _changedFrom = begin;
        _unchangedTail = tail;
    }
    _linesDirty = true;
    _placesDirty = true;
    _cacheDirty = true;
}

void TextField::keepLayout() {
    if (_linesDirty || _breakAll || get_length() < kLayoutKeptFrom) return;
    _kept.chars = _chars;
    _kept.lines = _lines;
    _kept.breaks = _breaks;
}

bool TextField::takeKeptLayout() {
    if (_kept.chars.size() != _decoded.size() || _kept.chars.empty()) return false;
    for (std::size_t i = 0; i < _decoded.size(); ++i)
        if (_kept.chars[i].code != _decoded[i] || _kept.chars[i].format != _defaultId) return false;
    // The field's own layout, if clean and long, is kept in its place: texts taking turns are each laid out
    // once.
    Kept taken = std::move(_kept);
    _kept = Kept{};
    keepLayout();
    _chars = std::move(taken.chars);
    _lines = std::move(taken.lines);
    _breaks = std::move(taken.breaks);
    _brokenLength = get_length();
    _linesDirty = false;
    _breakAll = false;
    _placesDirty = true;
    _cacheDirty = true;
    return true;
}

void TextField::relayoutAll() {
    _kept = Kept{};
    _breakAll = true;
    _linesDirty = true;
    _placesDirty = true;
    _cacheDirty = true;
}

void TextField::dropLayoutsOfOldFonts() {
    const std::uint64_t now = Font::changes();
    if (now == _fontChanges) return;
    _fontChanges = now;
    relayoutAll();
}

bool TextField::set_wordWrap(bool on) {
    if (_wordWrap != on) relayoutAll();
    _wordWrap = on;
    return on;
}

TextFieldAutoSize TextField::set_autoSize(TextFieldAutoSize mode) {
    if (_autoSize != mode) {
        _placesDirty = true;
        _cacheDirty = true;
    }
    _autoSize = mode;
    return mode;
}

bool TextField::hitTestOwnContent(double localX, double localY) {
    return localX >= 0 && localY >= 0 && localX < get_width() && localY < get_height();
}

double TextField::get_width() {
    layout();
    return _width;
}

double TextField::set_width(double width) {
    double w = std::isfinite(width) && width > 0.0 ? width : 0.0;
    if (w != _width) {
        // The width moves the breaks of a wrapping field, and only the alignment of any other.
        if (_wordWrap) relayoutAll();
        _placesDirty = true;
        _cacheDirty = true;
    }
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
    return height;
}

TextFormat TextField::set_defaultTextFormat(const TextFormat& format) {
    _defaultFormat = resolved(format);
    if (_formats.size() >= kFormatsKept) compactFormats();
    const std::uint32_t before = _defaultId;
    _defaultId = intern(_defaultFormat);
    if (_defaultId != before) _textAsItCame = false;
    return format;
}

void TextField::setTextFormat(const TextFormat& format, int beginIndex, int endIndex) {
    int length = get_length();
    int begin = std::clamp(beginIndex, 0, length);
    // An open end (-1) runs to the end of the text, which is what a stretch left open by markup needs.
    int end = endIndex < 0 ? length : std::min(endIndex, length);
    if (begin >= end) return;
    if (_formats.size() >= kFormatsKept) compactFormats();
    // Characters share few formats: each is merged once, and only characters whose look changes count
    // as changed. The table is the field's own, kept from call to call: a text is formatted again each
    // time it is drawn after a change, and the table never outgrows the formats the field keeps.
    _merged.assign(_formats.size(), UINT32_MAX);
    int first = -1;
    int last = -1;
    for (int i = begin; i < end; ++i) {
        Char& c = _chars[static_cast<std::size_t>(i)];
        if (_merged[c.format] == UINT32_MAX) {
            TextFormat f = _formats[c.format];
            f.mergeFrom(format);
            _merged[c.format] = intern(f);
        }
        const std::uint32_t to = _merged[c.format];
        if (to == c.format) continue;
        c.format = to;
        if (first < 0) first = i;
        last = i;
    }
    if (first >= 0) {
        _textAsItCame = false;
        edited(first, last + 1);
    }
}

TextFormat TextField::getTextFormat(int beginIndex, int) {
    if (_chars.empty()) return _defaultFormat;
    int index = std::clamp(beginIndex, 0, get_length() - 1);
    return _formats[_chars[static_cast<std::size_t>(index)].format];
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
    breakLines();
    return static_cast<int>(_lines.size());
}

std::string TextField::getLineText(int lineIndex) {
    breakLines();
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

int TextField::marksBefore(int index) const {
    int marks = 0;
    while (marks < CombiningMarks::MOST_IN_A_ROW && index - marks > 0 &&
           CombiningMarks::continuesRun(_chars[static_cast<std::size_t>(index - marks - 1)].code))
        ++marks;
    return marks;
}

bool TextField::takesPart(int index, int& marks) {
    if (!CombiningMarks::continuesRun(_chars[static_cast<std::size_t>(index)].code)) {
        marks = 0;
        return true;
    }
    if (++marks <= CombiningMarks::MOST_IN_A_ROW) return true;
    if (!_marksCutSaid) {
        _marksCutSaid = true;
        int first = index;
        while (first > 0 && CombiningMarks::continuesRun(_chars[static_cast<std::size_t>(first - 1)].code))
            --first;
        int end = index;
        while (end < get_length() && CombiningMarks::continuesRun(_chars[static_cast<std::size_t>(end)].code))
            ++end;
        bool marked = false;
        bool invisible = false;
        for (int i = first; i < end; ++i) {
            const char32_t code = _chars[static_cast<std::size_t>(i)].code;
            // A variation selector is both; it counts as the mark it has always been.
            if (CombiningMarks::contains(code))
                marked = true;
            else
                invisible = true;
        }
        const char* what = !invisible ? " combining marks"
                           : marked   ? " combining marks and invisible characters"
                                      : " invisible characters";
        Trace::trace("A text's run of " + std::to_string(end - first) + what +
                     " in a row is shown as its first " + std::to_string(CombiningMarks::MOST_IN_A_ROW));
    }
    return false;
}

// Width of characters [from, to) laid side by side, trailing spaces left out.
double TextField::spanWidth(int from, int to) {
    while (to > from && isSpace(_chars[static_cast<std::size_t>(to - 1)].code))
        --to;
    // Finding a line's end and measuring the line ask for the same spans: each is shaped once a pass.
    for (const SpanMeasured& known : _spansMeasured)
        if (known.from == from && known.to == to) return known.width;
    double total = 0.0;
    int runStart = from;
    int given = 0; // characters of the run handed to the font
    int marks = marksBefore(from);
    _utf8.clear();
    for (int i = from; i <= to; ++i) {
        bool endRun = i == to || !sameRun(_chars[static_cast<std::size_t>(i)].format,
                                          _chars[static_cast<std::size_t>(runStart)].format);
        if (endRun && i > runStart) {
            const std::uint32_t id = _chars[static_cast<std::size_t>(runStart)].format;
            total += measureRun(faceOf(id), given, *_formats[id].letterSpacing);
            _utf8.clear();
            given = 0;
            runStart = i;
        }
        if (i < to && takesPart(i, marks)) {
            appendUtf8(_utf8, _chars[static_cast<std::size_t>(i)].code);
            ++given;
        }
    }
    _spansMeasured[_nextSpan] = SpanMeasured{from, to, total};
    _nextSpan = (_nextSpan + 1) % _spansMeasured.size();
    return total;
}

double TextField::measureRun(TTF_Font* face, int given, double letterSpacing) {
    // The width is the font's for these very characters, so a run met again takes it as it was.
    const std::size_t hash = std::hash<std::string_view>{}(_utf8);
    for (const RunMeasured& known : _runsMeasured)
        if (known.taken && known.face == face && known.hash == hash && known.letterSpacing == letterSpacing &&
            known.utf8 == _utf8)
            return known.width;
    const double width = measure(face, _utf8, given, letterSpacing);
    _measuredCharacters += given;
    RunMeasured& entry = _runsMeasured[_nextRun];
    _nextRun = (_nextRun + 1) % _runsMeasured.size();
    entry.taken = true;
    entry.face = face;
    entry.letterSpacing = letterSpacing;
    entry.hash = hash;
    entry.utf8.assign(_utf8);
    entry.width = width;
    return width;
}

// The largest end c in [lineStart, paragraph end] whose characters [lineStart, c) fit in `room`. A text
// only gets wider as characters are added, so the search walks out from a guess (the line before's
// length) in steps that double from one character and halves the bracket it finds: lines as long as the
// one before cost two measurements of about their own length, others a few more.
int TextField::fittingEnd(int lineStart, double room, int guess, ParagraphScan& scan) {
    auto fits = [&](int c) { return spanWidth(lineStart, c) <= room; };
    int lo = lineStart;
    int hi = -1;
    int step = 1;
    int probe = scan.limit(lineStart + std::max(1, guess));
    if (probe <= lineStart) return lineStart;
    if (fits(probe)) {
        lo = probe;
        while (!scan.atEnd(lo)) {
            probe = scan.limit(lo + step);
            if (!fits(probe)) {
                hi = probe;
                break;
            }
            lo = probe;
            step *= 2;
        }
        if (hi < 0) return lo;
    } else {
        hi = probe;
        for (;;) {
            probe = hi - step;
            if (probe <= lineStart) break;
            if (fits(probe)) {
                lo = probe;
                break;
            }
            hi = probe;
            step *= 2;
        }
    }
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (fits(mid)) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return lo;
}

void TextField::breakLine(Line& line, Break& info, int lineStart, int paragraphStart, ParagraphScan& scan,
                          int& guess) {
    const std::uint32_t pfId = formatIdAt(paragraphStart);
    const TextFormat& pf = _formats[pfId];
    const bool firstLine = lineStart == paragraphStart;
    line = Line{};
    info = Break{};
    line.begin = lineStart;
    line.paragraphStart = paragraphStart;
    line.leading = *pf.leading;
    info.paragraphFormat = pfId;
    int end = 0;
    if (!(_wordWrap && _width > 0.0)) {
        scan.reach(get_length() + 1);
        end = scan.end;
        info.looked = end;
    } else {
        const double room =
            _width - 2 * GUTTER - *pf.leftMargin - *pf.rightMargin - (firstLine ? *pf.indent : 0.0);
        const int fit = fittingEnd(lineStart, room, guess, scan);
        guess = std::max(1, fit - lineStart);
        // The line depends on its characters up to the first that did not fit, or the paragraph's end.
        info.looked = fit;
        if (scan.atEnd(fit)) {
            end = fit;
        } else {
            // Greedy by words: the last word that ends within the room ends the line, with the spaces
            // after it; a word that fits alone on no line is cut between characters.
            int b = fit;
            while (b > lineStart && !(isSpace(_chars[static_cast<std::size_t>(b - 1)].code) &&
                                      !isSpace(_chars[static_cast<std::size_t>(b)].code)))
                --b;
            end = b > lineStart ? b : std::max(lineStart + 1, fit);
        }
    }
    // A paragraph ended by "\r" also depends on whether "\n" follows.
    if (end == scan.end && end < get_length() && _chars[static_cast<std::size_t>(end)].code == U'\r')
        info.looked = end + 1;
    line.end = end;
    line.width = spanWidth(lineStart, end);
    if (end > lineStart) {
        std::uint32_t seen = UINT32_MAX;
        for (int i = lineStart; i < end; ++i) {
            const std::uint32_t id = _chars[static_cast<std::size_t>(i)].format;
            if (id == seen) continue;
            seen = id;
            TTF_Font* face = faceOf(id);
            if (!face) continue;
            line.ascent = std::max(line.ascent, static_cast<double>(TTF_FontAscent(face)));
            line.descent = std::max(line.descent, static_cast<double>(-TTF_FontDescent(face)));
        }
    } else if (TTF_Font* face = faceOf(pfId)) {
        line.ascent = TTF_FontAscent(face);
        line.descent = -TTF_FontDescent(face);
    }
}

void TextField::breakLines() {
    dropLayoutsOfOldFonts();
    if (!_linesDirty) return;
    _linesDirty = false;
    _placesDirty = true;
    _cacheDirty = true;
    forgetFaces();
    _spansMeasured.fill(SpanMeasured{});
    const int count = get_length();

    // Lines before the first one whose breaking looked at a changed character stay as they are.
    std::size_t restart = 0;
    if (_breakAll) {
        _lines.clear();
        _breaks.clear();
    } else if (!_lines.empty()) {
        const auto at = std::partition_point(_breaks.begin(), _breaks.end(),
                                             [this](const Break& b) { return b.reach < _changedFrom; });
        restart = std::min(static_cast<std::size_t>(at - _breaks.begin()), _lines.size() - 1);
    }
    _oldLines.assign(_lines.begin() + static_cast<std::ptrdiff_t>(restart), _lines.end());
    _oldBreaks.assign(_breaks.begin() + static_cast<std::ptrdiff_t>(restart), _breaks.end());
    _lines.resize(restart);
    _breaks.resize(restart);
    int lineStart = _oldLines.empty() ? 0 : _oldLines.front().begin;
    int paragraphStart = _oldLines.empty() ? 0 : _oldLines.front().paragraphStart;
    int guess = restart > 0 ? std::max(1, _lines.back().end - _lines.back().begin) : 16;
    // From here on the text is as it was, moved by `shift`: an old line starting here breaks as it did.
    const int cleanFrom = _breakAll ? INT_MAX : count - _unchangedTail;
    const int shift = count - _brokenLength;
    std::size_t old = 0;
    ParagraphScan scan(_chars, lineStart);

    for (;;) {
        Line line;
        Break info;
        breakLine(line, info, lineStart, paragraphStart, scan, guess);
        info.reach = _breaks.empty() ? info.looked : std::max(info.looked, _breaks.back().reach);
        _lines.push_back(line);
        _breaks.push_back(info);
        if (scan.end < 0 || line.end < scan.end) {
            lineStart = line.end;
        } else {
            if (line.end >= count) break;
            // "\r\n" is one break.
            int next = line.end + 1;
            if (_chars[static_cast<std::size_t>(line.end)].code == U'\r' && next < count &&
                _chars[static_cast<std::size_t>(next)].code == U'\n')
                ++next;
            lineStart = paragraphStart = next;
            scan = ParagraphScan(_chars, next);
        }
        // The empty line after a closing break takes its height from the last character: it is kept only
        // while that character is unchanged.
        if (std::min(lineStart, count - 1) < cleanFrom) continue;
        const int oldStart = lineStart - shift;
        while (old < _oldLines.size() && _oldLines[old].begin < oldStart)
            ++old;
        if (old >= _oldLines.size() || _oldLines[old].begin != oldStart) continue;
        const Line& same = _oldLines[old];
        const std::uint32_t pfId = formatIdAt(paragraphStart);
        if ((same.begin == same.paragraphStart) != (lineStart == paragraphStart) ||
            !sameBreakingLook(_formats[_oldBreaks[old].paragraphFormat], _formats[pfId]))
            continue;
        const int oldParagraph = same.paragraphStart;
        for (std::size_t k = old; k < _oldLines.size(); ++k) {
            Line moved = _oldLines[k];
            Break movedInfo = _oldBreaks[k];
            moved.begin += shift;
            moved.end += shift;
            movedInfo.looked += shift;
            if (moved.paragraphStart == oldParagraph) {
                moved.paragraphStart = paragraphStart;
                movedInfo.paragraphFormat = pfId;
            } else {
                moved.paragraphStart += shift;
            }
            movedInfo.reach = std::max(movedInfo.looked, _breaks.back().reach);
            _lines.push_back(moved);
            _breaks.push_back(movedInfo);
        }
        break;
    }
    _oldLines.clear();
    _oldBreaks.clear();
    _brokenLength = count;
    _breakAll = false;
}

void TextField::place() {
    if (!_placesDirty) return;
    _placesDirty = false;
    _cacheDirty = true;
    const int count = get_length();
    _textWidth = 0.0;
    _textHeight = 0.0;
    double y = GUTTER;
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        Line& line = _lines[i];
        const TextFormat& pf = formatAt(line.paragraphStart);
        line.x = GUTTER + *pf.leftMargin + (line.begin == line.paragraphStart ? *pf.indent : 0.0);
        line.y = y;
        line.spaceExtra = 0.0;
        y += line.ascent + line.descent + line.leading;
        _textHeight += line.ascent + line.descent + (i + 1 < _lines.size() ? line.leading : 0.0);
        _textWidth = std::max(_textWidth, line.width + line.x - GUTTER);
    }
    if (_chars.empty()) _textHeight = 0.0;

    if (_autoSize != TextFieldAutoSize::NONE) {
        if (!_wordWrap) {
            double oldWidth = _width;
            _width = _textWidth + 2 * GUTTER;
            if (_autoSize == TextFieldAutoSize::RIGHT) x += oldWidth - _width;
            if (_autoSize == TextFieldAutoSize::CENTER) x += (oldWidth - _width) / 2.0;
        }
        _height = _textHeight + 2 * GUTTER;
    }

    // Alignment within the box (or, for a self-sizing field, within the widest line).
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        Line& line = _lines[i];
        const TextFormat& f = formatAt(line.begin);
        double room = _width - GUTTER - *f.rightMargin - line.x - line.width;
        const Align align = alignOf(f);
        if (align == Align::CENTER) {
            line.x += std::max(0.0, room / 2.0);
        } else if (align == Align::RIGHT) {
            line.x += std::max(0.0, room);
        } else if (align == Align::JUSTIFY && room > 0.0 && i + 1 < _lines.size() && line.end < count &&
                   !isBreak(_chars[static_cast<std::size_t>(line.end)].code)) {
            int spaces = 0;
            int last = line.end;
            while (last > line.begin && isSpace(_chars[static_cast<std::size_t>(last - 1)].code))
                --last;
            for (int k = line.begin; k < last; ++k)
                spaces += _chars[static_cast<std::size_t>(k)].code == U' ';
            if (spaces > 0) line.spaceExtra = room / spaces;
        }
    }
}

void TextField::renderTo(std::uint32_t* pixels, int width, int height, int stride, double offsetX,
                         double offsetY) {
    layout();
    if (!pixels || width <= 0 || height <= 0) return;
    forgetFaces();
    // Only what reaches into the pixels is rendered: a text may be far larger than the picture it is
    // drawn into, and its glyphs are rendered afresh on every call.
    auto draw = [&](TTF_Font* face, const char* utf8, std::uint32_t rgb, double penX, double lineTop,
                    double ascent) {
        SDL_Color color{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb),
                        255};
        SDL_Surface* glyphs = nullptr;
        {
            // SDL_ttf renders only into a surface of its own making.
            const SdlDrawingCall rendering;
            glyphs = TTF_RenderUTF8_Blended(face, utf8, color);
        }
        // Blended glyphs come as ARGB8888 already, and are read as they are.
        SDL_Surface* argb = glyphs && glyphs->format->format != SDL_PIXELFORMAT_ARGB8888
                                ? SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0)
                                : nullptr;
        SDL_Surface* read = argb ? argb : glyphs;
        if (read && SDL_LockSurface(read) == 0) {
            int left = static_cast<int>(std::floor(penX + 0.5));
            int top = static_cast<int>(std::floor(lineTop + ascent - TTF_FontAscent(face) + 0.5));
            // Only the rows and columns of the surface that land in the picture.
            const int colFrom = std::max(0, -left);
            const int colTo = std::min(read->w, width - left);
            for (int row = std::max(0, -top); colFrom < colTo && row < read->h && top + row < height; ++row) {
                auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(read->pixels) +
                                                                   row * read->pitch);
                std::uint32_t* dst =
                    pixels + static_cast<std::ptrdiff_t>(top + row) * stride + (left + colFrom);
                blendRow(dst, src + colFrom, colTo - colFrom);
            }
            SDL_UnlockSurface(read);
        }
        if (argb) SDL_FreeSurface(argb);
        if (glyphs) SDL_FreeSurface(glyphs);
    };
    std::string visible;
    for (const Line& line : _lines) {
        const double lineTop = offsetY + line.y;
        const double tall = line.ascent + line.descent;
        if (lineTop >= height || lineTop + 2 * tall + 1 < 0) continue;
        double penX = offsetX + line.x;
        int runStart = line.begin;
        int marks = marksBefore(line.begin);
        for (int i = line.begin; i <= line.end; ++i) {
            bool split = i == line.end ||
                         !sameRun(_chars[static_cast<std::size_t>(i)].format,
                                  _chars[static_cast<std::size_t>(runStart)].format) ||
                         (line.spaceExtra > 0.0 && _chars[static_cast<std::size_t>(i)].code == U' ') ||
                         (*_formats[_chars[static_cast<std::size_t>(runStart)].format].letterSpacing != 0.0 &&
                          i > runStart);
            if (!split || i == runStart) {
                continue;
            }
            const std::uint32_t id = _chars[static_cast<std::size_t>(runStart)].format;
            const TextFormat& f = _formats[id];
            // Past the right edge nothing further along the line comes back into view.
            if (penX >= width && *f.letterSpacing >= 0.0) break;
            _utf8.clear();
            int given = 0;
            for (int k = runStart; k < i; ++k) {
                if (!takesPart(k, marks)) continue;
                appendUtf8(_utf8, _chars[static_cast<std::size_t>(k)].code);
                ++given;
            }
            TTF_Font* face = faceOf(id);
            const double advance = measure(face, _utf8, given, *f.letterSpacing);
            if (face && given > 0 && penX + advance + tall >= 0) {
                const char* shown = _utf8.c_str();
                if (penX + advance > width) {
                    // A run that runs out of the picture is rendered only as far as the edge (and a
                    // character beyond, for glyphs that reach back): its glyphs stand where they would.
                    std::vector<std::size_t> ends;
                    for (std::size_t b = 0; b < _utf8.size(); ++b)
                        if (b + 1 == _utf8.size() ||
                            (static_cast<unsigned char>(_utf8[b + 1]) & 0xC0) != 0x80)
                            ends.push_back(b + 1);
                    std::size_t lo = 0;
                    std::size_t hi = ends.size();
                    while (hi - lo > 1) {
                        const std::size_t mid = (lo + hi) / 2;
                        visible.assign(_utf8, 0, ends[mid - 1]);
                        if (penX + measure(face, visible, static_cast<int>(mid), *f.letterSpacing) <= width)
                            lo = mid;
                        else
                            hi = mid;
                    }
                    visible.assign(_utf8, 0, ends[std::min(lo + 1, ends.size() - 1)]);
                    shown = visible.c_str();
                }
                draw(face, shown, *f.color & 0xFFFFFFu, penX, lineTop, line.ascent);
            }
            penX += advance;
            for (int k = runStart; k < i; ++k) {
                if (_chars[static_cast<std::size_t>(k)].code == U' ') penX += line.spaceExtra;
            }
            runStart = i;
        }
    }
}

void TextField::renderSelf(Renderer& renderer, const Matrix& m, const ColorTransform& ct) {
    layout();
    int w = static_cast<int>(std::ceil(_width));
    int h = static_cast<int>(std::ceil(_height));
    if (w <= 0 || h <= 0) return;
    if (!_cache || _cache->width != w || _cache->height != h) {
        _cache = std::make_shared<BitmapData>(w, h, true, 0u);
        _cacheDirty = true;
    }
    std::uint64_t look = (static_cast<std::uint64_t>(borderColor & 0xFFFFFFu) << 32) |
                         (static_cast<std::uint64_t>(backgroundColor & 0xFFFFFFu) << 2) | (border ? 2u : 0u) |
                         (background ? 1u : 0u);
    if (_cacheDirty || look != _cacheLook) {
        _cacheDirty = false;
        _cacheLook = look;
        std::uint32_t* pixels = _cache->mutablePixels();
        std::uint32_t fill = background ? (0xFF000000u | (backgroundColor & 0xFFFFFFu)) : 0u;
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
