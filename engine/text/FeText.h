#pragma once
#include "engine/math/FeOwned.h"
#include "engine/objects/FeSprite.h"
#include "engine/text/FeTextBorderStyle.h"
#include "engine/text/FeTextFormat.h"
#include "engine/text/FeTextFormatMarkerPair.h"
#include "engine/text/FeTextFormatRange.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class BitmapData;
class ColorTransform;
class TextField;
class TextFormat;
} // namespace platform

namespace feather {

class FeAtlas;
class FeFramesCollection;
class FeGraphic;
class FePoint;

// A sprite whose picture is a rendered platform text field. Every change that could alter the picture
// only marks it for rebuilding; the bitmap is rebuilt at the latest when the sprite is drawn or its size
// is read, so any number of changes within a frame cost one rebuild.
class FeText : public FeSprite {
public:
    // Pixels added to the field's text height to get the bitmap's height.
    static constexpr int VERTICAL_GUTTER = 4;
    // The largest picture a text keeps aside when its size changes, in pixels: a label's or a score's,
    // never a page's.
    static constexpr int MAX_SPARE_PICTURE_PIXELS = 512 * 512;
    // The most characters a text shows: more than a screen holds at any readable size. A longer text is
    // shown cut, so that a damaged file cannot make laying it out take minutes.
    static constexpr int MAX_SHOWN_CHARACTERS = 65536;
    // How many screens wide or tall a text's picture may grow (and never past the largest texture):
    // beyond that it is cut, so that a text of many lines cannot ask for gigabytes.
    static constexpr int MAX_PICTURE_SCREENS = 4;
    // The longest side of a text's picture, from the game's size and the renderer's largest texture.
    static int maxPictureSide();

    FeText(double X = 0, double Y = 0, double FieldWidth = 0, std::optional<std::string> Text = std::nullopt,
           int Size = 8, bool EmbeddedFont = true);
    ~FeText() override;

    std::string text;
    FeTextBorderStyle borderStyle = FeTextBorderStyle::NONE;
    std::uint32_t borderColor = 0;
    double borderSize = 1;
    double borderQuality = 1;
    std::shared_ptr<platform::TextField> textField;
    FeOwned<FePoint> shadowOffset;

    void destroy() override;
    void draw() override;
    double get_width() override;
    double get_height() override;
    void drawFrame(bool Force = false) override;
    void updateColorTransform() override;
    void calcFrame(bool RunOnCpu = false) override;
    std::uint32_t set_color(std::uint32_t Color) override;
    std::shared_ptr<FeGraphic> set_graphic(const std::shared_ptr<FeGraphic>& Value) override;
    std::shared_ptr<FeFramesCollection>
    set_frames(const std::shared_ptr<FeFramesCollection>& Frames) override;

    // Packs the current picture into a run-time atlas and draws from there; false when it does not fit.
    virtual bool stampOnAtlas(FeAtlas& atlas);
    virtual FeText* applyMarkup(const std::string& input,
                                const std::vector<std::shared_ptr<FeTextFormatMarkerPair>>& rules);
    virtual FeText* addFormat(const std::shared_ptr<FeTextFormat>& Format, int Start = -1, int End = -1);
    virtual FeText* removeFormat(const std::shared_ptr<FeTextFormat>& Format,
                                 std::optional<int> Start = std::nullopt,
                                 std::optional<int> End = std::nullopt);
    virtual FeText* clearFormats();
    virtual FeText* setFormat(std::optional<std::string> Font = std::nullopt, int Size = 8,
                              std::uint32_t Color = 0xFFFFFFFFu,
                              std::optional<std::string> Alignment = std::nullopt,
                              std::optional<FeTextBorderStyle> BorderStyle = std::nullopt,
                              std::uint32_t BorderColor = 0, bool Embedded = true);
    virtual FeText* setBorderStyle(FeTextBorderStyle Style, std::uint32_t Color = 0, double Size = 1,
                                   double Quality = 1);
    virtual double set_fieldWidth(double Width);
    virtual double get_fieldWidth();
    virtual bool set_autoSize(bool AutoSize);
    virtual bool get_autoSize();
    virtual std::string set_text(const std::string& Text);
    virtual int get_size();
    virtual int set_size(int Size);
    virtual std::string get_font();
    virtual std::string set_font(const std::optional<std::string>& Font);
    virtual bool get_embedded();
    virtual std::string get_systemFont();
    virtual std::string set_systemFont(const std::string& Font);
    virtual bool get_bold();
    virtual bool set_bold(bool Value);
    virtual bool get_italic();
    virtual bool set_italic(bool Value);
    virtual bool get_wordWrap();
    virtual bool set_wordWrap(bool Value);
    virtual std::string get_alignment();
    virtual std::string set_alignment(const std::string& Alignment);
    virtual FeTextBorderStyle set_borderStyle(FeTextBorderStyle Style);
    virtual std::uint32_t set_borderColor(std::uint32_t Color);
    virtual double set_borderSize(double Value);
    virtual double set_borderQuality(double Value);
    virtual void regenGraphic();
    virtual void drawTextFieldTo(const std::shared_ptr<platform::BitmapData>& Bitmap);
    virtual void applyBorderStyle();
    virtual void applyBorderTransparency();
    virtual void copyTextWithOffset(double X, double Y);
    virtual void applyFormats(platform::TextFormat& FormatAdjusted, bool UseBorderColor = false);
    virtual void copyTextFormat(const platform::TextFormat& From, platform::TextFormat& To,
                                bool WithAlign = true);
    virtual std::shared_ptr<platform::TextFormat> dtfCopy();
    virtual void updateDefaultFormat();

