#include "platform/process/LineWriter.h"

#include "platform/process/WorkerThread.h"

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

enum class DestinationKind { File, Pipe, Other };

struct Destination {
    int descriptor = -1;
    DestinationKind kind = DestinationKind::Other;
    bool gone = false;
    std::size_t dropped = 0;
};

struct WaitingLine {
    std::size_t index;
    std::string text;
};

DestinationKind kindOf(int descriptor) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) return DestinationKind::Other;
    if (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode)) return DestinationKind::File;
    return S_ISFIFO(info.st_mode) ? DestinationKind::Pipe : DestinationKind::Other;
}

// A pipe keeps its bytes in pages, of which the one being read and the one being filled may each be
// partly free without that room being usable.
constexpr std::size_t PIPE_PAGE = 4096;

// Whether a pipe that has room for something has room for `size` bytes at once, or never will.
bool pipeTakesWhole(int descriptor, std::size_t size) {
    const long capacity = ::fcntl(descriptor, F_GETPIPE_SZ);
    int used = 0;
    if (capacity <= 0 || ::ioctl(descriptor, FIONREAD, &used) != 0) return true;
    const long needed = static_cast<long>(size + 2 * PIPE_PAGE);
    return needed > capacity || capacity - used >= needed;
}

// Waits until the destination can take the start of a line of `size` bytes. Into a pipe, a write of up
// to PIPE_BUF bytes goes in at once or waits whole; a longer one waits for room for all of it, so that
// the process ending while it waits leaves no part of it behind. A socket or a terminal says it has
// room once it has some: a line is begun only then.
void waitForRoom(const Destination& to, std::size_t size) {
    if (to.kind == DestinationKind::File) return;
    pollfd watched{to.descriptor, POLLOUT, 0};
    while (::poll(&watched, 1, -1) < 0 && errno == EINTR) {
    }
    if (to.kind != DestinationKind::Pipe || size <= PIPE_BUF) return;
    // No call says when a pipe has room for so many bytes: the reader's progress is looked at a few
    // times a frame, for as long as the line waits.
    while ((watched.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0 && !pipeTakesWhole(to.descriptor, size)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        watched.revents = 0;
        while (::poll(&watched, 1, -1) < 0 && errno == EINTR) {
        }
    }
}

// Writes all of `text`: false where the destination fails, its reader gone (EPIPE, ECONNRESET, a
// terminal's EIO) or no more to be written to.
bool writeWhole(const Destination& to, const std::string& text) {
    waitForRoom(to, text.size());
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(to.descriptor, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A description handed over as never waiting: waited on here instead.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd watched{to.descriptor, POLLOUT, 0};
            while (::poll(&watched, 1, -1) < 0 && errno == EINTR) {
            }
            continue;
        }
        return false;
    }
    return true;
}

} // namespace

struct LineWriter::State {
    std::mutex lock;
    std::condition_variable posted;
    std::condition_variable written;
    std::vector<Destination> destinations;
    std::deque<WaitingLine> waiting;
    // The bytes of the lines waiting and of the one being written.
    std::size_t waitingBytes = 0;
    bool writing = false;
    bool stopping = false;
    std::size_t bound = 0;

    ~State() {
        for (const Destination& d : destinations)
            if (d.descriptor >= 0) ::close(d.descriptor);
    }

    // Under the lock. A line joins the last one waiting for the same descriptor while the two fit what a
    // pipe takes at once: what the queue keeps for an entry beside its bytes is paid once for many short
    // lines rather than once a line (a flood of empty lines would take many times the bound), and the
    // writer thread writes them together without allocating anything itself.
    void push(std::size_t index, std::string_view text) {
        if (!waiting.empty() && waiting.back().index == index &&
            waiting.back().text.size() + text.size() <= PIPE_BUF)
            waiting.back().text.append(text);
        else
            waiting.push_back(WaitingLine{index, std::string(text)});
        waitingBytes += text.size();
        posted.notify_one();
    }

