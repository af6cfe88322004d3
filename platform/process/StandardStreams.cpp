#include "platform/process/StandardStreams.h"

#include "platform/process/LineWriter.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <new>
#include <signal.h>
#include <streambuf>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Where each of descriptors 1 and 2 has its lines written. Set before any other thread starts, never
// changed after; the writers are never destroyed, since a line may be written while the statics go.
struct Route {
    LineWriter* writer = nullptr;
    std::size_t index = 0;
};
Route routes[3];
LineWriter* writers[2] = {nullptr, nullptr};

// Set by the first `finish`: from then on each line waits for its writing, until `endBy`.
std::atomic<bool> ending{false};
std::atomic<std::chrono::steady_clock::time_point> endBy{};

void hand(int descriptor, std::string_view line) {
    const Route& route = routes[descriptor];
    if (route.writer == nullptr) return;
    route.writer->post(route.index, line);
    if (ending) route.writer->finish(endBy.load());
}

// Text written to one stream, handed over a whole line at a time; the rest waits for its line feed.
class LineAssembly {
public:
    void add(int descriptor, const char* text, std::size_t size) {
        const char* end = text + size;
        while (text < end) {
            const void* feed = std::memchr(text, '\n', static_cast<std::size_t>(end - text));
            if (feed == nullptr) break;
            const char* after = static_cast<const char*>(feed) + 1;
            if (_partial.empty()) {
                hand(descriptor, std::string_view(text, static_cast<std::size_t>(after - text)));
            } else {
                _partial.append(text, after);
                hand(descriptor, _partial);
                _partial.clear();
            }
            text = after;
        }
        _partial.append(text, end);
        // A text without a line feed is handed over at the bound, where it would be dropped as a line.
        if (_partial.size() > StandardStreams::WAITING_BOUND) flush(descriptor);
    }

    void flush(int descriptor) {
        if (_partial.empty()) return;
        hand(descriptor, _partial);
        _partial.clear();
    }

private:
    std::string _partial;
};

// Each thread makes its own lines: one written by several insertions stays whole while another thread
// writes to the same stream. A thread that ends hands over what it left without a line feed.
struct ThreadAssemblies {
    LineAssembly of[3];
    ~ThreadAssemblies();
};

// Never destroyed, so still readable once the thread's other objects are gone: its lines written as the
// thread ends (the main thread's at exit) go over a piece at a time.
thread_local bool threadAssembliesGone = false;

ThreadAssemblies::~ThreadAssemblies() {
    for (int descriptor = STDOUT_FILENO; descriptor <= STDERR_FILENO; ++descriptor)
        of[descriptor].flush(descriptor);
    threadAssembliesGone = true;
}

// Null once the thread's objects are gone.
ThreadAssemblies* thisThreadsAssemblies() {
    if (threadAssembliesGone) return nullptr;
    thread_local ThreadAssemblies assemblies;
    return &assemblies;
}

// Text for which there is no memory is dropped: the C++ stream, which would otherwise go bad and drop
// every later line, stays good.
void addFromThisThread(int descriptor, const char* text, std::size_t size) {
    try {
        if (ThreadAssemblies* assemblies = thisThreadsAssemblies())
            assemblies->of[descriptor].add(descriptor, text, size);
        else
            hand(descriptor, std::string_view(text, size));
    } catch (const std::bad_alloc&) {
    }
}

// What std::cout, std::cerr and std::clog are given. A flush hands nothing over: std::cerr flushes after
// every insertion, and a line goes whole at its line feed.
class QueuedLines : public std::streambuf {
public:
    explicit QueuedLines(int descriptor) : _descriptor(descriptor) {}

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            const char byte = traits_type::to_char_type(c);
            addFromThisThread(_descriptor, &byte, 1);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        addFromThisThread(_descriptor, text, static_cast<std::size_t>(count));
        return count;
    }
    int sync() override { return 0; }

private:
    int _descriptor;
};

// The C library's stream in place of `stdout` or `stderr`. Its own lock is held around each call into
// it, whichever thread makes the call; its buffer hands its text over at each line feed.
struct CStream {
    int descriptor;
    std::mutex lock;
    LineAssembly assembly;
};
CStream* cStreams[3] = {nullptr, nullptr, nullptr};

