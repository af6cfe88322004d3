#include "platform/process/WorkerThread.h"

#include <SDL2/SDL_thread.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <memory>
#include <new>

namespace platform {

namespace {

std::atomic<int> refused{0};

void* runWork(void* work) {
    std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(work));
    (*owned)();
    owned.reset();
    // SDL keeps a thread's error text in storage it frees only for threads it made itself; work that
    // called into SDL (a WAV read clears the error first) would otherwise leave it behind at every end.
    SDL_TLSCleanup();
    return nullptr;
}

// A refusal that a test asked for, taken once.
bool refusedForTest() {
    int left = refused.load(std::memory_order_relaxed);
    while (left > 0)
        if (refused.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) return true;
    return false;
}

// What the C library itself puts on every thread's stack (the thread-local storage of every library
// loaded, which can be large) and the least it leaves a thread besides: a stack asked for by the size its
// work needs gets this on top. glibc says it through a call of its own, as Java and the browsers ask it;
// elsewhere, the least a stack may be.
std::size_t systemRoom(const pthread_attr_t* attributes) {
    using MinimumStack = std::size_t (*)(const pthread_attr_t*);
    static const auto minimum = reinterpret_cast<MinimumStack>(dlsym(RTLD_DEFAULT, "__pthread_get_minstack"));
    return minimum != nullptr ? minimum(attributes) : PTHREAD_STACK_MIN;
}

bool create(pthread_t& thread, std::function<void()> work, std::size_t stackBytes, bool detached) {
    if (refusedForTest()) return false;
    std::function<void()>* held = nullptr;
    try {
        held = new std::function<void()>(std::move(work));
    } catch (const std::bad_alloc&) {
        return false;
    }
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        delete held;
        return false;
    }
    if (detached) pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attributes, stackBytes + systemRoom(&attributes));
    int made = pthread_create(&thread, &attributes, &runWork, held);
    if (made == EINVAL) {
        // A size the system takes for too small after all: its default.
        pthread_attr_destroy(&attributes);
        pthread_attr_init(&attributes);
        if (detached) pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        made = pthread_create(&thread, &attributes, &runWork, held);
    }
    pthread_attr_destroy(&attributes);
    if (made != 0) {
        delete held;
        return false;
    }
    return true;
}

} // namespace

WorkerThread::~WorkerThread() {
    join();
}

bool WorkerThread::start(std::function<void()> work, std::size_t stackBytes) {
    if (_running) return false;
    _running = create(_thread, std::move(work), stackBytes, false);
    return _running;
}

void WorkerThread::join() {
    if (!_running) return;
    pthread_join(_thread, nullptr);
    _running = false;
}

bool WorkerThread::detach(std::function<void()> work, std::size_t stackBytes) {
    pthread_t thread{};
    return create(thread, std::move(work), stackBytes, true);
}

void WorkerThread::refuseNext(int count) {
    refused.store(std::max(count, 0), std::memory_order_relaxed);
}

} // namespace platform
