#include "platform/process/LineWriter.h"

#include "platform/process/WorkerThread.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace platform {

namespace {

// Times as nanoseconds of the steady clock: an atomic holds them, and a signal handler reads them.
using Nanos = std::int64_t;
constexpr Nanos NEVER = INT64_MAX;
constexpr Nanos MILLISECOND = 1000000;

Nanos nanosOf(std::chrono::steady_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

Nanos now() {
    return nanosOf(std::chrono::steady_clock::now());
}

// How long a wait for a destination lasts at most before the writer looks again at what has changed
// meanwhile (an end asked for by a signal handler, which can wake nobody).
constexpr int SLICE_MS = 50;
// How often a full disk is tried again.
constexpr int FULL_DISK_RETRY_MS = 100;

// Up to `deadline`, and at most `mostMs`: for poll.
int timeoutUntil(Nanos deadline, int mostMs) {
    if (deadline == NEVER) return mostMs;
    const Nanos left = deadline - now();
    if (left <= 0) return 0;
    return static_cast<int>(std::min<Nanos>(mostMs, (left + MILLISECOND - 1) / MILLISECOND));
}

void sleepUpTo(Nanos deadline, int mostMs) {
    const int ms = timeoutUntil(deadline, mostMs);
    timespec pause{0, static_cast<long>(ms) * MILLISECOND};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

enum class DestinationKind { File, Pipe, Socket, Other };

struct Destination {
    int descriptor = -1;
    DestinationKind kind = DestinationKind::Other;
    // The other destinations that lead to this very file through descriptions of their own (`>f 2>f`),
    // each with an offset of its own.
    std::vector<std::size_t> sameFile;
    // Changed under the lock.
    bool gone = false;
    std::size_t dropped = 0;
    // The last byte written there was not a line feed.
    bool midLine = false;
    // The entries waiting for it, and whether the last text among them ends without a line feed.
    std::size_t queued = 0;
    bool queuedMidLine = false;
};

struct WaitingLine {
    std::size_t index;
    std::string text;
    // For a count, the lines it says were dropped.
    std::size_t counted = 0;
};

// The lines of `line` not written whole when `done` of its bytes were, a line cut among them: counted as
// the end gives them up, rather than as each is handed over.
std::size_t unwritten(const WaitingLine& line, std::size_t done) {
    if (line.counted > 0) return line.counted;
    const std::size_t size = line.text.size();
    if (done >= size) return 0;
    std::size_t lines = line.text.back() != '\n' ? 1 : 0;
    const char* at = line.text.data() + done;
    const char* const end = line.text.data() + size;
    while (const void* feed = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
        ++lines;
        at = static_cast<const char*>(feed) + 1;
    }
    return lines;
}

// The count line, written into `out` without allocating (a signal handler writes it too): its length.
constexpr std::size_t COUNT_ROOM = 128;
std::size_t formatDropped(char* out, std::size_t count) {
    std::size_t n = 0;
    const auto put = [&out, &n](const char* text) {
        while (*text != '\0')
            out[n++] = *text++;
    };
    if (count == 1) {
        put("Warning: 1 line was dropped here: its reader fell behind\n");
        return n;
    }
    put("Warning: ");
    char digits[24];
    std::size_t length = 0;
    do {
        digits[length++] = static_cast<char>('0' + count % 10);
        count /= 10;
    } while (count > 0);
    while (length > 0)
        out[n++] = digits[--length];
    put(" lines were dropped here: their reader fell behind\n");
    return n;
}

DestinationKind kindOf(int descriptor, struct stat& info) {
    if (::fstat(descriptor, &info) != 0) return DestinationKind::Other;
    if (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode)) return DestinationKind::File;
    if (S_ISFIFO(info.st_mode)) return DestinationKind::Pipe;
    return S_ISSOCK(info.st_mode) ? DestinationKind::Socket : DestinationKind::Other;
}

// A pipe keeps its bytes in pages, of which the one being read and the one being filled may each be
// partly free without that room being usable.
constexpr std::size_t PIPE_PAGE = 4096;

long pipeCapacity(int descriptor) {
    return ::fcntl(descriptor, F_GETPIPE_SZ);
}

// What a pipe of `capacity` takes at once without waiting.
long pipeRoom(int descriptor, long capacity) {
    int used = 0;
    if (::ioctl(descriptor, FIONREAD, &used) != 0) return 0;
    return capacity - used - static_cast<long>(2 * PIPE_PAGE);
}

// Whether the destination said within a slice that it takes something (or that its reader has gone).
bool waitWritable(int descriptor, Nanos deadline, int mostMs) {
    pollfd watched{descriptor, POLLOUT, 0};
    return ::poll(&watched, 1, timeoutUntil(deadline, mostMs)) > 0;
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

// The writer's thread writing: stopped before a write once a handler of a fatal signal takes the writing
// over (`halted`), or the writer goes (`stopped`). `inWrite` is set over each write, and looked at after
// `halted` is: of the two sides, at least one sees the other's, so that never both write at once.
struct WriterStops {
    const std::atomic<bool>& halted;
    const std::atomic<bool>& stopped;
    std::atomic<bool>& inWrite;
};

enum class Outcome { Written, Gone, NoRoom, Halted, OutOfTime };

// Writes `text` from `done` on, keeping `done` up to date. Into a pipe, a line that fits it is begun only
// once the pipe has room for all of it, so that the process ending while it waits leaves no part of it
// behind, and a longer one (or its rest) goes a piece at a time as the reader makes room; into a socket,
// nothing waits either. Either way the writer never stays in a write there, and stops at `deadline`.
// A socket or a terminal says it has room once it has some: a line is begun only then. Only calls that
// are safe in a signal handler: a handler writes through here too, without `guard`.
Outcome writeOut(const Destination& to, const std::vector<Destination>& all, const char* text,
                 std::size_t size, std::atomic<std::size_t>& done, const std::atomic<Nanos>& deadline,
                 WriterStops* guard) {
    while (done < size) {
        if (guard != nullptr && (guard->halted || guard->stopped)) return Outcome::Halted;
        const Nanos until = deadline.load();
        if (now() >= until) return Outcome::OutOfTime;
        const std::size_t from = done;
        const std::size_t left = size - from;
        std::size_t piece = left;
        if (to.kind == DestinationKind::Pipe || to.kind == DestinationKind::Other) {
            if (!waitWritable(to.descriptor, until, SLICE_MS)) continue;
        }
        if (to.kind == DestinationKind::Pipe && left > PIPE_BUF) {
            const long capacity = pipeCapacity(to.descriptor);
            if (capacity > 0) {
                const long room = pipeRoom(to.descriptor, capacity);
                const bool fitsWhole =
                    from == 0 && left + 2 * PIPE_PAGE <= static_cast<std::size_t>(capacity);
                if (fitsWhole && static_cast<long>(left) > room) {
                    // No call says when a pipe has room for so many bytes: the reader's progress is
                    // looked at a few times a frame, for as long as the line waits.
                    sleepUpTo(until, 4);
                    continue;
                }
                // A write of up to PIPE_BUF bytes goes in at once into a pipe that has a page free.
                if (!fitsWhole) piece = std::min(left, std::max<std::size_t>(PIPE_BUF, room > 0 ? room : 0));
            }
        }
        if (to.kind == DestinationKind::File) catchUp(to, all);
        if (guard != nullptr) {
            guard->inWrite = true;
            if (guard->halted) {
                guard->inWrite = false;
                return Outcome::Halted;
            }
        }
        ssize_t n = 0;
        if (to.kind == DestinationKind::Socket)
            n = ::send(to.descriptor, text + from, piece, MSG_DONTWAIT | MSG_NOSIGNAL);
        else if (to.kind == DestinationKind::File)
            n = writeToFile(to.descriptor, text + from, piece);
        else
            n = ::write(to.descriptor, text + from, piece);
        const int error = errno;
        if (n > 0) done = from + static_cast<std::size_t>(n);
        if (guard != nullptr) guard->inWrite = false;
        if (n > 0) {
            if (to.kind == DestinationKind::File) bringAlong(to, all);
            continue;
        }
        if (n < 0 && error == EINTR) continue;
        // A socket, or a description handed over as never waiting: waited on here instead. A Unix socket
        // says it has room only once three quarters of its buffer are free: at the end, whose last lines
        // are short, it is tried again sooner.
        if (n < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
            const bool ending = until != NEVER && to.kind == DestinationKind::Socket;
            waitWritable(to.descriptor, until, ending ? 10 : SLICE_MS);
            continue;
        }
        // A disk that is full takes the lines again once room is made.
        if (n < 0 && (error == ENOSPC || error == EDQUOT) && to.kind == DestinationKind::File)
            return Outcome::NoRoom;
        // Its reader gone (EPIPE, ECONNRESET, a terminal's EIO), or no more to be written to.
        return Outcome::Gone;
    }
    return Outcome::Written;
}

// The writer's lock, which knows the thread that holds it: a handler of a fatal signal must not wait for
// the lock its own thread was stopped holding.
struct WriterLock {
    std::mutex mutex;
    std::atomic<pthread_t> owner{};

    bool heldHere() const {
        return pthread_equal(owner.load(std::memory_order_relaxed), pthread_self()) != 0;
    }
};

// Holds a writer's lock, its owner kept up to date across the waits that let it go meanwhile.
class Holding {
public:
    explicit Holding(WriterLock& lock) : _lock(lock), _held(lock.mutex) { mark(); }
    ~Holding() {
        if (_held.owns_lock()) clear();
    }
    Holding(const Holding&) = delete;
    Holding& operator=(const Holding&) = delete;

    void unlock() {
        clear();
        _held.unlock();
    }
    void lock() {
        _held.lock();
        mark();
    }
    template <typename Wait> auto letGoWhile(Wait wait) {
        clear();
        const auto result = wait(_held);
        mark();
        return result;
    }

private:
    void mark() { _lock.owner.store(pthread_self(), std::memory_order_relaxed); }
    void clear() { _lock.owner.store(pthread_t{}, std::memory_order_relaxed); }

    WriterLock& _lock;
    std::unique_lock<std::mutex> _held;
};

} // namespace

struct LineWriter::State {
    WriterLock lock;
    std::condition_variable posted;
    std::condition_variable written;
    std::vector<Destination> destinations;
    // The front stays while it is written, `frontDone` of its bytes so far: a handler of a fatal signal
    // that takes the writing over goes on from there.
    std::deque<WaitingLine> waiting;
    std::atomic<bool> writing{false};
    std::atomic<std::size_t> frontDone{0};
    // The bytes of the lines waiting, the one being written among them.
    std::size_t waitingBytes = 0;
    std::size_t bound = 0;
    std::atomic<bool> stopped{false};
    // Nothing waits and no count is left to say on a destination that has a reader: for a signal
    // handler, which cannot wait on `written`.
    std::atomic<bool> settled{true};
    // The end: the time from which the lines still waiting are given up, and the time by which the
    // last counts are written.
    std::atomic<Nanos> giveUpAt{NEVER};
    std::atomic<Nanos> endAt{NEVER};
    // A handler of a fatal signal writing in the thread's place, and the thread in a write meanwhile.
    std::atomic<bool> halted{false};
    std::atomic<bool> inWrite{false};
    std::atomic<pthread_t> thread{};

    ~State() {
        for (const Destination& d : destinations)
            if (d.descriptor >= 0) ::close(d.descriptor);
    }

    // Under the lock: whether the last text for `index`, waiting or written, was left without its end.
    bool endsMidLine(std::size_t index) const {
        const Destination& to = destinations[index];
        return to.queued > 0 ? to.queuedMidLine : to.midLine;
    }

    // Under the lock. A line joins the last one waiting for the same descriptor while the two fit what a
    // pipe takes at once: what the queue keeps for an entry beside its bytes is paid once for many short
    // lines rather than once a line (a flood of empty lines would take many times the bound), and the
    // writer thread writes them together without allocating anything itself. A count stays apart, since
    // the end may have to say it again with others.
    void push(std::size_t index, std::string_view text, std::size_t counted) {
        WaitingLine* last = waiting.empty() ? nullptr : &waiting.back();
        const bool beingWritten = writing && waiting.size() == 1;
        if (counted == 0 && last != nullptr && !beingWritten && last->index == index && last->counted == 0 &&
            last->text.size() + text.size() <= PIPE_BUF) {
            last->text.append(text);
        } else {
            waiting.push_back(WaitingLine{index, std::string(text), counted});
            ++destinations[index].queued;
        }
        if (!text.empty()) destinations[index].queuedMidLine = text.back() != '\n';
        waitingBytes += text.size();
        if (settled.load(std::memory_order_relaxed)) settled = false;
        posted.notify_one();
    }

    // Under the lock: the count of the lines dropped on `index`, as a line of its own, written into `out`
    // (COUNT_ROOM and one more): its length.
    std::size_t countText(std::size_t index, char* out) const {
        std::size_t size = 0;
        if (endsMidLine(index)) out[size++] = '\n';
        return size + formatDropped(out + size, destinations[index].dropped);
    }

    void pushCount(std::size_t index) {
        char text[COUNT_ROOM + 1];
        const std::size_t size = countText(index, text);
        push(index, std::string_view(text, size), destinations[index].dropped);
        destinations[index].dropped = 0;
    }

    bool countsUnsaid() const {
        return std::any_of(destinations.begin(), destinations.end(),
                           [](const Destination& d) { return !d.gone && d.dropped > 0; });
    }

    void pushCounts() {
        for (std::size_t index = 0; index < destinations.size(); ++index) {
            if (destinations[index].gone || destinations[index].dropped == 0) continue;
            try {
                pushCount(index);
            } catch (const std::bad_alloc&) {
                return;
            }
        }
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
        destinations[index].queued = 0;
    }

    // Under the lock, once the end's time for lines is over: every line still waiting, the one being
    // written among them, is counted instead.
    void giveUp() {
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            Destination& to = destinations[waiting[i].index];
            if (!to.gone) to.dropped += unwritten(waiting[i], i == 0 ? frontDone.load() : 0);
        }
        waiting.clear();
        waitingBytes = 0;
        frontDone = 0;
        for (Destination& to : destinations)
            to.queued = 0;
    }

    bool linesToGiveUp() const {
        return std::any_of(waiting.begin(), waiting.end(),
                           [](const WaitingLine& line) { return line.counted == 0; });
    }

    void writeFront(Holding& held) {
        WaitingLine& line = waiting.front();
        Destination& to = destinations[line.index];
        if (to.gone) {
            dropWaiting(line.index);
            return;
        }
        // A count has the end's whole time; the lines are given up before it, to leave it room.
        const std::atomic<Nanos>& deadline = line.counted > 0 ? endAt : giveUpAt;
        WriterStops guard{halted, stopped, inWrite};
        writing = true;
        held.unlock();
        const Outcome outcome =
            writeOut(to, destinations, line.text.data(), line.text.size(), frontDone, deadline, &guard);
        held.lock();
        if (outcome == Outcome::Halted) return;
        const std::size_t done = frontDone;
        if (done > 0) to.midLine = line.text[std::min(done, line.text.size()) - 1] != '\n';
        switch (outcome) {
        case Outcome::Written: {
            // Taken out whole before the queue changes, and freed once it has: a fault in the freeing
            // leaves the queue as a handler of it reads it.
            const WaitingLine out = std::move(waiting.front());
            waiting.pop_front();
            waitingBytes -= out.text.size();
            --to.queued;
            frontDone = 0;
            writing = false;
            break;
        }
        case Outcome::Gone:
            to.gone = true;
            frontDone = 0;
            writing = false;
            dropWaiting(line.index);
            break;
        case Outcome::NoRoom:
            // At its own pace, whatever is handed over meanwhile; the front keeps what was written of it.
            writing = false;
            held.letGoWhile([this](std::unique_lock<std::mutex>& held) {
                return posted.wait_for(held, std::chrono::milliseconds(FULL_DISK_RETRY_MS),
                                       [this] { return stopped || halted; });
            });
            break;
        default:
            // Out of the end's time: the front is given up with what was written of it.
            writing = false;
            break;
        }
    }

    void run() {
        thread = pthread_self();
        // The signals that end the game are the main thread's to see; a write on this thread is never
        // cut short by one, nor a SIGPIPE taken for the process.
        sigset_t others;
        sigfillset(&others);
        for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT})
            sigdelset(&others, fault);
        pthread_sigmask(SIG_BLOCK, &others, nullptr);
        Holding held(lock);
        for (;;) {
            if (stopped || halted) return;
            const Nanos time = now();
            // Past the end, nothing more is written.
            if (time >= endAt) return;
            if (time >= giveUpAt && linesToGiveUp()) {
                giveUp();
                pushCounts();
                continue;
            }
            if (waiting.empty() && giveUpAt != NEVER && countsUnsaid()) {
                pushCounts();
                if (!waiting.empty()) continue;
            }
            if (!waiting.empty()) {
                writeFront(held);
                continue;
            }
            const bool unsaid = countsUnsaid();
            settled = !unsaid;
            written.notify_all();
            // An end asked for by a signal handler wakes nobody: a count left to say is looked at again.
            held.letGoWhile([this, unsaid](std::unique_lock<std::mutex>& held) {
                if (unsaid)
                    return posted.wait_for(held, std::chrono::milliseconds(SLICE_MS)) ==
                           std::cv_status::timeout;
                posted.wait(held);
                return false;
            });
        }
    }

    // From a signal handler whose thread holds the lock, or is the writer's: writes what waits, from
    // where the writer's thread left it, then the last counts, without changing the queue (which would
    // free memory).
    void writeFromHere(Nanos until) {
        std::atomic<Nanos> giveUpTime{std::min(giveUpAt.load(), until)};
        std::atomic<Nanos> endTime{until};
        bool givingUp = false;
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            const WaitingLine& line = waiting[i];
            Destination& to = destinations[line.index];
            if (to.gone) continue;
            std::atomic<std::size_t> done{i == 0 && writing ? frontDone.load() : 0};
            if (!givingUp) {
                const Outcome outcome = writeOut(to, destinations, line.text.data(), line.text.size(), done,
                                                 line.counted > 0 ? endTime : giveUpTime, nullptr);
                if (done > 0) to.midLine = line.text[std::min(done.load(), line.text.size()) - 1] != '\n';
                if (outcome == Outcome::Written) continue;
                if (outcome == Outcome::Gone) {
                    to.gone = true;
                    continue;
                }
                givingUp = true;
            }
            to.dropped += unwritten(line, done);
        }
        for (Destination& to : destinations) {
            if (to.gone || to.dropped == 0) continue;
            char text[COUNT_ROOM + 1];
            std::size_t size = 0;
            if (to.midLine) text[size++] = '\n';
            size += formatDropped(text + size, to.dropped);
            std::atomic<std::size_t> done{0};
            if (writeOut(to, destinations, text, size, done, endTime, nullptr) == Outcome::Written)
                to.dropped = 0;
        }
    }
};

