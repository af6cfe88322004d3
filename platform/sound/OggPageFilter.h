#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Looks at the Ogg pages that a sound's decoder reads, and bounds what it may read without a sample coming
// of it: a stream of pages beginning stream after stream of another codec, or a header that never ends,
// would otherwise be searched, and held, without end. Past either bound the source gives nothing more, and
// passed() says which bound, as the end of a sentence.
//
// A stream read once from its start (a web address, a file played from its beginning) is rewritten page
// by page on its way to the decoder as well: only the pages of the Vorbis stream it plays reach it, and
// that stream's comment packet (its tags and any cover art, which nothing here reads) reaches it as an
// empty one. However large the comment is, it is never held; the pages keep their numbers, and every
// sample decodes as from the stream itself. Such a stream also stops before each link after its first
// (paused()), so that its reader can look at that link's headers before the decoder readies them.
class OggPageFilter {
public:
    // Far more than the pages before a Vorbis stream's first sample ever come to: a page of each stream
    // of the link, and the comment's pages (64 KB each as encoders write them, so 16 MB of cover art is
    // about 260 pages). The decoder looks each beginning page up among those before it, so the count
    // also bounds that search: 2048 such pages take it a few milliseconds.
    static constexpr std::size_t MOST_PAGES_WITHOUT_SOUND = 2048;
    // Far above the largest cover art a comment carries, a few megabytes.
    static constexpr std::size_t MOST_BYTES_WITHOUT_SOUND = std::size_t{16} << 20;
    // Opening a file it seeks in, libvorbisfile goes one call deeper into the stack for each Vorbis stream
    // the file chains after another (about 320 bytes each), so a few megabytes of tiny links would take a
    // decoding thread past its stack: a source that begins more than this many is refused before the
    // decoder opens it (countChains). Far above what a recording of a radio stream chains, it takes a
    // third of a megabyte.
    static constexpr std::size_t MOST_CHAINED_STREAMS = 1024;

    enum class Mode {
        WATCH,  // the bytes pass unchanged (a file the decoder seeks in)
        REWRITE // a stream read once, in order
    };
    // Reads up to `bytes` raw bytes of the source; 0 at its end.
    using Pull = std::function<std::size_t(void* into, std::size_t bytes)>;

    explicit OggPageFilter(Mode mode) : _mode(mode) {}

    Mode mode() const { return _mode; }
    // WATCH: raw bytes on their way to the decoder.
    void watch(const std::uint8_t* bytes, std::size_t count);
    // REWRITE: up to `bytes` bytes of the rewritten stream, pulled from the source as needed; 0 at its
    // end, once a bound was passed, and once before the first page of each link after the first.
    std::size_t read(void* into, std::size_t bytes, const Pull& pull);
    // REWRITE: read() gave 0 before a link's first page; it gives nothing more until resume().
    bool paused() const { return _paused; }
    void resume() { _paused = false; }
    // A sample came: the counts begin again.
    void sampleCame();
    // The decoder moved in its source (WATCH): what it reads next begins anywhere.
    void sought();
    // Before the decoder opens a source it seeks in: reads what `pull` gives to its end, once, and passes
    // a bound when more than MOST_CHAINED_STREAMS places in it could begin a Vorbis stream, damaged pages
    // and pages inside others among them (reading stops there). What the decoder then does with such a
    // source never depends on how deep it may go: it is never given it.
    void countChains(const Pull& pull);
    // Empty until a bound was passed.
    const std::string& passed() const { return _passed; }

private:
    enum class Stage { SYNC, HEADER, SEGMENTS, BODY };
    void feed(const std::uint8_t* bytes, std::size_t count);
    void count(std::size_t bytes);
    void onPage();
    void rewrite();

    Mode _mode;
    std::string _passed;
    std::size_t _pages = 0;
    std::size_t _bytes = 0;
    // The page being gathered.
    Stage _stage = Stage::SYNC;
    std::vector<std::uint8_t> _page;
    std::size_t _need = 4;
    // REWRITE: what is ready for the decoder, from `_taken` on.
    std::vector<std::uint8_t> _out;
    std::size_t _taken = 0;
    std::vector<std::uint8_t> _raw;
    bool _ended = false;
    // REWRITE: the Vorbis stream that plays, its packets ended so far while its headers come, and whether
    // its last page ended inside a packet.
    bool _playing = false;
    std::uint32_t _serial = 0;
    int _packets = 0;
    bool _inPacket = false;
    // REWRITE: the links begun, and where in `_out` the later ones begin, not yet reached by the reader.
    std::size_t _links = 0;
    std::vector<std::size_t> _linkStarts;
    bool _paused = false;
};

} // namespace platform
