#pragma once
#include "platform/display/DisplayObject.h"
#include "platform/text/TextFormat.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _TTF_Font; // SDL_ttf's face, kept out of the headers above the platform

namespace platform {

class BitmapData;

// A text field: holds a text with formats on character ranges, lays it out in lines (wrapping at its
// width, aligned per paragraph) and renders it with SDL2_ttf glyphs. Like the classic platform field it
// keeps a 2-pixel gutter on each side: the text starts at (2, 2), and an auto-sized field is the text's
// size plus 4 in each direction. Of a run of combining marks (and the invisible characters among them)
// only the first CombiningMarks::MOST_IN_A_ROW are laid out and drawn; the field's text keeps them all.
class TextField : public DisplayObject {
public:
    static constexpr double GUTTER = 2.0;

    TextField();
    ~TextField() override;

    bool selectable = true;
    bool multiline = false;
    bool embedFonts = false;
    bool border = false;
    bool background = false;
    std::uint32_t borderColor = 0x000000;
    std::uint32_t backgroundColor = 0xFFFFFF;

    bool isInteractive() const override { return true; }
    // The field's whole box, text or not.
    bool hitTestOwnContent(double localX, double localY) override;

    const std::string& get_text() const;
    const std::string& set_text(const std::string& text);
    // Appends with the default format, as setting text to text + more would.
    void appendText(const std::string& more);
    // Replaces characters [beginIndex, endIndex) (cut to the text) with `newText` in the default format.
    void replaceText(int beginIndex, int endIndex, const std::string& newText);
    // Number of characters (code points, a "\r\n" counts as two) in the text.
    int get_length() const { return static_cast<int>(_chars.size()); }

    bool get_wordWrap() const { return _wordWrap; }
    bool set_wordWrap(bool on);
    TextFieldAutoSize get_autoSize() const { return _autoSize; }
    TextFieldAutoSize set_autoSize(TextFieldAutoSize mode);

    // Width and height of the field box; under autoSize they follow the text.
    double get_width();
    double set_width(double width);
    double get_height();
    double set_height(double height);

    // The format for text set afterwards; a copy is kept.
    TextFormat get_defaultTextFormat() const { return _defaultFormat; }
    TextFormat set_defaultTextFormat(const TextFormat& format);
    // Applies the set fields of `format` to characters [beginIndex, endIndex); -1 for both means the
    // whole text, an end of -1 runs to the end, and indices beyond the text are cut to it.
    void setTextFormat(const TextFormat& format, int beginIndex = -1, int endIndex = -1);
    // The format of one character ([beginIndex, beginIndex + 1)), with every field set.
    TextFormat getTextFormat(int beginIndex = -1, int endIndex = -1);

    // Size of the laid-out text, gutter excluded.
    double get_textWidth();
    double get_textHeight();
    int get_numLines();
    std::string getLineText(int lineIndex);

    // Draws the field at (offsetX, offsetY) into 32-bit ARGB pixels (straight alpha), blending over
    // what is there; pixels outside the given buffer are skipped. `stride` counts pixels per row.
    void renderTo(std::uint32_t* pixels, int width, int height, int stride, double offsetX = 0.0,
                  double offsetY = 0.0);

    struct Line {
        int begin = 0;      // first character
        int end = 0;        // one past the last character, trailing break excluded
        double x = 0.0;     // left edge of the line's glyphs, gutter included
        double y = 0.0;     // top of the line, gutter included
        double width = 0.0; // glyphs only, trailing spaces excluded
        double ascent = 0.0;
        double descent = 0.0;
        double leading = 0.0;
        double spaceExtra = 0.0; // added to each space of a justified line
        int paragraphStart = 0;  // first character of the line's paragraph
    };
    const std::vector<Line>& lines();

