/*
 * Turns picture requests into bitmaps, either on one background thread or at once on the caller's,
 * and reports the outcome through an atomic state. Requests for the background thread pass through
 * enqueue into a queue guarded by a mutex; serve takes them out in order and calls run, which
 * wraps read. A file is checked by kind, then by its header's size, then decoded and perhaps
 * reduced. The picture and the failure reason are written before the final state is stored, so a
 * holder must look at the state first.
 */
#include "platform/files/PictureLoad.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <vector>

#include "platform/drawing/BitmapData.h"
#include "platform/files/FileSystem.h"
#include "platform/files/PngHeader.h"
#include "platform/process/WorkerThread.h"

namespace platform {

namespace {

// The loads waiting for the loading thread, which is started with the first of them and joined when the
// program ends.
struct PictureLoadQueue {
    // Guards waiting, busy and stop, and also the starting of the thread.
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::weak_ptr<PictureLoad>> waiting;
    bool busy = false;
    bool stop = false;
    WorkerThread thread;

    // A load already running is finished before the join returns; those still queued are dropped.
    ~PictureLoadQueue() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
            waiting.clear();
        }
        wake.notify_all();
        thread.join();
    }
};

// The largest blank picture made: the largest a decoded one may be.
constexpr int kMaxBlankSide = 16384;
// Both limits apply: 16384 by 2048 is exactly 33554432 pixels and passes, while 16384 by 16384
// does not.
constexpr std::int64_t kMaxBlankPixels = std::int64_t{32} << 20;

PictureLoadQueue& pictureLoads() {
    static PictureLoadQueue queue;
    return queue;
}

// Each pixel of the result is the mean of the block of pixels it covers, weighted by their alpha, so
// that clear pixels lend no colour to the edges beside them. `width` is less than the picture's.
std::shared_ptr<BitmapData> reducedToWidth(const BitmapData& picture, int width) {
    // 4000 by 3000 reduced to width 1000 gives height 750; 5000 by 1 reduced to 100 would round to
    // 0, so the clamp keeps one row.
    const int height =
        std::clamp(static_cast<int>(std::lround(static_cast<double>(picture.height) * width / picture.width)),
                   1, picture.height);
    auto reduced = std::make_shared<BitmapData>(width, height, picture.transparent, 0);
    const auto w = static_cast<std::size_t>(picture.width), h = static_cast<std::size_t>(picture.height);
    const auto W = static_cast<std::size_t>(width), H = static_cast<std::size_t>(height);
    // Where each block of columns begins; every block holds at least one column.
    std::vector<std::size_t> columns(W + 1);
    // Ten columns into four give the starts 0, 2, 5, 7, 10, so blocks of 2, 3, 2 and 3 columns
    // cover every column once.
    for (std::size_t x = 0; x <= W; ++x)
        columns[x] = x * w / W;
    // Four totals per result pixel: alpha, then the three colours times alpha. One product reaches
    // 65025, so 32 bits could overflow in a block of more than 66051 pixels.
    std::vector<std::uint64_t> sums(W * 4);
    const std::uint32_t* from = picture.pixels();
    std::uint32_t* to = reduced->mutablePixels();
    for (std::size_t y = 0; y < H; ++y) {
        const std::size_t top = y * h / H, bottom = (y + 1) * h / H;
        std::fill(sums.begin(), sums.end(), 0);
        for (std::size_t row = top; row < bottom; ++row) {
            const std::uint32_t* line = from + row * w;
            for (std::size_t x = 0; x < W; ++x) {
                std::uint64_t* sum = &sums[x * 4];
                for (std::size_t column = columns[x]; column < columns[x + 1]; ++column) {
                    const std::uint32_t p = line[column], a = p >> 24;
                    sum[0] += a;
                    sum[1] += a * ((p >> 16) & 0xFF);
                    sum[2] += a * ((p >> 8) & 0xFF);
                    sum[3] += a * (p & 0xFF);
                }
            }
        }
        // Adding half the divisor rounds to nearest. An opaque red pixel beside a clear one gives
        // alpha (255 + 1) / 2 = 128 and red 65025 / 255 = 255: half as opaque, but still full red.
        const auto mean = [](std::uint64_t total, std::uint64_t of) {
            return static_cast<std::uint32_t>((total + of / 2) / of);
        };
        for (std::size_t x = 0; x < W; ++x) {
            const std::uint64_t* sum = &sums[x * 4];
            // Skipping a zero alpha also avoids dividing by it below; the pixel keeps the 0 the
            // bitmap was filled with.
            const std::uint64_t alpha = sum[0], count = (bottom - top) * (columns[x + 1] - columns[x]);
            // A block with nothing showing stays clear.
            if (alpha == 0) continue;
            to[y * W + x] = (mean(alpha, count) << 24) | (mean(sum[1], alpha) << 16) |
                            (mean(sum[2], alpha) << 8) | mean(sum[3], alpha);
        }
    }
    return reduced;
}

} // namespace

PictureLoad::PictureLoad(std::string File, std::uint32_t MaxWidth, std::uint32_t MaxHeight, Reduction Reduce)
    : file(std::move(File)), maxWidth(MaxWidth), maxHeight(MaxHeight), reduction(Reduce) {}

std::shared_ptr<PictureLoad> PictureLoad::start(const std::string& file, std::uint32_t maxWidth,
                                                std::uint32_t maxHeight, Reduction reduction) {
    auto load = std::make_shared<PictureLoad>(file, maxWidth, maxHeight, reduction);
    enqueue(load);
    return load;
}

