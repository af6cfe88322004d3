#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace game {

// First in, first out, for one thread to hand values to another. Adding never waits; taking either
// waits for a value or answers at once.
template <class T> class MessageQueue {
public:
    void add(T value) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _values.push_back(std::move(value));
        }
        _ready.notify_one();
    }

    T take() {
        std::unique_lock<std::mutex> lock(_mutex);
        _ready.wait(lock, [this] { return !_values.empty(); });
        T value = std::move(_values.front());
        _values.pop_front();
        return value;
    }

    std::optional<T> tryTake() {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_values.empty()) return std::nullopt;
        std::optional<T> value(std::move(_values.front()));
        _values.pop_front();
        return value;
    }

    // Drops every waiting value on the calling thread.
    void clear() {
        std::deque<T> dropped;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            dropped.swap(_values);
        }
    }

private:
    std::mutex _mutex;
    std::condition_variable _ready;
    std::deque<T> _values;
};

} // namespace game
