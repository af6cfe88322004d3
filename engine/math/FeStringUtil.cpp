/*
 * Turns values into display text and text back into values: debug strings, times, money, byte
 * sizes, CSV maps, markup, class names and number lists. The functions keep no state between
 * calls, but debug output reads a replaceable precision hook and returns the label pairs it is
 * given to their pool. Number lists are split at commas and each piece goes to a lenient parser
 * that reads the longest valid start and ignores the rest. Number output mostly passes through one
 * float formatter, so whole values print without a decimal point.
 */
#include "engine/math/FeStringUtil.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>

#include "engine/math/FeMath.h"
#include "engine/math/FePool.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/Assets.h"

namespace feather {

namespace {

// The hook is optional and is asked again for each number printed, so a change takes effect at
// once.
int32_t currentDebugPrecision() {
    return FeStringUtil::debugPrecision ? FeStringUtil::debugPrecision()
                                        : FeStringUtil::DEFAULT_DEBUG_PRECISION;
}

bool isWhite(char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}

// Pads but never cuts: 7 becomes "07" and 123 stays "123".
std::string twoDigits(int64_t v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

// Empty pieces are kept, so n commas always give n + 1 pieces: "1,,2" yields "1", "" and "2".
std::vector<std::string> splitAtComma(const std::string& s) {
    std::vector<std::string> pieces;
    size_t from = 0;
    while (true) {
        const size_t at = s.find(',', from);
        if (at == std::string::npos) {
            pieces.push_back(s.substr(from));
            return pieces;
        }
        pieces.push_back(s.substr(from, at - from));
        from = at + 1;
    }
}

// Reads a decimal integer after optional white space and sign, or a hexadecimal one after "0x";
// stops at the first character that cannot continue it. Overlong numbers keep their low 32 bits.
int32_t parseIntPiece(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && isWhite(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    uint32_t v = 0;
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        for (i += 2; i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])); ++i) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
            // Letters are already lower case here, so anything above '9' is a to f. For "0x1F" the
            // value goes from 1 to 1 * 16 + 15 = 31.
            v = v * 16u + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        }
    } else {
        for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
            v = v * 10u + static_cast<uint32_t>(s[i] - '0');
    }
    // Negating as unsigned avoids signed overflow, so "-2147483648" comes out right. Text without
    // digits gives 0.
    return static_cast<int32_t>(negative ? 0u - v : v);
}

// Finds the end of the number by hand before calling strtod, which would otherwise also accept
// words such as "inf" and hexadecimal input. ".5" and "5." are valid; a piece without digits gives
// NaN.
double parseFloatPiece(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && isWhite(s[i]))
        ++i;
    const size_t start = i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    bool digits = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, digits = true;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, digits = true;
    }
    if (!digits) return std::nan("");
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // Looks ahead with a second index, so the exponent is taken only when a digit follows:
        // "1.5e3px" reads as 1500, while "3em" stays 3.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
        if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                ++j;
            i = j;
        }
    }
    return std::strtod(s.substr(start, i - start).c_str(), nullptr);
}

} // namespace

