// Writes, into a copy of the game's assets, title music and match sounds whose Vorbis headers make the
// decoder take the most it may, or far more, for bench/memory_limit.sh:
//   memory_limit_sounds <assets folder> <kind>
// where <kind> is one of
//   largest   a codebook of 2^20 entries with a value for each on a lattice, which a decoder readies in
//             23 MB of heap (the most a decoder may hold is 24 MB) and 13 MB of stack: accepted
//   residues  a phrase book of 2^20 entries in four dimensions under 62 residues of 32 partitions, whose
//             decode maps libvorbis would take 2.7 GB for
//   sparse    a phrase book of 2^21 - 1 entries in four dimensions with no codeword, under 8 residues of 38
//             partitions: 850 MB of decode maps
//   values    a codebook of 1,048,575 entries in 15 dimensions with a value for each: 212 MB to ready
//   chained   eight links of the last, one after another in each file
// The files stand in the places of assets/music/menu.ogg (30 seconds) and assets/sounds/hat1.ogg to
// hat4.ogg (a second each).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/FileSystem.h"
#include "tests/support/OggPages.h"
#include "tests/support/OggVorbisEncoder.h"

namespace {

constexpr int kRate = 44100;

std::vector<std::uint8_t> tone(const qvtest::OggVorbisSettings& settings, double seconds) {
    return qvtest::encodeOggVorbis(
        static_cast<int>(seconds * kRate), settings, [](float* const* channels, int first, int count) {
            for (int i = 0; i < count; ++i)
                channels[0][i] = channels[1][i] =
                    static_cast<float>(0.3 * std::sin(2 * M_PI * 330 * (first + i) / kRate));
        });
}

bool settingsOf(const std::string& kind, qvtest::OggVorbisSettings& s, std::size_t& links) {
    links = 1;
    if (kind == "largest") {
        s.extraCodebookEntries = 1048576;
        s.extraCodebookLookup = 1;
    } else if (kind == "residues") {
        s.extraCodebookEntries = 1048576;
        s.extraCodebookDimensions = 4;
        s.extraResidues = 62;
        s.extraResiduePartitions = 32;
    } else if (kind == "sparse") {
        s.extraCodebookEntries = 2097151;
        s.extraCodebookDimensions = 4;
        s.extraCodebookUnused = true;
        s.extraResidues = 8;
        s.extraResiduePartitions = 38;
    } else if (kind == "values" || kind == "chained") {
        s.extraCodebookEntries = 1048575;
        s.extraCodebookDimensions = 15;
        s.extraCodebookLookup = 2;
        links = kind == "chained" ? 8 : 1;
    } else {
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    qvtest::OggVorbisSettings settings;
    std::size_t links = 1;
    if (argc != 3 || !settingsOf(argv[2], settings, links)) {
        std::fprintf(stderr,
                     "usage: memory_limit_sounds <assets folder> largest|residues|sparse|values|chained\n");
        return 2;
    }
    const std::string assets = argv[1];
    auto write = [&](const std::string& path, double seconds) {
        std::vector<std::uint8_t> bytes = tone(settings, seconds);
        if (links > 1) bytes = qvtest::ogg::chained(bytes, links, 1);
        return platform::FileSystem::writeFile(assets + "/" + path, std::string(bytes.begin(), bytes.end()));
    };
    bool written = write("music/menu.ogg", 30.0);
    for (int i = 1; i <= 4; ++i)
        written = write("sounds/hat" + std::to_string(i) + ".ogg", 1.0) && written;
    if (!written) {
        std::fprintf(stderr, "memory_limit_sounds: could not write into %s\n", assets.c_str());
        return 1;
    }
    return 0;
}
