#pragma once
#include <cstddef>
#include <string>

namespace platform {

// The pad mappings a player keeps beside the program, in SDL's text format, added to those SDL knows.
class PadDatabase {
public:
    PadDatabase() = delete;

    static constexpr const char* FILE_NAME = "gamecontrollerdb.txt";
    // Eight times the community's database of every known pad (about half a megabyte). SDL parses a
    // mapping at a time, each against all it holds, so a far larger file would hold back the first frame
    // for seconds, or minutes.
    static constexpr std::size_t MAX_BYTES = std::size_t(4) << 20;

    // Adds the mappings of the file at `path`; how many were added, or -1 when none could be read. A
    // missing file is no matter; one that is no regular file (a FIFO, a device, a folder) or is larger
    // than MAX_BYTES is skipped with a line saying so.
    static int add(const std::string& path);
};

} // namespace platform
