#include "platform/sound/SoundDecoder.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/process/Trace.h"

namespace platform {

namespace {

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
    std::unique_ptr<VorbisSource> source;
    OggVorbis_File file{};
    bool open = false;
    std::atomic<bool> cancel{false};
    std::thread thread;

    ~BackgroundDecode() {
        cancel.store(true);
        if (thread.joinable()) thread.join();
        if (open) ov_clear(&file);
    }

    // Hands runs of decoded frames, interleaved and within full scale, to `take` until `limit` frames
    // have come, the stream ends or decoding is cancelled. Returns the frames decoded.
    template <class Take> std::size_t decode(std::size_t limit, Take&& take) {
        constexpr int kRun = 4096;
        std::vector<float> run(static_cast<std::size_t>(kRun) * 2);
        std::size_t done = 0;
        int section = 0;
        while (done < limit && !cancel.load(std::memory_order_relaxed)) {
            float** pcm = nullptr;
            const int want = static_cast<int>(std::min<std::size_t>(kRun, limit - done));
            const long got = ov_read_float(&file, &pcm, want, &section);
            if (got == OV_HOLE) continue;
            if (got <= 0) break;
            const vorbis_info* info = ov_info(&file, section);
            const int channels = info ? info->channels : 1;
            const float* left = pcm[0];
            const float* right = channels >= 2 ? pcm[1] : pcm[0];
            const std::size_t count =
                std::min({static_cast<std::size_t>(got), limit - done, std::size_t{kRun}});
            for (std::size_t i = 0; i < count; ++i) {
                run[i * 2] = std::clamp(left[i], -1.0f, 1.0f);
                run[i * 2 + 1] = std::clamp(right[i], -1.0f, 1.0f);
            }
            take(run.data(), count);
            done += count;
        }
        return done;
    }

