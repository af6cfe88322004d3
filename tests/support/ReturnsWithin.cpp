/*
 * Runs work on a detached thread, which sets a flag under a mutex and wakes the caller's timed
 * wait.
 */
#include "tests/support/ReturnsWithin.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace qvtest {

namespace {

struct Outcome {
    std::mutex lock;
    std::condition_variable changed;
    bool returned = false;
};

} // namespace

bool returnsWithin(double seconds, std::function<void()> work) {
    // Owned by both threads, since after a timeout the worker may still lock it once the caller
    // has returned.
    auto outcome = std::make_shared<Outcome>();
    std::thread([outcome, work = std::move(work)] {
        work();
        {
            std::lock_guard<std::mutex> guard(outcome->lock);
            outcome->returned = true;
        }
        outcome->changed.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(outcome->lock);
    // The predicate catches work that finished before the wait began.
    return outcome->changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                     [&] { return outcome->returned; });
}

} // namespace qvtest
