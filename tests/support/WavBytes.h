#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace qvtest {

// WAV files made by hand, of any coding and layout a test needs.
namespace wav {

// Fields as a WAV file holds them, little-endian.
void appendU16(std::vector<std::uint8_t>& out, std::uint16_t value);
void appendU32(std::vector<std::uint8_t>& out, std::uint32_t value);

// The sixteen bytes every format chunk begins with.
std::vector<std::uint8_t> format(std::uint16_t tag, int channels, int rate, std::uint32_t bytesPerSecond,
                                 int blockBytes, int bits);

// What a file holds before its samples: the RIFF header, a format chunk of `format` (padded to an even
// length), the chunks `between` as they stand, and the header of a data chunk of `dataBytes`.
std::vector<std::uint8_t> header(const std::vector<std::uint8_t>& format, std::uint32_t dataBytes,
                                 const std::vector<std::uint8_t>& between = {});

// A file of plain samples, `frames` frames of `channels` each: every sample `bits` bits of what
// `sample(frame, channel)` gives, as stored (unsigned at 8 bits, signed above).
std::vector<std::uint8_t> pcm(int rate, int channels, int bits, std::size_t frames,
                              const std::function<std::int32_t(std::size_t frame, int channel)>& sample);

} // namespace wav
} // namespace qvtest