    // Decodes into `data`, which grows as the frames come; when the stream ends early its length becomes
    // what it gave, so a damaged stream neither holds nor plays more than it has.
    void run(SoundData& data, std::size_t limit) {
        std::size_t ready = 0;
        const std::size_t done = decode(limit, [&](const float* frames, std::size_t count) {
            ready += data.samples.append(frames, count);
            data.publish(ready);
        });
        data.finish(std::min(done, ready));
    }
};

SoundData::SoundData() = default;

SoundData::~SoundData() {
    decoder.reset();
}

std::size_t SoundData::waitForFrames(std::size_t count) const {
    while (true) {
        const std::uint32_t seen = _published.load(std::memory_order_acquire);
        const std::size_t now = readyFrames();
        if (now >= std::min(count, frames())) return now;
        _published.wait(seen, std::memory_order_acquire);
    }
}

void SoundData::assign(SampleBuffer interleaved) {
    const std::size_t count = interleaved.size() / 2;
    samples.assign(std::move(interleaved));
    _length.store(count, std::memory_order_release);
    _ready.store(count, std::memory_order_release);
}

std::vector<float> SoundData::copyFrames() const {
    const std::size_t count = readyFrames();
    std::vector<float> out(count * 2);
    for (std::size_t f = 0; f < count; ++f) {
        const float* frame = samples.frame(f);
        out[f * 2] = frame[0];
        out[f * 2 + 1] = frame[1];
    }
    return out;
}

void SoundData::expect(std::size_t count) {
    _length.store(count, std::memory_order_release);
}

void SoundData::publish(std::size_t ready) {
    _ready.store(ready, std::memory_order_release);
    _published.fetch_add(1, std::memory_order_release);
    _published.notify_all();
}

void SoundData::finish(std::size_t count) {
    _length.store(count, std::memory_order_release);
    publish(count);
}

namespace {

std::shared_ptr<const SoundData> decodeVorbis(std::unique_ptr<VorbisSource> source) {
    auto decode = std::make_unique<BackgroundDecode>();
    decode->source = std::move(source);
    const ov_callbacks callbacks{&VorbisSource::read, &VorbisSource::seek, [](void*) { return 0; },
                                 &VorbisSource::tell};
    if (ov_open_callbacks(decode->source.get(), &decode->file, nullptr, 0, callbacks) != 0) return nullptr;
    decode->open = true;
    const vorbis_info* info = ov_info(&decode->file, -1);
    const ogg_int64_t declared = ov_pcm_total(&decode->file, -1);
    if (!info || info->channels < 1 || info->rate <= 0 || info->rate > SoundDecoder::MAX_RATE ||
        declared <= 0)
        return nullptr;
    // What the stream declares only bounds the decoding and stands for the length until the stream
    // ends; memory is taken as frames are decoded, so a damaged header claiming hours asks for nothing.
    const auto longest =
        static_cast<std::size_t>(SoundDecoder::LONGEST_SECONDS * static_cast<double>(info->rate));
    const std::size_t limit = std::min(static_cast<std::size_t>(declared), longest);
    auto data = std::make_shared<SoundData>();
    data->rate = static_cast<int>(info->rate);
    if (static_cast<double>(declared) <= SoundDecoder::DECODE_AT_ONCE_SECONDS * data->rate) {
        SampleBuffer whole;
        decode->decode(limit, [&](const float* frames, std::size_t count) {
            whole.insert(whole.end(), frames, frames + count * 2);
        });
        if (whole.empty()) return nullptr;
        whole.shrink_to_fit();
        data->assign(std::move(whole));
        return data;
    }
    data->samples.reserve(limit);
    data->expect(limit);
    SoundData* target = data.get();
    BackgroundDecode* work = decode.get();
    data->decoder = std::move(decode);
    work->thread = std::thread([target, work, limit] { work->run(*target, limit); });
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
    SampleBuffer source((room + sizeof(float) - 1) / sizeof(float), 0.0f);
    std::memcpy(source.data(), bytes, static_cast<std::size_t>(length));
    cvt.len = length;
    cvt.buf = reinterpret_cast<Uint8*>(source.data());
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    std::size_t outBytes =
        cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : static_cast<std::size_t>(length);
    std::size_t frames = outBytes / (2 * sizeof(float));
    if (frames == 0) return nullptr;
    source.resize(frames * 2);
    auto data = std::make_shared<SoundData>();
    data->assign(std::move(source));
    data->rate = rate;
    return data;
}

std::shared_ptr<const SoundData> decodeWav(const std::uint8_t* bytes, std::size_t length) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(length));
    if (!rw) return nullptr;
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 size = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &size)) return nullptr;
    auto result = convert(spec.format, spec.channels, spec.freq, buffer, static_cast<int>(size));
    SDL_FreeWAV(buffer);
    return result;
}

} // namespace

std::shared_ptr<const SoundData> SoundDecoder::decode(const std::uint8_t* bytes, std::size_t length) {
    if (!bytes || length < 12 || length > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    if (std::memcmp(bytes, "RIFF", 4) == 0) return decodeWav(bytes, length);
    if (std::memcmp(bytes, "OggS", 4) == 0) {
        auto source = std::make_unique<VorbisSource>();
        source->bytes.assign(bytes, bytes + length);
        return decodeVorbis(std::move(source));
    }
    return nullptr;
}

std::shared_ptr<const SoundData> SoundDecoder::decodeFile(const std::string& path) {
    FileSystem::Refusal refusal = FileSystem::Refusal::NONE;
    std::FILE* file = FileSystem::openRegularFile(path, &refusal);
    if (refusal == FileSystem::Refusal::NOT_A_FILE)
        Trace::trace("Skipped the sound file \"" + path + "\": it is not a regular file");
    if (!file) return nullptr;
    char magic[4] = {};
    const bool ogg = std::fread(magic, 1, 4, file) == 4 && std::memcmp(magic, "OggS", 4) == 0;
    if (ogg && std::fseek(file, 0, SEEK_SET) == 0) {
        auto source = std::make_unique<VorbisSource>();
        source->file = file;
        return decodeVorbis(std::move(source));
    }
    std::fclose(file);
    auto content = FileSystem::readFile(path);
    if (!content) return nullptr;
    return decode(reinterpret_cast<const std::uint8_t*>(content->data()), content->size());
}

} // namespace platform