// Never fails: text for which there is no memory is dropped, and the stream stays good for the next.
ssize_t writeCStream(void* cookie, const char* text, std::size_t size) {
    auto* stream = static_cast<CStream*>(cookie);
    std::lock_guard<std::mutex> held(stream->lock);
    try {
        stream->assembly.add(stream->descriptor, text, size);
    } catch (const std::bad_alloc&) {
    }
    return static_cast<ssize_t>(size);
}

std::FILE* openCStream(int descriptor) {
    auto* stream = new CStream{descriptor, {}, {}};
    cStreams[descriptor] = stream;
    std::FILE* file =
        ::fopencookie(stream, "w", cookie_io_functions_t{nullptr, &writeCStream, nullptr, nullptr});
    if (file != nullptr) std::setvbuf(file, nullptr, _IOLBF, BUFSIZ);
    return file;
}

bool sameDestination(int one, int other) {
    struct stat a {};
    struct stat b {};
    return ::fstat(one, &a) == 0 && ::fstat(other, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void ignoreSigpipe() {
    // Left alone where the program was started ignoring it already, or where a test program handles it.
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
        current.sa_handler != SIG_DFL)
        return;
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    ::sigaction(SIGPIPE, &ignored, nullptr);
}

std::terminate_handler formerTerminate = nullptr;

// The C++ runtime's own line for an uncaught error goes through the writer too: it is written, within
// the end's time, before the process is aborted.
[[noreturn]] void terminateAfterTheLines() {
    StandardStreams::finish();
    if (formerTerminate != nullptr) formerTerminate();
    std::abort();
}

void finishAtExit() {
    StandardStreams::finish();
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

void StandardStreams::writeBehind() {
    if (writers[0] != nullptr) return;
    ignoreSigpipe();
    // Under `2>&1` or on one terminal, one writer keeps the order of both streams' lines; apart, a
    // reader that stalls on one holds up nothing of the other.
    if (sameDestination(STDOUT_FILENO, STDERR_FILENO)) {
        writers[0] = new LineWriter({STDOUT_FILENO, STDERR_FILENO}, WAITING_BOUND);
        if (!writers[0]->start()) return;
        routes[STDOUT_FILENO] = Route{writers[0], 0};
        routes[STDERR_FILENO] = Route{writers[0], 1};
    } else {
        writers[0] = new LineWriter({STDOUT_FILENO}, WAITING_BOUND);
        writers[1] = new LineWriter({STDERR_FILENO}, WAITING_BOUND);
        if (!writers[0]->start() || !writers[1]->start()) return;
        routes[STDOUT_FILENO] = Route{writers[0], 0};
        routes[STDERR_FILENO] = Route{writers[1], 0};
    }
    std::FILE* output = openCStream(STDOUT_FILENO);
    std::FILE* error = openCStream(STDERR_FILENO);
    if (output == nullptr || error == nullptr) return;
    std::fflush(stdout);
    std::fflush(stderr);
    // Libraries read these at each call: SDL's log, Mesa's and Xlib's messages write through them.
    stdout = output;
    stderr = error;
    static auto* outputLines = new QueuedLines(STDOUT_FILENO);
    static auto* errorLines = new QueuedLines(STDERR_FILENO);
    std::cout.rdbuf(outputLines);
    std::cerr.rdbuf(errorLines);
    std::clog.rdbuf(errorLines);
    formerTerminate = std::set_terminate(&terminateAfterTheLines);
    std::atexit(&finishAtExit);
}

void StandardStreams::finish() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (routes[STDOUT_FILENO].writer == nullptr) return;
    static std::once_flag begun;
    std::call_once(begun, [] {
        endBy = std::chrono::steady_clock::now() + END_WAIT;
        ending = true;
    });
    for (int descriptor = STDOUT_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (CStream* stream = cStreams[descriptor]) {
            std::lock_guard<std::mutex> held(stream->lock);
            stream->assembly.flush(descriptor);
        }
        if (ThreadAssemblies* assemblies = thisThreadsAssemblies())
            assemblies->of[descriptor].flush(descriptor);
    }
    for (LineWriter* writer : writers)
        if (writer != nullptr) writer->finish(endBy.load());
}

} // namespace platform
