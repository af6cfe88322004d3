#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qvtest {

// The bytes of a PNG of one colour at any size, made in a moment: one palette entry, every pixel
// index 0, compressed as runs. A picture of 16384 x 2048 is a file of about 200 KB, as small as the
// pictures that ask a reader for gigabytes.
std::vector<std::uint8_t> oneColourPng(std::uint32_t width, std::uint32_t height, std::uint32_t rgb);
// The same picture whose image data holds `inflatedBytes` zero bytes instead of its rows' worth: a
// declared 120 x 64 picture whose data inflates to 80 MB is a file of about 80 KB (one bit for each copy
// of 258 bytes, near the most deflate packs).
std::vector<std::uint8_t> oneColourPngInflatingTo(std::uint32_t width, std::uint32_t height,
                                                  std::uint32_t rgb, std::uint64_t inflatedBytes);

// A PNG of any bit depth, colour type and interlace method, made from its samples: `samples` holds each
// pixel's samples, row by row (palette indices for colour type 3, values up to the bit depth's
// largest). Rows are unfiltered and the data stored uncompressed, so every byte is as written here.
// `extraBytes` zero bytes follow the rows in the image data. `palette` (RGB) and `transparency` (tRNS
// data) are written when not empty.
struct PngSamples {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitDepth = 8;
    std::uint8_t colourType = 6;
    bool interlaced = false;
    std::vector<std::uint16_t> samples;
    std::vector<std::uint8_t> palette{};
    std::vector<std::uint8_t> transparency{};
    std::uint64_t extraBytes = 0;
};
std::vector<std::uint8_t> pngOfSamples(const PngSamples& picture);

// Writes it to `path`.
void writeOneColourPng(const std::string& path, std::uint32_t width, std::uint32_t height, std::uint32_t rgb);

// Writes to `path` a PNG of `width` by `height` pixels of noise, red, green, blue and alpha at `bitDepth`
// (8 or 16) bits each, from a fixed seed, its rows unfiltered and stored without compression, as a picture
// of noise packs: the file is as large as the image data. Written a row at a time, so that a file of
// hundreds of megabytes never lies whole in memory.
void writeNoisePng(const std::string& path, std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth);
// Writes to `path` the PNG `png` with one ancillary chunk of `bytes` zero bytes after its header: a file
// as large as any that declares the picture `png` does. The zeros are left as a hole in the file where the
// file system allows it, so that a test can have one of hundreds of megabytes in a moment.
void writePngCarrying(const std::string& path, const std::vector<std::uint8_t>& png, std::uint64_t bytes);

} // namespace qvtest
