#pragma once
#include <cstddef>

namespace qvtest {

// The heap's bytes in use by the whole process at this moment, every thread's: through the sanitizers'
// allocator where one runs, the C library's count otherwise.
std::size_t heapInUse();

} // namespace qvtest
