#include "platform/SoundDecoder.h"

#include "platform/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace platform {

struct BackgroundDecode {
    std::vector<std::uint8_t> bytes; // what the decoder reads, kept for as long as it runs
    stb_vorbis* vorbis = nullptr;
    int channels = 0;
    std::atomic<bool> cancel{false};
    std::thread thread;

    ~BackgroundDecode() {
        cancel.store(true);
        if (thread.joinable()) thread.join();
        if (vorbis) stb_vorbis_close(vorbis);
    }
};

SoundData::SoundData() = default;

SoundData::~SoundData() {
    decoder.reset();
}

namespace {

// Ogg Vorbis at the mixer's rate, one or two channels: the samples are laid out now and filled by a
// thread, block by block, well ahead of any playback. Nothing for other streams, which decode whole.
std::shared_ptr<const SoundData> streamOgg(const std::uint8_t* bytes, std::size_t length) {
    auto decode = std::make_unique<BackgroundDecode>();
    decode->bytes.assign(bytes, bytes + length);
    int error = 0;
    decode->vorbis = stb_vorbis_open_memory(decode->bytes.data(), static_cast<int>(length), &error, nullptr);
    if (!decode->vorbis) return nullptr;
    const stb_vorbis_info info = stb_vorbis_get_info(decode->vorbis);
    const unsigned total = stb_vorbis_stream_length_in_samples(decode->vorbis);
    if (info.sample_rate != static_cast<unsigned>(AudioMixer::SAMPLE_RATE) || info.channels < 1 ||
        info.channels > 2 || total == 0)
        return nullptr;
    decode->channels = info.channels;
    auto data = std::make_shared<SoundData>();
    data->samples.assign(static_cast<std::size_t>(total) * 2, 0.0f);
    SoundData* target = data.get();
    BackgroundDecode* work = decode.get();
    data->decoder = std::move(decode);
    work->thread = std::thread([target, work] {
        constexpr int kBlock = 4096;
        std::vector<short> block(static_cast<std::size_t>(kBlock) * 2);
        const std::size_t total = target->frames();
        std::size_t done = 0;
        while (done < total && !work->cancel.load(std::memory_order_relaxed)) {
            const int got = stb_vorbis_get_samples_short_interleaved(work->vorbis, work->channels,
                                                                     block.data(), kBlock * work->channels);
            if (got <= 0) break;
            const std::size_t count = std::min(static_cast<std::size_t>(got), total - done);
            float* out = target->samples.data() + done * 2;
            // As SDL converts 16-bit samples, so both ways of decoding give the same sound.
            for (std::size_t i = 0; i < count; ++i) {
                const short l = block[i * static_cast<std::size_t>(work->channels)];
                const short r = work->channels == 2 ? block[i * 2 + 1] : l;
                out[i * 2] = static_cast<float>(l) / 32768.0f;
                out[i * 2 + 1] = static_cast<float>(r) / 32768.0f;
            }
            done += count;
            target->ready.store(done, std::memory_order_release);
        }
        // A stream shorter than it declared ends in silence rather than waiting for ever.
        target->ready.store(total, std::memory_order_release);
    });
    return data;
}

// Converts any SDL sample format and channel count to stereo floats (SDL_AudioCVT, same rate), then
// resamples linearly to the mixer's rate. SDL's own streaming resampler drops its tail on flush, which
// would cut every non-44.1 kHz sound short.
std::shared_ptr<const SoundData> convert(SDL_AudioFormat format, int channels, int rate, const void* bytes,
                                         int length) {
    if (channels <= 0 || channels > 8 || rate <= 0 || length <= 0) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, AUDIO_F32SYS, 2, rate) < 0) {
        return nullptr;
    }
    // Converted in place in float storage (SDL wants len * len_mult bytes of room), so the result needs
    // no second copy.
    const std::size_t room = static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult) + 16;
    std::vector<float> source((room + sizeof(float) - 1) / sizeof(float));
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
    if (rate == AudioMixer::SAMPLE_RATE) {
        data->samples = std::move(source);
        return data;
    }
    double step = static_cast<double>(rate) / AudioMixer::SAMPLE_RATE;
    auto outFrames = static_cast<std::size_t>(std::llround(static_cast<double>(frames) / step));
    data->samples.resize(outFrames * 2);
    for (std::size_t i = 0; i < outFrames; ++i) {
        double position = static_cast<double>(i) * step;
        auto index = std::min(static_cast<std::size_t>(position), frames - 1);
        std::size_t next = std::min(index + 1, frames - 1);
        auto frac = static_cast<float>(position - static_cast<double>(index));
        for (std::size_t c = 0; c < 2; ++c) {
            float a = source[index * 2 + c];
            float b = source[next * 2 + c];
            data->samples[i * 2 + c] = a + (b - a) * frac;
        }
    }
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

std::shared_ptr<const SoundData> decodeOgg(const std::uint8_t* bytes, std::size_t length) {
    int channels = 0;
    int rate = 0;
    short* pcm = nullptr;
    int frames = stb_vorbis_decode_memory(bytes, static_cast<int>(length), &channels, &rate, &pcm);
    if (frames <= 0 || !pcm) {
        std::free(pcm);
        return nullptr;
    }
    auto result =
        convert(AUDIO_S16SYS, channels, rate, pcm, frames * channels * static_cast<int>(sizeof(short)));
    std::free(pcm);
    return result;
}

} // namespace

std::shared_ptr<const SoundData> SoundDecoder::decode(const std::uint8_t* bytes, std::size_t length) {
    if (!bytes || length < 12 || length > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    if (std::memcmp(bytes, "RIFF", 4) == 0) return decodeWav(bytes, length);
    if (std::memcmp(bytes, "OggS", 4) == 0) {
        if (auto streamed = streamOgg(bytes, length)) return streamed;
        return decodeOgg(bytes, length);
    }
    return nullptr;
}

} // namespace platform
