#include "platform/process/StandardStreams.h"

#include "platform/process/LineWriter.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <iostream>
#include <iterator>
#include <mutex>
#include <new>
#include <pthread.h>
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

// Text written to one stream, handed over a whole line at a time; the rest waits in `partial` for its line
// feed.
void assemble(std::string& partial, int descriptor, const char* text, std::size_t size) {
    const char* end = text + size;
    while (text < end) {
        const void* feed = std::memchr(text, '\n', static_cast<std::size_t>(end - text));
        if (feed == nullptr) break;
        const char* after = static_cast<const char*>(feed) + 1;
        if (partial.empty()) {
            hand(descriptor, std::string_view(text, static_cast<std::size_t>(after - text)));
        } else {
            partial.append(text, after);
            hand(descriptor, partial);
            partial.clear();
        }
        text = after;
    }
    partial.append(text, end);
    // A text without a line feed is handed over at the bound, where it would be dropped as a line.
    if (partial.size() > StandardStreams::WAITING_BOUND) {
        hand(descriptor, partial);
        partial.clear();
    }
}

// What one thread has written to standard output and error without its line feed yet, by either kind of
// stream: a line it makes of pieces of the C library's streams and the C++ ones comes whole, in the order
// written, whatever other threads write meanwhile. Never freed: a thread that ends leaves it to the next
// one made, and a line written at any time of the process, its exit included, finds one.
struct Assembly {
    // Taken by its thread, and by the end, which hands over what every thread left.
    std::mutex lock;
    std::string partial[3];
    bool inUse = false;
    Assembly* next = nullptr;
};

std::mutex assembliesLock;
std::atomic<Assembly*> allAssemblies{nullptr};

// Trivially destroyed, so still readable as the thread's objects go.
thread_local Assembly* ownAssembly = nullptr;

void handOverWhatIsLeft(Assembly& assembly) {
    std::lock_guard<std::mutex> held(assembly.lock);
    for (int descriptor = STDOUT_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        std::string& partial = assembly.partial[descriptor];
        if (partial.empty()) continue;
        hand(descriptor, partial);
        partial.clear();
    }
}

// A thread that ends, once its own objects have gone, hands over what it left without a line feed and
// gives its assembly back: through a key of its own rather than a C++ thread-local object, whose
// registration the C library ends the process for where it finds no memory. No key's end comes for the
// main thread as the process exits: its exit handlers' lines find its assembly still its own.
pthread_key_t assemblyKey;
bool assemblyKeyMade = false;

void giveAssemblyBack(void* value) {
    auto* assembly = static_cast<Assembly*>(value);
    handOverWhatIsLeft(*assembly);
    ownAssembly = nullptr;
    {
        // The next thread to take it need not keep this one's longest line.
        std::lock_guard<std::mutex> held(assembly->lock);
        for (std::string& partial : assembly->partial)
            std::string().swap(partial);
    }
    std::lock_guard<std::mutex> held(assembliesLock);
    assembly->inUse = false;
}

Assembly& thisThreadsAssembly() {
    if (ownAssembly != nullptr) return *ownAssembly;
    Assembly* found = nullptr;
    {
        std::lock_guard<std::mutex> held(assembliesLock);
        for (Assembly* assembly = allAssemblies; assembly != nullptr && found == nullptr;
             assembly = assembly->next)
            if (!assembly->inUse) found = assembly;
        if (found == nullptr) {
            found = new Assembly;
            found->next = allAssemblies;
            allAssemblies = found;
        }
        found->inUse = true;
    }
    ownAssembly = found;
    // Where the key cannot hold it, the assembly stays the thread's for good.
    if (assemblyKeyMade) pthread_setspecific(assemblyKey, found);
    return *found;
}

