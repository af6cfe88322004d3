#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qvtest {

// The bytes of a PNG of one colour at any size, made in a moment: one palette entry, every pixel
// index 0, compressed as runs. A picture of 16384 x 2048 is a file of about 200 KB, as small as the
// pictures that ask a reader for gigabytes.
std::vector<std::uint8_t> oneColourPng(std::uint32_t width, std::uint32_t height, std::uint32_t rgb);
// Writes it to `path`.
void writeOneColourPng(const std::string& path, std::uint32_t width, std::uint32_t height, std::uint32_t rgb);

} // namespace qvtest
