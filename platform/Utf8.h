#pragma once
#include <string>
#include <vector>

namespace platform {

// Text reaches the platform as UTF-8; a stray or truncated byte decodes to U+FFFD, never to garbage.
std::vector<char32_t> decodeUtf8(const std::string& text);
void appendUtf8(std::string& out, char32_t c);

} // namespace platform
