/*
 * Keeps a sound either as samples held whole or as a stream to be read again, and turns each play
 * into a channel of the mixer. Loading first drops the old content, and where a stream is present
 * it takes precedence for both length and playing. Plays of a whole sound share one set of
 * samples, while a streamed play gets data of its own: the spare that prepareNext left, or one
 * prepared on the spot. The spare and changes to the stream pointer are guarded by one lock, since
 * prepareNext may run on another thread.
 */
#include "platform/sound/Sound.h"

#include "platform/files/HttpReader.h"
#include "platform/process/Trace.h"
#include "platform/sound/AudioMixer.h"
#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundDecoder.h"

#include <cmath>

namespace platform {

std::shared_ptr<Sound> Sound::fromFile(const std::string& path, std::string* whyNot) {
    auto sound = std::make_shared<Sound>();
    if (!sound->load(path, whyNot)) return nullptr;
    return sound;
}

std::shared_ptr<Sound> Sound::fromBytes(const std::vector<std::uint8_t>& bytes) {
    auto sound = std::make_shared<Sound>();
    if (!sound->loadCompressedDataFromByteArray(bytes.data(), bytes.size())) return nullptr;
    return sound;
}

std::shared_ptr<Sound> Sound::fromSamples(std::vector<float> stereoFrames, int rate) {
    auto data = std::make_shared<SoundData>();
    data->assign(SampleBuffer(stereoFrames.begin(), stereoFrames.end()));
    // A rate outside 1 to MAX_RATE is replaced by the mixer's own; the samples are not converted
    // to it.
    data->rate = rate > 0 && rate <= SoundDecoder::MAX_RATE ? rate : AudioMixer::SAMPLE_RATE;
    auto sound = std::make_shared<Sound>();
    sound->_data = std::move(data);
    return sound;
}

bool Sound::loadCompressedDataFromByteArray(const std::uint8_t* bytes, std::size_t length, bool) {
    dropStream();
    _data = SoundDecoder::decode(bytes, length);
    return _data != nullptr;
}

bool Sound::load(const std::string& path, std::string* whyNot) {
    _data.reset();
    dropStream();
    std::shared_ptr<SoundStream> stream;
    if (HttpReader::isAddress(path)) {
        stream = SoundDecoder::streamAddress(path);
    } else {
        SoundDecoder::Loaded loaded = SoundDecoder::loadFile(path, whyNot);
        _data = std::move(loaded.whole);
        stream = std::move(loaded.stream);
    }
    // Taken only now, so that prepareNext never waits for a file being read.
    std::lock_guard<std::mutex> guard(_spareLock);
    _stream = std::move(stream);
    return hasData();
}

void Sound::close() {
    _data.reset();
    dropStream();
}

void Sound::dropStream() {
    // Declared before the guard, so it is destroyed after it: the lock is already free when the
    // last play data goes.
    std::shared_ptr<SoundData> spare;
    std::lock_guard<std::mutex> guard(_spareLock);
    _stream.reset();
    // Its thread is joined outside the lock.
    spare = std::move(_spare);
}

void Sound::prepareNext() {
    std::lock_guard<std::mutex> guard(_spareLock);
    // A spare still waiting is kept, so repeated calls prepare at most one.
    if (_stream && !_spare) _spare = SoundDecoder::prepare(_stream);
}

Sound::~Sound() {
    dropStream();
}

double Sound::get_length() const {
    if (_stream) {
        // Read once into a local, so the rate tested against zero is the one divided by.
        const int rate = _stream->rate.load();
        return _stream->frames == 0 || rate <= 0 ? 0.0 : static_cast<double>(_stream->frames) * 1000.0 / rate;
    }
    if (!_data) return 0.0;
    return static_cast<double>(_data->frames()) * 1000.0 / _data->rate;
}

std::shared_ptr<SoundChannel> Sound::play(double startTime, int loops, const SoundTransform* transform) {
    if (!std::isfinite(startTime) || startTime < 0.0) startTime = 0.0;
    if (_stream) {
        // One line was enough: the address is not asked again.
        if (_stream->failed.load()) return nullptr;
        // An address whose rate is not known yet has played nothing, so it starts from its beginning.
        const int rate = _stream->rate.load();
        double startFrame = rate > 0 ? startTime * rate / 1000.0 : 0.0;
        // Zero frames means the length is unknown, so only a known length can limit the start.
        if (_stream->frames > 0 && startFrame > static_cast<double>(_stream->frames))
            startFrame = static_cast<double>(_stream->frames);
        std::shared_ptr<SoundData> data;
        {
            std::lock_guard<std::mutex> guard(_spareLock);
            // The move leaves the spare null, which lets prepareNext make another.
            data = std::move(_spare);
        }
        if (!data) data = SoundDecoder::prepare(_stream);
        if (!data) {
            const std::string line = SoundDecoder::unplayedLine(*_stream);
            if (_stream->sayOnce(line)) Trace::trace(line);
            return nullptr;
        }
        SoundDecoder::start(*data, *_stream, static_cast<std::size_t>(startFrame), loops < 0 ? 0 : loops,
                            weak_from_this());
        // Each pass of a loop is in the window already, one after another.
        return AudioMixer::instance().start(std::move(data), startFrame, 0,
                                            transform ? *transform : SoundTransform());
    }
    if (!_data || _data->frames() == 0) return nullptr;
    // Milliseconds become frames at the sound's own rate: 1500 ms at 44100 is frame 66150.
    double startFrame = startTime * _data->rate / 1000.0;
    // A start at or past the end gives a channel that completes at once, as a play that ran out would.
    if (startFrame > static_cast<double>(_data->frames())) startFrame = static_cast<double>(_data->frames());
    // The pointer is copied, not moved, so the sound can be played again while this channel runs;
    // here the mixer does the looping.
    return AudioMixer::instance().start(_data, startFrame, loops < 0 ? 0 : loops,
                                        transform ? *transform : SoundTransform());
}

} // namespace platform
