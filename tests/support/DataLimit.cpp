#include "tests/support/DataLimit.h"

#include <fstream>
#include <string>

namespace qvtest {

namespace {

// The private writable memory the process maps now, as the limit counts it.
std::size_t dataMapped() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmData:", 0) == 0) return std::stoul(line.substr(7)) * 1024;
    return 0;
}

} // namespace

DataLimit::DataLimit(std::size_t bytes) {
    const std::size_t mapped = dataMapped();
    if (mapped == 0 || ::getrlimit(RLIMIT_DATA, &_before) != 0) return;
    rlimit bound = _before;
    // A tighter limit already set stays.
    if (_before.rlim_cur == RLIM_INFINITY || _before.rlim_cur > static_cast<rlim_t>(mapped + bytes))
        bound.rlim_cur = static_cast<rlim_t>(mapped + bytes);
    _set = ::setrlimit(RLIMIT_DATA, &bound) == 0;
}

DataLimit::~DataLimit() {
    if (_set) ::setrlimit(RLIMIT_DATA, &_before);
}

} // namespace qvtest