    // How many rows of its picture, from its top, can ever show (-1: all of them). A text that stands where
    // its lower lines always fall below the screen's bottom (a career opponent's name of many lines) leaves
    // its picture clear past these rows rather than draw what no one sees; the picture keeps the text's
    // size, and every row that shows is drawn as before.
    int get_shownRows() const { return _shownRows; }
    int set_shownRows(int Rows);

    // For tests and tools: whether a rebuild is pending, and how many rebuilds drew text so far.
    bool get_regen() const { return _regen; }
    int get_regenCount() const { return _regenCount; }
    const std::vector<std::shared_ptr<FeTextFormatRange>>& get_formatRanges() const { return _formatRanges; }
    const std::shared_ptr<platform::TextFormat>& get_defaultFormat() const { return _defaultFormat; }

protected:
    // The size a text is known to grow to (the typewriter's whole text), or 0 by 0. Each picture is as
    // large as the text shown so far, but memory for one of this size is kept behind it, and the next
    // picture takes that memory with the rows drawn in it: making a picture afresh for every line the text
    // grows by would write and draw again up to a few screens of pixels on every frame that types a line.
    int _roomWidth = 0;
    int _roomHeight = 0;
    std::shared_ptr<platform::TextFormat> _defaultFormat;
    std::shared_ptr<platform::TextFormat> _formatAdjusted;
    std::vector<std::shared_ptr<FeTextFormatRange>> _formatRanges;
    std::string _font;
    bool _regen = true;
    std::shared_ptr<platform::BitmapData> _borderPixels;
    std::shared_ptr<platform::ColorTransform> _borderColorTransform;
    bool _hasBorderAlpha = false;

private:
    // The part of `Text` the field is given: all of it, or its first MAX_SHOWN_CHARACTERS characters.
    static std::string shownPart(const std::string& Text, bool& Cut);

    // The lowest row the shown text's glyphs may reach, within a picture of the given height.
    double textBottom(double PictureHeight);
    // The rows of the picture that a change of the text alone has changed since it was drawn into the
    // same pixels in a picture of the given width, or nothing when the whole picture must be drawn again.
    std::optional<std::pair<int, int>> changedRows(int DrawnWidth, bool BorderBuffer);
    // Draws the text field into rows [Top, Bottom) of the picture, leaving the other rows as they are.
    void drawTextFieldRows(platform::BitmapData& Bitmap, int Top, int Bottom);

    // Shows a picture of the given size, a new one (or the spare kept from the size before) as every
    // change of size makes. True: in the memory of the picture shown before and of its width, its rows
    // kept as drawn and the rows it gained clear. False: a cleared picture.
    bool takePicture(int Width, int Height);
    // The pixels kept behind a picture of the given size: enough for it and for the room.
    std::size_t roomPixels(int Width, int Height) const;
    // Whether drawing the picture would change no pixel it covers: its own, clear, drawn plainly.
    bool showsNothing() const;
    void releaseSparePicture();

    int _regenCount = 0;
    int _shownRows = -1;
    // Something other than the text changed since the last rebuild.
    bool _lookChanged = true;
    // What the last rebuild drew, and into which bitmap: a later change of the text alone redraws only
    // the rows it reaches, so typing into a tall picture costs a line, not the picture.
    std::string _drawnText;
    double _drawnBottom = 0;
    std::uint64_t _drawnBitmap = 0;
    double _drawnFieldWidth = 0;
    std::uint64_t _drawnVersion = 0;
    // The version of the picture's pixels when the last rebuild left them clear, else 0.
    std::uint64_t _clearVersion = 0;
    bool _pictureCut = false;
    // The picture this text made or took last, told apart from one it was given (an atlas's).
    std::weak_ptr<FeGraphic> _ownPicture;
    // The picture shown before the last change of size, held by one use of its own.
    std::shared_ptr<FeGraphic> _sparePicture;
};

} // namespace feather
