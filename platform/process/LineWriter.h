#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Lines for one destination (a file, a pipe, a socket, a terminal), handed over by any thread and written
// by a thread of the writer's own, in the order they were handed over. The destination may be reached
// through several descriptors (standard output and error under `2>&1`, or one file opened for each): their
// lines share the one order, and into one file they share its end, so that none writes over another's
// lines or over what others write straight to the descriptors. Handing a line over never waits on the
// destination, so a reader that stalls (a full pipe nobody reads, a log collector's socket, a terminal
// stopped by Ctrl-S) holds up that thread alone. The lines are written with ordinary writes on the
// descriptions as they were handed over, whose flags the shell and the terminal share: each line whole,
// the rest of it after a partial write, and none begun into a pipe that has no room for all of it, so that
// a line is never cut short, nor glued to the next.
//
// What waits is held in memory up to `bound` bytes: a line that would take it past that is dropped and
// counted, and the next line that fits on that descriptor comes after one that says how many were
// dropped (`droppedLine`). A disk that is full is such a reader, fallen behind until room is made. A
// descriptor whose reader has gone (its write fails otherwise) drops its lines from then on, and says
// nothing more.
class LineWriter {
public:
    // The line said on a descriptor before the first line written there after `count` were dropped.
    static std::string droppedLine(std::size_t count);

    // Writes through copies of `descriptors`, made here: a close of the originals changes nothing.
    LineWriter(const std::vector<int>& descriptors, std::size_t bound);
    // The lines still waiting are dropped. The thread ends once out of the write it may be in, which a
    // reader that never reads again leaves it in until the process ends.
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // Starts the writing thread; false where the system gives none (or a copy of a descriptor), and the
    // lines handed over then wait for nothing.
    bool start();

    // `line`, a whole line with its line feed, for the descriptor at `index` in those given.
    void post(std::size_t index, std::string_view line);

    // Waits until every line handed over so far is written, or `until`: whether they all were. First the
    // count of the lines dropped and not yet said is handed over on each descriptor that has a reader.
    bool finish(std::chrono::steady_clock::time_point until);

    // The process ends by `until` (the earliest asked for holds): what is not written by a little before
    // it (`END_RESERVE` of the time left at the first call) is given up, and on each descriptor one last
    // line counts every line it had not written, those dropped before among them, written by `until` where
    // the destination takes it; a line it was writing then is ended with a line feed first, and counted.
    // Returns at once: `finish` waits for it. Safe in a handler of a signal, as it only sets the time.
    void end(std::chrono::steady_clock::time_point until) noexcept;
    // The share of the end's time kept for its last lines.
    static constexpr int END_RESERVE_PERCENT = 25;

    // For a handler of a fatal signal, once `end` is called: waits until the end is done or `until`,
    // whether it was. Where the writer's thread cannot do it (the signal came on that thread, or while the
    // calling thread held the writer's lock), the lines are written from here instead. Uses only calls
    // that are safe in a signal handler, and never waits on a lock.
    bool finishAfterFault(std::chrono::steady_clock::time_point until) noexcept;

    // For tests: from here on, files take `bytes` more in all, and past that every write into one fails
    // as on a full disk, until called again (with ROOM_OF_THE_DISK, as much as the disk has).
    static constexpr std::size_t ROOM_OF_THE_DISK = static_cast<std::size_t>(-1);
    static void leaveRoomInFiles(std::size_t bytes);

private:
    struct State;
    std::shared_ptr<State> _state;
};

} // namespace platform
