#include "platform/files/PictureLoad.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/drawing/BitmapData.h"
#include "platform/files/FileSystem.h"
#include "platform/files/PngHeader.h"

namespace platform {

namespace {

// The loads waiting for the loading thread, which is started with the first of them and joined when the
// program ends.
struct PictureLoadQueue {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::weak_ptr<PictureLoad>> waiting;
    bool busy = false;
    bool stop = false;
    std::thread thread;

    ~PictureLoadQueue() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
            waiting.clear();
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }
};

PictureLoadQueue& pictureLoads() {
    static PictureLoadQueue queue;
    return queue;
}

} // namespace

PictureLoad::PictureLoad(std::string File, std::uint32_t MaxWidth, std::uint32_t MaxHeight)
    : file(std::move(File)), maxWidth(MaxWidth), maxHeight(MaxHeight) {}

std::shared_ptr<PictureLoad> PictureLoad::start(const std::string& file, std::uint32_t maxWidth,
                                                std::uint32_t maxHeight) {
    auto load = std::make_shared<PictureLoad>(file, maxWidth, maxHeight);
    PictureLoadQueue& queue = pictureLoads();
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        queue.waiting.push_back(load);
        if (!queue.thread.joinable()) queue.thread = std::thread(&PictureLoad::serve);
    }
    queue.wake.notify_one();
    return load;
}

void PictureLoad::waitForAll() {
    PictureLoadQueue& queue = pictureLoads();
    std::unique_lock<std::mutex> lock(queue.mutex);
    queue.idle.wait(lock, [&] { return queue.waiting.empty() && !queue.busy; });
}

std::shared_ptr<BitmapData> PictureLoad::picture() const {
    return state() == State::LOADED ? _picture : nullptr;
}

bool PictureLoad::fits(std::uint32_t width, std::uint32_t height) const {
    return (maxWidth == 0 || width <= maxWidth) && (maxHeight == 0 || height <= maxHeight);
}

void PictureLoad::run() {
    State outcome = State::FAILED;
    if (FileSystem::isRegularFile(file)) {
        if (const auto declared = PngHeader::read(file)) {
            if (!fits(declared->width, declared->height)) {
                outcome = State::TOO_LARGE;
            } else if (auto bitmap = BitmapData::load(file)) {
                // The file may have been replaced since its header was read.
                if (fits(static_cast<std::uint32_t>(bitmap->width),
                         static_cast<std::uint32_t>(bitmap->height))) {
                    _picture = std::move(bitmap);
                    outcome = State::LOADED;
                } else {
                    outcome = State::TOO_LARGE;
                }
            }
        }
    }
    _state.store(outcome, std::memory_order_release);
}

void PictureLoad::serve() {
    PictureLoadQueue& queue = pictureLoads();
    std::unique_lock<std::mutex> lock(queue.mutex);
    for (;;) {
        queue.wake.wait(lock, [&] { return queue.stop || !queue.waiting.empty(); });
        if (queue.stop) return;
        std::shared_ptr<PictureLoad> next = queue.waiting.front().lock();
        queue.waiting.pop_front();
        if (!next) {
            if (queue.waiting.empty()) queue.idle.notify_all();
            continue;
        }
        queue.busy = true;
        lock.unlock();
        next->run();
        // The picture goes with its load if the load was let go meanwhile, here rather than under the lock.
        next = nullptr;
        lock.lock();
        queue.busy = false;
        if (queue.waiting.empty()) queue.idle.notify_all();
    }
}

} // namespace platform
