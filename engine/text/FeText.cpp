#include "engine/text/FeText.h"

#include "engine/core/base/FeG.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeAssets.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/atlas/FeAtlas.h"
#include "engine/graphics/atlas/FeNode.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/graphics/frames/FeImageFrame.h"
#include "engine/math/FePoint.h"
#include "engine/text/FeTextAlign.h"
#include "engine/text/FeTextMarkup.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/ColorTransform.h"
#include "platform/files/Assets.h"
#include "platform/process/Trace.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace feather {

namespace {

// Straight-alpha "source over destination" of two 0xAARRGGBB pixels.
std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t sa = src >> 24;
    if (sa == 0) return dst;
    const std::uint32_t da = dst >> 24;
    if (sa == 255 || da == 0) return src;
    const double a = sa / 255.0;
    const double b = da / 255.0 * (1.0 - a);
    const double outA = a + b;
    auto channel = [&](int shift) {
        const double s = (src >> shift) & 0xFF;
        const double d = (dst >> shift) & 0xFF;
        return static_cast<std::uint32_t>(std::lround((s * a + d * b) / outA)) & 0xFF;
    };
    return (static_cast<std::uint32_t>(std::lround(outA * 255.0)) << 24) | (channel(16) << 16) |
           (channel(8) << 8) | channel(0);
}

} // namespace

int FeText::maxPictureSide() {
    int side = FeG::bitmap ? FeG::bitmap->get_maxTextureSize() : 4096;
    const int screen = std::max(FeG::width, FeG::height);
    if (screen > 0) side = std::min(side, MAX_PICTURE_SCREENS * screen);
    return std::max(side, 1);
}

std::string FeText::shownPart(const std::string& Text, bool& Cut) {
    const std::size_t bytes = platform::utf8PrefixBytes(Text, MAX_SHOWN_CHARACTERS);
    Cut = bytes < Text.size();
    return Cut ? Text.substr(0, bytes) : Text;
}

FeText::FeText(double X, double Y, double FieldWidth, std::optional<std::string> Text, int Size,
               bool EmbeddedFont)
    : FeSprite(X, Y) {
    // The field never starts empty, so the first bitmap is one line high.
    std::string fieldText = " ";
    bool cut = false;
    if (Text && !Text->empty()) {
        text = *Text;
        fieldText = shownPart(*Text, cut);
    }
    textField = std::make_shared<platform::TextField>();
    textField->selectable = false;
    textField->multiline = true;
    textField->set_wordWrap(true);
    _defaultFormat =
        std::make_shared<platform::TextFormat>(std::nullopt, static_cast<double>(Size), 0xFFFFFFu);
    set_font(FeAssets::FONT_DEFAULT);
    _formatAdjusted = std::make_shared<platform::TextFormat>();
    textField->set_defaultTextFormat(*_defaultFormat);
    textField->set_text(fieldText);
    if (cut)
        platform::Trace::trace("A text of " + std::to_string(Text->size()) + " bytes is shown as its first " +
                               std::to_string(MAX_SHOWN_CHARACTERS) + " characters");
    set_fieldWidth(FieldWidth);
    textField->embedFonts = EmbeddedFont;
    textField->set_height(10);
    allowCollisions = 0;
    moves = false;
    drawFrame(false);
    shadowOffset = FePoint::get(1, 1);
}

FeText::~FeText() {
    releaseSparePicture();
}

void FeText::destroy() {
    releaseSparePicture();
    _ownPicture.reset();
    textField = nullptr;
    _font.clear();
    _defaultFormat = nullptr;
    _formatAdjusted = nullptr;
    shadowOffset.reset();
    _borderPixels = nullptr;
    _borderColorTransform = nullptr;
    _formatRanges.clear();
    FeSprite::destroy();
}

// ---- regeneration -------------------------------------------------------------------------------

void FeText::draw() {
    regenGraphic();
    // A picture in which nothing was drawn leaves every pixel it covers as it was: a story of many line
    // breaks would otherwise copy a screenful of clear pixels on every frame.
    if (showsNothing()) return;
    FeSprite::draw();
}