std::string LineWriter::droppedLine(std::size_t count) {
    char text[COUNT_ROOM];
    return std::string(text, formatDropped(text, count));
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
    Holding held(_state->lock);
    _state->stopped = true;
    // The line being written stays until the thread is out of its write.
    std::deque<WaitingLine>& waiting = _state->waiting;
    waiting.erase(waiting.begin() + (_state->writing && !waiting.empty() ? 1 : 0), waiting.end());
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
    Holding held(s.lock);
    if (index >= s.destinations.size() || s.destinations[index].gone || s.stopped) return;
    Destination& to = s.destinations[index];
    // Where the memory for a line runs out, the line is dropped as past the bound: the program writing it
    // goes on, whatever the C library or the C++ stream in between would make of an exception.
    try {
        char count[COUNT_ROOM + 1];
        const std::size_t said = to.dropped > 0 ? s.countText(index, count) : 0;
        if (s.waitingBytes + said + line.size() > s.bound) {
            ++to.dropped;
            s.settled = false;
            return;
        }
        if (said > 0) {
            s.push(index, std::string_view(count, said), to.dropped);
            to.dropped = 0;
        }
        s.push(index, line, 0);
    } catch (const std::bad_alloc&) {
        ++to.dropped;
        s.settled = false;
    }
}

