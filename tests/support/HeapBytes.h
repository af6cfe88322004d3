#pragma once
#include <cstddef>
#include <cstdint>

namespace qvtest {

// The heap blocks its own thread asks for while it lives, by their bytes: malloc and realloc as well as
// operator new, so the buffers a C library grows are seen too. It listens through the address
// sanitizer's allocation hooks; in a build without that sanitizer it sees nothing, and available() says so.
class HeapBytes {
public:
    HeapBytes();
    ~HeapBytes();
    HeapBytes(const HeapBytes&) = delete;
    HeapBytes& operator=(const HeapBytes&) = delete;

    static bool available();
    // The largest block asked for, and all of them together.
    std::size_t largest() const;
    std::uint64_t total() const;
};

} // namespace qvtest
