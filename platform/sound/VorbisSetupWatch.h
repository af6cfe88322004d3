#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// Reads the setup headers in the bytes that libvorbis is given, before it reads them itself, for what
// readying their codebooks will take. Before it decodes a sample, libvorbis sorts each codebook's used
// entries in two arrays on the stack, 12 bytes an entry, with nothing to check that they fit: a header of
// a few kilobytes may declare millions of entries, and its arrays then run past the end of the stack of
// the thread that decodes, into whatever memory lies beyond. Knowing the largest codebook first, the
// decoder readies them on a stack that holds them, or refuses the stream. (What libvorbis takes of the
// heap, for codebooks or anything else, is bounded as it takes it: VorbisHeap.)
//
// The pages and packets are taken apart by libogg as libvorbis takes them apart, so every setup header
// that libvorbis reads from these bytes is read here too; its codebooks are read as libvorbis reads them,
// up to the first it would refuse.
class VorbisSetupWatch {
public:
    // Vorbis streams whose headers are being gathered at once. Far more than any stream in use begins at a
    // time (one a link): a source that begins more is not read on (overflowed()), since their pages
    // are held until their headers end.
    static constexpr int MOST_STREAMS_BEGUN = 16;

    // The stack that libvorbis takes to ready a codebook of `usedEntries` used entries, beyond its frames.
    static std::size_t stackFor(std::size_t usedEntries);
    // What libvorbis readies of the codebooks of a setup header.
    struct Codebooks {
        // The used entries of the largest that it readies.
        std::size_t largest = 0;
    };
    // The codebooks that libvorbis would unpack and ready from the setup header `packet` (a packet
    // beginning with its type, 5, and "vorbis"): up to the first it refuses, with which it refuses the
    // header. None when it is no setup header.
    static Codebooks codebooksOf(const std::uint8_t* packet, std::size_t bytes);

    VorbisSetupWatch();
    ~VorbisSetupWatch();
    VorbisSetupWatch(const VorbisSetupWatch&) = delete;
    VorbisSetupWatch& operator=(const VorbisSetupWatch&) = delete;

    // Bytes on their way to libvorbis, in the order it reads them.
    void watch(const std::uint8_t* bytes, std::size_t count);
    // libvorbis moved in its source: what it reads next begins anywhere, and it gathers no headers
    // across a move.
    void sought();
    // The largest codebook, in used entries, of the setup headers seen so far; 0 before one.
    std::size_t largestCodebook() const { return _largest; }
    // The setup headers that ended so far.
    std::size_t setupsRead() const { return _setupsRead; }
    // More than MOST_STREAMS_BEGUN streams were begun at once.
    bool overflowed() const { return _overflowed; }
    // libogg found no memory to take the bytes apart: what follows was not looked at.
    bool lacking() const { return _lacking; }

private:
    struct Begun;
    struct Pages;
    // The packets of a stream begun, up to its setup header.
    void takePackets(Begun& begun);

    std::unique_ptr<Pages> _pages;
    std::size_t _largest = 0;
    std::size_t _setupsRead = 0;
    bool _overflowed = false;
    bool _lacking = false;
};

} // namespace platform