bool FeText::showsNothing() const {
    return _clearVersion != 0 && graphic != nullptr && graphic == _ownPicture.lock() &&
           graphic->bitmap != nullptr && graphic->bitmap->version() == _clearVersion && frame != nullptr &&
           frame->parent == graphic.get() && !blend && shader == nullptr && !colorTransform.hasOffsets();
}

double FeText::get_width() {
    regenGraphic();
    return FeSprite::get_width();
}

double FeText::get_height() {
    regenGraphic();
    return FeSprite::get_height();
}

void FeText::drawFrame(bool Force) {
    if (Force) _lookChanged = true;
    _regen = _regen || Force;
    FeSprite::drawFrame(_regen);
}

void FeText::calcFrame(bool RunOnCpu) {
    if (!textField) return;
    if (FeG::renderTile && !RunOnCpu) return;
    regenGraphic();
    FeSprite::calcFrame(RunOnCpu);
}

void FeText::regenGraphic() {
    if (!textField || !_regen) return;
    const double oldWidth = graphic ? graphic->bitmap->width : 0.0;
    const double oldHeight = graphic ? graphic->bitmap->height : static_cast<double>(VERTICAL_GUTTER);

    const double fullWidth = textField->get_width();
    const double textHeight = textField->get_textHeight();
    // An emptied text keeps its bitmap height, so a text that is cleared and refilled does not jump.
    const double fullHeight = textHeight == 0.0 ? oldHeight : textHeight + VERTICAL_GUTTER;
    // A picture larger than a few screens is cut to its top left: the rest could never be seen whole,
    // and its pixels would cost more memory than the game has.
    const double side = maxPictureSide();
    const double newWidth = std::min(fullWidth, side);
    const double newHeight = std::min(fullHeight, side);
    const bool cut = newWidth < fullWidth || newHeight < fullHeight;
    if (cut && !_pictureCut) {
        platform::Trace::trace("A text's picture of " + std::to_string(static_cast<long long>(fullWidth)) +
                               " x " + std::to_string(static_cast<long long>(fullHeight)) +
                               " pixels is cut to " + std::to_string(static_cast<long long>(newWidth)) +
                               " x " + std::to_string(static_cast<long long>(newHeight)));
    }
    _pictureCut = cut;
    // The border buffer only matters when a border is drawn into it: without a border it would stay
    // clear, and drawing it over the text would change nothing at the cost of a second picture.
    const bool borderBuffer = _hasBorderAlpha && borderStyle != FeTextBorderStyle::NONE;

    std::optional<std::pair<int, int>> band;
    if (!graphic || oldWidth != newWidth || oldHeight != newHeight) {
        height = newHeight;
        const int pictureWidth = static_cast<int>(newWidth);
        const int pictureHeight = static_cast<int>(newHeight);
        if (takePicture(pictureWidth, pictureHeight)) {
            // The rows drawn before, in a picture of another height: what the text changed is drawn again.
            band = changedRows(static_cast<int>(oldWidth), borderBuffer);
            auto& pixels = *graphic->bitmap;
            if (band)
                pixels.fillRect(platform::Rectangle(0, band->first, pictureWidth, band->second - band->first),
                                0x00000000u);
            else
                pixels.fillRect(pixels.rect, 0x00000000u);
        }
        _borderPixels = borderBuffer ? std::make_shared<platform::BitmapData>(pictureWidth, pictureHeight,
                                                                              true, 0x00000000u)
                                     : nullptr;
        frameHeight = static_cast<int>(height);
        textField->set_height(height * 1.2);
        _flashRect = platform::Rectangle(0, 0, newWidth, newHeight);
    } else if ((band = changedRows(frameWidth, borderBuffer))) {
        graphic->bitmap->fillRect(platform::Rectangle(0, band->first, frameWidth, band->second - band->first),
                                  0x00000000u);
    } else {
        const platform::Rectangle area = _flashRect;
        graphic->bitmap->fillRect(area, 0x00000000u);
        if (borderBuffer) {
            if (_borderPixels) {
                _borderPixels->fillRect(area, 0x00000000u);
            } else {
                _borderPixels =
                    std::make_shared<platform::BitmapData>(frameWidth, frameHeight, true, 0x00000000u);
            }
        }
    }

    const std::string& shownText = textField->get_text();
    if (!shownText.empty()) {
        copyTextFormat(*_defaultFormat, *_formatAdjusted);
        _matrix.identity();
        applyBorderStyle();
        if (borderBuffer) applyBorderTransparency();
        applyFormats(*_formatAdjusted, false);
        if (band)
            drawTextFieldRows(*graphic->bitmap, band->first, band->second);
        else
            drawTextFieldTo(graphic->bitmap);
        ++_regenCount;
    }
    _drawnText = shownText;
    _drawnBottom = textBottom(newHeight);
    _drawnBitmap = graphic->bitmap->serial();
    _drawnFieldWidth = fullWidth;
    _drawnVersion = graphic->bitmap->version();
    // No line holds a character: the picture is clear all over, as long as nobody draws into it.
    const auto& lines = textField->lines();
    const bool clear = shownText.empty() || std::all_of(lines.begin(), lines.end(), [](const auto& line) {
                           return line.end <= line.begin;
                       });
    _clearVersion = clear ? _drawnVersion : 0;

    _regen = false;
    _lookChanged = false;
    set_frame(frame);
}

