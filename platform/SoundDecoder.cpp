/*
 * Decodes WAV or Ogg Vorbis into interleaved stereo floats, choosing the path by the first four
 * bytes. WAV is loaded by SDL and passed through convert; Ogg goes to decodeVorbis, which sizes
 * the whole buffer from the declared length and fills it on the spot or on a thread. That thread
 * and the sound's readers share the sample buffer and the atomic ready count: samples are written
 * first, then the count is published, and waitForFrames sleeps on it.
 */
#include "platform/SoundDecoder.h"

#include <SDL.h>
#include <sys/mman.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/FileSystem.h"

namespace platform {

namespace {
// Both functions below choose by this limit, so memory must be freed with the byte count it was
// allocated with. At 8 bytes a stereo frame it is 131072 frames, about three seconds at 44100 Hz.
constexpr std::size_t kOwnMappingBytes = std::size_t{1} << 20;
} // namespace

void* allocateSampleMemory(std::size_t bytes) {
    if (bytes < kOwnMappingBytes) return ::operator new(bytes);
    void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    return memory;
}

void freeSampleMemory(void* memory, std::size_t bytes) noexcept {
    if (memory == nullptr) return;
    if (bytes < kOwnMappingBytes)
        ::operator delete(memory);
    else
        ::munmap(memory, bytes);
}

namespace {

// Decoded sounds are held whole in memory; a declared length beyond this (a damaged or hostile file)
// would ask for gigabytes, so such a file is refused.
constexpr double kLongestSeconds = 600.0;

// Where libvorbis reads the compressed stream from: bytes in memory, or a file read as decoding goes.
struct VorbisSource {
    std::vector<std::uint8_t> bytes;
    std::size_t offset = 0;
    std::FILE* file = nullptr;

    ~VorbisSource() {
        if (file) std::fclose(file);
    }

    static std::size_t read(void* into, std::size_t size, std::size_t count, void* self) {
        auto* s = static_cast<VorbisSource*>(self);
        if (s->file) return std::fread(into, size, count, s->file);
        const std::size_t want = size * count;
        // The subtraction cannot wrap: seek refuses positions past the end, and reads advance only
        // by what was there. At the end this gives 0, which libvorbis takes as end of file.
        const std::size_t got = std::min(want, s->bytes.size() - s->offset);
        std::memcpy(into, s->bytes.data() + s->offset, got);
        s->offset += got;
        return size == 0 ? 0 : got / size;
    }
    static int seek(void* self, ogg_int64_t offset, int whence) {
        auto* s = static_cast<VorbisSource*>(self);
        if (s->file) return std::fseek(s->file, static_cast<long>(offset), whence);
        ogg_int64_t base = 0;
        if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(s->offset);
        if (whence == SEEK_END) base = static_cast<ogg_int64_t>(s->bytes.size());
        const ogg_int64_t to = base + offset;
        // A position equal to the size is valid: libvorbis seeks to the end to find the stream's
        // length.
        if (to < 0 || to > static_cast<ogg_int64_t>(s->bytes.size())) return -1;
        s->offset = static_cast<std::size_t>(to);
        return 0;
    }
    static long tell(void* self) {
        auto* s = static_cast<VorbisSource*>(self);
        if (s->file) return std::ftell(s->file);
        return static_cast<long>(s->offset);
    }
};

} // namespace

// One open Ogg Vorbis stream and, for a long one, the thread that decodes it.
struct BackgroundDecode {
    // Held by pointer because libvorbis keeps its address for the callbacks; it has to outlive
    // `file`.
    std::unique_ptr<VorbisSource> source;
    OggVorbis_File file{};
    bool open = false;
    std::atomic<bool> cancel{false};
    std::thread thread;

    ~BackgroundDecode() {
        // The order matters: the thread reads through `file`, so it is told to stop and joined
        // before ov_clear. Without the flag the join would last until the whole sound was decoded.
        cancel.store(true);
        if (thread.joinable()) thread.join();
        if (open) ov_clear(&file);
    }

