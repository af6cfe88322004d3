#pragma once

#include <linux/perf_event.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qvbench {

// The time the calling thread was seen running on a processor, counted by a sampling timer.
//
// A thread's own processor time (CLOCK_THREAD_CPUTIME_ID) is charged from the clock between the moments
// the kernel switched it in and out. On a virtual machine whose host stops a virtual processor now and
// then without reporting steal time, that stop is charged to whatever thread was on it: a frame of 2 ms
// of work reads 5 ms. The kernel's sampling timer for a thread (the software event "cpu-clock") fires
// once a period while the thread runs; a stop of any length ends in a single firing, for the missed ones
// are not made up. So the firings times the period is the time the thread was seen running, to within a
// period or two a frame, and a frame whose own time is far above it was stopped, not working.
//
// The timer costs the thread a share of its own time (each firing is an interrupt: about a tenth more
// processor time at a firing every 0.2 ms on a virtual machine), so it runs only when asked for with
// QV_SEEN_RUNNING=1, to tell what a line's longest frames were, not in the runs that take the lines. Where
// it is not asked for, or the machine refuses it (perf_event_paranoid, a seccomp filter), `seconds` is
// negative and the figures built on it are left out or read "n/a".
class SeenRunning {
public:
    static constexpr std::uint64_t kPeriodNs = 200'000;

    SeenRunning() {
        perf_event_attr attr{};
        attr.size = sizeof attr;
        attr.type = PERF_TYPE_SOFTWARE;
        attr.config = PERF_COUNT_SW_CPU_CLOCK;
        attr.sample_period = kPeriodNs;
        // Each firing is a record of its header alone: only their number is wanted.
        attr.sample_type = 0;
        // Kernel time is the thread's own time too (its writes to the display, its page faults).
        attr.exclude_kernel = 0;
        attr.exclude_hv = 1;
        // Nobody waits on the buffer: no wake-ups.
        attr.watermark = 1;
        attr.wakeup_watermark = kDataPages * pageSize();
        _fd = static_cast<int>(::syscall(SYS_perf_event_open, &attr, 0, -1, -1, PERF_FLAG_FD_CLOEXEC));
        if (_fd < 0) return;
        _mapped = (1 + kDataPages) * pageSize();
        void* ring = ::mmap(nullptr, _mapped, PROT_READ | PROT_WRITE, MAP_SHARED, _fd, 0);
        if (ring == MAP_FAILED) {
            ::close(_fd);
            _fd = -1;
            return;
        }
        _ring = static_cast<perf_event_mmap_page*>(ring);
    }
    ~SeenRunning() {
        if (_ring != nullptr) ::munmap(_ring, _mapped);
        if (_fd >= 0) ::close(_fd);
    }
    SeenRunning(const SeenRunning&) = delete;
    SeenRunning& operator=(const SeenRunning&) = delete;

    // Seconds seen running since the timer was opened; negative when it could not be.
    double seconds() {
        if (_ring == nullptr) return -1;
        drain();
        return static_cast<double>(_firings) * static_cast<double>(kPeriodNs) / 1e9;
    }

private:
    static constexpr std::size_t kDataPages = 16;
    static std::size_t pageSize() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

    // Counts the records written since the last call and hands their room back to the kernel. Firings
    // the full buffer had to drop arrive as a count of their own, and count as firings.
    void drain() {
        const std::uint64_t head = __atomic_load_n(&_ring->data_head, __ATOMIC_ACQUIRE);
        std::uint64_t tail = _ring->data_tail;
        const auto* data = reinterpret_cast<const unsigned char*>(_ring) + pageSize();
        const std::size_t size = kDataPages * pageSize();
        while (tail < head) {
            perf_event_header header{};
            copyOut(data, size, tail, &header, sizeof header);
            if (header.size < sizeof header) break;
            if (header.type == PERF_RECORD_SAMPLE) {
                ++_firings;
            } else if (header.type == PERF_RECORD_LOST && header.size >= sizeof header + 16) {
                std::uint64_t lost = 0;
                copyOut(data, size, tail + sizeof header + 8, &lost, sizeof lost);
                _firings += lost;
            }
            tail += header.size;
        }
        __atomic_store_n(&_ring->data_tail, head, __ATOMIC_RELEASE);
    }
    static void copyOut(const unsigned char* data, std::size_t size, std::uint64_t at, void* out,
                        std::size_t bytes) {
        auto* to = static_cast<unsigned char*>(out);
        for (std::size_t i = 0; i < bytes; ++i)
            to[i] = data[(at + i) % size];
    }

    int _fd = -1;
    perf_event_mmap_page* _ring = nullptr;
    std::size_t _mapped = 0;
    std::uint64_t _firings = 0;
};

// Whether QV_SEEN_RUNNING asks for the timer.
inline bool seenRunningAsked() {
    static const bool asked = [] {
        const char* value = std::getenv("QV_SEEN_RUNNING");
        return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
    }();
    return asked;
}

// The calling thread's time seen running, in seconds, from its first call; negative where it was not asked
// for or the machine does not allow the timer.
inline double seenRunningSeconds() {
    if (!seenRunningAsked()) return -1;
    thread_local SeenRunning seen;
    return seen.seconds();
}

} // namespace qvbench
