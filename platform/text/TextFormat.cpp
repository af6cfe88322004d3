/*
 * Builds text formats whose fields may each be unset, and lays one format over another so that
 * partial formats can be stacked into a fuller one.
 */
#include "platform/text/TextFormat.h"

namespace platform {

// Stores the arguments unchecked, color included; letterSpacing has no parameter, so it starts
// unset and must be assigned afterwards.
TextFormat::TextFormat(std::optional<std::string> font_, std::optional<double> size_,
                       std::optional<std::uint32_t> color_, std::optional<bool> bold_,
                       std::optional<bool> italic_, std::optional<bool> underline_,
                       std::optional<std::string> url_, std::optional<std::string> target_,
                       std::optional<std::string> align_, std::optional<double> leftMargin_,
                       std::optional<double> rightMargin_, std::optional<double> indent_,
                       std::optional<double> leading_)
    : font(std::move(font_)), size(size_), color(color_), bold(bold_), italic(italic_), underline(underline_),
      url(std::move(url_)), target(std::move(target_)), align(std::move(align_)), leftMargin(leftMargin_),
      rightMargin(rightMargin_), indent(indent_), leading(leading_) {}

// Tests whether a field is set, not its value: false, 0 or an empty url still replaces, and no
// merge can make a set field unset again.
void TextFormat::mergeFrom(const TextFormat& over) {
    if (over.font) font = over.font;
    if (over.size) size = over.size;
    // Keeps the low 24 bits, so 0xFF112233 becomes 0x112233 and colors differing only in the top
    // byte compare equal once merged.
    if (over.color) color = *over.color & 0xFFFFFFu;
    if (over.bold) bold = over.bold;
    if (over.italic) italic = over.italic;
    if (over.underline) underline = over.underline;
    if (over.url) url = over.url;
    if (over.target) target = over.target;
    if (over.align) align = over.align;
    if (over.leftMargin) leftMargin = over.leftMargin;
    if (over.rightMargin) rightMargin = over.rightMargin;
    if (over.indent) indent = over.indent;
    if (over.leading) leading = over.leading;
    // A field added to the class needs its own line here, while the defaulted operator== picks it
    // up by itself.
    if (over.letterSpacing) letterSpacing = over.letterSpacing;
}

} // namespace platform
