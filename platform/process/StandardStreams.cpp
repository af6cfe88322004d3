#include "platform/process/StandardStreams.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

void StandardStreams::keepOpen() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is taken, which is this one while the ones below it are open.
        const int opened = ::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
        if (opened < 0 || opened == descriptor) continue;
        ::dup2(opened, descriptor);
        ::close(opened);
    }
}

} // namespace platform
