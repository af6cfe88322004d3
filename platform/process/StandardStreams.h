#pragma once
#include <chrono>
#include <cstddef>

namespace platform {

// The standard input, output and error as the process was started with them. A launcher or a service
// may start the program with one of them closed (`2>&-`): the next file or connection opened takes its
// number, and every line meant for that stream is then written into it. The X connection among them
// reads such a line as requests and waits for ever for a reply that never comes.
class StandardStreams {
public:
    // The most text that waits for one destination of standard output and error, the two together where
    // they lead to one (`2>&1`, a terminal): more than the lines of the largest manifest the game reads
    // take when none of its sounds can be read (about 3 MB), so that a reader that comes late misses none.
    static constexpr std::size_t WAITING_BOUND = std::size_t{4} << 20;
    // The most the end of the program waits for the lines still waiting.
    static constexpr std::chrono::milliseconds END_WAIT{2000};

    StandardStreams() = delete;

    // Opens each of descriptors 0 to 2 that is closed on the null device (input read from it, output
    // dropped), so that nothing else can take its number. Call it first thing in main, before anything
    // opens a file or a connection. Opened for the children the program starts too.
    static void keepOpen();

    // From here on no line for standard output or error makes the thread that writes it wait, whatever
    // the stream is (a pipe, a socket, a terminal, a file): each whole line goes to a `LineWriter`, the one
    // of its destination, whose thread alone writes to descriptors 1 and 2, so that a reader that stalls
    // holds up nothing else. Every way the program and its libraries write a line goes there: std::cout,
    // std::cerr and std::clog, and the C library's `stdout` and `stderr`, replaced by streams of the
    // program's own, which SDL's log and the drivers' messages write through. Each thread makes its own
    // lines, of both kinds of stream together: a line made by several insertions, of `printf` and
    // std::cout pieces alike, is handed over once whole, in the order written, whatever the other threads
    // write meanwhile, and so are the lines written as the process exits, once the thread's own objects
    // have gone. Lines are dropped only past `WAITING_BOUND` or where their reader has gone, as the writer
    // says; the descriptors keep the descriptions they were handed over in, and the children the program
    // starts have them too. SIGPIPE is ignored, unless the program was started with a handler of its own
    // for it, so that a write straight to a descriptor whose reader has gone (a sanitizer's report) does
    // not end the program. The lines still waiting as the process ends (an exit, `finish`, an uncaught
    // error's end), or at a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), are given `END_WAIT`
    // in all, as the writers' `end` says; the signal then ends the process through the action that was
    // there before. Call it right after `keepOpen`, before any line is written or any thread is started.
    // Where the system gives no thread, the streams stay as they were.
    static void writeBehind();

    // Hands over what every thread has written without its line feed, this thread's first, then ends the
    // writers by `END_WAIT` after the first call: what they have not written by then is counted in a last
    // line. Every line after the first call waits for its own writing too, within the same time. For the
    // end of the process; it does nothing where `writeBehind` did not take the streams.
    static void finish();
};

} // namespace platform