// NaN and infinities are handled first because printf spells them differently. Fifteen significant
// digits hide binary rounding noise, so 0.1 + 0.2 prints "0.3"; from 1e15 upwards the text
// switches to exponent form.
std::string FeStringUtil::floatToString(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

std::string FeStringUtil::valueToString(const FeDebugValue& value) {
    const auto& d = value.data;
    if (std::holds_alternative<bool>(d)) return std::get<bool>(d) ? "true" : "false";
    if (std::holds_alternative<int>(d)) return std::to_string(std::get<int>(d));
    if (std::holds_alternative<double>(d)) return floatToString(std::get<double>(d));
    if (std::holds_alternative<std::string>(d)) return std::get<std::string>(d);
    return "null";
}

// Builds "(label: value | label: value)". Every non-null pair goes back to its pool here, weak or
// not, so callers must not touch the pairs afterwards.
std::string FeStringUtil::getDebugString(const std::vector<LabelValuePair*>& pairs) {
    std::string output = "(";
    for (LabelValuePair* pair : pairs) {
        if (pair == nullptr) continue;
        output += pair->label;
        output += ": ";
        const auto& d = pair->value.data;
        if (std::holds_alternative<int>(d)) {
            output += floatToString(FeMath::roundDecimal(std::get<int>(d), currentDebugPrecision()));
        } else if (std::holds_alternative<double>(d)) {
            output += floatToString(FeMath::roundDecimal(std::get<double>(d), currentDebugPrecision()));
        } else {
            output += valueToString(pair->value);
        }
        output += " | ";
        LabelValuePair::_pool().put(pair);
    }
    // With no pairs the text is just "(". Otherwise it ends in " | ": two characters are cut and
    // trim removes the space left before them.
    if (output.size() < 2) return "()";
    return trim(output.substr(0, output.size() - 2)) + ")";
}

std::string FeStringUtil::formatTicks(int32_t startTicks, int32_t endTicks) {
    // Widened to 64 bits because the difference of two 32-bit values may not fit in 32. The order
    // of the arguments does not matter: ticks 1000 and 2500 give "1.5s" either way.
    const int64_t diff = static_cast<int64_t>(endTicks) - startTicks;
    return floatToString(static_cast<double>(diff < 0 ? -diff : diff) / 1000.0) + "s";
}

// Minutes are not carried into hours, so 3600 gives "60:00". Despite the name, showMS adds
// hundredths of a second: 125.25 becomes "2:05.25".
std::string FeStringUtil::formatTime(double seconds, bool showMS) {
    std::string text = std::to_string(FeMath::toInt(seconds / 60)) + ":";
    const int32_t whole = FeMath::toInt(seconds);
    text += twoDigits(whole % 60);
    if (showMS) text += "." + twoDigits(FeMath::toInt((seconds - whole) * 100));
    return text;
}

std::string FeStringUtil::formatArray(const std::vector<FeDebugValue>* array) {
    std::string text;
    if (array == nullptr || array->empty()) return text;
    text = valueToString((*array)[0]);
    for (size_t i = 1; i < array->size(); ++i)
        text += ", " + valueToString((*array)[i]);
    return text;
}

std::string FeStringUtil::joinKeys(const std::vector<std::string>& keys) {
    std::string text;
    for (const auto& key : keys)
        text += key + ", ";
    return text.size() >= 2 ? text.substr(0, text.size() - 2) : text;
}

std::string FeStringUtil::formatMoney(double amount, bool showDecimal, bool englishStyle) {
    const bool negative = amount < 0;
    const double a = std::fabs(amount);
    // Whole parts past 2^53 have no exact digits left; the text stays a plain grouping of what is there.
    double w = std::floor(a);
    std::string text;
    std::string separator;
    while (w > 0) {
        // Still empty on the first pass, so the lowest group gets no separator after it.
        if (!text.empty() && separator.empty()) separator = englishStyle ? "," : ".";
        const double higher = std::floor(w / 1000);
        const int64_t group = static_cast<int64_t>(w - higher * 1000);
        w = higher;
        std::string padded = std::to_string(group);
        // Only groups with more digits to their left are padded: 1005 needs "005" to become
        // "1,005", while a plain 5 stays "5".
        if (w > 0) {
            if (group < 100) padded = "0" + padded;
            if (group < 10) padded = "0" + padded;
        }
        text = padded + separator + text;
    }
    if (text.empty()) text = "0";
    if (showDecimal) {
        // Extra decimals are cut, not rounded: 2.999 gives 299 - 200 = 99, shown as "2.99".
        const int64_t hundredths = static_cast<int64_t>(std::floor(a * 100) - std::floor(a) * 100);
        text += (englishStyle ? "." : ",") + twoDigits(hundredths);
    }
    if (negative) text = "-" + text;
    return text;
}

std::string FeStringUtil::formatBytes(double bytes, int32_t precision) {
    static const char* const units[] = {"Bytes", "kB", "MB", "GB", "TB", "PB"};
    size_t unit = 0;
    // Stops at the last unit however large the number is. The factor is exactly 1/1024, a power of
    // two, so the scaling itself adds no rounding error; 1536 gives "1.5kB".
    while (bytes >= 1024 && unit + 1 < std::size(units)) {
        bytes *= 0.0009765625;
        ++unit;
    }
    return floatToString(FeMath::roundDecimal(bytes, precision)) + units[unit];
}

std::string FeStringUtil::trim(const std::string& s) {
    size_t begin = 0, end = s.size();
    while (begin < end && isWhite(s[begin]))
        ++begin;
    while (end > begin && isWhite(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

// Signs and decimal points are dropped too, so "-1.5" becomes "15".
std::string FeStringUtil::filterDigits(const std::string& input) {
    std::string digits;
    for (char c : input)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

// A last row that is not full is left out: seven values at width 3 give two rows. Inverting swaps
// only 0 and 1; other values pass unchanged.
std::string FeStringUtil::arrayToCSV(const std::vector<int32_t>& data, int32_t width, bool invert) {
    if (width <= 0) return "";
    const size_t w = static_cast<size_t>(width);
    const size_t rows = data.size() / w;
    std::string csv;
    for (size_t row = 0; row < rows; ++row) {
        if (row > 0) csv += "\n";
        for (size_t column = 0; column < w; ++column) {
            int32_t v = data[row * w + column];
            if (invert && (v == 0 || v == 1)) v = 1 - v;
            if (column > 0) csv += ", ";
            csv += std::to_string(v);
        }
    }
    return csv;
}

// Writes one number per pixel. With a colour map this is the index of the pixel's colour and
// invert is ignored; without one it is 1 for black and 0 for the rest, or the reverse when
// inverted.
std::string FeStringUtil::bitmapToCSV(const std::shared_ptr<platform::BitmapData>& bitmap, bool invert,
                                      int32_t scale, std::vector<int32_t>* colorMap) {
    if (!bitmap) return "";
    if (scale < 1) scale = 1;
    // At scale 1 the caller's bitmap is read directly. Larger scales draw each pixel as a square
    // block into a new bitmap, so the caller's pixels are never changed.
    std::shared_ptr<platform::BitmapData> source = bitmap;
    if (scale > 1) {
        source = std::make_shared<platform::BitmapData>(bitmap->width * scale, bitmap->height * scale);
        for (int y = 0; y < bitmap->height; ++y)
            for (int x = 0; x < bitmap->width; ++x)
                source->fillRect(platform::Rectangle(x * scale, y * scale, scale, scale),
                                 bitmap->getPixel(x, y));
    }
    // Drops the top byte so that entries written with alpha can match: 0xFFFF0000 becomes
    // 0xFF0000. This edits the caller's own vector, and the change remains after the call.
    if (colorMap)
        for (auto& entry : *colorMap)
            entry &= 0xFFFFFF;
    std::string csv;
    for (int y = 0; y < source->height; ++y) {
        if (y > 0) csv += "\n";
        for (int x = 0; x < source->width; ++x) {
            const auto pixel = static_cast<int32_t>(source->getPixel(x, y));
            int32_t v;
            if (colorMap) {
                // The first match wins, so a repeated colour always maps to its lowest index; a
                // colour not in the map gives -1.
                const auto found = std::find(colorMap->begin(), colorMap->end(), pixel);
                v = found == colorMap->end() ? -1 : static_cast<int32_t>(found - colorMap->begin());
            } else {
                v = (pixel == 0) != invert ? 1 : 0;
            }
            if (x > 0) csv += ", ";
            csv += std::to_string(v);
        }
    }
    return csv;
}

std::string FeStringUtil::imageToCSV(const std::string& assetId, bool invert, int32_t scale,
                                     std::vector<int32_t>* colorMap) {
    if (!platform::Assets::exists(assetId)) return "";
    return bitmapToCSV(platform::Assets::getBitmapData(assetId, false), invert, scale, colorMap);
}

// Each style wraps around what is already there, which keeps the tags properly nested: font
// innermost, then bold, italic and underline. The colour is given without "#", which is added
// here, and defaults to white. The text is inserted unescaped, so markup inside it takes effect.
std::string FeStringUtil::htmlFormat(const std::string& text, int32_t size,
                                     const std::optional<std::string>& color, bool bold, bool italic,
                                     bool underlined) {
    std::string prefix =
        "<font size='" + std::to_string(size) + "' color='#" + color.value_or("FFFFFF") + "'>";
    std::string suffix = "</font>";
    if (bold) {
        prefix = "<b>" + prefix;
        suffix += "</b>";
    }
    if (italic) {
        prefix = "<i>" + prefix;
        suffix += "</i>";
    }
    if (underlined) {
        prefix = "<u>" + prefix;
        suffix += "</u>";
    }
    return prefix + text + suffix;
}

std::optional<std::string> FeStringUtil::classNameOf(const std::type_info& type, bool simple) {
    int status = 0;
    // The demangled text is allocated with malloc and belongs to the caller, so it is copied into
    // a string and then freed. If demangling fails the raw type name is used, and freeing null
    // does nothing.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    if (name.empty()) return std::nullopt;
    for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1))
        name.replace(at, 2, ".");
    if (simple) {
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos) name = name.substr(dot + 1);
    }
    return name;
}

// Keeps at most the last two labels of the host and drops the port: a host of "a.b.c:80" gives
// "b.c". Text without "://" or with an empty host gives "local".
std::string FeStringUtil::getDomain(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return "local";
    const size_t hostStart = scheme + 3;
    const size_t slash = url.find('/', hostStart);
    std::string host =
        url.substr(hostStart, slash == std::string::npos ? std::string::npos : slash - hostStart);
    const size_t lastDot = host.rfind('.');
    // A dot at position 0 is excluded because lastDot - 1 would wrap around and search the whole
    // host again.
    if (lastDot != std::string::npos && lastDot > 0) {
        const size_t secondDot = host.rfind('.', lastDot - 1);
        if (secondDot != std::string::npos) host = host.substr(secondDot + 1);
    }
    const size_t colon = host.find(':');
    if (colon != std::string::npos) host = host.substr(0, colon);
    return host.empty() ? "local" : host;
}

// Sorts the caller's list in place and returns it. Only A to Z are folded, and the stable sort
// keeps entries that differ just in case in their given order.
std::vector<std::string>& FeStringUtil::sortAlphabetically(std::vector<std::string>& list) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    std::stable_sort(list.begin(), list.end(), [&](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
            // Compared as unsigned because char may be signed; this puts bytes above 127, as in
            // UTF-8 text, after ASCII.
            return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
        });
    });
    return list;
}