    // Decodes into `data` until its whole length is there, the stream ends or decoding is cancelled.
    // A stream shorter than it declared ends in silence rather than leaving the player waiting.
    void run(SoundData& data) {
        const std::size_t total = data.frames();
        std::size_t done = 0;
        int section = 0;
        while (done < total && !cancel.load(std::memory_order_relaxed)) {
            float** pcm = nullptr;
            // Small steps keep the wait for a cancel short and let players start early.
            const int want = static_cast<int>(std::min<std::size_t>(4096, total - done));
            const long got = ov_read_float(&file, &pcm, want, &section);
            // A hole is a gap in the data that decoding can go on after; zero (the end) and the
            // other negative codes end the loop.
            if (got == OV_HOLE) continue;
            if (got <= 0) break;
            const vorbis_info* info = ov_info(&file, section);
            // Asked again after each read, since a chained stream may change its channel count
            // between sections. Mono goes to both sides; of more than two channels the first two
            // are kept.
            const int channels = info ? info->channels : 1;
            const float* left = pcm[0];
            const float* right = channels >= 2 ? pcm[1] : pcm[0];
            float* out = data.samples.data() + done * 2;
            const std::size_t count = std::min(static_cast<std::size_t>(got), total - done);
            for (std::size_t i = 0; i < count; ++i) {
                out[i * 2] = std::clamp(left[i], -1.0f, 1.0f);
                out[i * 2 + 1] = std::clamp(right[i], -1.0f, 1.0f);
            }
            done += count;
            // The release pairs with the acquire in readyFrames and waitForFrames: whoever sees
            // the new count also sees the samples below it.
            data.ready.store(done, std::memory_order_release);
            data.ready.notify_all();
        }
        // The buffer was laid out unset: what the stream never gave is silence.
        if (!cancel.load(std::memory_order_relaxed))
            std::fill(data.samples.begin() + static_cast<std::ptrdiff_t>(done * 2), data.samples.end(), 0.0f);
        // Reached however the loop ended, so a thread in waitForFrames is woken even when the
        // stream stopped early.
        data.ready.store(total, std::memory_order_release);
        data.ready.notify_all();
    }
};

// Defined here, where BackgroundDecode is complete, because the unique_ptr member needs its
// destructor.
SoundData::SoundData() = default;

SoundData::~SoundData() {
    decoder.reset();
}

std::size_t SoundData::waitForFrames(std::size_t count) const {
    // Without this limit, a count past the end would wait forever. A sound with no decoder reports
    // all its frames ready and never waits.
    const std::size_t want = std::min(count, frames());
    std::size_t now = readyFrames();
    while (now < want) {
        // Returns once the count differs from `now`, which may still be too few: wanting 5000
        // frames, a wake at 4096 goes round again.
        ready.wait(now, std::memory_order_acquire);
        now = ready.load(std::memory_order_acquire);
    }
    return now;
}

namespace {

std::shared_ptr<const SoundData> decodeVorbis(std::unique_ptr<VorbisSource> source) {
    auto decode = std::make_unique<BackgroundDecode>();
    decode->source = std::move(source);
    // The close callback does nothing because VorbisSource closes its own file.
    const ov_callbacks callbacks{&VorbisSource::read, &VorbisSource::seek, [](void*) { return 0; },
                                 &VorbisSource::tell};
    if (ov_open_callbacks(decode->source.get(), &decode->file, nullptr, 0, callbacks) != 0) return nullptr;
    decode->open = true;
    const vorbis_info* info = ov_info(&decode->file, -1);
    const ogg_int64_t total = ov_pcm_total(&decode->file, -1);
    // A negative total is an error code from libvorbis. At 44100 Hz the longest sound allowed is
    // 26460000 frames, or 211680000 bytes of samples.
    if (!info || info->channels < 1 || info->rate <= 0 || info->rate > SoundDecoder::MAX_RATE || total <= 0 ||
        static_cast<double>(total) > kLongestSeconds * static_cast<double>(info->rate))
        return nullptr;
    auto data = std::make_shared<SoundData>();
    data->rate = static_cast<int>(info->rate);
    data->samples.resize(static_cast<std::size_t>(total) * 2);
    // Up to 220500 frames at 44100 Hz are decoded on the calling thread; `decoder` then stays
    // empty, which marks the sound as complete.
    if (static_cast<double>(total) <= SoundDecoder::DECODE_AT_ONCE_SECONDS * data->rate) {
        decode->run(*data);
        return data;
    }
    SoundData* target = data.get();
    BackgroundDecode* work = decode.get();
    data->decoder = std::move(decode);
    // The thread gets plain pointers: a shared_ptr would keep the sound alive until decoding
    // ended, so dropping the last reference could not stop it.
    work->thread = std::thread([target, work] { work->run(*target); });
    return data;
}

// Converts any SDL sample format and channel count to stereo floats at the same rate (SDL_AudioCVT).
std::shared_ptr<const SoundData> convert(SDL_AudioFormat format, int channels, int rate, const void* bytes,
                                         int length) {
    if (channels <= 0 || channels > 8 || rate <= 0 || rate > SoundDecoder::MAX_RATE || length <= 0)
        return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, AUDIO_F32SYS, 2, rate) < 0) {
        return nullptr;
    }
    // Converted in place in float storage (SDL wants len * len_mult bytes of room), so the result needs
    // no second copy.
    const std::size_t room = static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult) + 16;
    // Rounded up to whole floats: 4016 bytes of room make 1004.
    SampleBuffer source((room + sizeof(float) - 1) / sizeof(float), 0.0f);
    std::memcpy(source.data(), bytes, static_cast<std::size_t>(length));
    cvt.len = length;
    cvt.buf = reinterpret_cast<Uint8*>(source.data());
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    std::size_t outBytes =
        cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : static_cast<std::size_t>(length);
    // A frame is 8 bytes; an incomplete one at the end is dropped.
    std::size_t frames = outBytes / (2 * sizeof(float));
    if (frames == 0) return nullptr;
    source.resize(frames * 2);
    auto data = std::make_shared<SoundData>();
    data->samples = std::move(source);
    data->rate = rate;
    return data;
}

