#include "platform/sound/SoundDecoder.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/files/HttpReader.h"
#include "platform/process/Trace.h"
#include "platform/process/WorkerThread.h"
#include "platform/sound/OggPageFilter.h"
#include "platform/sound/Sound.h"
#include "platform/sound/VorbisHeap.h"
#include "platform/sound/VorbisSetupWatch.h"
#include "platform/sound/WavFile.h"

namespace platform {

namespace {

// Where libvorbis reads the compressed stream from: bytes in memory, a file read as decoding goes, or a
// web address. Its pages pass a filter that bounds what may be read without a sample coming of it, and
// its setup headers are read on their way for the stack that readying their codebooks takes: a source
// whose codebooks are more than a decoder readies gives nothing more from the bytes that end such a
// header, so libvorbis never holds it. What libvorbis takes of the heap is bounded as it takes it
// (VorbisHeap); the source's own work, libogg's among it, is not the decoder's.
struct VorbisSource {
    std::vector<std::uint8_t> bytes;
    std::size_t offset = 0;
    std::FILE* file = nullptr;
    std::unique_ptr<HttpReader> http;
    OggPageFilter filter;
    VorbisSetupWatch setups;
    // A source sought in is watched until it is open: libvorbis then holds the headers of every link and
    // reads none again.
    bool watching = true;
    // Why the setup headers are not readied, as the end of a sentence; empty while nothing is refused.
    std::string refusal;
    // The largest codebook, in used entries, of the setup headers that libvorbis was given.
    std::size_t largestGiven = 0;
    // A later link's pages read ahead up to its setup header, given to libvorbis before anything else.
    std::vector<std::uint8_t> ahead;
    std::size_t aheadTaken = 0;
    // Once set, nothing more is read: a stopped play ends wherever its decoder is.
    const std::atomic<bool>* cancel = nullptr;

    explicit VorbisSource(OggPageFilter::Mode mode) : filter(mode) {}
    ~VorbisSource() {
        if (file) std::fclose(file);
    }

    std::size_t readRaw(void* into, std::size_t want) {
        if (file) return std::fread(into, 1, want, file);
        if (http) return http->read(into, want);
        const std::size_t got = std::min(want, bytes.size() - offset);
        if (got == 0) return 0;
        std::memcpy(into, bytes.data() + offset, got);
        offset += got;
        return got;
    }

    // Stopped, past what may come without sound, or with codebooks larger than a decoder readies: nothing
    // more is read.
    bool refusing() const {
        return (cancel && cancel->load(std::memory_order_relaxed)) || !filter.passed().empty() ||
               !refusal.empty();
    }
    // Why the source gave less than it has, as the end of a sentence; empty when nothing was refused.
    const std::string& refused() const { return filter.passed().empty() ? refusal : filter.passed(); }

    // Bytes on their way to libvorbis; false, and the source refuses from then on, when they end a setup
    // header whose codebooks are more than a decoder readies.
    bool pass(const std::uint8_t* given, std::size_t count) {
        if (!watching) return true;
        setups.watch(given, count);
        const std::size_t largest = setups.largestCodebook();
        if (largest > SoundDecoder::MOST_CODEBOOK_ENTRIES)
            refusal = "it has a codebook of " + std::to_string(largest) + " entries, more than " +
                      std::to_string(SoundDecoder::MOST_CODEBOOK_ENTRIES);
        else if (setups.overflowed())
            refusal = "more than " + std::to_string(VorbisSetupWatch::MOST_STREAMS_BEGUN) +
                      " Vorbis streams begin at once";
        else if (setups.lacking())
            refusal = "it cannot be read for lack of memory";
        if (!refusal.empty()) return false;
        largestGiven = largest;
        return true;
    }

    // What libvorbis reads next: the pages read ahead, then the source's.
    std::size_t pull(void* into, std::size_t want) {
        if (aheadTaken == ahead.size()) return pullFresh(into, want);
        const std::size_t got = std::min(want, ahead.size() - aheadTaken);
        std::memcpy(into, ahead.data() + aheadTaken, got);
        aheadTaken += got;
        if (aheadTaken == ahead.size()) {
            ahead.clear();
            aheadTaken = 0;
        }
        return got;
    }
    std::size_t pullFresh(void* into, std::size_t want) {
        std::size_t got = 0;
        if (filter.mode() == OggPageFilter::Mode::REWRITE) {
            got = filter.read(into, want, [this](void* to, std::size_t n) { return readRaw(to, n); });
        } else {
            got = readRaw(into, want);
            filter.watch(static_cast<const std::uint8_t*>(into), got);
        }
        return pass(static_cast<const std::uint8_t*>(into), got) ? got : 0;
    }