double FeText::textBottom(double PictureHeight) {
    const auto& lines = textField->lines();
    if (lines.empty() || textField->get_text().empty()) return 0;
    const auto& last = lines.back();
    // One line more: a glyph may reach below its line's box.
    const double tall = last.ascent + last.descent + last.leading;
    return std::min(PictureHeight, last.y + 2 * tall + 1);
}

std::optional<std::pair<int, int>> FeText::changedRows(int DrawnWidth, bool BorderBuffer) {
    // Only a change of text alone leaves the lines before it as they were drawn; a change of look, a
    // border or format ranges redraws the whole picture.
    if (_lookChanged || BorderBuffer || borderStyle != FeTextBorderStyle::NONE || !_formatRanges.empty())
        return std::nullopt;
    // Drawn into since, from outside, the picture holds more than the text drew.
    if (!graphic || !graphic->bitmap || graphic->bitmap->serial() != _drawnBitmap ||
        graphic->bitmap->version() != _drawnVersion)
        return std::nullopt;
    // In a picture or a field of another width the lines stand elsewhere.
    if (DrawnWidth != frameWidth || textField->get_width() != _drawnFieldWidth) return std::nullopt;
    const std::string& now = textField->get_text();
    if (now.empty() || _drawnText.empty()) return std::nullopt;
    const std::size_t common =
        std::mismatch(now.begin(),
                      now.begin() + static_cast<std::ptrdiff_t>(std::min(now.size(), _drawnText.size())),
                      _drawnText.begin())
            .first -
        now.begin();
    // Back to the start of the character the texts first differ in, counted in characters.
    int changedChar = 0;
    for (std::size_t i = 0; i < common; ++i)
        changedChar += (static_cast<unsigned char>(now[i]) & 0xC0) != 0x80;
    if (common < now.size() && (static_cast<unsigned char>(now[common]) & 0xC0) == 0x80) --changedChar;
    const auto& lines = textField->lines();
    if (lines.empty()) return std::nullopt;
    auto at = std::upper_bound(lines.begin(), lines.end(), changedChar,
                               [](int c, const platform::TextField::Line& line) { return c < line.begin; });
    std::size_t changedLine = at == lines.begin() ? 0 : static_cast<std::size_t>(at - lines.begin()) - 1;
    // The line before may have lost or taken a word at the change, and the one before that may reach into
    // it with a glyph; from the top of that one down to the lower end of the old text or the new. A frame
    // grown since is drawn to its new bottom: the rows it gained were clear, and the lines above them were
    // cut at the old bottom.
    const std::size_t from = changedLine >= 2 ? changedLine - 2 : 0;
    const int top = std::max(0, static_cast<int>(std::floor(lines[from].y)));
    const int bottom = static_cast<int>(std::ceil(std::max(_drawnBottom, textBottom(frameHeight))));
    const int first = std::min(top, frameHeight);
    return std::make_pair(first, std::clamp(bottom, first, frameHeight));
}