std::shared_ptr<PictureLoad> PictureLoad::readNow(const std::string& file, std::uint32_t maxWidth,
                                                  std::uint32_t maxHeight, Reduction reduction) {
    auto load = std::make_shared<PictureLoad>(file, maxWidth, maxHeight, reduction);
    // Bypasses the queue, so it neither waits for earlier loads nor counts in waitForAll.
    load->run();
    return load;
}

std::shared_ptr<PictureLoad> PictureLoad::blank(int width, int height, std::uint32_t colour) {
    auto load = std::make_shared<PictureLoad>(std::string(), 0, 0);
    // Set before the load is queued, since the loading thread may read it as soon as the mutex is
    // released.
    load->_blank = Blank{width, height, colour};
    enqueue(load);
    return load;
}

void PictureLoad::enqueue(const std::shared_ptr<PictureLoad>& load) {
    PictureLoadQueue& queue = pictureLoads();
    {
        // Starting the thread under the lock keeps two callers from both starting one.
        std::lock_guard<std::mutex> lock(queue.mutex);
        // Where the system gives no thread, or no memory for the queue, the load fails and a later one
        // asks again.
        if (!queue.thread.joinable() &&
            !queue.thread.start(&PictureLoad::serve, WorkerThread::DECODER_STACK)) {
            load->failWith(BitmapData::LoadFailure::NO_THREAD);
            return;
        }
        try {
            // The queue holds only a weak reference, so the caller's pointer alone keeps a waiting
            // load alive.
            queue.waiting.push_back(load);
        } catch (const std::bad_alloc&) {
            load->failWith(BitmapData::LoadFailure::OUT_OF_MEMORY);
            return;
        }
    }
    queue.wake.notify_one();
}

void PictureLoad::failWith(BitmapData::LoadFailure failure) {
    // The reason comes first: the release store makes it visible to whoever then sees FAILED.
    _failure = failure;
    _state.store(State::FAILED, std::memory_order_release);
}

void PictureLoad::waitForAll() {
    PictureLoadQueue& queue = pictureLoads();
    std::unique_lock<std::mutex> lock(queue.mutex);
    // Both conditions are needed, because a load being read has already left the queue.
    queue.idle.wait(lock, [&] { return queue.waiting.empty() && !queue.busy; });
}

std::shared_ptr<BitmapData> PictureLoad::picture() const {
    return state() == State::LOADED ? _picture : nullptr;
}

bool PictureLoad::fits(std::uint32_t width, std::uint32_t height) const {
    return (maxWidth == 0 || width <= maxWidth) && (maxHeight == 0 || height <= maxHeight);
}

void PictureLoad::run() {
    try {
        read();
    } catch (const std::bad_alloc&) {
        // The state is stored last in read, so after a throw it is still WAITING and picture() has
        // handed nothing out.
        _picture = nullptr;
        failWith(BitmapData::LoadFailure::OUT_OF_MEMORY);
    }
}

void PictureLoad::read() {
    State outcome = State::FAILED;
    if (_blank) {
        const Blank b = *_blank;
        if (b.width > 0 && b.height > 0 && b.width <= kMaxBlankSide && b.height <= kMaxBlankSide &&
            static_cast<std::int64_t>(b.width) * b.height <= kMaxBlankPixels) {
            _picture = std::make_shared<BitmapData>(b.width, b.height, true, b.colour);
            outcome = State::LOADED;
        }
        _state.store(outcome, std::memory_order_release);
        return;
    }
    // Each step first records the reason that holds if it goes no further. A dangling link counts
    // as something there, so it gives NOT_A_FILE rather than MISSING.
    _failure = FileSystem::existsOrLink(file) ? BitmapData::LoadFailure::NOT_A_FILE
                                              : BitmapData::LoadFailure::MISSING;
    if (FileSystem::isRegularFile(file)) {
        _failure = BitmapData::LoadFailure::NOT_A_PICTURE;
        if (const auto declared = PngHeader::read(file)) {
            if (!fits(declared->width, declared->height)) {
                outcome = State::TOO_LARGE;
            } else if (auto bitmap = BitmapData::load(file, &_failure)) {
                // The file may have been replaced since its header was read.
                const auto width = static_cast<std::uint32_t>(bitmap->width);
                if (fits(width, static_cast<std::uint32_t>(bitmap->height))) {
                    // With a reduction of width 1000 above 1000000 pixels, 2000 by 1000 becomes
                    // 1000 by 500, while 1200 by 800 (960000 pixels) stays whole. The width test
                    // also upholds what reducedToWidth requires.
                    if (reduction.width > 0 && width > reduction.width &&
                        static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height) >
                            reduction.abovePixels)
                        bitmap = reducedToWidth(*bitmap, static_cast<int>(reduction.width));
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
        // Holding a shared pointer from here keeps the load alive while it runs; null means its
        // holders have all let go.
        std::shared_ptr<PictureLoad> next = queue.waiting.front().lock();
        queue.waiting.pop_front();
        if (!next) {
            // A dropped load may have been the last one, and without this notice waitForAll would
            // go on sleeping.
            if (queue.waiting.empty()) queue.idle.notify_all();
            continue;
        }
        // Set under the same lock as the removal, so waitForAll cannot find the queue empty while
        // this load is yet to run.
        queue.busy = true;
        // Unlocked during the read, so enqueue does not have to wait for a decode.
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