bool LineWriter::finish(std::chrono::steady_clock::time_point until) {
    State& s = *_state;
    Holding held(s.lock);
    s.pushCounts();
    return held.letGoWhile([&s, until](std::unique_lock<std::mutex>& held) {
        return s.written.wait_until(held, until, [&s] { return s.waiting.empty() && !s.writing; });
    });
}

void LineWriter::end(std::chrono::steady_clock::time_point until) noexcept {
    State& s = *_state;
    const Nanos endAt = nanosOf(until);
    Nanos earlier = s.endAt.load();
    while (endAt < earlier && !s.endAt.compare_exchange_weak(earlier, endAt)) {
    }
    if (endAt >= earlier) return;
    const Nanos left = std::max<Nanos>(0, endAt - now());
    const Nanos giveUpAt = endAt - left * END_RESERVE_PERCENT / 100;
    Nanos later = s.giveUpAt.load();
    while (giveUpAt < later && !s.giveUpAt.compare_exchange_weak(later, giveUpAt)) {
    }
}

bool LineWriter::finishAfterFault(std::chrono::steady_clock::time_point until) noexcept {
    State& s = *_state;
    const Nanos deadline = nanosOf(until);
    const bool onItsThread = pthread_equal(s.thread.load(), pthread_self()) != 0;
    if (!onItsThread && !s.lock.heldHere()) {
        // The writer's thread is free to do it.
        while (!s.settled && now() < deadline)
            sleepUpTo(deadline, 1);
        return s.settled;
    }
    // The writer's thread is stopped before its next write, and the one it may be in is waited for.
    s.halted = true;
    if (!onItsThread) {
        while (s.inWrite && now() < deadline)
            sleepUpTo(deadline, 1);
        if (s.inWrite) return false;
    }
    // Taken, unless this thread holds it already: another thread posting a line then waits for ever,
    // as the process ends.
    bool held = s.lock.heldHere();
    while (!held && !(held = s.lock.mutex.try_lock()) && now() < deadline)
        sleepUpTo(deadline, 1);
    if (!held) return false;
    s.lock.owner.store(pthread_self(), std::memory_order_relaxed);
    s.writeFromHere(deadline);
    return true;
}

void LineWriter::leaveRoomInFiles(std::size_t bytes) {
    roomInFiles = bytes;
}

} // namespace platform
