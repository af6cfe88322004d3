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
};

} // namespace platform
