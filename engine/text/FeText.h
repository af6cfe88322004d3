#pragma once
#include <optional>
#include <string>

namespace feather {

// A text display's choice of font, by name or by asset id.
class FeText {
public:
    FeText() = default;
    virtual ~FeText() = default;

    // An asset id that the registry knows as a font becomes that font's name; any other text is taken
    // as a font name; nothing selects the engine's default font. Returns the name in use.
    virtual std::string set_font(const std::optional<std::string>& font);
    const std::string& get_font() const { return _font; }

private:
    std::string _font;
};

} // namespace feather
