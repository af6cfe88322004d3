#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace feather {

// The text side of the atlas description readers: each format is parsed into frame entries, handed one
// at a time to a sink (the atlas frame collection adds them), so frames read before a failure stay.
// Descriptions come from outside: text that does not parse, or a missing required attribute, throws
// feather::Error; every other shape of bad input reads as zeros or empty names.
class FeAtlasDescription {
public:
    FeAtlasDescription() = delete;

    struct Entry {
        std::optional<std::string> name;
        double x = 0, y = 0, width = 0, height = 0;
        double sourceWidth = 0, sourceHeight = 0;
        double offsetX = 0, offsetY = 0;
        int32_t angle = 0;
        bool flipX = false;
        bool flipY = false;
    };
    using Sink = std::function<void(const Entry&)>;

    static void readTexturePackerJson(const std::string& description, const Sink& sink);
    static void readTexturePackerXml(const std::string& description, const Sink& sink);
    static void readSparrow(const std::string& description, const Sink& sink);
    static void readLibGdx(const std::string& description, const Sink& sink);
    static void readSpriteSheetPacker(const std::string& description, const Sink& sink);

    // The engine's reading of an integer from text: "0x"/"0X" then hexadecimal digits, otherwise
    // optional white space, an optional sign and decimal digits, stopping at the first other character.
    // No digits: no value. Values beyond the Int range are held at its ends.
    static std::optional<int32_t> parseInt(const std::string& text);
    // Optional white space, sign, digits with a fraction and an exponent; no digits: NaN.
    static double parseFloat(const std::string& text);
    // The two integers of a LibGDX line "label: a, b"; text that does not read as an integer gives 0.
    static void getDimensions(const std::string& line, int32_t (&buffer)[2]);
    // Splits at every occurrence of the separator; n separators give n + 1 parts.
    static std::vector<std::string> split(const std::string& text, const std::string& separator);
};

} // namespace feather