    // A stream read once, stopped before a later link: that link's pages are read ahead up to the end of
    // its setup header (or as far as they come), so that what readying its codebooks takes is known
    // before libvorbis reads them.
    void readAheadLink() {
        filter.resume();
        const std::size_t before = setups.setupsRead();
        std::vector<std::uint8_t> chunk(std::size_t{4} << 10);
        while (setups.setupsRead() == before && !refusing()) {
            const std::size_t got = pullFresh(chunk.data(), chunk.size());
            if (got == 0) break;
            ahead.insert(ahead.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        }
    }

    static std::size_t read(void* into, std::size_t size, std::size_t count, void* self) {
        const VorbisHeap::Outside outside;
        auto* s = static_cast<VorbisSource*>(self);
        if (size == 0) return 0;
        std::size_t got = 0;
        if (!s->refusing()) got = s->pull(into, size * count);
        // A source that refuses says so as a failed read (errno set), not as its end: libvorbisfile,
        // searching a file backwards for its last page, takes an end before the file's end for a stretch
        // without pages and searches again, for ever; a failed read ends whatever it does.
        if (got == 0 && s->refusing()) errno = EIO;
        return got / size;
    }
    static int seek(void* self, ogg_int64_t offset, int whence) {
        const VorbisHeap::Outside outside;
        auto* s = static_cast<VorbisSource*>(self);
        s->filter.sought();
        if (s->watching) s->setups.sought();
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
        const VorbisHeap::Outside outside;
        auto* s = static_cast<VorbisSource*>(self);
        if (s->file) return std::ftell(s->file);
        return static_cast<long>(s->offset);
    }

    // Opens the source in `vorbis`, sought in or read once from where it is, with the blocks libvorbis
    // takes for it in `heap`; false when it gives no Vorbis, or refuses before it is opened (where `heap`
    // refused a block, `vorbis` holds nothing that may be cleared).
    bool open(OggVorbis_File& vorbis, bool seekable, VorbisHeap& heap);
};

constexpr ov_callbacks kSeekable{&VorbisSource::read, &VorbisSource::seek, [](void*) { return 0; },
                                 &VorbisSource::tell};
// A stream read once from its start (a web stream, a file played from its beginning): libvorbis then
// never looks for its end, nor holds the headers of every link it chains.
constexpr ov_callbacks kUnseekable{&VorbisSource::read, nullptr, [](void*) { return 0; }, nullptr};

// Why a stream is refused where its decoder's heap refused a block, as the end of a sentence.
std::string heapRefusal(VorbisHeap::Refusal refusal) {
    return refusal == VorbisHeap::Refusal::NO_MEMORY
               ? "it cannot be decoded for lack of memory"
               : "decoding it would take more than " + std::to_string(VorbisHeap::MOST_BYTES >> 20) +
                     " MB of memory";
}

bool VorbisSource::open(OggVorbis_File& vorbis, bool seekable, VorbisHeap& heap) {
    if (seekable) {
        // Libvorbisfile opens a source it seeks in one call deeper into the stack for each stream chained
        // after another, and lets the headers it read go nowhere when it fails part-way: the source is
        // read through first, and one that chains too many is never given to it.
        const long at = tell(this);
        if (at < 0) return false;
        filter.countChains([this](void* into, std::size_t want) { return readRaw(into, want); });
        if (seek(this, at, SEEK_SET) != 0 || !filter.passed().empty()) return false;
    }
    int opened = -1;
    if (!heap.run([&] {
            opened = ov_open_callbacks(this, &vorbis, nullptr, 0, seekable ? kSeekable : kUnseekable);
        })) {
        if (refusal.empty()) refusal = heapRefusal(heap.refusal());
        return false;
    }
    return opened == 0;
}

// Decoding threads that have not ended yet, whatever they still hold.
std::atomic<int> decodingThreads{0};

// The frames a sound held whole keeps at most, at `rate`.
std::size_t heldFrames(int rate) {
    return std::min(static_cast<std::size_t>(SoundDecoder::LONGEST_SECONDS * static_cast<double>(rate)),
                    SoundDecoder::MAX_HELD_BYTES / (2 * sizeof(float)));
}

// The line for a sound held whole that had more than it may keep. `what` names it: its file, or the bytes
// it was made from.
void sayCut(const std::string& what, std::size_t kept, int rate,
            const char* why = "a sound held whole keeps at most ten minutes and 64 MB of samples") {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", rate > 0 ? static_cast<double>(kept) / rate : 0.0);
    Trace::trace(what + " is cut to its first " + seconds + " seconds: " + why);
}

constexpr const char* kNoThread = "no thread could be made to decode it";
constexpr const char* kNoMemory = "there is not enough memory for its samples";

// The line for a play of `stream` that gave less than it has, for `reason`.
std::string streamLine(const SoundStream& stream, const std::string& reason) {
    return stream.address.empty() ? "Could not stream the sound file \"" + stream.path + "\": " + reason
                                  : "Could not stream the sound at " + stream.address + ": " + reason;
}

} // namespace

// One open Ogg Vorbis stream and, for a long one, the thread that decodes it. The thread holds the sound
// it decodes into until it ends, and lets its reader and decoder go itself, so whoever drops the sound
// never waits for the network or for the decoding.
struct BackgroundDecode {
    // First, so that it goes last: libvorbis's blocks for the stream, which the rest may still free.
    VorbisHeap heap;
    std::unique_ptr<VorbisSource> source;
    OggVorbis_File file{};
    bool open = false;
    std::atomic<bool> cancel{false};

    ~BackgroundDecode() { release(); }

