#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Text reaches the platform as UTF-8; a stray or truncated byte decodes to U+FFFD, never to garbage.
std::vector<char32_t> decodeUtf8(const std::string& text);
void appendUtf8(std::string& out, char32_t c);

// Decodes the character that starts at byte `i` into `code`, as decodeUtf8 does, and returns the number
// of bytes it takes (at least one).
inline std::size_t decodeUtf8At(const std::string& text, std::size_t i, char32_t& code) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
        code = 0xFFFD;
        return 1;
    }
    code = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) {
            code = 0xFFFD;
            return 1;
        }
        code = (code << 6) | (next & 0x3F);
    }
    return static_cast<std::size_t>(extra) + 1;
}

// Hands each character of the text to `visit` in turn, decoding as decodeUtf8 does, without building a
// list of them.
template <class Visit> void forEachUtf8(const std::string& text, Visit&& visit) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        i += decodeUtf8At(text, i, code);
        visit(code);
    }
}

// The number of bytes that the first `characters` characters of the text take (all of it when it has
// no more).
std::size_t utf8PrefixBytes(const std::string& text, std::size_t characters);

} // namespace platform
