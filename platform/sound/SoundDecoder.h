#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound/SoundSamples.h"

namespace platform {

struct BackgroundDecode;
class Sound;
struct WavLayout;

// Interleaved stereo float samples at the sound's own rate (the mixer converts the rate as it plays);
// immutable once decoded. A long Ogg Vorbis sound decoded from bytes is decoded while it plays: only the
// first readyFrames() hold sound yet, and its samples grow block by block as they are decoded. One play
// of a streamed sound (SoundStream) is a window instead: it holds a few seconds from where its one
// reader stands, and its decoding waits while the window is full.
struct SoundData {
    SoundData();
    ~SoundData();
    SoundData(const SoundData&) = delete;
    SoundData& operator=(const SoundData&) = delete;

    // Frames past readyFrames() are not there yet.
    SoundSamples samples;
    // A play of a web address learns its rate from the stream's first bytes (`rateLater`): until
    // readyFrames() is above 0, readers leave it alone, and its position is `startMs`.
    int rate = 0;
    bool rateLater = false;
    double startMs = 0.0;
    // Why a streamed play ended before its sound did, as its one line for the diagnostic channel; written
    // before the end is published, empty when nothing failed.
    std::string failure;

    // The frames of the sound. While it is decoded, what its stream declares (ten minutes at most);
    // when the stream ends, the frames it gave, which a damaged stream makes fewer.
    std::size_t frames() const { return _length.load(std::memory_order_acquire); }
    std::size_t readyFrames() const { return _ready.load(std::memory_order_acquire); }
    // Blocks until the first `count` frames (at most all of them) hold sound; the frames ready then.
    // Decoding always runs to the end or stops at a damaged stream, so the wait always ends.
    std::size_t waitForFrames(std::size_t count) const;

    // The whole sound at once (decoded at load, generated); an odd last sample is dropped.
    void assign(SampleBuffer interleaved);
    // The frames ready so far, interleaved.
    std::vector<float> copyFrames() const;

    // The decoding thread's side: the sound's length until its stream ends, frames added, and the end.
    void expect(std::size_t frames);
    void publish(std::size_t ready);
    void finish(std::size_t frames);

    // A window's reader stands at `frame`: the blocks before the one holding it may be taken over.
    void consume(std::size_t frame) const;
    // The block a window's reader stands in.
    std::size_t readerBlock() const;
    // The decoding thread's side of a window: waits until the frames before `end` fit without taking over
    // a block that the reader has not left, within the window's share of what windows hold together.
    // False when woken to stop.
    bool waitForRoom(std::size_t end, const std::atomic<bool>& stop) const;

    // The decoding of a sound decoded while it plays. Its thread holds the sound until it ends; the sound's
    // readers hold it through a handle that tells the decoding to stop (stopDecoding) when the last of
    // them lets go, and never wait for it.
    std::unique_ptr<BackgroundDecode> decoder;
    void stopDecoding() const;

private:
    // Readers take `_ready` before `_length`: a length cut short at the end comes with its last frames.
    std::atomic<std::size_t> _length{0};
    std::atomic<std::size_t> _ready{0};
    // Changes at every publication, the last included, so a waiter always wakes to look again.
    std::atomic<std::uint32_t> _published{0};
    // A window's reader: the block it stands in, and a count that changes whenever that block does or
    // the decoding is told to stop, so a waiting decoder always wakes to look again.
    mutable std::atomic<std::size_t> _readerBlock{0};
    mutable std::atomic<std::uint32_t> _readerMoved{0};
};

// What a streamed sound reads again at every play: a file, or an http or https address. Each play has
// a window and a decoding thread of its own, so any number play at once, each from where it started;
// together their windows hold little more than SoundSamples::WINDOWS_HELD_BYTES.
struct SoundStream {
    std::string path;
    std::string address;
    // A WAV file's layout; none for Ogg Vorbis.
    std::shared_ptr<const WavLayout> wav;
    // A file's rate and declared length are read when it is loaded; an address's rate comes with its
    // first bytes (0 until then) and its length is never known.
    std::atomic<int> rate{0};
    std::size_t frames = 0;
    // Set by the play that found the address unusable, or the stream past what may come without sound:
    // later plays of the sound stay silent rather than asking the same server, or the file, again.
    std::atomic<bool> failed{false};

