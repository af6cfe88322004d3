#pragma once
#include <cstddef>
#include <functional>

#include <pthread.h>

namespace platform {

// A thread of the platform's own work (decoding a sound, reading pictures, giving memory back), made with
// a stack of the size its work needs rather than the system's default of 8 MB: every thread's stack is
// address space taken for as long as it runs, and dozens of streamed plays each have one. Where the
// system gives no thread (its threads or its memory run out), starting one says so rather than throwing,
// and its work is not run.
class WorkerThread {
public:
    // For work that keeps to a few frames of its own (a queue to serve, pages to fault in).
    static constexpr std::size_t SMALL_STACK = std::size_t{128} << 10;
    // For work that calls into decoders and network libraries, whose frames are larger.
    static constexpr std::size_t DECODER_STACK = std::size_t{1} << 20;

    WorkerThread() = default;
    // Joins a thread still running.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `work` on a new thread; false, with nothing run, when none could be made. This object must
    // not hold a thread already.
    bool start(std::function<void()> work, std::size_t stackBytes);
    bool joinable() const { return _running; }
    void join();

    // Runs `work` on a new thread that nobody joins; false, with nothing run, when none could be made.
    static bool detach(std::function<void()> work, std::size_t stackBytes);

    // For tests: the next `count` threads asked for are refused as the system refuses them when it runs
    // out, on whichever thread asks.
    static void refuseNext(int count);

private:
    pthread_t _thread{};
    bool _running = false;
};

} // namespace platform
