/*
 * Holds a colour as one 32-bit integer and offers views of it: inline getters cut the channels out
 * by shift and mask, while the other colour models are declared as conversions to and from the
 * same integer. The field value is the only state an object has, so each channel reading reflects
 * the latest write. Static factories return a new colour, and the harmony structs group several
 * colours by value.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace feather {

// Forward declarations are enough for the return types inside the class. The structs hold FeColor
// members by value, so their definitions must follow the complete class.
struct FeHarmony;
struct FeTriadicHarmony;

// A colour packed as 0xAARRGGBB. It is the plain 32-bit integer and converts to and from the game's
// integers without any change of bits; the setters change the variable they are called on.
class FeColor {
public:
    static const FeColor TRANSPARENT;
    static const FeColor WHITE;
    static const FeColor GRAY;
    static const FeColor BLACK;
    static const FeColor GREEN;
    static const FeColor LIME;
    static const FeColor YELLOW;
    static const FeColor ORANGE;
    static const FeColor RED;
    static const FeColor PURPLE;
    static const FeColor BLUE;
    static const FeColor BROWN;
    static const FeColor PINK;
    static const FeColor MAGENTA;
    static const FeColor CYAN;

    // The fifteen names above, in that order.
    static const std::vector<std::pair<std::string, FeColor>>& colorLookup();
    static const std::regex& COLOR_REGEX();

    // Deliberately usable as an implicit conversion. The top byte is alpha, so a six-digit literal
    // such as 0xFF0000 is red with alpha 0, and the default 0 is black with alpha 0.
    constexpr FeColor(uint32_t v = 0) : value(v) {}
    // Built-in operators work on the packed integer through this conversion, so a plain + carries
    // between channels: 0x000000FF + 1 gives 0x00000100, blue spilling into green.
    constexpr operator uint32_t() const { return value; }

    static FeColor _new(uint32_t value = 0) { return FeColor(value); }
    // The bits are kept as given, so the caller must supply the alpha byte too.
    static FeColor fromInt(uint32_t value) { return FeColor(value); }
    static FeColor fromRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha = 255);
    static FeColor fromRGBFloat(double red, double green, double blue, double alpha = 1);
    static FeColor fromHSB(double hue, double saturation, double brightness, double alpha = 1);
    static FeColor fromHSL(double hue, double saturation, double lightness, double alpha = 1);
    static FeColor fromCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1);
    // Outside input: any text is accepted, an unknown one gives nullopt.
    static std::optional<FeColor> fromString(const std::string& text);
    static std::vector<FeColor> getHSBColorWheel(int32_t alpha = 255);

    static FeColor interpolate(FeColor color1, FeColor color2, double factor = 0.5);
    // The default nullptr becomes an empty std::function, which throws std::bad_function_call if
    // invoked, so it has to be tested before use.
    static std::vector<FeColor> gradient(FeColor color1, FeColor color2, int32_t steps,
                                         const std::function<double(double)>& ease = nullptr);
    static FeColor add(FeColor lhs, FeColor rhs);
    static FeColor subtract(FeColor lhs, FeColor rhs);
    static FeColor multiply(FeColor lhs, FeColor rhs);

    // Clamps rather than wraps: 300 gives 255 and -20 gives 0.
    static int32_t boundChannel(int32_t value) { return value > 255 ? 255 : value < 0 ? 0 : value; }

    // The mask drops the alpha bits left above red after the shift. For 0x80FF4020 the getters
    // give red 255, green 64, blue 32 and alpha 128.
    int32_t get_red() const { return (value >> 16) & 0xFF; }
    int32_t get_green() const { return (value >> 8) & 0xFF; }
    int32_t get_blue() const { return value & 0xFF; }
    int32_t get_alpha() const { return (value >> 24) & 0xFF; }
    int32_t set_red(int32_t v);
    int32_t set_green(int32_t v);
    int32_t set_blue(int32_t v);
    int32_t set_alpha(int32_t v);

    // The divisor is a double, so this is not integer division; channel 255 gives exactly 1.0 and
    // 128 gives about 0.502.
    double get_redFloat() const { return get_red() / 255.0; }
    double get_greenFloat() const { return get_green() / 255.0; }
    double get_blueFloat() const { return get_blue() / 255.0; }
    double get_alphaFloat() const { return get_alpha() / 255.0; }
    double set_redFloat(double v);
    double set_greenFloat(double v);
    double set_blueFloat(double v);
    double set_alphaFloat(double v);

    // The result is returned by value, so a further setter chained onto it changes that temporary
    // copy and not this colour.
    FeColor setRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha = 255);
    FeColor setRGBFloat(double red, double green, double blue, double alpha = 1);
    // Alpha has no default here or in setHSL, unlike in fromHSB and fromHSL.
    FeColor setHSB(double hue, double saturation, double brightness, double alpha);
    FeColor setHSL(double hue, double saturation, double lightness, double alpha);
    FeColor setCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1);
    // The saturation argument is not used; chroma and match decide everything.
    FeColor setHSChromaMatch(double hue, double saturation, double chroma, double match, double alpha);

    double maxColor() const;
    double minColor() const;
    double get_hue() const;
    double get_saturation() const;
    double get_brightness() const;
    double get_lightness() const;
    double get_cyan() const;
    double get_magenta() const;
    double get_yellow() const;
    double get_black() const;
    double set_hue(double v);
    double set_saturation(double v);
    double set_brightness(double v);
    double set_lightness(double v);
    double set_cyan(double v);
    double set_magenta(double v);
    double set_yellow(double v);
    double set_black(double v);

    FeColor getInverted() const;
    FeColor getDarkened(double factor = 0.2) const;
    FeColor getLightened(double factor = 0.2) const;
    FeColor getComplementHarmony() const;
    FeHarmony getAnalogousHarmony(int32_t threshold = 30) const;
    FeHarmony getSplitComplementHarmony(int32_t threshold = 30) const;
    FeTriadicHarmony getTriadicHarmony() const;

    std::string toHexString(bool alpha = true, bool prefix = true) const;
    std::string toWebString() const;
    std::string getColorInfo() const;
    // Clears alpha in a copy: 0xFF008000 becomes 0x00008000, which reads as fully transparent if
    // used as a colour again.
    FeColor to24Bit() const { return FeColor(value & 0xFFFFFF); }
    FeColor getThis() const { return *this; }
    void validate() const {}

    uint32_t value;
};

// An aggregate, so brace initialisation depends on this member order.
struct FeHarmony {
    FeColor original;
    FeColor warmer;
    FeColor colder;
};

struct FeTriadicHarmony {
    FeColor color1;
    FeColor color2;
    FeColor color3;
};

} // namespace feather