// Text for which there is no memory is dropped: the C++ stream, which would otherwise go bad and drop
// every later line, stays good, and so does the C library's.
void addFromThisThread(int descriptor, const char* text, std::size_t size) {
    try {
        Assembly& assembly = thisThreadsAssembly();
        std::lock_guard<std::mutex> held(assembly.lock);
        assemble(assembly.partial[descriptor], descriptor, text, size);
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

// The C library's stream in place of `stdout` or `stderr`, whose cookie is the descriptor. Never fails:
// text for which there is no memory is dropped, and the stream stays good for the next.
ssize_t writeCStream(void* cookie, const char* text, std::size_t size) {
    addFromThisThread(static_cast<int>(reinterpret_cast<std::intptr_t>(cookie)), text, size);
    return static_cast<ssize_t>(size);
}

std::FILE* openCStream(int descriptor) {
    std::FILE* file = ::fopencookie(reinterpret_cast<void*>(static_cast<std::intptr_t>(descriptor)), "w",
                                    cookie_io_functions_t{nullptr, &writeCStream, nullptr, nullptr});
    // Unbuffered: each call's text joins the calling thread's line at once, in its order with the C++
    // stream's pieces, rather than waiting in a buffer that all threads share.
    if (file != nullptr) std::setvbuf(file, nullptr, _IONBF, 0);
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

// The signals that end the process as a fault does, where a library crashes or aborts.
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction formerActions[std::size(FATAL_SIGNALS)];
std::atomic<bool> faultBeingEnded{false};

// The lines handed over before a fatal signal are the ones that say what went wrong: they are given the
// end's time, then the signal ends the process as it would have without this handler, through the action
// that was there before (the system's default, with its core, in the game as shipped). Only what is safe
// in a signal handler: the writers' end, and waits that take no lock.
void endAfterTheLines(int signal, siginfo_t* info, void*) {
    if (!faultBeingEnded.exchange(true)) {
        const auto until =
            ending ? endBy.load() : std::chrono::steady_clock::now() + StandardStreams::END_WAIT;
        for (LineWriter* writer : writers)
            if (writer != nullptr) writer->end(until);
        for (LineWriter* writer : writers)
            if (writer != nullptr) writer->finishAfterFault(until);
    } else {
        // Another thread's fault is being ended, and its signal ends the process.
        const timespec pause{0, 10 * 1000 * 1000};
        for (int waits = 0; waits < 300; ++waits)
            ::nanosleep(&pause, nullptr);
    }
    for (std::size_t i = 0; i < std::size(FATAL_SIGNALS); ++i)
        if (FATAL_SIGNALS[i] == signal) ::sigaction(signal, &formerActions[i], nullptr);
    // A fault comes again as this returns, at its very instruction; a signal sent (a raise, an abort, a
    // kill) is sent again, and comes once this returns, since it is blocked until then.
    if (info == nullptr || info->si_code <= 0) ::raise(signal);
}

void endFatalSignalsAfterTheLines() {
    // A stack of its own for the handler on this thread (the main one), where it has none: a fault of a
    // stack that ran out still finds room for it.
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        static char room[64 << 10];
        stack_t own{};
        own.ss_sp = room;
        own.ss_size = sizeof room;
        ::sigaltstack(&own, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = &endAfterTheLines;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // One fault at a time on a thread: another while the lines are written ends the process at once.
    sigemptyset(&action.sa_mask);
    for (const int fatal : FATAL_SIGNALS)
        sigaddset(&action.sa_mask, fatal);
    for (std::size_t i = 0; i < std::size(FATAL_SIGNALS); ++i)
        ::sigaction(FATAL_SIGNALS[i], &action, &formerActions[i]);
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
    assemblyKeyMade = pthread_key_create(&assemblyKey, &giveAssemblyBack) == 0;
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
    endFatalSignalsAfterTheLines();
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
    // Both writers end at once, each on its thread.
    for (LineWriter* writer : writers)
        if (writer != nullptr) writer->end(endBy.load());
    // What every thread has left without its line feed, this thread's first.
    if (ownAssembly != nullptr) handOverWhatIsLeft(*ownAssembly);
    for (Assembly* assembly = allAssemblies; assembly != nullptr; assembly = assembly->next)
        if (assembly != ownAssembly) handOverWhatIsLeft(*assembly);
    for (LineWriter* writer : writers)
        if (writer != nullptr) writer->finish(endBy.load());
}

} // namespace platform