std::shared_ptr<const SoundData> decodeWav(const std::uint8_t* bytes, std::size_t length) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(length));
    if (!rw) return nullptr;
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 size = 0;
    // The 1 makes SDL close `rw`, on failure too.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &size)) return nullptr;
    auto result = convert(spec.format, spec.channels, spec.freq, buffer, static_cast<int>(size));
    SDL_FreeWAV(buffer);
    return result;
}

} // namespace

std::shared_ptr<const SoundData> SoundDecoder::decode(const std::uint8_t* bytes, std::size_t length) {
    // Twelve bytes hold the RIFF tag, size and WAVE tag; the upper limit keeps the length within
    // the int SDL takes.
    if (!bytes || length < 12 || length > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    if (std::memcmp(bytes, "RIFF", 4) == 0) return decodeWav(bytes, length);
    if (std::memcmp(bytes, "OggS", 4) == 0) {
        auto source = std::make_unique<VorbisSource>();
        // Copied, as a long sound goes on reading after the caller's buffer may be gone.
        source->bytes.assign(bytes, bytes + length);
        return decodeVorbis(std::move(source));
    }
    return nullptr;
}

std::shared_ptr<const SoundData> SoundDecoder::decodeFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    char magic[4] = {};
    const bool ogg = std::fread(magic, 1, 4, file) == 4 && std::memcmp(magic, "OggS", 4) == 0;
    if (ogg && std::fseek(file, 0, SEEK_SET) == 0) {
        auto source = std::make_unique<VorbisSource>();
        // From here the source owns the file and closes it, also when decoding is refused.
        source->file = file;
        return decodeVorbis(std::move(source));
    }
    std::fclose(file);
    auto content = FileSystem::readFile(path);
    if (!content) return nullptr;
    return decode(reinterpret_cast<const std::uint8_t*>(content->data()), content->size());
}

} // namespace platform
