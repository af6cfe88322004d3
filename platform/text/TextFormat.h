#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The look of a stretch of text. Every field may be unset: an unset field takes the value of the format
// below it (the field's default format, then the platform's defaults).
class TextFormat {
public:
    TextFormat() = default;
    TextFormat(std::optional<std::string> font, std::optional<double> size = std::nullopt,
               std::optional<std::uint32_t> color = std::nullopt, std::optional<bool> bold = std::nullopt,
               std::optional<bool> italic = std::nullopt, std::optional<bool> underline = std::nullopt,
               std::optional<std::string> url = std::nullopt,
               std::optional<std::string> target = std::nullopt,
               std::optional<std::string> align = std::nullopt,
               std::optional<double> leftMargin = std::nullopt,
               std::optional<double> rightMargin = std::nullopt, std::optional<double> indent = std::nullopt,
               std::optional<double> leading = std::nullopt);

    std::optional<std::string> font;
    std::optional<double> size;
    std::optional<std::uint32_t> color; // 0xRRGGBB
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<std::string> url;
    std::optional<std::string> target;
    std::optional<std::string> align; // "left", "center", "right", "justify"; anything else reads as left
    std::optional<double> leftMargin;
    std::optional<double> rightMargin;
    std::optional<double> indent;
    std::optional<double> leading;
    std::optional<double> letterSpacing;

    // The fields set in `over` replace those of this format.
    void mergeFrom(const TextFormat& over);
    bool operator==(const TextFormat&) const = default;
};

// How a text field follows its text's size.
enum class TextFieldAutoSize { NONE, LEFT, CENTER, RIGHT };

} // namespace platform
