/*
 * Packs a colour into one 32-bit value, alpha in the top byte, then red, green and blue, and
 * derives the other colour models from it on demand. Hue, saturation, brightness, lightness and
 * the cyan, magenta, yellow and black parts are not stored but computed from the channels at each
 * read. Their setters read the remaining parts, replace one and rebuild the whole colour through
 * setHSB, setHSL or setCMYK. Harmonies, gradients and the darkened or lightened forms return new
 * colours and leave their source unchanged.
 */
#include "engine/math/FeColor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/math/FeAngle.h"
#include "engine/math/FeMath.h"
#include "engine/math/FeStringUtil.h"

namespace feather {

// The first byte is alpha, so TRANSPARENT is the one constant that is not fully opaque. ORANGE
// reads as alpha FF, red FF, green A5, blue 00.
const FeColor FeColor::TRANSPARENT{0x00000000u};
const FeColor FeColor::WHITE{0xFFFFFFFFu};
const FeColor FeColor::GRAY{0xFF808080u};
const FeColor FeColor::BLACK{0xFF000000u};
const FeColor FeColor::GREEN{0xFF008000u};
const FeColor FeColor::LIME{0xFF00FF00u};
const FeColor FeColor::YELLOW{0xFFFFFF00u};
const FeColor FeColor::ORANGE{0xFFFFA500u};
const FeColor FeColor::RED{0xFFFF0000u};
const FeColor FeColor::PURPLE{0xFF800080u};
const FeColor FeColor::BLUE{0xFF0000FFu};
const FeColor FeColor::BROWN{0xFF8B4513u};
const FeColor FeColor::PINK{0xFFFFC0CBu};
const FeColor FeColor::MAGENTA{0xFFFF00FFu};
const FeColor FeColor::CYAN{0xFF00FFFFu};

namespace {

// Float channel rule: round half up, clamp; NaN gives 0. Values far outside 0..1 clamp rather than
// overflow an Int.
int32_t floatChannel(double v) {
    // 0.5 scales to 127.5 and becomes 128; 1.2 scales to 306 and is cut to 255 below.
    const double scaled = std::floor(v * 255 + 0.5);
    // The negated test also catches NaN, for which any ordered comparison is false. The cast below
    // then sees only values from 1 to 254.
    if (!(scaled > 0)) return 0;
    return scaled >= 255 ? 255 : static_cast<int32_t>(scaled);
}

// Interpolation truncates towards zero before the clamp; NaN gives 0.
int32_t truncatedChannel(double v) {
    // 127.9 gives 127 here, where rounding would give 128.
    const double t = std::trunc(v);
    if (!(t > 0)) return 0;
    return t >= 255 ? 255 : static_cast<int32_t>(t);
}

char upper(char c) {
    // Lower and upper case ASCII letters lie 32 apart; other characters pass through, whatever the
    // locale.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Harmony offsets are Int sums; thresholds are the caller's, so the sum wraps instead of overflowing.
int32_t addInt(int32_t a, int32_t b) {
    // Unsigned arithmetic wraps by definition, whereas signed overflow would be undefined
    // behaviour.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t subInt(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The hue wheel used by the harmonies: a hue read from the colour, truncated to a whole degree.
int32_t wholeHue(const FeColor& c) {
    return FeMath::toInt(c.get_hue());
}

std::string hexByte(int32_t v) {
    // Room for two digits and the terminating null; the mask below keeps the number within two
    // digits.
    char buffer[3];
    std::snprintf(buffer, sizeof buffer, "%02X", v & 0xFF);
    return buffer;
}

} // namespace

const std::vector<std::pair<std::string, FeColor>>& FeColor::colorLookup() {
    // Built on the first call and shared by later ones.
    static const std::vector<std::pair<std::string, FeColor>> lookup = {{"TRANSPARENT", TRANSPARENT},
                                                                        {"WHITE", WHITE},
                                                                        {"GRAY", GRAY},
                                                                        {"BLACK", BLACK},
                                                                        {"GREEN", GREEN},
                                                                        {"LIME", LIME},
                                                                        {"YELLOW", YELLOW},
                                                                        {"ORANGE", ORANGE},
                                                                        {"RED", RED},
                                                                        {"PURPLE", PURPLE},
                                                                        {"BLUE", BLUE},
                                                                        {"BROWN", BROWN},
                                                                        {"PINK", PINK},
                                                                        {"MAGENTA", MAGENTA},
                                                                        {"CYAN", CYAN}};
    return lookup;
}

const std::regex& FeColor::COLOR_REGEX() {
    // Group 2 holds the digits without their prefix, as three or four pairs. The static keeps the
    // costly compilation of the pattern to a single time.
    static const std::regex regex("^(0x|#)(([A-F0-9]{2}){3,4})$", std::regex::icase | std::regex::ECMAScript);
    return regex;
}

int32_t FeColor::set_red(int32_t v) {
    // Clears bits 16 to 23 and puts the bounded channel there, leaving the other three bytes
    // alone. The argument is returned as given, not as stored.
    value = (value & 0xFF00FFFFu) | (static_cast<uint32_t>(boundChannel(v)) << 16);
    return v;
}
int32_t FeColor::set_green(int32_t v) {
    value = (value & 0xFFFF00FFu) | (static_cast<uint32_t>(boundChannel(v)) << 8);
    return v;
}
int32_t FeColor::set_blue(int32_t v) {
    value = (value & 0xFFFFFF00u) | static_cast<uint32_t>(boundChannel(v));
    return v;
}
int32_t FeColor::set_alpha(int32_t v) {
    value = (value & 0x00FFFFFFu) | (static_cast<uint32_t>(boundChannel(v)) << 24);
    return v;
}

double FeColor::set_redFloat(double v) {
    // Rounding happens only in the stored byte: 0.5 stores 128 and still returns 0.5.
    set_red(floatChannel(v));
    return v;
}
double FeColor::set_greenFloat(double v) {
    set_green(floatChannel(v));
    return v;
}
double FeColor::set_blueFloat(double v) {
    set_blue(floatChannel(v));
    return v;
}
double FeColor::set_alphaFloat(double v) {
    set_alpha(floatChannel(v));
    return v;
}

FeColor FeColor::setRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    set_red(red);
    set_green(green);
    set_blue(blue);
    set_alpha(alpha);
    // Returns a copy, so a setter chained onto the result would not change this colour.
    return *this;
}

FeColor FeColor::setRGBFloat(double red, double green, double blue, double alpha) {
    set_redFloat(red);
    set_greenFloat(green);
    set_blueFloat(blue);
    set_alphaFloat(alpha);
    return *this;
}

FeColor FeColor::fromRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    FeColor c;
    return c.setRGB(red, green, blue, alpha);
}

FeColor FeColor::fromRGBFloat(double red, double green, double blue, double alpha) {
    FeColor c;
    return c.setRGBFloat(red, green, blue, alpha);
}

std::optional<FeColor> FeColor::fromString(const std::string& text) {
    const std::string trimmed = FeStringUtil::trim(text);

    // The pattern allows at most 10 characters, so longer texts skip the matcher altogether.
    std::smatch match;
    if (trimmed.size() <= 10 && std::regex_match(trimmed, match, COLOR_REGEX())) {
        const std::string digits = match[2].str();
        // At most eight hex digits reach this point, so the number fits 32 bits. Eight digits
        // carry alpha in their first pair; #FF8000 reads as 0x00FF8000 and needs the next line to
        // become opaque.
        FeColor c(static_cast<uint32_t>(std::stoul(digits, nullptr, 16)));
        if (digits.size() == 6) c.set_alphaFloat(1);
        return c;
    }
    // The names are kept in upper case, so only the text needs bringing to it.
    std::string name;
    name.reserve(trimmed.size());
    for (char ch : trimmed)
        name += upper(ch);
    // Text that is no hex colour is looked up as a whole name, so "red" finds RED and an unknown
    // name gives an empty result.
    for (const auto& [key, color] : colorLookup()) {
        if (key == name) return color;
    }
    return std::nullopt;
}

FeColor FeColor::interpolate(FeColor color1, FeColor color2, double factor) {
    // The factor is not limited here: from 100 to 200, 0.5 gives 150, while 2 gives 300, which is
    // cut to 255. Alpha is interpolated like the other channels.
    auto channel = [&](int32_t a, int32_t b) { return truncatedChannel((b - a) * factor + a); };
    return fromRGB(
        channel(color1.get_red(), color2.get_red()), channel(color1.get_green(), color2.get_green()),
        channel(color1.get_blue(), color2.get_blue()), channel(color1.get_alpha(), color2.get_alpha()));
}

std::vector<FeColor> FeColor::gradient(FeColor color1, FeColor color2, int32_t steps,
                                       const std::function<double(double)>& ease) {
    std::vector<FeColor> output;
    // Leaving early also keeps a negative count from turning into a huge size in reserve.
    if (steps <= 0) return output;
    output.reserve(static_cast<size_t>(steps));
    for (int32_t i = 0; i < steps; ++i) {
        // Both ends are included: five steps give 0, 0.25, 0.5, 0.75 and 1. An ease function may
        // leave that range, and the channels are then clamped.
        const double t = static_cast<double>(i) / static_cast<double>(steps - 1);
        output.push_back(interpolate(color1, color2, ease ? ease(t) : t));
    }
    return output;
}

FeColor FeColor::add(FeColor lhs, FeColor rhs) {
    // Sums above 255 are left to the channel setters to bound. Neither operand's alpha is used;
    // the result takes the default of fromRGB.
    return fromRGB(lhs.get_red() + rhs.get_red(), lhs.get_green() + rhs.get_green(),
                   lhs.get_blue() + rhs.get_blue());
}

FeColor FeColor::subtract(FeColor lhs, FeColor rhs) {
    return fromRGB(lhs.get_red() - rhs.get_red(), lhs.get_green() - rhs.get_green(),
                   lhs.get_blue() - rhs.get_blue());
}

FeColor FeColor::multiply(FeColor lhs, FeColor rhs) {
    // Working on the 0 to 1 scale makes white neutral and black absorbing; two channels of 128
    // give about 0.252, stored as 64.
    return fromRGBFloat(lhs.get_redFloat() * rhs.get_redFloat(), lhs.get_greenFloat() * rhs.get_greenFloat(),
                        lhs.get_blueFloat() * rhs.get_blueFloat());
}

FeColor FeColor::getInverted() const {
    FeColor c = *this;
    // Alpha is kept: red, green and blue of FF, 80 and 40 become 00, 7F and BF.
    c.setRGB(255 - get_red(), 255 - get_green(), 255 - get_blue(), get_alpha());
    return c;
}

std::string FeColor::toHexString(bool alpha, bool prefix) const {
    // ORANGE gives 0xFFFFA500 with both flags set and FFA500 with neither.
    return std::string(prefix ? "0x" : "") + (alpha ? hexByte(get_alpha()) : "") + hexByte(get_red()) +
           hexByte(get_green()) + hexByte(get_blue());
}

std::string FeColor::toWebString() const {
    // Appended rather than "#" + ...: g++ 12's optimiser warns of an impossible copy size on the latter.
    std::string web = "#";
    web += toHexString(false, false);
    return web;
}

std::string FeColor::getColorInfo() const {
    auto two = [](double v) {
        // NaN skips the rounding and goes to the text conversion as it is. The saturation of
        // black, 0 divided by 0, is such a value.
        return FeStringUtil::floatToString(std::isnan(v) ? v : FeMath::roundDecimal(v, 2));
    };
    return toHexString(true, true) + "\nAlpha: " + std::to_string(get_alpha()) +
           " Red: " + std::to_string(get_red()) + " Green: " + std::to_string(get_green()) +
           " Blue: " + std::to_string(get_blue()) + "\nHue: " + two(get_hue()) +
           " Saturation: " + two(get_saturation()) + " Brightness: " + two(get_brightness()) +
           " Lightness: " + two(get_lightness());
}

double FeColor::maxColor() const {
    return std::max(get_redFloat(), std::max(get_greenFloat(), get_blueFloat()));
}

double FeColor::minColor() const {
    return std::min(get_redFloat(), std::min(get_greenFloat(), get_blueFloat()));
}

double FeColor::get_hue() const {
    const double r = get_redFloat(), g = get_greenFloat(), b = get_blueFloat();
    // Treats the channels as three directions 120 degrees apart and takes the angle of their sum.
    // LIME gives atan2(sqrt(3), -1), which is 120 degrees; for greys both arguments are 0, and so
    // is the hue.
    const double angle = std::atan2(std::sqrt(3.0) * (g - b), 2 * r - g - b);
    if (angle == 0) return 0;
    const double degrees = angle * FeAngle::get_TO_DEG();
    // atan2 covers -180 to 180, so BLUE comes out as -120 and is moved to 240.
    return degrees < 0 ? degrees + 360 : degrees;
}

double FeColor::get_saturation() const {
    // The channel spread relative to the strongest channel: 1, 0.5 and 0.5 give a saturation of
    // 0.5.
    return (maxColor() - minColor()) / get_brightness();
}
double FeColor::get_brightness() const {
    return maxColor();
}
double FeColor::get_lightness() const {
    return (maxColor() + minColor()) * 0.5;
}
double FeColor::get_black() const {
    return 1 - get_brightness();
}
double FeColor::get_cyan() const {
    // The numerator reduces to the strongest channel minus red, so a colour whose red is strongest
    // has no cyan. ORANGE has cyan 0 and, with no blue at all, yellow 1.
    return ((1 - get_redFloat()) - get_black()) / get_brightness();
}
double FeColor::get_magenta() const {
    return ((1 - get_greenFloat()) - get_black()) / get_brightness();
}
double FeColor::get_yellow() const {
    return ((1 - get_blueFloat()) - get_black()) / get_brightness();
}

FeColor FeColor::setHSChromaMatch(double hue, double saturation, double chroma, double match, double alpha) {
    // Whole turns drop out and each unit of h is a 60 degree sector: hue 420 becomes 60 and h = 1.
    const double h = std::fmod(hue, 360.0) / 60;
    // The middle channel rises and falls between match and top as the hue crosses the sectors. Hue
    // 30 gives h = 0.5, so with chroma 1 and match 0 it is 0.5, and the colour is FF8000.
    const double mid = chroma * (1 - std::fabs(std::fmod(h, 2.0) - 1)) + match;
    const double top = chroma + match;
    // NaN and hues at or below -60 fall outside the six sectors and leave the colour as it is.
    if (std::isnan(h) || h <= -1) return *this;
    // The sector decides which channels get top, mid and match: hue 210 lies in sector 3, with
    // blue strongest, green between and red weakest. The check above must come first, because
    // casting NaN to an integer is undefined.
    switch (static_cast<int32_t>(h)) {
    case 0:
        setRGBFloat(top, mid, match, alpha);
        break;
    case 1:
        setRGBFloat(mid, top, match, alpha);
        break;
    case 2:
        setRGBFloat(match, top, mid, alpha);
        break;
    case 3:
        setRGBFloat(match, mid, top, alpha);
        break;
    case 4:
        setRGBFloat(mid, match, top, alpha);
        break;
    case 5:
        setRGBFloat(top, match, mid, alpha);
        break;
    default:
        break;
    }
    return *this;
}

FeColor FeColor::setHSB(double hue, double saturation, double brightness, double alpha) {
    // Chroma is the distance between the strongest and weakest channel. Brightness 0.8 with
    // saturation 0.5 gives chroma 0.4 and match 0.4, so the strongest channel is 0.8 again.
    const double chroma = brightness * saturation;
    return setHSChromaMatch(hue, saturation, chroma, brightness - chroma, alpha);
}

FeColor FeColor::setHSL(double hue, double saturation, double lightness, double alpha) {
    // The possible spread is widest at lightness 0.5 and shrinks to 0 at black and white.
    // Lightness 0.75 with saturation 1 gives chroma 0.5 and match 0.5, so the channels run from
    // 0.5 to 1.
    const double chroma = (1 - std::fabs(2 * lightness - 1)) * saturation;
    return setHSChromaMatch(hue, saturation, chroma, lightness - chroma * 0.5, alpha);
}

FeColor FeColor::setCMYK(double cyan, double magenta, double yellow, double black, double alpha) {
    // Black scales all three channels alike: with black 0.5, a cyan of 0 gives red 0.5 and a cyan
    // of 1 gives red 0.
    return setRGBFloat((1 - cyan) * (1 - black), (1 - magenta) * (1 - black), (1 - yellow) * (1 - black),
                       alpha);
}

FeColor FeColor::fromHSB(double hue, double saturation, double brightness, double alpha) {
    FeColor c;
    return c.setHSB(hue, saturation, brightness, alpha);
}

FeColor FeColor::fromHSL(double hue, double saturation, double lightness, double alpha) {
    FeColor c;
    return c.setHSL(hue, saturation, lightness, alpha);
}

FeColor FeColor::fromCMYK(double cyan, double magenta, double yellow, double black, double alpha) {
    FeColor c;
    return c.setCMYK(cyan, magenta, yellow, black, alpha);
}

double FeColor::set_hue(double v) {
    // The other parts are read from the old channels before setHSB overwrites them. A grey has
    // saturation 0 and so stays the same grey under a new hue.
    setHSB(v, get_saturation(), get_brightness(), get_alphaFloat());
    return v;
}
double FeColor::set_saturation(double v) {
    setHSB(get_hue(), v, get_brightness(), get_alphaFloat());
    return v;
}
double FeColor::set_brightness(double v) {
    setHSB(get_hue(), get_saturation(), v, get_alphaFloat());
    return v;
}
double FeColor::set_lightness(double v) {
    setHSL(get_hue(), get_saturation(), v, get_alphaFloat());
    return v;
}
double FeColor::set_cyan(double v) {
    // The result is stored in whole bytes, so reading the part back can differ slightly from the
    // value set.
    setCMYK(v, get_magenta(), get_yellow(), get_black(), get_alphaFloat());
    return v;
}
double FeColor::set_magenta(double v) {
    setCMYK(get_cyan(), v, get_yellow(), get_black(), get_alphaFloat());
    return v;
}
double FeColor::set_yellow(double v) {
    setCMYK(get_cyan(), get_magenta(), v, get_black(), get_alphaFloat());
    return v;
}
double FeColor::set_black(double v) {
    setCMYK(get_cyan(), get_magenta(), get_yellow(), v, get_alphaFloat());
    return v;
}

FeColor FeColor::getDarkened(double factor) const {
    // The bound keeps the factor from lightening through a negative value or pushing the lightness
    // below 0.
    factor = FeMath::bound(factor, 0, 1);
    FeColor c = *this;
    c.set_lightness(c.get_lightness() * (1 - factor));
    return c;
}

FeColor FeColor::getLightened(double factor) const {
    factor = FeMath::bound(factor, 0, 1);
    FeColor c = *this;
    // Covers the given share of the distance to 1: from lightness 0.6, a factor of 0.5 asks for
    // 0.8.
    c.set_lightness(c.get_lightness() + (1 - c.get_lightness()) * factor);
    return c;
}

FeColor FeColor::getComplementHarmony() const {
    return fromHSB(FeMath::wrap(wholeHue(*this) + 180, 0, 350), get_saturation(), get_brightness(),
                   get_alphaFloat());
}

FeHarmony FeColor::getAnalogousHarmony(int32_t threshold) const {
    const int32_t hue = wholeHue(*this);
    const double s = get_saturation(), v = get_brightness(), a = get_alphaFloat();
    // The order of the result is this colour, the lower hue, then the higher one, all with the
    // same saturation, brightness and alpha.
    return {*this, fromHSB(FeMath::wrap(subInt(hue, threshold), 0, 350), s, v, a),
            fromHSB(FeMath::wrap(addInt(hue, threshold), 0, 350), s, v, a)};
}

FeHarmony FeColor::getSplitComplementHarmony(int32_t threshold) const {
    // The two neighbours are placed around the opposite hue, which is not itself in the result:
    // hue 20 with threshold 30 leads to 170 and 230.
    const int32_t opposite = FeMath::wrap(wholeHue(*this) + 180, 0, 350);
    const double s = get_saturation(), v = get_brightness(), a = get_alphaFloat();
    return {*this, fromHSB(FeMath::wrap(subInt(opposite, threshold), 0, 350), s, v, a),
            fromHSB(FeMath::wrap(addInt(opposite, threshold), 0, 350), s, v, a)};
}

FeTriadicHarmony FeColor::getTriadicHarmony() const {
    const double s = get_saturation(), v = get_brightness(), a = get_alphaFloat();
    const FeColor second = fromHSB(FeMath::wrap(wholeHue(*this) + 120, 0, 359), s, v, a);
    // Measured from the second colour as stored, not from this one, so byte rounding and the cut
    // to whole degrees can shift the third hue slightly.
    const FeColor third = fromHSB(FeMath::wrap(wholeHue(second) + 120, 0, 359), s, v, a);
    return {*this, second, third};
}

std::vector<FeColor> FeColor::getHSBColorWheel(int32_t alpha) {
    std::vector<FeColor> wheel;
    wheel.reserve(360);
    for (int32_t i = 0; i < 360; ++i) {
        // The index is the hue in degrees, 0 to 359, at full saturation and brightness.
        FeColor c = fromHSB(i, 1, 1);
        // Set separately because the wheel takes alpha as a byte, while fromHSB expects it on the
        // 0 to 1 scale.
        c.set_alpha(alpha);
        wheel.push_back(c);
    }
    return wheel;
}

} // namespace feather