void FeText::drawTextFieldRows(platform::BitmapData& Bitmap, int Top, int Bottom) {
    const int width = Bitmap.width;
    if (_shownRows >= 0) Bottom = std::min(Bottom, _shownRows);
    if (Bottom <= Top || width <= 0) return;
    std::uint32_t* rows = Bitmap.mutableRows(Top, Bottom) + static_cast<std::ptrdiff_t>(Top) * Bitmap.width;
    textField->renderTo(rows, width, Bottom - Top, Bitmap.width, _matrix.tx, _matrix.ty - Top);
}

// A text often goes back and forth between two sizes (a score whose second digit wraps it onto a
// second line and the next that fits on one, a label between two words): the picture of the size before
// is kept aside, and taking it again builds nothing.
bool FeText::takePicture(int Width, int Height) {
    std::shared_ptr<FeGraphic> previous =
        graphic != nullptr && graphic == _ownPicture.lock() ? graphic : nullptr;
    const bool room = Width > 0 && Height > 0 && _roomWidth > 0 && _roomHeight > 0;
    // A text with room makes each picture in the memory of the one before, when nothing else shows that
    // one: it would leave the cache with this text's next picture anyway, its pixels disposed.
    if (room && previous != nullptr && previous->get_useCount() == 1 && !previous->persist &&
        !previous->isDestroyed() && previous->bitmap != nullptr && !previous->bitmap->isDisposed()) {
        platform::BitmapData& before = *previous->bitmap;
        const bool sameRows = before.width == Width;
        const bool drawnThere = _drawnBitmap == before.serial() && _drawnVersion == before.version();
        before.reservePixels(roomPixels(Width, Height));
        auto pixels = std::make_shared<platform::BitmapData>(0, 0, true, 0x00000000u);
        pixels->adoptPixels(before, Width, Height, 0x00000000u);
        std::shared_ptr<FeGraphic> picture =
            FeG::bitmap->add(pixels, false, FeG::bitmap->getUniqueKey("text"));
        if (picture != nullptr) {
            set_frames(picture->get_imageFrame());
            _ownPicture = graphic;
            // The same rows as drawn: a change of the text alone still redraws only the rows it reaches.
            if (sameRows && drawnThere) {
                _drawnBitmap = pixels->serial();
                _drawnVersion = pixels->version();
            }
            return sameRows;
        }
    }
    // Held by a use of its own, so that the cache keeps it when the sprite lets go of it below.
    if (previous != nullptr) previous->set_useCount(previous->get_useCount() + 1);
    std::shared_ptr<FeGraphic> spare = std::move(_sparePicture);
    _sparePicture = nullptr;
    if (spare != nullptr && !spare->isDestroyed() && spare->bitmap != nullptr &&
        !spare->bitmap->isDisposed() && spare->bitmap->width == Width && spare->bitmap->height == Height) {
        spare->bitmap->fillRect(spare->bitmap->rect, 0x00000000u);
        set_frames(spare->get_imageFrame());
        spare->set_useCount(spare->get_useCount() - 1);
    } else {
        if (spare != nullptr) spare->set_useCount(spare->get_useCount() - 1);
        const std::string key = FeG::bitmap->getUniqueKey("text");
        makeGraphic(Width, Height, 0x00000000u, false, key);
    }
    _ownPicture = graphic;
    // Memory for the largest picture the text will show, kept behind this one and every one after it.
    if (room && graphic != nullptr && graphic->bitmap != nullptr)
        graphic->bitmap->reservePixels(roomPixels(Width, Height));
    if (previous == nullptr) return false;
    // Small in the memory it holds, room kept behind its pixels included.
    const bool small = previous->bitmap != nullptr && previous->bitmap->reservedPixels() <=
                                                          static_cast<std::size_t>(MAX_SPARE_PICTURE_PIXELS);
    if (small && !previous->isDestroyed() && previous != graphic)
        _sparePicture = std::move(previous);
    else
        previous->set_useCount(previous->get_useCount() - 1);
    return false;
}

