#pragma once

namespace platform {

// The standard input, output and error as the process was started with them. A launcher or a service
// may start the program with one of them closed (`2>&-`): the next file or connection opened takes its
// number, and every line meant for that stream is then written into it. The X connection among them
// reads such a line as requests and waits for ever for a reply that never comes.
class StandardStreams {
public:
    StandardStreams() = delete;

    // Opens each of descriptors 0 to 2 that is closed on the null device (input read from it, output
    // dropped), so that nothing else can take its number. Call it first thing in main, before anything
    // opens a file or a connection. Opened for the children the program starts too.
    static void keepOpen();

    // A line that cannot be written is dropped, as on a closed stream, and never holds or ends the
    // program: a launcher's log reader may have gone (`| head -c 1`), whose pipe would end the program
    // by SIGPIPE at the next line, or may read nothing while its pipe is full, where the next line would
    // wait in `write` for ever, on the frame's thread. SIGPIPE is ignored, unless the program was started
    // with a handler of its own for it; standard output and error, where each is a pipe, are written
    // through a description of the program's own that never waits (the one the shell shares is left as
    // it is), or go to the null device where the pipe has no reader left; the standard error stream is
    // then written a whole line at a time, so that a line fits the pipe whole or is dropped whole; and
    // std::cout and std::cerr hand their text to the C library's streams without ever going bad, so
    // that a line dropped does not drop every later one. The children the program starts have the same
    // descriptions. Call it right after `keepOpen`, before any line is written.
    static void dropWhatCannotBeWritten();
};

} // namespace platform
