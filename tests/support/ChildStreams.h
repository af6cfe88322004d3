#pragma once
#include <functional>
#include <string>

namespace qvtest {

// A piece of a test run in a process forked for it, its standard output and error led where the test
// says, and what came through them once it has ended, however it ended (an exit, a fatal signal). Fork it
// from a process of a single thread (a death test's child): the one thread the child keeps may need a lock
// another thread held at the fork.
class ChildStreams {
public:
    enum class Place {
        Pipes,           // each into a pipe of its own
        OnePipe,         // both into one pipe (`2>&1`)
        Files,           // each into a file of its own
        OneFile,         // both into one file (`>f 2>&1`)
        FileOpenedTwice, // both into one file, opened once for each (`>f 2>f`)
        Socket,          // standard output into a Unix socket, standard error into a pipe
    };

    struct Reading {
        // The pause after each 4 KiB read; 0 reads as it comes.
        int pauseMs = 0;
        // Reads nothing until the child calls `sign` (or ends): a reader that has not come yet.
        bool afterTheSign = false;
    };

    struct Ended {
        int status = 0; // as waitpid gives it
        std::string output;
        std::string error; // empty where both lead to one place
    };

    // Runs `body` in the child, then exits it with 0 where `body` returns. A child still running after a
    // minute is killed.
    static Ended run(Place place, Reading reading, const std::function<void()>& body);

    // In the child: the reader that waits for it begins.
    static void sign();
};

// What a wait status says, for a message.
std::string describeStatus(int status);

} // namespace qvtest