std::size_t FeText::roomPixels(int Width, int Height) const {
    return static_cast<std::size_t>(std::max(Width, _roomWidth)) *
           static_cast<std::size_t>(std::max(Height, _roomHeight));
}

void FeText::releaseSparePicture() {
    if (_sparePicture == nullptr) return;
    std::shared_ptr<FeGraphic> spare = std::move(_sparePicture);
    _sparePicture = nullptr;
    spare->set_useCount(spare->get_useCount() - 1);
}

void FeText::drawTextFieldTo(const std::shared_ptr<platform::BitmapData>& Bitmap) {
    if (!Bitmap || !textField || Bitmap->width <= 0 || Bitmap->height <= 0) return;
    const int width = Bitmap->width;
    const int height = _shownRows >= 0 ? std::min(Bitmap->height, _shownRows) : Bitmap->height;
    if (height <= 0) return;
    // The drawing matrix only ever moves the text (border copies), so the field renders its glyphs
    // straight into the pixels at the matrix's offset.
    textField->renderTo(Bitmap->mutableRows(0, height), width, height, Bitmap->width, _matrix.tx, _matrix.ty);
}

// ---- borders ------------------------------------------------------------------------------------

void FeText::copyTextWithOffset(double X, double Y) {
    auto target = _hasBorderAlpha ? _borderPixels : (graphic ? graphic->bitmap : nullptr);
    _matrix.translate(X, Y);
    drawTextFieldTo(target);
}

void FeText::applyBorderStyle() {
    int iterations = static_cast<int>(borderSize * borderQuality);
    if (iterations <= 0) iterations = 1;
    const double delta = borderSize / iterations;

    if (borderStyle == FeTextBorderStyle::NONE) return;
    applyFormats(*_formatAdjusted, true);

    switch (borderStyle) {
    case FeTextBorderStyle::SHADOW:
        for (int i = 0; i < iterations; ++i)
            copyTextWithOffset(delta, delta);
        _matrix.translate(-shadowOffset->x * borderSize, -shadowOffset->y * borderSize);
        break;
    case FeTextBorderStyle::OUTLINE:
        for (int k = 1; k <= iterations; ++k) {
            const double c = k * delta;
            copyTextWithOffset(-c, -c);
            copyTextWithOffset(c, 0);
            copyTextWithOffset(c, 0);
            copyTextWithOffset(0, c);
            copyTextWithOffset(0, c);
            copyTextWithOffset(-c, 0);
            copyTextWithOffset(-c, 0);
            copyTextWithOffset(0, -c);
            _matrix.translate(c, 0);
        }
        break;
    case FeTextBorderStyle::OUTLINE_FAST:
        for (int k = 1; k <= iterations; ++k) {
            const double c = k * delta;
            copyTextWithOffset(-c, -c);
            copyTextWithOffset(c * 2, 0);
            copyTextWithOffset(0, c * 2);
            copyTextWithOffset(-c * 2, 0);
            _matrix.translate(c, -c);
        }
        break;
    case FeTextBorderStyle::NONE:
        break;
    }
}

void FeText::applyBorderTransparency() {
    if (!_hasBorderAlpha || !_borderPixels || !graphic) return;
    if (!_borderColorTransform) _borderColorTransform = std::make_shared<platform::ColorTransform>();
    _borderColorTransform->alphaMultiplier = ((borderColor >> 24) & 0xFF) / 255.0;
    _borderPixels->colorTransform(_borderPixels->rect, *_borderColorTransform);
    // Composited here with straight alpha: the bitmap starts transparent, and a blend that scales the
    // colour by its alpha would darken every half-transparent border pixel.
    auto& target = *graphic->bitmap;
    const int w = std::min(target.width, _borderPixels->width);
    const int h = std::min(target.height, _borderPixels->height);
    const std::uint32_t* src = _borderPixels->pixels();
    std::uint32_t* dst = target.mutablePixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dst[y * target.width + x] = over(src[y * _borderPixels->width + x], dst[y * target.width + x]);
}

