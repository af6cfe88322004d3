#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class FontStyle { REGULAR, BOLD, ITALIC, BOLD_ITALIC };

// A font file known to the platform by its name. Text fields ask for fonts by name; the registry maps
// the name (and style) to the font's bytes.
class Font {
public:
    Font() = default;

    // The name and style come from the font data (its full name, else family and style names).
    // Nothing when the file or bytes are not a font SDL_ttf can open.
    static std::shared_ptr<Font> fromFile(const std::string& path);
    static std::shared_ptr<Font> fromBytes(std::vector<std::uint8_t> bytes);

    std::string fontName;
    FontStyle fontStyle = FontStyle::REGULAR;
    std::string fontType = "embedded";
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;

    // Makes the font usable by its fontName (a second font of the same name and another style becomes
    // that style's face). Returns false for a font without data.
    static bool registerFont(const std::shared_ptr<Font>& font);
    // Registers the font file under a name chosen by the caller; false when it cannot be read.
    static bool registerFont(const std::string& name, const std::string& path,
                             FontStyle style = FontStyle::REGULAR);
    static std::vector<std::shared_ptr<Font>> enumerateFonts();
    // The registered font of that name and style, falling back to the name's regular face.
    static std::shared_ptr<Font> find(const std::string& name, FontStyle style = FontStyle::REGULAR);
    // Drops every registration and every opened face (tests, shutdown).
    static void reset();
    // Counts the registry's changes: a text measured at one count may be measured otherwise at another,
    // since a name can stand for another font from then on.
    static std::uint64_t changes();

    // The name stored in a TrueType/OpenType "name" table (full name, else family); empty when absent.
    static std::string nameFromData(const std::uint8_t* data, std::size_t length);
};

} // namespace platform
