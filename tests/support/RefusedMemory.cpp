/*
 * Bounds the memory of death-test processes in two halves. The object edits the sanitizer
 * variables that child processes inherit and puts them back when destroyed; holdHere, called
 * inside the child, sets an address space limit in builds without those sanitizers.
 */
#include "tests/support/RefusedMemory.h"

#include <cstdlib>
#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

namespace qvtest {

RefusedMemory::RefusedMemory(std::size_t megabytes) {
    for (const char* name : {"ASAN_OPTIONS", "TSAN_OPTIONS"}) {
        const char* before = std::getenv(name);
        _kept.emplace_back(name, before ? before : "");
        // Appended so that options already there survive: "verbosity=1" with 64 becomes
        // "verbosity=1:allocator_may_return_null=1:max_allocation_size_mb=64".
        const std::string options =
            std::string(before ? before : "") +
            ":allocator_may_return_null=1:max_allocation_size_mb=" + std::to_string(megabytes);
        ::setenv(name, options.c_str(), 1);
    }
}

RefusedMemory::~RefusedMemory() {
    for (const auto& [name, value] : _kept) {
        if (value.empty())
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
}

bool RefusedMemory::holdHere(std::size_t megabytes) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers map terabytes of shadow memory: their allocator holds the bound instead.
    (void)megabytes;
    return true;
#else
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    const rlim_t mapped = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
    // The limit counts what is already mapped, so the bound is added on top; 64 megabytes adds
    // 67108864 bytes.
    const rlimit bound{mapped + (static_cast<rlim_t>(megabytes) << 20), RLIM_INFINITY};
    return ::setrlimit(RLIMIT_AS, &bound) == 0;
#endif
}

} // namespace qvtest