// ---- formats ------------------------------------------------------------------------------------

void FeText::copyTextFormat(const platform::TextFormat& From, platform::TextFormat& To, bool WithAlign) {
    To.font = From.font;
    To.bold = From.bold;
    To.italic = From.italic;
    To.size = From.size;
    To.color = From.color;
    if (WithAlign) To.align = From.align;
}

std::shared_ptr<platform::TextFormat> FeText::dtfCopy() {
    const platform::TextFormat d = textField ? textField->get_defaultTextFormat() : platform::TextFormat();
    return std::make_shared<platform::TextFormat>(d.font, d.size, d.color, d.bold, d.italic, d.underline,
                                                  d.url, d.target, d.align);
}

void FeText::applyFormats(platform::TextFormat& F, bool UseBorderColor) {
    if (!textField || !_defaultFormat) return;
    copyTextFormat(*_defaultFormat, F, false);
    F.color = UseBorderColor ? (borderColor & 0xFFFFFFu) : _defaultFormat->color;
    textField->setTextFormat(F);
    const int length = textField->get_length();
    for (const auto& range : _formatRanges) {
        // Sorted by start: once one starts past the text, so do all after it.
        if (length - 1 < range->range.start) break;
        copyTextFormat(*range->format->format, F, false);
        F.color = UseBorderColor ? (range->format->borderColor & 0xFFFFFFu) : range->format->format->color;
        textField->setTextFormat(F, range->range.start, std::min(range->range.end, length));
    }
}

FeText* FeText::addFormat(const std::shared_ptr<FeTextFormat>& Format, int Start, int End) {
    _formatRanges.push_back(std::make_shared<FeTextFormatRange>(Format, Start, End));
    std::stable_sort(_formatRanges.begin(), _formatRanges.end(),
                     [](const auto& a, const auto& b) { return a->range.start < b->range.start; });
    _regen = _lookChanged = true;
    return this;
}

FeText* FeText::removeFormat(const std::shared_ptr<FeTextFormat>& Format, std::optional<int> Start,
                             std::optional<int> End) {
    std::erase_if(_formatRanges, [&](const std::shared_ptr<FeTextFormatRange>& r) {
        if (r->format != Format) return false;
        if (Start && End && (*Start > r->range.end || *End < r->range.start)) return false;
        return true;
    });
    _regen = _lookChanged = true;
    return this;
}

FeText* FeText::clearFormats() {
    _formatRanges.clear();
    updateDefaultFormat();
    return this;
}

FeText* FeText::applyMarkup(const std::string& input,
                            const std::vector<std::shared_ptr<FeTextFormatMarkerPair>>& rules) {
    if (rules.empty()) return this;
    clearFormats();
    FeTextMarkup::Result parsed = FeTextMarkup::parse(input, rules);
    set_text(parsed.text);
    for (const auto& stretch : parsed.stretches)
        addFormat(stretch.format, stretch.start, stretch.end);
    return this;
}

void FeText::updateDefaultFormat() {
    if (!textField || !_defaultFormat) return;
    textField->set_defaultTextFormat(*_defaultFormat);
    textField->setTextFormat(*_defaultFormat);
    _regen = _lookChanged = true;
}

