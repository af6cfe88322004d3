#include "platform/sound/WavFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sound/SoundDecoder.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavBytes.h"

using namespace platform;

namespace {

struct WavCoding {
    const char* name;
    std::uint16_t tag;
    int channels;
    int bits;
    int rate;
    // Bytes a block; frames a block decodes to (1 for plain samples).
    int blockBytes;
    int blockFrames;
    // The format chunk's bytes after the sixteen every one has.
    std::vector<std::uint8_t> extra;
    // The extensible form, naming `tag` as its sub-format.
    bool extensible = false;
};

void PrintTo(const WavCoding& c, std::ostream* os) {
    *os << c.name;
}

// The MS ADPCM format chunk's extension: samples a block, then its seven standard coefficient pairs.
std::vector<std::uint8_t> msAdpcmExtra(int samplesPerBlock) {
    std::vector<std::uint8_t> extra;
    qvtest::wav::appendU16(extra, 32);
    qvtest::wav::appendU16(extra, static_cast<std::uint16_t>(samplesPerBlock));
    qvtest::wav::appendU16(extra, 7);
    const int coefficients[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                    {240, 0}, {460, -208}, {392, -232}};
    for (const auto& pair : coefficients) {
        qvtest::wav::appendU16(extra, static_cast<std::uint16_t>(pair[0]));
        qvtest::wav::appendU16(extra, static_cast<std::uint16_t>(pair[1]));
    }
    return extra;
}

std::vector<std::uint8_t> imaAdpcmExtra(int samplesPerBlock) {
    std::vector<std::uint8_t> extra;
    qvtest::wav::appendU16(extra, 2);
    qvtest::wav::appendU16(extra, static_cast<std::uint16_t>(samplesPerBlock));
    return extra;
}

// A format chunk's extension followed by 4 KB that no reader of the format looks at.
std::vector<std::uint8_t> longFormat(std::vector<std::uint8_t> extra) {
    extra.resize(extra.size() + 4096, 0x5A);
    return extra;
}

std::vector<std::uint8_t> oddFormat(std::vector<std::uint8_t> extra) {
    extra.push_back(0x5A);
    return extra;
}

// `blocks` blocks of made-up content, each valid for its coding, and half a block more, which is cut short.
std::vector<std::uint8_t> wavFile(const WavCoding& c, int blocks) {
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    std::vector<std::uint8_t> data;
    for (int b = 0; b < blocks; ++b) {
        std::vector<std::uint8_t> block(static_cast<std::size_t>(c.blockBytes));
        for (auto& byte : block)
            byte = next();
        // Each channel's header: a predictor (MS) or a step index (IMA) within its table.
        for (int ch = 0; ch < c.channels; ++ch) {
            if (c.tag == 0x0002) block[static_cast<std::size_t>(ch)] = static_cast<std::uint8_t>(next() % 7);
            if (c.tag == 0x0011) {
                block[static_cast<std::size_t>(ch * 4 + 2)] = static_cast<std::uint8_t>(next() % 89);
                block[static_cast<std::size_t>(ch * 4 + 3)] = 0;
            }
        }
        // Floats of a sound's own range.
        if (c.tag == 0x0003)
            for (std::size_t at = 0; at + 4 <= block.size(); at += 4) {
                const float value = static_cast<float>(next()) / 128.0f - 1.0f;
                std::memcpy(&block[at], &value, 4);
            }
        data.insert(data.end(), block.begin(), block.end());
    }
    data.resize(data.size() + static_cast<std::size_t>(c.blockBytes / 2), 0x55);

    std::vector<std::uint8_t> format = qvtest::wav::format(
        c.extensible ? std::uint16_t{0xFFFE} : c.tag, c.channels, c.rate,
        static_cast<std::uint32_t>(c.rate * c.blockBytes / c.blockFrames), c.blockBytes, c.bits);
    if (c.extensible) {
        qvtest::wav::appendU16(format, 22);
        qvtest::wav::appendU16(format, static_cast<std::uint16_t>(c.bits));
        qvtest::wav::appendU32(format, c.channels == 2 ? 3u : 4u);
        qvtest::wav::appendU16(format, c.tag);
        const std::uint8_t guid[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        format.insert(format.end(), guid, guid + 14);
    } else {
        format.insert(format.end(), c.extra.begin(), c.extra.end());
    }

    // A chunk of another kind on the way, of odd length, as editors leave them.
    std::vector<std::uint8_t> list{'L', 'I', 'S', 'T'};
    qvtest::wav::appendU32(list, 3);
    list.insert(list.end(), {'a', 'b', 'c', 0});
    std::vector<std::uint8_t> file =
        qvtest::wav::header(format, static_cast<std::uint32_t>(data.size()), list);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

class WavFileCodings : public ::testing::TestWithParam<WavCoding> {};

// A run of blocks from anywhere decodes to the very frames that SDL gives for the whole file, whatever
// the coding, so a WAV streamed from its file sounds as it would held whole.
TEST_P(WavFileCodings, RunsOfBlocksDecodeAsTheWholeFileDoes) {
    const WavCoding& c = GetParam();
    constexpr int kBlocks = 40;
    const std::vector<std::uint8_t> bytes = wavFile(c, kBlocks);
    auto whole = SoundDecoder::decode(bytes.data(), bytes.size());
    ASSERT_NE(whole, nullptr) << "SDL refuses the file";
    const std::vector<float> expected = whole->copyFrames();

    const qvtest::TempDir folder("qv_wav_runs");
    const std::filesystem::path path = folder / "sound.wav";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const std::optional<WavLayout> layout = WavFile::readLayout(file);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->rate, c.rate);
    EXPECT_EQ(layout->blockFrames, static_cast<std::uint32_t>(c.blockFrames));
    EXPECT_EQ(layout->frames, expected.size() / 2);
    EXPECT_EQ(layout->frames, static_cast<std::size_t>(kBlocks * c.blockFrames));

    for (const std::size_t run : {std::size_t{1}, std::size_t{3}, std::size_t{kBlocks}}) {
        std::vector<float> joined;
        SampleBuffer frames;
        for (std::size_t block = 0; WavFile::decodeBlocks(file, *layout, block, run, frames); block += run)
            joined.insert(joined.end(), frames.begin(), frames.end());
        EXPECT_EQ(joined, expected) << "runs of " << run;
    }
    // From the middle, as a play that starts there reads it.
    SampleBuffer middle;
    ASSERT_TRUE(WavFile::decodeBlocks(file, *layout, kBlocks / 2, 2, middle));
    const auto from = expected.begin() + static_cast<std::ptrdiff_t>(kBlocks / 2 * c.blockFrames * 2);
    EXPECT_EQ(std::vector<float>(middle.begin(), middle.end()),
              std::vector<float>(from, from + static_cast<std::ptrdiff_t>(2 * c.blockFrames * 2)));
    std::fclose(file);
}

INSTANTIATE_TEST_SUITE_P(
    Codings, WavFileCodings,
    ::testing::Values(
        WavCoding{"Pcm8Mono", 0x0001, 1, 8, 22050, 1, 1, {}},
        WavCoding{"Pcm16Stereo", 0x0001, 2, 16, 44100, 4, 1, {}},
        WavCoding{"Pcm24Stereo", 0x0001, 2, 24, 48000, 6, 1, {}},
        WavCoding{"Pcm32Mono", 0x0001, 1, 32, 32000, 4, 1, {}},
        WavCoding{"Pcm16SixChannels", 0x0001, 6, 16, 48000, 12, 1, {}},
        WavCoding{"FloatStereo", 0x0003, 2, 32, 44100, 8, 1, {}},
        WavCoding{"ALawMono", 0x0006, 1, 8, 8000, 1, 1, {}},
        WavCoding{"MuLawStereo", 0x0007, 2, 8, 8000, 2, 1, {}},
        WavCoding{"ImaAdpcmStereo", 0x0011, 2, 4, 22050, 512, 505, imaAdpcmExtra(505)},
        // A format chunk far longer than SDL reads, and one without the samples a block holds,
        // which SDL then takes from the block's size.
        WavCoding{"ImaAdpcmLongFormat", 0x0011, 1, 4, 22050, 256, 505, longFormat(imaAdpcmExtra(505))},
        WavCoding{"ImaAdpcmWithoutExtension", 0x0011, 2, 4, 22050, 512, 505, {}},
        // A format chunk of odd length, padded as chunks are.
        WavCoding{"ImaAdpcmOddFormat", 0x0011, 1, 4, 22050, 256, 505, oddFormat(imaAdpcmExtra(505))},
        WavCoding{"MsAdpcmMono", 0x0002, 1, 4, 22050, 256, 500, msAdpcmExtra(500)},
        WavCoding{"ExtensiblePcm16Stereo", 0x0001, 2, 16, 44100, 4, 1, {}, true}),
    [](const ::testing::TestParamInfo<WavCoding>& info) { return std::string(info.param.name); });

// What SDL reads as no WAV it decodes in pieces gives no layout, and so is only ever decoded whole.
TEST(WavFile, GivesNoLayoutForWhatItCannotDecodeInPieces) {
    const qvtest::TempDir folder("qv_wav_layouts");
    auto layoutOf = [&folder](const std::vector<std::uint8_t>& bytes) {
        const std::filesystem::path path = folder / "sound.wav";
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::FILE* file = std::fopen(path.c_str(), "rb");
        const bool found = WavFile::readLayout(file).has_value();
        std::fclose(file);
        return found;
    };
    const WavCoding pcm{"Pcm16Stereo", 0x0001, 2, 16, 44100, 4, 1, {}};
    EXPECT_TRUE(layoutOf(wavFile(pcm, 4)));
    std::vector<std::uint8_t> noData = wavFile(pcm, 4);
    std::memcpy(&noData[noData.size() - (4 * 4 + 2) - 8], "junk", 4);
    EXPECT_FALSE(layoutOf(noData));
    WavCoding gsm = pcm;
    gsm.tag = 0x0031;
    EXPECT_FALSE(layoutOf(wavFile(gsm, 4)));
    WavCoding tooFast = pcm;
    tooFast.rate = SoundDecoder::MAX_RATE + 1;
    EXPECT_FALSE(layoutOf(wavFile(tooFast, 4)));
    EXPECT_FALSE(layoutOf({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}));
}

} // namespace
