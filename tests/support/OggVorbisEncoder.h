#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace qvtest {

// How a stream made here is encoded. The defaults are those of a small stereo file at 44.1 kHz.
struct OggVorbisSettings {
    int channels = 2;
    long rate = 44100;
    float quality = 0.0f;
    int serialNumber = 1;
    // Each audio packet flushed to a page of its own, so that the last page alone declares the stream's
    // length (a file can then be damaged there and nowhere else); otherwise pages are cut as libogg
    // cuts them, as an ordinary encoder's are.
    bool pagePerPacket = false;
    // A tag of this many bytes in the comment header ("NAME=value", as cover art is carried), none when 0.
    std::size_t tagBytes = 0;
    // More codebooks at the end of the setup header, which nothing uses: each of this many entries of this
    // many dimensions, every entry used, their lengths a complete code packed in order as encoders pack
    // them (a few bytes, whatever the count). None when 0. The samples decode as without them.
    std::size_t extraCodebookEntries = 0;
    int extraCodebookDimensions = 1;
    // How many such codebooks, as far as the header holds them (256 codebooks in all).
    int extraCodebooks = 1;
    // Their values: none (0); a lattice of the most values whose power of the dimensions is at most the
    // entries, as few as a byte for any count (1); or one for each dimension of each entry (2). Each value
    // is one bit, 0.
    int extraCodebookLookup = 0;
    // Their lengths given one by one with none of the entries used (a sparse book of no codewords): a
    // bit an entry, and nothing for libvorbis to ready.
    bool extraCodebookUnused = false;
    // More of each of these after the encoder's own, which nothing uses (the samples decode as without
    // them), as far as the header holds them (64 of each in all). Floors and residues use the first
    // codebook added above (which must then be there) as their books.
    // Floors of type 0 or 1, each at its largest: for type 0, the most order, rate, bark map and books;
    // for type 1, the most partitions, classes, subclass books and points.
    int extraFloors = 0;
    int extraFloorType = 1;
    // Residues of type 0, 1 or 2 whose phrase book is that codebook, in as many partitions (at most 64),
    // each with as many stages (0 to 8) of that codebook.
    int extraResidues = 0;
    int extraResidueType = 0;
    int extraResiduePartitions = 1;
    int extraResidueStages = 0;
    // Mappings of one submap onto the first floor and residue.
    int extraMappings = 0;
    // The identification header's block sizes, as powers of two (6 to 13), the encoder's own where 0.
    // The encoder's packets are then read with blocks of those sizes: they decode, not as they sounded.
    int blockSizeExponents = 0;
};

// Fills one block of the stream: `count` frames from frame `first` on, one buffer for each channel.
using VorbisBlockFill = std::function<void(float* const* channels, int first, int count)>;

// An Ogg Vorbis stream of `frames` frames, encoded here, its samples written block by block by `fill`.
// The same settings and samples always give the same bytes. Throws std::invalid_argument when the
// encoder refuses the settings.
std::vector<std::uint8_t> encodeOggVorbis(int frames, const OggVorbisSettings& settings,
                                          const VorbisBlockFill& fill);

} // namespace qvtest