FeText* FeText::setFormat(std::optional<std::string> Font, int Size, std::uint32_t Color,
                          std::optional<std::string> Alignment, std::optional<FeTextBorderStyle> BorderStyle,
                          std::uint32_t BorderColor, bool Embedded) {
    const FeTextBorderStyle style = BorderStyle ? *BorderStyle : FeTextBorderStyle::NONE;
    if (Embedded) {
        set_font(Font);
    } else if (Font) {
        set_systemFont(*Font);
    }
    set_size(Size);
    set_color(Color);
    if (Alignment) set_alignment(*Alignment);
    set_borderStyle(style);
    set_borderColor(BorderColor);
    set_borderSize(1);
    set_borderQuality(1);
    updateDefaultFormat();
    return this;
}

FeText* FeText::setBorderStyle(FeTextBorderStyle Style, std::uint32_t Color, double Size, double Quality) {
    set_borderStyle(Style);
    set_borderColor(Color);
    set_borderSize(Size);
    set_borderQuality(Quality);
    return this;
}

// ---- properties ---------------------------------------------------------------------------------

std::string FeText::set_text(const std::string& Text) {
    text = Text;
    if (textField) {
        bool cut = false;
        const std::string shown = shownPart(Text, cut);
        const std::string before = textField->get_text();
        textField->set_text(shown);
        if (textField->get_text() != before) {
            _regen = true;
            if (cut)
                platform::Trace::trace("A text of " + std::to_string(Text.size()) +
                                       " bytes is shown as its first " +
                                       std::to_string(MAX_SHOWN_CHARACTERS) + " characters");
        }
    }
    return Text;
}

int FeText::set_shownRows(int Rows) {
    Rows = std::max(Rows, -1);
    // Rows that show now and were left clear before are drawn by a whole rebuild.
    if (Rows != _shownRows) _regen = _lookChanged = true;
    _shownRows = Rows;
    return Rows;
}

double FeText::set_fieldWidth(double Width) {
    if (!textField) return Width;
    if (Width <= 0) {
        textField->set_wordWrap(false);
        textField->set_autoSize(platform::TextFieldAutoSize::LEFT);
    } else {
        textField->set_autoSize(platform::TextFieldAutoSize::NONE);
        textField->set_wordWrap(true);
        textField->set_width(Width);
    }
    _regen = _lookChanged = true;
    return Width;
}

double FeText::get_fieldWidth() {
    return textField ? textField->get_width() : 0.0;
}

bool FeText::set_autoSize(bool AutoSize) {
    if (textField) {
        textField->set_autoSize(AutoSize ? platform::TextFieldAutoSize::LEFT
                                         : platform::TextFieldAutoSize::NONE);
        _regen = _lookChanged = true;
    }
    return AutoSize;
}

bool FeText::get_autoSize() {
    return textField && textField->get_autoSize() != platform::TextFieldAutoSize::NONE;
}

int FeText::get_size() {
    return _defaultFormat && _defaultFormat->size ? static_cast<int>(*_defaultFormat->size) : 0;
}

int FeText::set_size(int Size) {
    if (!_defaultFormat) return Size;
    _defaultFormat->size = Size;
    updateDefaultFormat();
    return Size;
}

std::string FeText::get_font() {
    return _font;
}

std::string FeText::set_font(const std::optional<std::string>& Font) {
    if (!textField || !_defaultFormat) return Font.value_or(FeAssets::FONT_DEFAULT);
    textField->embedFonts = true;
    std::string name = FeAssets::FONT_DEFAULT;
    if (Font) {
        name = *Font;
        if (platform::Assets::exists(*Font, platform::AssetType::FONT)) {
            if (auto asset = platform::Assets::getFont(*Font)) name = asset->fontName;
        }
    }
    _defaultFormat->font = name;
    updateDefaultFormat();
    _font = name;
    return name;
}

bool FeText::get_embedded() {
    if (textField) textField->embedFonts = true;
    return true;
}

std::string FeText::get_systemFont() {
    return _defaultFormat && _defaultFormat->font ? *_defaultFormat->font : std::string();
}

std::string FeText::set_systemFont(const std::string& Font) {
    if (!textField || !_defaultFormat) return Font;
    textField->embedFonts = false;
    _defaultFormat->font = Font;
    updateDefaultFormat();
    return Font;
}

