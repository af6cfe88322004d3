#include "platform/sound/WavFile.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/sound/SoundDecoder.h"

namespace platform {

namespace {

// SDL gives up looking for the data chunk after as many.
constexpr int kMostChunks = 10000;
// SDL reads no more of a format chunk than this (the most that MS ADPCM's coefficients take), however long
// the chunk says it is: only these bytes are kept and handed to it with each run.
constexpr std::uint32_t kFormatBytesRead = 1046;

// The format tags whose blocks decode alone, as SDL decodes them.
constexpr std::uint16_t kPcm = 0x0001;
constexpr std::uint16_t kMsAdpcm = 0x0002;
constexpr std::uint16_t kFloat = 0x0003;
constexpr std::uint16_t kAlaw = 0x0006;
constexpr std::uint16_t kMulaw = 0x0007;
constexpr std::uint16_t kImaAdpcm = 0x0011;
constexpr std::uint16_t kExtensible = 0xFFFE;

std::uint16_t littleU16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t littleU32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

void putU32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

bool readAt(std::FILE* file, std::uint64_t at, void* into, std::size_t bytes) {
    if (at > static_cast<std::uint64_t>(INT64_MAX)) return false;
    if (fseeko(file, static_cast<off_t>(at), SEEK_SET) != 0) return false;
    return std::fread(into, 1, bytes, file) == bytes;
}

// Frames a block of the format chunk's body decodes to, as SDL counts them; 0 when its blocks are not known
// to decode alone.
std::uint32_t framesPerBlock(const std::vector<std::uint8_t>& body) {
    const std::uint16_t written = littleU16(&body[0]);
    std::uint16_t tag = written;
    // The extensible form names its coding in the first two bytes of its sub-format.
    if (tag == kExtensible) tag = body.size() >= 26 ? littleU16(&body[24]) : 0;
    const std::uint32_t channels = littleU16(&body[2]);
    const std::uint32_t blockBytes = littleU16(&body[12]);
    // The samples a block's header holds for each channel, and its bytes for each.
    std::uint32_t inHeader = 0;
    std::uint32_t headerBytes = 0;
    switch (tag) {
    case kPcm:
    case kFloat:
    case kAlaw:
    case kMulaw:
        return 1;
    case kMsAdpcm:
        inHeader = 2;
        headerBytes = 7;
        break;
    case kImaAdpcm:
        inHeader = 1;
        headerBytes = 4;
        break;
    default:
        return 0;
    }
    if (channels == 0 || blockBytes < headerBytes * channels) return 0;
    // The count the header's extension gives, where SDL reads one; IMA ADPCM's plain form only when its
    // extension says it is there.
    std::uint32_t frames = 0;
    const bool extended =
        written == kExtensible || tag == kMsAdpcm || (body.size() >= 18 && littleU16(&body[16]) >= 2);
    if (body.size() >= 20 && extended) frames = littleU16(&body[18]);
    // None given: the block is full, its 4-bit samples after the header's.
    if (frames == 0) frames = (blockBytes - headerBytes * channels) * 8 / (4 * channels) + inHeader;
    return frames;
}

} // namespace

std::optional<WavLayout> WavFile::readLayout(std::FILE* file) {
    if (fseeko(file, 0, SEEK_END) != 0) return std::nullopt;
    const off_t end = ftello(file);
    if (end < 12) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(end);
    std::uint8_t head[12];
    if (!readAt(file, 0, head, sizeof head) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WavLayout layout;
    std::uint64_t at = 12;
    for (int chunk = 0;; ++chunk) {
        std::uint8_t header[8];
        if (chunk >= kMostChunks || !readAt(file, at, header, sizeof header)) return std::nullopt;
        const std::uint32_t length = littleU32(header + 4);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (length < 16) return std::nullopt;
            const std::uint32_t kept = std::min(length, kFormatBytesRead);
            layout.format.assign(header, header + 8);
            putU32(layout.format.data() + 4, kept);
            layout.format.resize(8 + kept);
            if (!readAt(file, at + 8, layout.format.data() + 8, kept)) return std::nullopt;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (layout.format.empty()) return std::nullopt;
            layout.dataAt = at + 8;
            layout.dataBytes =
                std::min<std::uint64_t>(length, size > layout.dataAt ? size - layout.dataAt : 0);
            break;
        }
        // Chunks keep an even length.
        at += 8 + static_cast<std::uint64_t>(length) + (length & 1u);
    }
    const std::vector<std::uint8_t> body(layout.format.begin() + 8, layout.format.end());
    const int channels = littleU16(&body[2]);
    layout.rate = static_cast<int>(littleU32(&body[4]));
    layout.blockBytes = littleU16(&body[12]);
    layout.blockFrames = framesPerBlock(body);
    if (channels < 1 || channels > 8 || layout.rate <= 0 || layout.rate > SoundDecoder::MAX_RATE ||
        layout.blockBytes == 0 || layout.blockFrames == 0)
        return std::nullopt;
    // A block cut short at the end is not decoded, as SDL leaves it.
    const std::uint64_t blocks = layout.dataBytes / layout.blockBytes;
    layout.dataBytes = blocks * layout.blockBytes;
    layout.frames = static_cast<std::size_t>(blocks * layout.blockFrames);
    return layout;
}

bool WavFile::decodeBlocks(std::FILE* file, const WavLayout& layout, std::size_t first, std::size_t blocks,
                           SampleBuffer& out) {
    out.clear();
    const std::uint64_t available = layout.dataBytes / layout.blockBytes;
    if (first >= available) return false;
    blocks = static_cast<std::size_t>(std::min<std::uint64_t>(blocks, available - first));
    const std::uint64_t bytes = static_cast<std::uint64_t>(blocks) * layout.blockBytes;
    if (blocks == 0 || bytes > static_cast<std::uint64_t>(INT32_MAX) - layout.format.size() - 20)
        return false;
    // A WAV of these blocks alone: its header, the file's own format chunk, then the blocks.
    // A chunk of odd length is followed by a byte of padding, which SDL steps over.
    const std::size_t formatBytes = layout.format.size() + (layout.format.size() & 1);
    std::vector<std::uint8_t> wav(12 + formatBytes + 8 + bytes);
    std::memcpy(wav.data(), "RIFF", 4);
    putU32(wav.data() + 4, static_cast<std::uint32_t>(wav.size() - 8));
    std::memcpy(wav.data() + 8, "WAVE", 4);
    std::memcpy(wav.data() + 12, layout.format.data(), layout.format.size());
    std::uint8_t* data = wav.data() + 12 + formatBytes;
    std::memcpy(data, "data", 4);
    putU32(data + 4, static_cast<std::uint32_t>(bytes));
    if (!readAt(file, layout.dataAt + static_cast<std::uint64_t>(first) * layout.blockBytes, data + 8,
                static_cast<std::size_t>(bytes)))
        return false;
    return decodeWithSdl(
        wav.data(), wav.size(),
        [&out](std::uint16_t format, int channels, int rate, const void* samples, std::size_t length) {
            return toStereo(format, channels, rate, samples, length, out) && !out.empty();
        });
}

bool WavFile::toStereo(std::uint16_t format, int channels, int rate, const void* bytes, std::size_t length,
                       SampleBuffer& out) {
    out.clear();
    if (channels <= 0 || channels > 8 || rate <= 0 || rate > SoundDecoder::MAX_RATE || length == 0 ||
        length > static_cast<std::size_t>(INT32_MAX))
        return false;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, AUDIO_F32SYS, 2, rate) < 0)
        return false;
    // Converted in place in float storage (SDL wants len * len_mult bytes of room), so the result needs
    // no second copy.
    const std::size_t room = length * static_cast<std::size_t>(cvt.len_mult) + 16;
    out.resize((room + sizeof(float) - 1) / sizeof(float));
    std::memcpy(out.data(), bytes, length);
    cvt.len = static_cast<int>(length);
    cvt.buf = reinterpret_cast<Uint8*>(out.data());
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        out.clear();
        return false;
    }
    const std::size_t outBytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
    out.resize(outBytes / (2 * sizeof(float)) * 2);
    return true;
}

bool WavFile::decodeWithSdl(
    const void* bytes, std::size_t length,
    const std::function<bool(std::uint16_t, int, int, const void*, std::size_t)>& use) {
    // SDL says why a call failed only in its error, which is cleared first so that an older one is not
    // read as this one's.
    SDL_ClearError();
    const auto lackedMemory = [] {
        const char* error = SDL_GetError();
        if (error != nullptr && std::strcmp(error, "Out of memory") == 0) throw std::bad_alloc();
    };
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(length));
    if (!rw) {
        lackedMemory();
        return false;
    }
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 sampleBytes = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &samples, &sampleBytes)) {
        lackedMemory();
        return false;
    }
    // Freed whatever `use` does, an error of memory among it.
    const std::unique_ptr<Uint8, void (*)(Uint8*)> held(samples, &SDL_FreeWAV);
    return use(spec.format, spec.channels, spec.freq, samples, sampleBytes);
}

} // namespace platform
