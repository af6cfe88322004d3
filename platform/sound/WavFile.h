#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "platform/sound/SoundSamples.h"

namespace platform {

// Where a WAV file's samples lie and how they are coded, read from its header as SDL reads it.
struct WavLayout {
    // The "fmt " chunk whole, its own header included.
    std::vector<std::uint8_t> format;
    // The data chunk's samples, as many whole blocks as the file holds.
    std::uint64_t dataAt = 0;
    std::uint64_t dataBytes = 0;
    // A block is a frame of plain samples, or a packet of compressed ones (ADPCM) that decodes alone.
    std::uint32_t blockBytes = 0;
    std::uint32_t blockFrames = 0;
    std::size_t frames = 0;
    int rate = 0;
};

// A WAV file decoded a run of blocks at a time, so that a file too long to hold whole can stream from the
// file as it plays. SDL decodes each run as a WAV of those blocks alone, so the frames are those that
// decoding the whole file gives.
class WavFile {
public:
    WavFile() = delete;

    // Frames decoded a run: about a third of a second at 48 kHz.
    static constexpr std::size_t RUN_FRAMES = 16384;

    // The layout of the WAV file open at `file`; nothing when its header is not one whose blocks can be
    // decoded apart (then it is only decoded whole).
    static std::optional<WavLayout> readLayout(std::FILE* file);
    // Decodes `blocks` blocks from block `first` into interleaved stereo floats at the file's rate,
    // replacing what `out` held. False when the file gives none of them.
    static bool decodeBlocks(std::FILE* file, const WavLayout& layout, std::size_t first, std::size_t blocks,
                             SampleBuffer& out);
    // SDL's samples (`format` an SDL audio format) as interleaved stereo floats at the same rate, in `out`;
    // an odd last frame is dropped. False when SDL cannot convert them.
    static bool toStereo(std::uint16_t format, int channels, int rate, const void* bytes, std::size_t length,
                         SampleBuffer& out);
    // Decodes the WAV file held in `bytes` as SDL decodes it, and hands its samples (`format` an SDL audio
    // format) to `use`, whose answer it gives; false when SDL decodes none. SDL's lack of memory is thrown
    // as std::bad_alloc, as the program's own is, so that a sound that finds none says so.
    static bool decodeWithSdl(const void* bytes, std::size_t length,
                              const std::function<bool(std::uint16_t format, int channels, int rate,
                                                       const void* samples, std::size_t sampleBytes)>& use);
};

} // namespace platform