bool FeText::get_bold() {
    return _defaultFormat && _defaultFormat->bold.value_or(false);
}

bool FeText::set_bold(bool Value) {
    if (!_defaultFormat) return Value;
    if (_defaultFormat->bold != Value) {
        _defaultFormat->bold = Value;
        updateDefaultFormat();
    }
    return Value;
}

bool FeText::get_italic() {
    return _defaultFormat && _defaultFormat->italic.value_or(false);
}

bool FeText::set_italic(bool Value) {
    if (!_defaultFormat) return Value;
    if (_defaultFormat->italic != Value) {
        _defaultFormat->italic = Value;
        updateDefaultFormat();
    }
    return Value;
}

bool FeText::get_wordWrap() {
    return textField && textField->get_wordWrap();
}

bool FeText::set_wordWrap(bool Value) {
    if (textField && textField->get_wordWrap() != Value) {
        textField->set_wordWrap(Value);
        _regen = _lookChanged = true;
    }
    return Value;
}

std::string FeText::get_alignment() {
    return FeTextAlign::fromPlatform(_defaultFormat ? _defaultFormat->align : std::nullopt);
}

std::string FeText::set_alignment(const std::string& Alignment) {
    if (!_defaultFormat) return Alignment;
    _defaultFormat->align = FeTextAlign::toPlatform(Alignment);
    updateDefaultFormat();
    return Alignment;
}

std::uint32_t FeText::set_color(std::uint32_t Color) {
    // The colour goes into the glyphs themselves; its alpha byte is kept for reading back only.
    const std::uint32_t rgb = Color & 0xFFFFFFu;
    if (!_defaultFormat) return Color;
    if (_defaultFormat->color == rgb) return Color;
    _defaultFormat->color = rgb;
    color = Color;
    updateDefaultFormat();
    return Color;
}

void FeText::updateColorTransform() {
    if (alpha != 1) {
        colorTransform.alphaMultiplier = alpha;
        useColorTransform = true;
    } else {
        colorTransform.alphaMultiplier = 1;
        useColorTransform = false;
    }
    dirty = true;
}

FeTextBorderStyle FeText::set_borderStyle(FeTextBorderStyle Style) {
    if (Style != borderStyle) _regen = _lookChanged = true;
    borderStyle = Style;
    return Style;
}

std::uint32_t FeText::set_borderColor(std::uint32_t Color) {
    if (borderColor != Color && borderStyle != FeTextBorderStyle::NONE) _regen = _lookChanged = true;
    _hasBorderAlpha = ((Color >> 24) & 0xFF) / 255.0 < 1;
    borderColor = Color;
    return Color;
}

double FeText::set_borderSize(double Value) {
    if (Value != borderSize && borderStyle != FeTextBorderStyle::NONE) _regen = _lookChanged = true;
    borderSize = Value;
    return Value;
}

double FeText::set_borderQuality(double Value) {
    Value = std::clamp(Value, 0.0, 1.0);
    if (Value != borderQuality && borderStyle != FeTextBorderStyle::NONE) _regen = _lookChanged = true;
    borderQuality = Value;
    return Value;
}

// ---- graphic life cycle -------------------------------------------------------------------------

std::shared_ptr<FeGraphic> FeText::set_graphic(const std::shared_ptr<FeGraphic>& Value) {
    auto old = graphic;
    FeSprite::set_graphic(Value);
    if (old && old != Value && FeG::bitmap) FeG::bitmap->removeIfNoUse(old);
    return Value;
}

std::shared_ptr<FeFramesCollection> FeText::set_frames(const std::shared_ptr<FeFramesCollection>& Frames) {
    FeSprite::set_frames(Frames);
    _regen = false;
    return Frames;
}

bool FeText::stampOnAtlas(FeAtlas& atlas) {
    regenGraphic();
    if (!graphic) return false;
    auto node = atlas.addNode(graphic->bitmap, graphic->key);
    if (!node) return false;
    set_frames(node->getImageFrame());
    return true;
}

} // namespace feather
