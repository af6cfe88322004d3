/*
 * Writes 4 KiB blocks to a pipe made non-blocking for the time being until a write fails, then
 * restores its flags and returns the total.
 */
#include "tests/support/FullPipe.h"

#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace qvtest {

std::size_t fillPipe(int writeEnd) {
    const int flags = ::fcntl(writeEnd, F_GETFL);
    ::fcntl(writeEnd, F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, 'x');
    std::size_t put = 0;
    for (ssize_t n; (n = ::write(writeEnd, block.data(), block.size())) > 0;)
        put += static_cast<std::size_t>(n);
    ::fcntl(writeEnd, F_SETFL, flags);
    return put;
}

} // namespace qvtest
