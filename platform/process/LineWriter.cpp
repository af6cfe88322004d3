#include "platform/process/LineWriter.h"

#include "platform/process/WorkerThread.h"

#include <algorithm>
#include <atomic>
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
    // The other destinations that lead to this very file through descriptions of their own (`>f 2>f`),
    // each with an offset of its own.
    std::vector<std::size_t> sameFile;
    bool gone = false;
    std::size_t dropped = 0;
};

struct WaitingLine {
    std::size_t index;
    std::string text;
};

DestinationKind kindOf(int descriptor, struct stat& info) {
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

// For tests: what files take before they are full.
std::atomic<std::size_t> roomInFiles{LineWriter::ROOM_OF_THE_DISK};

ssize_t writeToFile(int descriptor, const char* data, std::size_t size) {
    std::size_t room = roomInFiles.load();
    if (room != LineWriter::ROOM_OF_THE_DISK) {
        if (room == 0) {
            errno = ENOSPC;
            return -1;
        }
        size = std::min(size, room);
    }
    const ssize_t n = ::write(descriptor, data, size);
    if (n > 0 && room != LineWriter::ROOM_OF_THE_DISK)
        roomInFiles.compare_exchange_strong(room, room - static_cast<std::size_t>(n));
    return n;
}

// Into a file that other destinations reach through descriptions of their own, each write begins where
// the furthest of them has come (their lines, and what others wrote straight to them, end there), and
// leaves none of them behind its end, where the next write through it would land on this one's lines.
void catchUp(const Destination& to, const std::vector<Destination>& all) {
    if (to.sameFile.empty()) return;
    const off_t own = ::lseek(to.descriptor, 0, SEEK_CUR);
    off_t furthest = own;
    for (const std::size_t other : to.sameFile)
        furthest = std::max(furthest, ::lseek(all[other].descriptor, 0, SEEK_CUR));
    if (own >= 0 && furthest > own) ::lseek(to.descriptor, furthest, SEEK_SET);
}

void bringAlong(const Destination& to, const std::vector<Destination>& all) {
    if (to.sameFile.empty()) return;
    const off_t own = ::lseek(to.descriptor, 0, SEEK_CUR);
    for (const std::size_t other : to.sameFile)
        if (own >= 0 && ::lseek(all[other].descriptor, 0, SEEK_CUR) < own)
            ::lseek(all[other].descriptor, own, SEEK_SET);
}

enum class Outcome { Written, Gone, NoRoom };

// Writes `text` from `done` on, keeping `done` up to date: Gone where the destination fails, its reader
// gone (EPIPE, ECONNRESET, a terminal's EIO) or no more to be written to; NoRoom where a file's disk is
// full, which takes the rest once room is made.
Outcome writeWhole(const Destination& to, const std::vector<Destination>& all, const std::string& text,
                   std::size_t& done) {
    waitForRoom(to, text.size() - done);
    while (done < text.size()) {
        if (to.kind == DestinationKind::File) catchUp(to, all);
        const ssize_t n = to.kind == DestinationKind::File
                              ? writeToFile(to.descriptor, text.data() + done, text.size() - done)
                              : ::write(to.descriptor, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            if (to.kind == DestinationKind::File) bringAlong(to, all);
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
        if (n < 0 && (errno == ENOSPC || errno == EDQUOT) && to.kind == DestinationKind::File)
            return Outcome::NoRoom;
        return Outcome::Gone;
    }
    return Outcome::Written;
}

// How often a full disk is tried again.
constexpr auto FULL_DISK_RETRY = std::chrono::milliseconds(100);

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
    // What was written of the first line waiting, which a full disk cut.
    std::size_t frontDone = 0;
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
            const Destination& to = destinations[line.index];
            const bool gone = to.gone;
            std::size_t done = frontDone;
            frontDone = 0;
            held.unlock();
            const Outcome outcome = gone ? Outcome::Gone : writeWhole(to, destinations, line.text, done);
            held.lock();
            writing = false;
            if (outcome == Outcome::NoRoom) {
                // It waits first, with what was written of it, and is tried again at its own pace,
                // whatever is handed over meanwhile.
                frontDone = done;
                waiting.push_front(std::move(line));
                posted.wait_for(held, FULL_DISK_RETRY, [this] { return stopping; });
                continue;
            }
            waitingBytes -= line.text.size();
            if (outcome == Outcome::Gone) {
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
    std::vector<struct stat> files;
    for (const int descriptor : descriptors) {
        Destination to;
        // Above the standard three, and not handed to the children the program starts.
        to.descriptor = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
        struct stat info {};
        to.kind = kindOf(to.descriptor, info);
        to.gone = to.descriptor < 0;
        for (std::size_t other = 0; other < files.size(); ++other) {
            if (to.kind != DestinationKind::File ||
                _state->destinations[other].kind != DestinationKind::File ||
                files[other].st_dev != info.st_dev || files[other].st_ino != info.st_ino)
                continue;
            to.sameFile.push_back(other);
            _state->destinations[other].sameFile.push_back(files.size());
        }
        files.push_back(info);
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

void LineWriter::leaveRoomInFiles(std::size_t bytes) {
    roomInFiles = bytes;
}

} // namespace platform
