/*
 * Builds WAV files in memory from little-endian fields: format packs the body of a format chunk,
 * header wraps it in the RIFF structure, and pcm puts both before the samples it writes. header
 * only declares the length of the data; the samples are its caller's to append.
 */
#include "tests/support/WavBytes.h"

namespace qvtest::wav {

void appendU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void appendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> format(std::uint16_t tag, int channels, int rate, std::uint32_t bytesPerSecond,
                                 int blockBytes, int bits) {
    std::vector<std::uint8_t> out;
    appendU16(out, tag);
    appendU16(out, static_cast<std::uint16_t>(channels));
    appendU32(out, static_cast<std::uint32_t>(rate));
    appendU32(out, bytesPerSecond);
    appendU16(out, static_cast<std::uint16_t>(blockBytes));
    appendU16(out, static_cast<std::uint16_t>(bits));
    return out;
}

std::vector<std::uint8_t> header(const std::vector<std::uint8_t>& format, std::uint32_t dataBytes,
                                 const std::vector<std::uint8_t>& between) {
    const auto tag = [](std::vector<std::uint8_t>& out, const char* name) {
        // A byte at a time: g++ 12's optimised build takes a range insert here for a write past the block.
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(name[i]));
    };
    std::vector<std::uint8_t> out;
    tag(out, "RIFF");
    const std::size_t padding = format.size() & 1;
    // The RIFF size counts what follows it: 4 bytes for WAVE, 8 for each chunk's tag and size, and
    // the contents. A 16-byte format, nothing between and 100 data bytes give 4 + 8 + 16 + 8 + 100
    // = 136.
    appendU32(out,
              static_cast<std::uint32_t>(4 + 8 + format.size() + padding + between.size() + 8) + dataBytes);
    tag(out, "WAVE");
    tag(out, "fmt ");
    // The chunk's own size leaves out the padding byte, which the RIFF size counts.
    appendU32(out, static_cast<std::uint32_t>(format.size()));
    out.insert(out.end(), format.begin(), format.end());
    // A chunk of odd length is followed by a byte of padding.
    out.resize(out.size() + padding, 0);
    out.insert(out.end(), between.begin(), between.end());
    tag(out, "data");
    appendU32(out, dataBytes);
    return out;
}

std::vector<std::uint8_t> pcm(int rate, int channels, int bits, std::size_t frames,
                              const std::function<std::int32_t(std::size_t frame, int channel)>& sample) {
    // Whole bytes are assumed: the division drops any remainder, so bits should be a multiple of
    // 8.
    const int sampleBytes = bits / 8;
    const int blockBytes = channels * sampleBytes;
    const auto dataBytes = static_cast<std::uint32_t>(frames * static_cast<std::size_t>(blockBytes));
    std::vector<std::uint8_t> out =
        header(format(1, channels, rate, static_cast<std::uint32_t>(rate * blockBytes), blockBytes, bits),
               dataBytes);
    const std::size_t start = out.size();
    out.resize(start + dataBytes);
    std::uint8_t* at = out.data() + start;
    for (std::size_t f = 0; f < frames; ++f)
        for (int ch = 0; ch < channels; ++ch) {
            // The unsigned form keeps the two's complement bits, so -2 at 16 bits is stored as FE
            // FF.
            const auto value = static_cast<std::uint32_t>(sample(f, ch));
            for (int i = 0; i < sampleBytes; ++i)
                *at++ = static_cast<std::uint8_t>(value >> (8 * i));
        }
    return out;
}

} // namespace qvtest::wav
