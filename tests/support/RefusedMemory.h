#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace qvtest {

// A death test's process whose allocator gives no block past a bound, as a process near its limit gives
// none. The sanitizers' allocator is told so through its options, which the process a death test starts
// reads as it starts; elsewhere that process bounds its own address space to what it maps and the bound.
class RefusedMemory {
public:
    // While it lives, the processes death tests start refuse blocks past `megabytes`.
    explicit RefusedMemory(std::size_t megabytes);
    ~RefusedMemory();
    RefusedMemory(const RefusedMemory&) = delete;
    RefusedMemory& operator=(const RefusedMemory&) = delete;

    // In the death test's process, first thing: false when the bound could not be set.
    static bool holdHere(std::size_t megabytes);

private:
    std::vector<std::pair<std::string, std::string>> _kept;
};

} // namespace qvtest
