#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Text reaches the platform as UTF-8; a stray or truncated byte decodes to U+FFFD, never to garbage.
std::vector<char32_t> decodeUtf8(const std::string& text);
void appendUtf8(std::string& out, char32_t c);

// Hands each character of the text to `visit` in turn, decoding as decodeUtf8 does, without building a
// list of them.
template <class Visit> void forEachUtf8(const std::string& text, Visit&& visit) {
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            visit(char32_t{0xFFFD});
            ++i;
            continue;
        }
        char32_t code = extra == 0 ? c : c & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) valid = false;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            visit(char32_t{0xFFFD});
            ++i;
            continue;
        }
        visit(code);
        i += static_cast<std::size_t>(extra) + 1;
    }
}

} // namespace platform