    void stop() {
        cancel.store(true);
        go.store(true);
        go.notify_all();
        std::lock_guard<std::mutex> guard(readerLock);
        if (reader) reader->cancel();
    }
    // The decoder and the reader go, on the thread that calls this (the decoding thread, at its end).
    void release() {
        {
            std::lock_guard<std::mutex> guard(readerLock);
            reader = nullptr;
        }
        if (open) ov_clear(&file);
        open = false;
        source.reset();
    }
    // The web reader while one is open, for stop() from another thread.
    std::mutex readerLock;
    HttpReader* reader = nullptr;
    // A prepared play's thread waits for these; the sound it belongs to is told when it starts.
    std::atomic<bool> go{false};
    std::size_t first = 0;
    int loops = 0;
    std::weak_ptr<Sound> owner;

    // Opens `source`, read once from its start or sought in; false when it gives no Vorbis.
    bool openSource(std::unique_ptr<VorbisSource> from, bool seekable) {
        if (open) ov_clear(&file);
        open = false;
        source = std::move(from);
        source->cancel = &cancel;
        open = source->open(file, seekable, heap);
        if (seekable) source->watching = false;
        // The tags are never read: whatever they hold goes at once.
        for (int link = 0; open && link < ov_streams(&file); ++link) {
            if (vorbis_comment* comment = ov_comment(&file, link)) {
                vorbis_comment_clear(comment);
                vorbis_comment_init(comment);
            }
        }
        return open;
    }

    // Set when a call into libvorbis was not made for want of a thread with room for its codebooks.
    bool noThread = false;

    // Calls into libvorbis for the stream, with its blocks in the stream's heap; false when the heap
    // refused one, after which libvorbis holds nothing for the stream and the source says why.
    template <class Call> bool vorbis(Call&& call) {
        if (heap.run(call)) return true;
        open = false;
        if (source && source->refusal.empty()) source->refusal = heapRefusal(heap.refusal());
        return false;
    }

    // Runs `work`, which calls into libvorbis, on a stack that holds the codebooks libvorbis may ready
    // during it: those of every setup header the source gave so far (a source sought in gave every link's
    // at its opening; one read once stops before each later link's, see decode()). Here when they fit in
    // what a decoding thread spares for them; otherwise on a thread made with room for them, which this
    // one waits for. False, with nothing run and `noThread` set, when the system gives no such thread.
    template <class Work> bool withRoomForCodebooks(Work&& work) {
        const std::size_t need = VorbisSetupWatch::stackFor(source->largestGiven);
        if (need <= SoundDecoder::CODEBOOK_STACK_ON_DECODER) {
            work();
            return true;
        }
        std::exception_ptr thrown;
        WorkerThread roomy;
        if (!roomy.start(
                [&] {
                    // It waits for nobody, as a decoding thread.
                    unmapSampleMemoryAtOnce();
                    try {
                        work();
                    } catch (...) {
                        thrown = std::current_exception();
                    }
                },
                WorkerThread::DECODER_STACK + need)) {
            noThread = true;
            return false;
        }
        roomy.join();
        if (thrown) std::rethrow_exception(thrown);
        return true;
    }

    // Hands runs of decoded frames, interleaved and within full scale, to `take` until `limit` frames
    // have come, the stream ends or decoding is cancelled. Returns the frames decoded.
    template <class Take> std::size_t decode(std::size_t limit, Take&& take) {
        // Libvorbis readies the codebooks of a link as its decoding enters it. A stream read once is given
        // the pages of the stream it plays only, and those of a later link only after the filter stopped
        // before them (their headers are then read ahead): only the first call of each run, after the
        // opening or after such a stop, readies codebooks. In a stream sought in, any call may cross into
        // another link, so the whole run has the room.
        const bool readOnce = source->filter.mode() == OggPageFilter::Mode::REWRITE;
        std::size_t done = 0;
        while (true) {
            if (readOnce)
                done += decodeRun(limit - done, take, true);
            else
                withRoomForCodebooks([&] { done += decodeRun(limit - done, take, false); });
            if (noThread || done >= limit || cancel.load() || !source->filter.paused()) break;
            source->readAheadLink();
        }
        return done;
    }

