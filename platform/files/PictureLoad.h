#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class BitmapData;

// A picture read from a file on a thread of its own, so that no frame waits for a decode. The file's
// header is read first: a picture larger than the load's bound is refused without being decoded.
// Loads are carried out one at a time, in the order they were started; a load whose last holder lets
// go of it before its turn is never read.
class PictureLoad {
public:
    enum class State : std::uint8_t { WAITING, LOADED, FAILED, TOO_LARGE };

    // `file` is a path on disk, not an asset id; only a regular file is read, never a folder or a link.
    // A side of 0 in the bound leaves that side to the limits every picture has.
    static std::shared_ptr<PictureLoad> start(const std::string& file, std::uint32_t maxWidth = 0,
                                              std::uint32_t maxHeight = 0);
    // Waits until every load started so far is done or dropped.
    static void waitForAll();

    PictureLoad(std::string file, std::uint32_t maxWidth, std::uint32_t maxHeight);
    PictureLoad(const PictureLoad&) = delete;
    PictureLoad& operator=(const PictureLoad&) = delete;

    const std::string file;
    const std::uint32_t maxWidth;
    const std::uint32_t maxHeight;

    State state() const { return _state.load(std::memory_order_acquire); }
    bool done() const { return state() != State::WAITING; }
    // The picture once the state is LOADED, else nothing.
    std::shared_ptr<BitmapData> picture() const;

private:
    bool fits(std::uint32_t width, std::uint32_t height) const;
    // On the loading thread.
    void run();
    static void serve();

    std::atomic<State> _state{State::WAITING};
    std::shared_ptr<BitmapData> _picture;
};

} // namespace platform
