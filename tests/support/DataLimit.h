#pragma once
#include <cstddef>

#include <sys/resource.h>

namespace qvtest {

// While it lives, the process may map no more than `bytes` of private writable memory (heap blocks and
// threads' stacks) beyond what it maps when the limit is made, as on a machine with only that much left:
// past it an allocation fails, as where the system refuses one, and a library that uses what it was
// refused takes the process down. The address sanitizer's shadow, mapped as the process starts, is part of
// what it maps then, so the limit holds the same with the sanitizer as without it. The limit before is
// restored at its end.
class DataLimit {
public:
    explicit DataLimit(std::size_t bytes);
    ~DataLimit();
    DataLimit(const DataLimit&) = delete;
    DataLimit& operator=(const DataLimit&) = delete;

    // Whether the system took the limit.
    bool set() const { return _set; }

private:
    rlimit _before{};
    bool _set = false;
};

} // namespace qvtest
