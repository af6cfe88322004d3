/*
 * Forks a child with its standard output and error led to pipes, a Unix socket or files, and
 * returns what it wrote with its wait status. The parent drains pipes and the socket while the
 * child runs, but reads files after reaping it. A separate pipe carries the child's sign, which
 * can hold back the first read. The wait for the sign and the reading share one deadline, a minute
 * from the fork.
 */
#include "tests/support/ChildStreams.h"

#include "tests/support/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qvtest {

namespace {

// The child's end of the sign, a number of its own past the standard three.
constexpr int SIGN_DESCRIPTOR = 3;

// A file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The parent's read end and the string in `Ended` its bytes are appended to.
struct Source {
    int descriptor = -1;
    std::string* text = nullptr;
};

} // namespace

ChildStreams::Ended ChildStreams::run(Place place, Reading reading, const std::function<void()>& body) {
    TempDir dir("qv-child-streams");
    const std::string outputPath = (dir / "output").string();
    const std::string errorPath = (dir / "error").string();
    int output[2] = {-1, -1};
    int error[2] = {-1, -1};
    int sign[2] = {-1, -1};
    (void)!::pipe2(sign, O_CLOEXEC);
    switch (place) {
    case Place::Pipes:
        (void)!::pipe2(output, O_CLOEXEC);
        (void)!::pipe2(error, O_CLOEXEC);
        break;
    case Place::OnePipe:
        (void)!::pipe2(output, O_CLOEXEC);
        break;
    case Place::Socket:
        (void)!::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, output);
        (void)!::pipe2(error, O_CLOEXEC);
        break;
    case Place::Files:
    case Place::OneFile:
    case Place::FileOpenedTwice:
        break;
    }

    Ended ended;
    // What this process holds unwritten would otherwise be written by the child too.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        int out = output[1];
        int err = error[1];
        if (place == Place::Files || place == Place::OneFile || place == Place::FileOpenedTwice)
            out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (place == Place::Files) err = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A second open has an offset of its own, so both streams start at byte 0 and can
        // overwrite each other; the open above has already created the file.
        if (place == Place::FileOpenedTwice) err = ::open(outputPath.c_str(), O_WRONLY);
        // Sharing one open description means sharing its offset, so the two streams follow each
        // other.
        if (place == Place::OnePipe || place == Place::OneFile) err = out;
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::dup2(sign[1], SIGN_DESCRIPTOR);
        // The copies on 1, 2 and 3 stay. A read end left open here would keep the child a reader
        // of its own pipe. A number listed twice just fails its second close.
        for (const int descriptor : {output[0], output[1], error[0], error[1], sign[0], sign[1], out, err})
            if (descriptor > SIGN_DESCRIPTOR) ::close(descriptor);
        body();
        // Exiting flushes stdio but does not unwind this frame, so `dir` is not destroyed in the
        // child.
        std::exit(0);
    }
    // While the parent held a write end, its reads would never meet the end of the pipe.
    for (const int descriptor : {output[1], error[1], sign[1]})
        if (descriptor >= 0) ::close(descriptor);
    if (child < 0) {
        ended.status = -1;
        return ended;
    }

    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    const auto left = [&until] {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
                .count());
    };
    if (reading.afterTheSign) {
        // A byte, or the end of the pipe where the child has ended without one.
        pollfd watched{sign[0], POLLIN, 0};
        // Repeated only when a signal interrupts it; the byte itself is left unread.
        while (left() > 0 && ::poll(&watched, 1, left()) < 0 && errno == EINTR) {
        }
    }
    std::vector<Source> sources;
    // Descriptors still at -1 add no source: one for OnePipe, none for the file places, which go
    // straight on to waitpid.
    if (output[0] >= 0) sources.push_back(Source{output[0], &ended.output});
    if (error[0] >= 0) sources.push_back(Source{error[0], &ended.error});
    char buffer[4096];
    while (!sources.empty() && left() > 0) {
        std::vector<pollfd> watched;
        for (const Source& source : sources)
            watched.push_back(pollfd{source.descriptor, POLLIN, 0});
        if (::poll(watched.data(), watched.size(), left()) <= 0) continue;
        // Backwards, so that erasing source i leaves the indexes still to visit matched with
        // `watched`: after erasing 1, index 0 is unchanged.
        for (std::size_t i = watched.size(); i-- > 0;) {
            // A hang-up counts as well as data: the read then returns 0, and the source is dropped
            // below.
            if (watched[i].revents == 0) continue;
            const ssize_t n = ::read(sources[i].descriptor, buffer, sizeof buffer);
            if (n > 0) {
                sources[i].text->append(buffer, static_cast<std::size_t>(n));
                if (reading.pauseMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(reading.pauseMs));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            ::close(sources[i].descriptor);
            sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (const Source& source : sources)
        ::close(source.descriptor);
    ::close(sign[0]);
    // Until it is reaped below, the child keeps its process number even if it has already ended.
    if (left() <= 0) ::kill(child, SIGKILL);
    while (::waitpid(child, &ended.status, 0) < 0 && errno == EINTR) {
    }
    if (place == Place::Files || place == Place::OneFile || place == Place::FileOpenedTwice)
        ended.output = readFile(outputPath);
    if (place == Place::Files) ended.error = readFile(errorPath);
    return ended;
}

void ChildStreams::sign() {
    (void)!::write(SIGN_DESCRIPTOR, "!", 1);
}

// On Linux 256 gives "exited with 1", and 139 (128 + 11) a segmentation fault with its core
// dumped; -1, which `run` sets when the fork fails, gives "status -1".
std::string describeStatus(int status) {
    if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("killed by ") + ::strsignal(WTERMSIG(status)) +
               (WCOREDUMP(status) ? " (core dumped)" : "");
    return "status " + std::to_string(status);
}

} // namespace qvtest