    // For tests and tools: how many characters the font has measured for this field so far.
    std::int64_t get_measuredCharacters() const { return _measuredCharacters; }

protected:
    // Draws through a bitmap of the field's box, rendered again only after a change.
    void renderSelf(Renderer& renderer, const Matrix& m, const ColorTransform& ct) override;

private:
    // A character and its format, an index into the field's table of distinct formats.
    struct Char {
        char32_t code;
        std::uint32_t format;
    };
    // What breaking a line found beyond the line itself.
    struct Break {
        int looked = 0; // the furthest character breaking it depended on
        int reach = 0;  // the furthest of its own and every earlier line's
        std::uint32_t paragraphFormat = 0;
    };
    struct ParagraphScan;
    TextFormat resolved(const TextFormat& format) const;
    std::uint32_t intern(const TextFormat& format);
    void compactFormats();
    const TextFormat& formatAt(int index) const;
    std::uint32_t formatIdAt(int index) const;
    _TTF_Font* faceOf(std::uint32_t format);
    void forgetFaces();
    bool sameRun(std::uint32_t a, std::uint32_t b) const { return _runOf[a] == _runOf[b]; }
    // How long the run of marks and invisible characters is right before character `index`, up to the
    // most shown.
    int marksBefore(int index) const;
    // Whether character `index` is laid out and drawn, given the marks in a row before it in `marks`,
    // which it then moves past the character: a mark or invisible character past the most shown in a row
    // is not (the first time, the field says so).
    bool takesPart(int index, int& marks);
    double spanWidth(int from, int to);
    int fittingEnd(int lineStart, double room, int guess, ParagraphScan& scan);
    void breakLine(Line& line, Break& info, int lineStart, int paragraphStart, ParagraphScan& scan,
                   int& guess);
    // Records that characters [begin, end) are new or changed, and those after them as they were.
    void edited(int begin, int end);
    void relayoutAll();
    // Drops the layouts (the field's own and the kept one) measured before the font registry last
    // changed: a font registered under a name they use measures their characters otherwise.
    void dropLayoutsOfOldFonts();
    // A long text replaced whole keeps its layout until the field's look or width changes: a caller that
    // measures a text, shows another, then sets it again (a typed text, laid out before it is typed) lays
    // it out once.
    void keepLayout();
    // Takes the kept layout when the text being set (in `_decoded`, with the default format) is its text.
    bool takeKeptLayout();
    // The characters at the start of a text being set that are known to be the field's own from its bytes
    // alone, and the bytes they take.
    struct SharedStart {
        std::size_t characters = 0;
        std::size_t bytes = 0;
    };
    SharedStart sharedStart(const std::string& text) const;
    void breakLines();
    void place();
    void layout() {
        breakLines();
        place();
    }

    mutable std::string _text;
    mutable bool _textStale = false;
    // Whether the text was last set whole, each of its characters encoded as it came and in the default
    // format: `_text` then holds its very bytes, and a text set again shares with it every character whose
    // bytes they share, which need not be decoded again.
    bool _textAsItCame = false;
    std::vector<Char> _chars;
    std::vector<char32_t> _decoded;     // scratch for set_text
    std::vector<std::uint32_t> _merged; // scratch for setTextFormat: per format, what it becomes
    std::vector<TextFormat> _formats;
    std::vector<std::uint32_t> _runOf; // per format: the first format whose glyphs run on with it
    std::uint32_t _defaultId = 0;
    TextFormat _defaultFormat;
    bool _wordWrap = false;
    TextFieldAutoSize _autoSize = TextFieldAutoSize::NONE;
    double _width = 100.0;
    double _height = 100.0;

    // Line breaking is redone from the first line whose breaking looked at a changed character, and
    // stops as soon as a line starts where an old line started in the unchanged end of the text.
    bool _linesDirty = true;
    bool _placesDirty = true;
    bool _breakAll = true;
    int _changedFrom = 0;
    int _unchangedTail = 0;
    int _brokenLength = 0;
    std::vector<Line> _lines;
    std::vector<Break> _breaks;
    struct Kept {
        std::vector<Char> chars;
        std::vector<Line> lines;
        std::vector<Break> breaks;
    };
    Kept _kept;
    std::uint64_t _fontChanges = 0; // the font registry's count the layouts were measured at
    std::vector<Line> _oldLines;
    std::vector<Break> _oldBreaks;
    std::string _utf8; // scratch for measuring
    std::vector<_TTF_Font*> _faces;
    std::vector<char> _faceKnown;
    std::int64_t _measuredCharacters = 0;
    // The last spans measured in this pass of line breaking.
    struct SpanMeasured {
        int from = -1;
        int to = -1;
        double width = 0.0;
    };
    std::array<SpanMeasured, 4> _spansMeasured{};
    std::size_t _nextSpan = 0;
    // The last runs handed to the font since the faces were last looked up, by the very characters
    // given: in a text of lines alike (letters with their accents, over and over) every line after the
    // first asks for the widths its line before was found with, and shaping a run of marks costs many
    // times what shaping letters does.
    struct RunMeasured {
        bool taken = false;
        _TTF_Font* face = nullptr;
        double letterSpacing = 0.0;
        std::size_t hash = 0;
        std::string utf8;
        double width = 0.0;
    };
    std::array<RunMeasured, 8> _runsMeasured{};
    std::size_t _nextRun = 0;
    // The width of the characters in `_utf8`, `given` of them, in the given face and spacing.
    double measureRun(_TTF_Font* face, int given, double letterSpacing);
    bool _marksCutSaid = false;

    double _textWidth = 0.0;
    double _textHeight = 0.0;
    std::shared_ptr<BitmapData> _cache;
    bool _cacheDirty = true;
    std::uint64_t _cacheLook = 0; // border and background the cache was drawn with
};

} // namespace platform