    // decode() up to the stream's end or the next link; with `readyInRoom`, the run's first call into
    // libvorbis is made with room for the codebooks.
    template <class Take> std::size_t decodeRun(std::size_t limit, Take& take, bool readyInRoom) {
        constexpr int kRun = 1024;
        std::vector<float> run(static_cast<std::size_t>(kRun) * 2);
        std::size_t done = 0;
        int section = 0;
        bool first = readyInRoom;
        while (done < limit && !cancel.load(std::memory_order_relaxed)) {
            float** pcm = nullptr;
            const int want = static_cast<int>(std::min<std::size_t>(kRun, limit - done));
            long got = 0;
            bool called = false;
            auto read = [&] { called = vorbis([&] { got = ov_read_float(&file, &pcm, want, &section); }); };
            if (!first)
                read();
            else if (!withRoomForCodebooks(read))
                break;
            first = false;
            if (!called) break;
            if (got == OV_HOLE) continue;
            if (got <= 0) break;
            source->filter.sampleCame();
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
    // what it gave, so a damaged stream neither holds nor plays more than it has. A stream that goes on
    // past what a sound held whole keeps is cut there with a line naming `cutName`.
    void run(SoundData& data, std::size_t limit) {
        std::size_t ready = 0;
        std::size_t done = 0;
        try {
            done = decode(limit, [&](const float* frames, std::size_t count) {
                ready += data.samples.append(frames, count);
                data.publish(ready);
            });
            // Said before the end is published, so whoever waits for the end finds the line there.
            bool more = false;
            if (done == limit && limit == heldFrames(data.rate) && !cancel.load())
                withRoomForCodebooks([&] {
                    float** pcm = nullptr;
                    int section = 0;
                    vorbis([&] { more = ov_read_float(&file, &pcm, 1, &section) > 0; });
                });
            if (more)
                sayCut(cutName, limit, data.rate);
            else if (noThread && !cancel.load())
                sayCut(cutName, ready, data.rate, kNoThread);
            else if (heap.refusal() != VorbisHeap::Refusal::NONE && !cancel.load())
                sayCut(cutName, ready, data.rate, source->refusal.c_str());
        } catch (const std::bad_alloc&) {
            // The frames decoded so far stay the sound.
            done = ready;
            try {
                if (!cancel.load()) sayCut(cutName, ready, data.rate, kNoMemory);
            } catch (const std::bad_alloc&) {
                // Not even the line could be had: the sound still ends where it got to.
            }
        }
        release();
        data.finish(std::min(done, ready));
    }

    // Memory that could not be had ends a play where its frames got to, with one line (a later play may
    // find the memory, so the stream is not given up).
    void outOfMemory(SoundData& data, SoundStream& stream) {
        try {
            const std::string line = streamLine(stream, kNoMemory);
            if (!cancel.load() && stream.sayOnce(line)) data.failure = line;
        } catch (const std::bad_alloc&) {
            // Not even the line could be had (thrown here, it would end the program): the play still ends.
        }
        release();
        data.finish(std::max(data.readyFrames(), first));
    }
    std::string cutName;

    // One play of a WAV file too long to hold whole, as play() plays an Ogg Vorbis file: a run of blocks
    // at a time into a window a few seconds ahead of its reader.
    void playWav(SoundData& data, SoundStream& stream, std::size_t first, int loops) {
        source = std::make_unique<VorbisSource>(OggPageFilter::Mode::WATCH);
        source->file = FileSystem::openRegularFile(stream.path);
        const WavLayout& wav = *stream.wav;
        if (!source->file) {
            release();
            data.finish(first);
            return;
        }
        const auto ahead =
            static_cast<std::size_t>(std::ceil(SoundDecoder::STREAM_AHEAD_SECONDS * wav.rate /
                                               static_cast<double>(SoundSamples::WINDOW_BLOCK_FRAMES)));
        data.samples.window(first, ahead + 1);
        const std::size_t runBlocks = std::max<std::size_t>(1, WavFile::RUN_FRAMES / wav.blockFrames);
        SampleBuffer frames;
        std::size_t ready = first;
        for (int pass = 0; pass <= loops && !cancel.load(); ++pass) {
            std::size_t at = first;
            while (at < wav.frames && !cancel.load()) {
                const std::size_t block = at / wav.blockFrames;
                const std::size_t skip = at - block * wav.blockFrames;
                if (!WavFile::decodeBlocks(source->file, wav, block, runBlocks, frames)) break;
                const std::size_t count = frames.size() / 2;
                if (count <= skip) break;
                if (!data.waitForRoom(ready + count - skip, cancel)) break;
                ready += data.samples.append(frames.data() + skip * 2, count - skip, data.readerBlock());
                data.publish(ready);
                at += count - skip;
            }
        }
        release();
        data.finish(ready);
    }

    // A new source for one pass of a play: the address asked again, or the file opened again (it was a
    // regular one when it was loaded; one swapped for a FIFO since must not hold this thread for ever).
    std::unique_ptr<VorbisSource> sourceFor(const SoundStream& stream, bool seekable) {
        auto made = std::make_unique<VorbisSource>(seekable ? OggPageFilter::Mode::WATCH
                                                            : OggPageFilter::Mode::REWRITE);
        if (!stream.address.empty()) {
            made->http = std::make_unique<HttpReader>(stream.address);
            std::lock_guard<std::mutex> guard(readerLock);
            reader = made->http.get();
            // Told to stop before the reader was there to hear it.
            if (cancel.load()) reader->cancel();
        } else {
            made->file = FileSystem::openRegularFile(stream.path);
        }
        return made;
    }

    // One play of a streamed sound: opens its file or address, reaches `first` and decodes into a window
    // that stays a few seconds ahead of its reader. A file plays `loops` more times from `first`, its
    // passes one after another in the window. A file played from its beginning is read once, in order,
    // as an address is; one played from later is sought in.
    void play(SoundData& data, SoundStream& stream, std::size_t first, int loops) {
        const bool web = !stream.address.empty();
        const bool seekable = !web && first > 0;
        std::unique_ptr<VorbisSource> opening = sourceFor(stream, seekable);
        const bool readable = web || opening->file;
        const bool opened = readable && openSource(std::move(opening), seekable);
        const vorbis_info* info = opened ? ov_info(&file, -1) : nullptr;
        if (!info || info->channels < 1 || info->rate <= 0 || info->rate > SoundDecoder::MAX_RATE) {
            fail(data, stream, "it is not Ogg Vorbis");
            release();
            data.finish(first);
            return;
        }
        const int rate = static_cast<int>(info->rate);
        if (web) {
            // Published with the first frames; until then nobody reads it.
            data.rate = rate;
            stream.rate.store(rate);
        }
        const auto ahead =
            static_cast<std::size_t>(std::ceil(SoundDecoder::STREAM_AHEAD_SECONDS * rate /
                                               static_cast<double>(SoundSamples::WINDOW_BLOCK_FRAMES)));
        data.samples.window(first, ahead + 1);
        std::size_t ready = first;
        auto take = [&](const float* frames, std::size_t count) {
            if (!data.waitForRoom(ready + count, cancel)) return;
            ready += data.samples.append(frames, count, data.readerBlock());
            data.publish(ready);
        };
        if (web) {
            // Nothing to seek in: the frames before `first` are decoded and let go.
            if (decode(first, [](const float*, std::size_t) {}) == first) decode(SIZE_MAX, take);
        } else {
            for (int pass = 0; pass <= loops && !cancel.load(); ++pass) {
                if (pass > 0 && !seekable) {
                    if (!openSource(sourceFor(stream, false), false)) break;
                } else if (pass > 0 || first > 0) {
                    // Seeking readies the codebooks too.
                    bool sought = false;
                    withRoomForCodebooks([&] {
                        vorbis([&] { sought = ov_pcm_seek(&file, static_cast<ogg_int64_t>(first)) == 0; });
                    });
                    if (!sought) break;
                }
                decode(SIZE_MAX, take);
            }
        }
        fail(data, stream, {});
        release();
        data.finish(ready);
    }

    // Keeps the one line that says why the stream gave no sound, or less of it than it has: an address
    // that could not be read, or any stream that passed what it may read without sound. A stream that
    // ended as it should, or was stopped, gives none.
    void fail(SoundData& data, SoundStream& stream, std::string reason) {
        if (cancel.load()) return;
        const bool web = !stream.address.empty();
        // Whether later plays would fail alike: a lack of thread or memory may pass.
        bool lasting = true;
        if (heap.refusal() == VorbisHeap::Refusal::NO_MEMORY) {
            reason = heapRefusal(heap.refusal());
            lasting = false;
        } else if (source && !source->refused().empty()) {
            reason = source->refused();
        } else if (noThread) {
            reason = kNoThread;
            lasting = false;
        } else if (!web) {
            reason.clear();
        } else if (source && source->http && !source->http->failure().empty()) {
            reason = source->http->failure();
        }
        if (reason.empty()) {
            stream.wentWell();
            return;
        }
        const std::string line = streamLine(stream, reason);
        if (stream.sayOnce(line)) data.failure = line;
        if (lasting) stream.failed.store(true);
    }
};

bool SoundStream::sayOnce(const std::string& line) {
    std::lock_guard<std::mutex> guard(_saidLock);
    if (_said == line) return false;
    _said = line;
    return true;
}

void SoundStream::wentWell() {
    std::lock_guard<std::mutex> guard(_saidLock);
    _said.clear();
}

SoundData::SoundData() = default;
SoundData::~SoundData() = default;

void SoundData::stopDecoding() const {
    if (!decoder) return;
    decoder->stop();
    _readerMoved.fetch_add(1, std::memory_order_release);
    _readerMoved.notify_all();
}

void SoundData::consume(std::size_t frame) const {
    // Windows only, whose blocks are all of one size: a play is told where it starts before its window
    // is made.
    const std::size_t block = frame / SoundSamples::WINDOW_BLOCK_FRAMES;
    if (_readerBlock.load(std::memory_order_relaxed) == block) return;
    _readerBlock.store(block, std::memory_order_release);
    _readerMoved.fetch_add(1, std::memory_order_release);
    _readerMoved.notify_all();
}

std::size_t SoundData::readerBlock() const {
    return _readerBlock.load(std::memory_order_acquire);
}

bool SoundData::waitForRoom(std::size_t end, const std::atomic<bool>& stop) const {
    while (true) {
        const std::uint32_t seen = _readerMoved.load(std::memory_order_acquire);
        if (stop.load(std::memory_order_acquire)) return false;
        if (end == 0) return true;
        const std::size_t last = (end - 1) / SoundSamples::WINDOW_BLOCK_FRAMES;
        const std::size_t reader = _readerBlock.load(std::memory_order_acquire);
        if (last < reader + samples.allowedBlocks() && samples.canTake(last, reader)) return true;
        _readerMoved.wait(seen, std::memory_order_acquire);
    }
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

// A handle on `data` for its readers. When the last of them lets go, its decoding is told to stop; the
// decoding thread, which holds `data` as well, lets it go when it ends, so nothing waits for it here.
std::shared_ptr<SoundData> handleOn(std::shared_ptr<SoundData> data) {
    SoundData* raw = data.get();
    return std::shared_ptr<SoundData>(raw, [held = std::move(data)](SoundData* released) mutable {
        released->stopDecoding();
        held.reset();
    });
}

// Runs `work` on a thread of its own, which holds `data` until it ends; false, with nothing run, when the
// system gives no thread.
template <class Work> bool startThread(std::shared_ptr<SoundData> data, Work work) {
    decodingThreads.fetch_add(1);
    const bool started = WorkerThread::detach(
        [data = std::move(data), work = std::move(work)]() mutable {
            unmapSampleMemoryAtOnce();
            work(*data);
            data.reset();
            decodingThreads.fetch_sub(1);
        },
        WorkerThread::DECODER_STACK);
    if (!started) decodingThreads.fetch_sub(1);
    return started;
}

void skipped(const std::string& path, const std::string& reason, std::string* whyNot) {
    if (whyNot)
        *whyNot = reason;
    else
        Trace::trace("Skipped the sound file \"" + path + "\": " + reason);
}

// A sound held whole from a source it may seek in, named `what` in the line that says it was cut; `passed`
// learns why, when the source gave more than may come without sound, had codebooks larger than a decoder
// readies or found no thread to decode it. Where nobody asks, the last two are said in one line.
std::shared_ptr<const SoundData> decodeVorbis(std::unique_ptr<VorbisSource> source, const std::string& what,
                                              std::string* passed) {
    auto decode = std::make_unique<BackgroundDecode>();
    decode->cutName = what;
    auto unplayed = [&] {
        if (passed) {
            *passed = decode->noThread ? kNoThread : decode->source->refused();
        } else {
            const std::string& why = decode->noThread ? kNoThread : decode->source->refusal;
            if (!why.empty()) Trace::trace(what + " is not played: " + why);
        }
        return nullptr;
    };
    if (!decode->openSource(std::move(source), true) || !decode->source->refused().empty()) return unplayed();
    const vorbis_info* info = ov_info(&decode->file, -1);
    const ogg_int64_t declared = ov_pcm_total(&decode->file, -1);
    if (!info || info->channels < 1 || info->rate <= 0 || info->rate > SoundDecoder::MAX_RATE ||
        declared <= 0)
        return nullptr;
    // What the stream declares only bounds the decoding and stands for the length until the stream
    // ends; memory is taken as frames are decoded, so a damaged header claiming hours asks for nothing.
    const std::size_t longest = heldFrames(static_cast<int>(info->rate));
    const std::size_t limit = std::min(static_cast<std::size_t>(declared), longest);
    auto data = std::make_shared<SoundData>();
    data->rate = static_cast<int>(info->rate);
    if (static_cast<double>(declared) <= SoundDecoder::DECODE_AT_ONCE_SECONDS * data->rate) {
        SampleBuffer whole;
        decode->decode(limit, [&](const float* frames, std::size_t count) {
            whole.insert(whole.end(), frames, frames + count * 2);
        });
        if (whole.empty()) return unplayed();
        // Its decoder refused a block on the way: the frames decoded before stay the sound.
        if (decode->heap.refusal() != VorbisHeap::Refusal::NONE)
            sayCut(what, whole.size() / 2, data->rate, decode->source->refusal.c_str());
        whole.shrink_to_fit();
        data->assign(std::move(whole));
        return data;
    }
    data->samples.reserve(limit);
    data->expect(limit);
    data->decoder = std::move(decode);
    if (!startThread(data, [limit](SoundData& target) { target.decoder->run(target, limit); })) {
        if (passed)
            *passed = kNoThread;
        else
            Trace::trace(what + " is not played: " + kNoThread);
        return nullptr;
    }
    return handleOn(std::move(data));
}

// Converts any SDL sample format and channel count to stereo floats at the same rate (SDL_AudioCVT). What
// a sound held whole may keep: the frames past it are cut, with a line naming `what`, before they are
// converted.
std::shared_ptr<const SoundData> convert(SDL_AudioFormat format, int channels, int rate, const void* bytes,
                                         std::size_t length, const std::string& what) {
    if (channels <= 0 || channels > 8 || rate <= 0 || rate > SoundDecoder::MAX_RATE || length == 0)
        return nullptr;
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * (SDL_AUDIO_BITSIZE(format) / 8);
    const std::size_t kept = SoundDecoder::MAX_HELD_BYTES / (2 * sizeof(float));
    if (frameBytes > 0 && length / frameBytes > kept) {
        length = kept * frameBytes;
        sayCut(what, kept, rate);
    }
    SampleBuffer frames;
    if (!WavFile::toStereo(format, channels, rate, bytes, length, frames) || frames.empty()) return nullptr;
    auto data = std::make_shared<SoundData>();
    data->assign(std::move(frames));
    data->rate = rate;
    return data;
}

std::shared_ptr<const SoundData> decodeWav(const std::uint8_t* bytes, std::size_t length,
                                           const std::string& what) {
    std::shared_ptr<const SoundData> result;
    WavFile::decodeWithSdl(bytes, length,
                           [&result, &what](std::uint16_t format, int channels, int rate, const void* samples,
                                            std::size_t sampleBytes) {
                               result = convert(format, channels, rate, samples, sampleBytes, what);
                               return result != nullptr;
                           });
    return result;
}

// A WAV file whose samples are more than a sound held whole keeps, held whole all the same (it does not
// stream): only the blocks that give the frames it keeps are read and decoded, so what it takes follows
// those frames rather than what the file holds. The rest is cut, with a line naming `what`.
std::shared_ptr<const SoundData> decodeWavStart(std::FILE* file, const WavLayout& layout,
                                                const std::string& what) {
    const std::size_t kept = SoundDecoder::MAX_HELD_BYTES / (2 * sizeof(float));
    SampleBuffer frames;
    if (!WavFile::decodeBlocks(file, layout, 0, (kept + layout.blockFrames - 1) / layout.blockFrames, frames))
        return nullptr;
    if (frames.size() / 2 > kept) frames.resize(kept * 2);
    sayCut(what, frames.size() / 2, layout.rate);
    auto data = std::make_shared<SoundData>();
    data->assign(std::move(frames));
    data->rate = layout.rate;
    return data;
}

} // namespace

namespace {

// `what` names the sound in the line that says it was cut.
std::shared_ptr<const SoundData> decodeNamed(const std::uint8_t* bytes, std::size_t length,
                                             const std::string& what) {
    if (!bytes || length < 12 || length > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    if (std::memcmp(bytes, "RIFF", 4) == 0) return decodeWav(bytes, length, what);
    if (std::memcmp(bytes, "OggS", 4) == 0) {
        auto source = std::make_unique<VorbisSource>(OggPageFilter::Mode::WATCH);
        source->bytes.assign(bytes, bytes + length);
        return decodeVorbis(std::move(source), what, nullptr);
    }
    return nullptr;
}

std::string fileName(const std::string& path) {
    return "The sound file \"" + path + "\"";
}

// A file that is no Ogg Vorbis: a WAV held whole, or streamed from the file as long Ogg Vorbis is when
// its samples are more than a sound held whole keeps; nothing for a file that is no WAV either.
SoundDecoder::Loaded loadWav(const std::string& path, std::string* whyNot) {
    std::FILE* file = FileSystem::openRegularFile(path);
    if (!file) return {};
    char magic[4] = {};
    if (std::fread(magic, 1, 4, file) != 4 || std::memcmp(magic, "RIFF", 4) != 0) {
        std::fclose(file);
        return {};
    }
    std::optional<WavLayout> layout = WavFile::readLayout(file);
    bool streamed = false;
    if (layout && layout->frames > SoundDecoder::MAX_HELD_BYTES / (2 * sizeof(float))) {
        // Its first block decoding to the frames its header gives shows that SDL reads the file as it was
        // read here.
        SampleBuffer first;
        streamed =
            WavFile::decodeBlocks(file, *layout, 0, 1, first) && first.size() / 2 == layout->blockFrames;
    }
    std::fclose(file);
    if (!streamed) return {SoundDecoder::decodeFile(path, whyNot), nullptr};
    auto stream = std::make_shared<SoundStream>();
    stream->path = path;
    stream->rate.store(layout->rate);
    stream->frames = layout->frames;
    stream->wav = std::make_shared<const WavLayout>(std::move(*layout));
    return {nullptr, std::move(stream)};
}

} // namespace

std::shared_ptr<const SoundData> SoundDecoder::decode(const std::uint8_t* bytes, std::size_t length) {
    return decodeNamed(bytes, length, "The sound made from " + std::to_string(length) + " bytes");
}

namespace {

// A file's load, whose lack of memory (its samples', its bytes' or SDL's) leaves it unread and says so.
template <class Load>
auto withMemorySaid(const std::string& path, std::string* whyNot, Load load) -> decltype(load()) {
    try {
        return load();
    } catch (const std::bad_alloc&) {
        skipped(path, "it cannot be read for lack of memory", whyNot);
        return {};
    }
}

std::shared_ptr<const SoundData> decodeFileWithin(const std::string& path, std::string* whyNot) {
    FileSystem::Refusal refusal = FileSystem::Refusal::NONE;
    std::FILE* file = FileSystem::openRegularFile(path, &refusal);
    if (refusal == FileSystem::Refusal::NOT_A_FILE) skipped(path, "it is not a regular file", whyNot);
    if (!file) return nullptr;
    char magic[4] = {};
    const bool ogg = std::fread(magic, 1, 4, file) == 4 && std::memcmp(magic, "OggS", 4) == 0;
    if (ogg && std::fseek(file, 0, SEEK_SET) == 0) {
        auto source = std::make_unique<VorbisSource>(OggPageFilter::Mode::WATCH);
        source->file = file;
        std::string passed;
        auto decoded = decodeVorbis(std::move(source), fileName(path), &passed);
        if (!passed.empty()) skipped(path, passed, whyNot);
        return decoded;
    }
    if (std::memcmp(magic, "RIFF", 4) == 0) {
        std::optional<WavLayout> layout = WavFile::readLayout(file);
        if (layout && layout->frames > SoundDecoder::MAX_HELD_BYTES / (2 * sizeof(float))) {
            auto decoded = decodeWavStart(file, *layout, fileName(path));
            std::fclose(file);
            return decoded;
        }
    }
    std::fclose(file);
    auto content = FileSystem::readFile(path, SoundDecoder::MAX_WHOLE_FILE_BYTES, &refusal);
    if (!content) {
        if (refusal == FileSystem::Refusal::TOO_LARGE)
            skipped(path,
                    "it is larger than " + std::to_string(SoundDecoder::MAX_WHOLE_FILE_BYTES >> 20) +
                        " MB and is no sound that streams",
                    whyNot);
        return nullptr;
    }
    return decodeNamed(reinterpret_cast<const std::uint8_t*>(content->data()), content->size(),
                       fileName(path));
}

SoundDecoder::Loaded loadFileWithin(const std::string& path, std::string* whyNot) {
    FileSystem::Refusal refusal = FileSystem::Refusal::NONE;
    std::FILE* file = FileSystem::openRegularFile(path, &refusal);
    if (refusal == FileSystem::Refusal::NOT_A_FILE) skipped(path, "it is not a regular file", whyNot);
    if (!file) return {};
    auto source = std::make_unique<VorbisSource>(OggPageFilter::Mode::WATCH);
    source->file = file;
    char magic[4] = {};
    VorbisHeap heap;
    OggVorbis_File vorbis{};
    const bool ogg = std::fread(magic, 1, 4, file) == 4 && std::memcmp(magic, "OggS", 4) == 0 &&
                     std::fseek(file, 0, SEEK_SET) == 0 && source->open(vorbis, true, heap);
    // A bound passed on the open's last read still leaves a source that gives nothing more.
    const std::string passed = source->refused();
    if (!ogg || !passed.empty()) {
        if (ogg) ov_clear(&vorbis);
        source.reset();
        if (!passed.empty()) {
            skipped(path, passed, whyNot);
            return {};
        }
        return loadWav(path, whyNot);
    }
    const vorbis_info* info = ov_info(&vorbis, -1);
    const ogg_int64_t declared = ov_pcm_total(&vorbis, -1);
    const bool streamed = info && info->channels >= 1 && info->rate > 0 &&
                          info->rate <= SoundDecoder::MAX_RATE && declared > 0 &&
                          static_cast<double>(declared) >
                              SoundDecoder::DECODE_AT_ONCE_SECONDS * static_cast<double>(info->rate);
    auto stream = std::make_shared<SoundStream>();
    if (streamed) {
        stream->path = path;
        stream->rate.store(static_cast<int>(info->rate));
        stream->frames = static_cast<std::size_t>(declared);
    }
    ov_clear(&vorbis);
    source.reset();
    if (!streamed) return {decodeFileWithin(path, whyNot), nullptr};
    return {nullptr, std::move(stream)};
}

} // namespace

std::shared_ptr<const SoundData> SoundDecoder::decodeFile(const std::string& path, std::string* whyNot) {
    return withMemorySaid(path, whyNot, [&] { return decodeFileWithin(path, whyNot); });
}

SoundDecoder::Loaded SoundDecoder::loadFile(const std::string& path, std::string* whyNot) {
    return withMemorySaid(path, whyNot, [&] { return loadFileWithin(path, whyNot); });
}

std::shared_ptr<SoundStream> SoundDecoder::streamAddress(const std::string& address) {
    auto stream = std::make_shared<SoundStream>();
    stream->address = address;
    return stream;
}

std::shared_ptr<SoundData> SoundDecoder::prepare(const std::shared_ptr<SoundStream>& stream) {
    std::shared_ptr<SoundData> data;
    try {
        data = std::make_shared<SoundData>();
        data->decoder = std::make_unique<BackgroundDecode>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The thread holds the stream, which the sound may drop while it plays.
    const bool started = startThread(data, [stream](SoundData& target) {
        BackgroundDecode& work = *target.decoder;
        work.go.wait(false);
        if (work.cancel.load()) return;
        // The next play is made ready here, so that starting it later builds nothing on the frame thread;
        // where it cannot be, that play makes its own.
        if (std::shared_ptr<Sound> sound = work.owner.lock()) sound->prepareNext();
        try {
            if (stream->wav)
                work.playWav(target, *stream, work.first, work.loops);
            else
                work.play(target, *stream, work.first, work.loops);
        } catch (const std::bad_alloc&) {
            work.outOfMemory(target, *stream);
        }
    });
    if (!started) return nullptr;
    return handleOn(std::move(data));
}

std::string SoundDecoder::unplayedLine(const SoundStream& stream) {
    return streamLine(stream, kNoThread);
}

void SoundDecoder::start(SoundData& prepared, const SoundStream& stream, std::size_t startFrame, int loops,
                         std::weak_ptr<Sound> owner) {
    // An address's rate is set by its decoding thread, before the first frames are published.
    if (stream.address.empty()) {
        prepared.rate = stream.rate.load();
    } else {
        prepared.rateLater = true;
        const int known = stream.rate.load();
        prepared.startMs = known > 0 ? static_cast<double>(startFrame) * 1000.0 / known : 0.0;
    }
    // The length is known only when the stream ends; until then the sound goes on as far as frames come.
    prepared.expect(SIZE_MAX);
    prepared.consume(startFrame);
    BackgroundDecode& work = *prepared.decoder;
    work.first = startFrame;
    work.loops = loops;
    work.owner = std::move(owner);
    work.go.store(true, std::memory_order_release);
    work.go.notify_all();
}

int SoundDecoder::threadsRunning() {
    return decodingThreads.load();
}

std::shared_ptr<const SoundData> SoundDecoder::play(const std::shared_ptr<SoundStream>& stream,
                                                    std::size_t startFrame, int loops) {
    std::shared_ptr<SoundData> data = prepare(stream);
    if (!data) return nullptr;
    start(*data, *stream, startFrame, loops, {});
    return data;
}

} // namespace platform
