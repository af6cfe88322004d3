/*
 * Converts between UTF-8 bytes and code points; list building and prefix measuring both step
 * through decodeUtf8At, so they agree on where each character ends.
 */
#include "platform/text/Utf8.h"

namespace platform {

std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    // Each character takes at least one byte, so the byte count is an upper bound and push_back
    // never reallocates.
    out.reserve(text.size());
    forEachUtf8(text, [&out](char32_t c) { out.push_back(c); });
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC, for example, becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t utf8PrefixBytes(const std::string& text, std::size_t characters) {
    std::size_t i = 0;
    char32_t code = 0;
    // A malformed byte counts as one character of one byte; "é" advances i by two.
    for (std::size_t n = 0; n < characters && i < text.size(); ++n)
        i += decodeUtf8At(text, i, code);
    return i;
}

} // namespace platform
