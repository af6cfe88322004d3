#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/drawing/BitmapData.h"

namespace platform {

// A picture read from a file on a thread of its own, so that no frame waits for a decode. The file's
// header is read first: a picture larger than the load's bound is refused without being decoded.
// Loads are carried out one at a time, in the order they were started; a load whose last holder lets
// go of it before its turn is never read. The same thread also makes pictures of one colour ahead of the
// frame that needs them (blank), where filling fresh memory with a large one would hold that frame.
class PictureLoad {
public:
    enum class State : std::uint8_t { WAITING, LOADED, FAILED, TOO_LARGE };

    // A picture of more than `abovePixels` pixels and wider than `width` arrives reduced, smoothly, to
    // `width` pixels wide, its height in proportion: the frame that first draws a picture copies all of
    // it to the renderer, so the loading thread brings a large one down to the size it will be shown
    // at. A width of 0, as in `{}`, keeps every picture as it was read.
    struct Reduction {
        std::uint32_t width;
        std::size_t abovePixels;
    };

    // `file` is a path on disk, not an asset id; only a regular file is read (through links too), never a
    // folder, a named pipe or a device.
    // A side of 0 in the bound leaves that side to the limits every picture has.
    static std::shared_ptr<PictureLoad> start(const std::string& file, std::uint32_t maxWidth = 0,
                                              std::uint32_t maxHeight = 0, Reduction reduction = {});
    // The same read on the calling thread, done when it returns: for a frame that has to show the picture
    // and found none read ahead for it.
    static std::shared_ptr<PictureLoad> readNow(const std::string& file, std::uint32_t maxWidth = 0,
                                                std::uint32_t maxHeight = 0, Reduction reduction = {});
    // A transparent-capable picture of `width` by `height` pixels, all `colour`, as BitmapData makes it;
    // a size no picture may have fails.
    static std::shared_ptr<PictureLoad> blank(int width, int height, std::uint32_t colour);
    // Waits until every load started so far is done or dropped.
    static void waitForAll();

    PictureLoad(std::string file, std::uint32_t maxWidth, std::uint32_t maxHeight, Reduction reduction = {});
    PictureLoad(const PictureLoad&) = delete;
    PictureLoad& operator=(const PictureLoad&) = delete;

    const std::string file;
    const std::uint32_t maxWidth;
    const std::uint32_t maxHeight;
    const Reduction reduction;

    State state() const { return _state.load(std::memory_order_acquire); }
    bool done() const { return state() != State::WAITING; }
    // The picture once the state is LOADED, else nothing.
    std::shared_ptr<BitmapData> picture() const;
    // Why the picture did not arrive once the state is FAILED: a link counts as NOT_A_FILE.
    BitmapData::LoadFailure failure() const {
        return state() == State::FAILED ? _failure : BitmapData::LoadFailure::NONE;
    }

private:
    bool fits(std::uint32_t width, std::uint32_t height) const;
    // On the loading thread, or on the caller's for readNow; memory that cannot be had fails the load.
    void run();
    void read();
    void failWith(BitmapData::LoadFailure failure);
    static void serve();

    std::atomic<State> _state{State::WAITING};
    std::shared_ptr<BitmapData> _picture;
    // Written before the state, read after it.
    BitmapData::LoadFailure _failure = BitmapData::LoadFailure::NONE;
    // A blank picture's, made in place of reading `file`.
    struct Blank {
        int width, height;
        std::uint32_t colour;
    };
    std::optional<Blank> _blank;
    // Queues the load for the loading thread.
    static void enqueue(const std::shared_ptr<PictureLoad>& load);
};

} // namespace platform