    // Under the lock: the lines of a destination whose reader has gone go with it.
    void dropWaiting(std::size_t index) {
        for (auto line = waiting.begin(); line != waiting.end();) {
            if (line->index != index) {
                ++line;
                continue;
            }
            waitingBytes -= line->text.size();
            line = waiting.erase(line);
        }
    }

    void run() {
        // The signals that end the game are the main thread's to see; a write on this thread is never
        // cut short by one, nor a SIGPIPE taken for the process.
        sigset_t others;
        sigfillset(&others);
        for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT})
            sigdelset(&others, fault);
        pthread_sigmask(SIG_BLOCK, &others, nullptr);
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            posted.wait(held, [this] { return stopping || !waiting.empty(); });
            if (stopping) return;
            WaitingLine line = std::move(waiting.front());
            waiting.pop_front();
            writing = true;
            const Destination to = destinations[line.index];
            held.unlock();
            const bool wrote = to.gone || writeWhole(to, line.text);
            held.lock();
            writing = false;
            waitingBytes -= line.text.size();
            if (!wrote) {
                destinations[line.index].gone = true;
                dropWaiting(line.index);
            }
            if (waiting.empty()) written.notify_all();
        }
    }
};

std::string LineWriter::droppedLine(std::size_t count) {
    if (count == 1) return "Warning: 1 line was dropped here: its reader fell behind\n";
    return "Warning: " + std::to_string(count) + " lines were dropped here: their reader fell behind\n";
}

LineWriter::LineWriter(const std::vector<int>& descriptors, std::size_t bound)
    : _state(std::make_shared<State>()) {
    _state->bound = bound;
    for (const int descriptor : descriptors) {
        Destination to;
        // Above the standard three, and not handed to the children the program starts.
        to.descriptor = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
        to.kind = kindOf(to.descriptor);
        to.gone = to.descriptor < 0;
        _state->destinations.push_back(to);
    }
}

LineWriter::~LineWriter() {
    std::lock_guard<std::mutex> held(_state->lock);
    _state->stopping = true;
    _state->waiting.clear();
    _state->posted.notify_one();
}

bool LineWriter::start() {
    // A destination whose descriptor could not be copied would drop every line in silence: its stream is
    // better left as it was.
    for (const Destination& to : _state->destinations)
        if (to.descriptor < 0) return false;
    std::shared_ptr<State> state = _state;
    return WorkerThread::detach([state] { state->run(); }, WorkerThread::SMALL_STACK);
}

void LineWriter::post(std::size_t index, std::string_view line) {
    State& s = *_state;
    std::lock_guard<std::mutex> held(s.lock);
    if (index >= s.destinations.size() || s.destinations[index].gone || s.stopping) return;
    Destination& to = s.destinations[index];
    // Where the memory for a line runs out, the line is dropped as past the bound: the program writing it
    // goes on, whatever the C library or the C++ stream in between would make of an exception.
    try {
        std::string said;
        if (to.dropped > 0) said = droppedLine(to.dropped);
        if (s.waitingBytes + said.size() + line.size() > s.bound) {
            ++to.dropped;
            return;
        }
        if (!said.empty()) {
            s.push(index, said);
            to.dropped = 0;
        }
        s.push(index, line);
    } catch (const std::bad_alloc&) {
        ++to.dropped;
    }
}

bool LineWriter::finish(std::chrono::steady_clock::time_point until) {
    State& s = *_state;
    std::unique_lock<std::mutex> held(s.lock);
    for (std::size_t index = 0; index < s.destinations.size(); ++index) {
        Destination& to = s.destinations[index];
        if (to.dropped == 0 || to.gone) continue;
        try {
            s.push(index, droppedLine(to.dropped));
            to.dropped = 0;
        } catch (const std::bad_alloc&) {
        }
    }
    return s.written.wait_until(held, until, [&s] { return s.waiting.empty() && !s.writing; });
}

} // namespace platform