    // Whether a play that ended early for `line` should say it: a reason that may pass (no thread, no
    // memory) leaves the stream to be played again, and a looping sound would say the same line at each
    // pass, so a line is said once until a play goes well (wentWell) or fails otherwise.
    bool sayOnce(const std::string& line);
    void wentWell();

private:
    std::mutex _saidLock;
    std::string _said;
};

// Turns WAV (through SDL) or Ogg Vorbis (through libvorbis) into stereo floats. Ogg Vorbis longer than
// a few seconds is decoded on a thread of its own while it plays, so loading music costs no wait; from a
// file, that thread reads the file as it goes.
class SoundDecoder {
public:
    static constexpr int MAX_RATE = 384000;
    // A sound held whole keeps its first ten minutes of decoded frames at most, whatever its stream
    // declares, and never more than MAX_HELD_BYTES of them (2 min 54 s of stereo at 48 kHz, 3 min 10 s at
    // 44.1 kHz): a file longer than that streams instead, and a sound made from bytes is cut there with a
    // line on the diagnostic channel.
    static constexpr double LONGEST_SECONDS = 600.0;
    static constexpr std::size_t MAX_HELD_BYTES = std::size_t{64} << 20;
    // A file that is neither Ogg Vorbis nor a WAV that streams is read whole to be decoded, and only up to
    // this: eight channels of 32-bit samples for the frames a sound held whole keeps, and a megabyte of
    // other chunks. A larger one is skipped with a line rather than taken into memory whole. A WAV whose
    // samples are more than a sound held whole keeps is read only as far as the frames it keeps, whatever
    // the file's size: what it takes follows what it decodes to.
    static constexpr std::size_t MAX_WHOLE_FILE_BYTES = 4 * MAX_HELD_BYTES + (std::size_t{1} << 20);
    // Ogg Vorbis up to this long is decoded at once: effects are played many times, often together.
    static constexpr double DECODE_AT_ONCE_SECONDS = 5.0;
    // Before it decodes a sample, libvorbis readies each codebook of an Ogg Vorbis stream on the stack,
    // 12 bytes an entry (VorbisSetupWatch), and a header of a few kilobytes may declare 16.7 million. A
    // stream with a codebook of more used entries than this is refused, with its one line, before libvorbis
    // reads that codebook; a play already under way stops there. Codebooks that take more of the stack
    // than CODEBOOK_STACK_ON_DECODER are readied, and the stream decoded, on a thread made with the stack
    // they take, which the decoding thread waits for.
    static constexpr std::size_t MOST_CODEBOOK_ENTRIES = std::size_t{1} << 20;
    static constexpr std::size_t CODEBOOK_STACK_ON_DECODER = std::size_t{256} << 10;
    // Libvorbis also takes heap for what a stream's headers declare, without looking whether it was given
    // any: each decoder's blocks are bounded as they are taken (VorbisHeap), and a stream whose decoder
    // would pass VorbisHeap::MOST_BYTES, or is refused a block by the system, is refused in the same way,
    // with nothing of it held.
    // A play of a streamed sound holds this much decoded ahead of what it plays, and one block of its
    // window more, while few play at once (SoundSamples::WINDOWS_HELD_BYTES); whatever the sound's length
    // and rate, it holds no more than that.
    static constexpr double STREAM_AHEAD_SECONDS = 2.0;

    // A sound held whole. A file that is no regular file, that passes what may be read without sound
    // (OggPageFilter), that would be read whole past MAX_WHOLE_FILE_BYTES, or that is decoded while it
    // plays and finds no thread for it, or that finds no memory to be read (its bytes, its samples, SDL's
    // decoding), is named in one line on the diagnostic channel, or, when `whyNot`
    // is given, says why there (the end of a sentence) and nowhere else.
    static std::shared_ptr<const SoundData> decode(const std::uint8_t* bytes, std::size_t length);
    static std::shared_ptr<const SoundData> decodeFile(const std::string& path,
                                                       std::string* whyNot = nullptr);

    // A file as it is played: short sounds held whole (`whole`); Ogg Vorbis longer than
    // DECODE_AT_ONCE_SECONDS, and WAV longer than a sound held whole keeps, streamed from the file at
    // each play (`stream`); neither when the file is no sound.
    struct Loaded {
        std::shared_ptr<const SoundData> whole;
        std::shared_ptr<SoundStream> stream;
    };
    static Loaded loadFile(const std::string& path, std::string* whyNot = nullptr);
    // Nothing is read until the sound plays.
    static std::shared_ptr<SoundStream> streamAddress(const std::string& address);
    // One play of a streamed sound from `startFrame`, decoding on a thread of its own; its frames keep
    // their place in the whole sound. The frame thread never waits here, whatever the network does. Null
    // when the system gives no thread for it.
    static std::shared_ptr<const SoundData> play(const std::shared_ptr<SoundStream>& stream,
                                                 std::size_t startFrame, int loops);
    // play() in two steps: a play made ready ahead, its thread waiting, and its start, which builds
    // nothing. The sound that `owner` names is told on the play's thread when it starts. Null, from either,
    // when the system gives no thread for the play (or no memory for one); unplayedLine is the line that
    // says so.
    static std::shared_ptr<SoundData> prepare(const std::shared_ptr<SoundStream>& stream);
    static std::string unplayedLine(const SoundStream& stream);
    static void start(SoundData& prepared, const SoundStream& stream, std::size_t startFrame, int loops,
                      std::weak_ptr<Sound> owner);
    // Decoding threads not ended yet: a sound let go is freed on its thread, a moment later.
    static int threadsRunning();
};

} // namespace platform
