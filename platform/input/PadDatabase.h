#pragma once
#include <cstddef>
#include <string>

namespace platform {

// The pad mappings a player keeps beside the program, in SDL's text format, added to those SDL knows.
class PadDatabase {
public:
    PadDatabase() = delete;

    static constexpr const char* FILE_NAME = "gamecontrollerdb.txt";
    // Eight times the community's database of every known pad (about half a megabyte); a far larger
    // file is not read at all.
    static constexpr std::size_t MAX_BYTES = std::size_t(4) << 20;
    // SDL adds a mapping at a time, each against all it holds, so the start's cost grows with the square
    // of the mappings: 3,000 take about a tenth of a second, the 16,000 short lines a megabyte holds
    // three seconds. The community's half megabyte, lines of about 200 bytes, holds fewer than this for
    // all systems together.
    static constexpr std::size_t MAX_MAPPINGS = 3000;

    // Adds the mappings of the file at `path` for the system the program runs on; how many SDL added, or
    // -1 when none could be read. A missing file is no matter; one that is no regular file (a FIFO, a
    // device, a folder) or is larger than MAX_BYTES is skipped with a line saying so. Only the first
    // MAX_MAPPINGS lines for this system are handed to SDL, with a line when there are more.
    static int add(const std::string& path);

    // The lines of `text` that SDL takes on `platform` (as SDL_GetPlatform names it): those whose
    // "platform:" field names it, in any letter case. At most `most` of them, each ending in a line
    // feed; `found` tells how many there were in all.
    static std::string linesFor(const std::string& text, const std::string& platform, std::size_t most,
                                std::size_t& found);
};

} // namespace platform
