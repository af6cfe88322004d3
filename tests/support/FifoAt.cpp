#include "tests/support/FifoAt.h"

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qvtest {

FifoAt::FifoAt(std::string path) : _path(std::move(path)) {
    _made = ::mkfifo(_path.c_str(), 0600) == 0;
    if (!_made) return;
    _knocker = std::thread([this] {
        while (!_stop.load()) {
            // Without a reader a writer's open that does not wait fails at once (ENXIO).
            const int fd = ::open(_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                _readerCame = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
}

FifoAt::~FifoAt() {
    _stop = true;
    if (_knocker.joinable()) _knocker.join();
    if (_made) ::unlink(_path.c_str());
}

} // namespace qvtest
