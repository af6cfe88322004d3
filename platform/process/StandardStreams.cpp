#include "platform/process/StandardStreams.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <signal.h>
#include <streambuf>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// What a standard C++ stream is given, handed to the C library's stream, whose failures are its own: a
// line the C library cannot write is gone, and the C++ stream stays good for the next one. Synchronised
// with the C library as the standard buffers are, so that lines from std::printf and std::cout keep
// their order.
class DroppingBuffer : public std::streambuf {
public:
    // `flushes`: whether a flush of the C++ stream flushes the C library's; the standard error stream,
    // which std::cerr flushes after every insertion, leaves it to the line's end instead.
    DroppingBuffer(std::FILE* file, bool flushes) : _file(file), _flushes(flushes) {}

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) std::fputc(traits_type::to_char_type(c), _file);
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        std::fwrite(text, 1, static_cast<std::size_t>(count), _file);
        return count;
    }
    int sync() override {
        if (_flushes) std::fflush(_file);
        return 0;
    }

private:
    std::FILE* _file;
    bool _flushes;
};

// Puts on `descriptor`, a pipe, a description of the same pipe that never waits, or the null device when
// the pipe has no reader. Opening the pipe anew through /proc gives a description of its own, whose flags
// the shell and the other programs writing into the pipe do not see. False where neither could be had.
bool neverWaitOn(int descriptor) {
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    int own = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // ENXIO: no reader is left, and none comes back to a pipe whose reading end is closed.
    if (own < 0 && errno == ENXIO) own = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (own < 0) return false;
    const bool put = ::dup2(own, descriptor) == descriptor;
    ::close(own);
    return put;
}

bool isPipe(int descriptor) {
    struct stat info {};
    return ::fstat(descriptor, &info) == 0 && S_ISFIFO(info.st_mode);
}

} // namespace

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

void StandardStreams::dropWhatCannotBeWritten() {
    // A write to a pipe with no reader then fails with EPIPE and the line is dropped. Left alone where the
    // program was started ignoring it already, or where a test program handles it itself.
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
        current.sa_handler == SIG_DFL) {
        struct sigaction ignored {};
        ignored.sa_handler = SIG_IGN;
        sigemptyset(&ignored.sa_mask);
        ::sigaction(SIGPIPE, &ignored, nullptr);
    }
    // Never destroyed: a line may be written while the statics go.
    if (isPipe(STDOUT_FILENO) && neverWaitOn(STDOUT_FILENO)) {
        static auto* output = new DroppingBuffer(stdout, true);
        std::cout.rdbuf(output);
    }
    if (isPipe(STDERR_FILENO) && neverWaitOn(STDERR_FILENO)) {
        // Unbuffered, each insertion into std::cerr would be a write of its own, and a pipe filling up
        // between two of them would keep half a line.
        static char line[BUFSIZ];
        std::setvbuf(stderr, line, _IOLBF, sizeof line);
        static auto* error = new DroppingBuffer(stderr, false);
        std::cerr.rdbuf(error);
    }
}

} // namespace platform