// Missing or empty text gives no list at all, not an empty one. An empty piece counts as 0, so
// "1,,3" gives 1, 0, 3.
std::optional<std::vector<int32_t>> FeStringUtil::toIntArray(const std::optional<std::string>& data) {
    if (isNullOrEmpty(data)) return std::nullopt;
    std::vector<int32_t> values;
    for (const auto& piece : splitAtComma(*data))
        values.push_back(parseIntPiece(piece));
    return values;
}

// Unlike toIntArray, a piece without a number becomes NaN, so "1,,2.5" gives 1, NaN, 2.5.
std::optional<std::vector<double>> FeStringUtil::toFloatArray(const std::optional<std::string>& data) {
    if (isNullOrEmpty(data)) return std::nullopt;
    std::vector<double> values;
    for (const auto& piece : splitAtComma(*data))
        values.push_back(parseFloatPiece(piece));
    return values;
}

bool FeStringUtil::isNullOrEmpty(const std::optional<std::string>& text) {
    return !text || text->empty();
}

bool FeStringUtil::contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

// Makes one pass from left to right and does not search the joined text again: removing "ab" from
// "aabb" leaves "ab". An empty part must return early, since it would match without moving forward
// and the loop would never end.
std::string FeStringUtil::remove(const std::string& s, const std::string& part) {
    if (part.empty()) return s;
    std::string out;
    size_t from = 0;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, from)) {
        out.append(s, from, at - from);
        from = at + part.size();
    }
    out.append(s, from, std::string::npos);
    return out;
}

// Positions out of range are clamped: negative ones insert at the front, those past the end
// append.
std::string FeStringUtil::insert(const std::string& s, int32_t position, const std::string& insertion) {
    const size_t at = position < 0 ? 0 : std::min(static_cast<size_t>(position), s.size());
    return s.substr(0, at) + insertion + s.substr(at);
}

} // namespace feather
