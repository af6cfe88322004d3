#include "platform/process/StandardStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct ClosedCase {
    const char* name;
    std::vector<int> closed;
};

void PrintTo(const ClosedCase& c, std::ostream* os) {
    *os << c.name;
}

bool isNullDevice(int descriptor) {
    struct stat device {};
    struct stat opened {};
    return ::stat("/dev/null", &device) == 0 && ::fstat(descriptor, &opened) == 0 &&
           S_ISCHR(opened.st_mode) && opened.st_rdev == device.st_rdev;
}

// What the child found wrong, as its exit code: 0 when each closed stream is the null device, opened
// for its direction, the streams left open are the very files they were, and the next file opened
// takes a number past the three.
int checkAfterKeepOpen(const std::vector<int>& closed) {
    const int marker = ::open("/dev/zero", O_RDWR);
    struct stat before[3]{};
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        // The streams the test program was started with may be closed themselves: each is made a file
        // of the test's knowing first.
        ::dup2(marker, descriptor);
        ::fstat(descriptor, &before[descriptor]);
    }
    ::close(marker);
    for (const int descriptor : closed)
        ::close(descriptor);
    platform::StandardStreams::keepOpen();
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        const bool wasClosed = std::find(closed.begin(), closed.end(), descriptor) != closed.end();
        struct stat now {};
        if (::fstat(descriptor, &now) != 0) return 10 + descriptor;
        if (!wasClosed) {
            if (now.st_ino != before[descriptor].st_ino || now.st_rdev != before[descriptor].st_rdev)
                return 20 + descriptor;
            continue;
        }
        if (!isNullDevice(descriptor)) return 30 + descriptor;
        const int access = ::fcntl(descriptor, F_GETFL) & O_ACCMODE;
        if (access != (descriptor == 0 ? O_RDONLY : O_WRONLY)) return 40 + descriptor;
    }
    const int next = ::open("/dev/null", O_RDONLY);
    if (next <= 2) return 50;
    // Written where nothing reads it, and read as an empty input, never failing.
    if (::write(1, "x\n", 2) != 2 || ::write(2, "x\n", 2) != 2) return 60;
    char byte = 0;
    if (::read(0, &byte, 1) < 0) return 61;
    return 0;
}

class StandardStreamsDeathTest : public ::testing::TestWithParam<ClosedCase> {};

// A program started with standard streams closed (`2>&-`, a launcher's or a service's start) has each
// of them on the null device, so the files and connections it opens next take numbers of their own.
TEST_P(StandardStreamsDeathTest, EachClosedStreamIsOpenedOnTheNullDevice) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<int> closed = GetParam().closed;
    EXPECT_EXIT(std::_Exit(checkAfterKeepOpen(closed)), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Closed, StandardStreamsDeathTest,
                         ::testing::Values(ClosedCase{"None", {}}, ClosedCase{"Input", {0}},
                                           ClosedCase{"Output", {1}}, ClosedCase{"Error", {2}},
                                           ClosedCase{"OutputAndError", {1, 2}},
                                           ClosedCase{"All", {0, 1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- lines into a pipe that cannot take them ----

enum class PipeState { ReaderGone, Full };

struct PipeCase {
    const char* name;
    int descriptor; // 1 or 2
    PipeState state;
};

void PrintTo(const PipeCase& c, std::ostream* os) {
    *os << c.name;
}

// The lines the program writes to `descriptor` in every way it writes them: through the C++ stream and
// through the C library's, with the line's end and the flush each writer gives it.
void writeLines(int descriptor, const std::string& text) {
    if (descriptor == 1) {
        std::cout << text << " (stream)" << std::endl;
        std::printf("%s (printf)\n", text.c_str());
        std::fflush(stdout);
    } else {
        std::cerr << text << " (stream)" << std::endl;
        std::fprintf(stderr, "%s (printf)\n", text.c_str());
    }
}

std::string readAll(int descriptor) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(descriptor, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// What the child found wrong, as its exit code: 0 when the lines written while the pipe could not take
// them were dropped without waiting or ending the program, the description the pipe was handed over in
// keeps its flags, and, once the pipe has room again, the next lines arrive whole.
int checkLinesIntoAPipe(const PipeCase& c) {
    // A regression waits in write: it ends the child rather than the test.
    ::alarm(60);
    int ends[2];
    if (::pipe(ends) != 0) return 1;
    // As a shell hands it over, the same description shared with whoever else holds it.
    const int shared = ::dup(ends[1]);
    ::dup2(ends[1], c.descriptor);
    ::close(ends[1]);
    if (c.state == PipeState::ReaderGone) ::close(ends[0]);
    if (c.state == PipeState::Full) {
        const int flags = ::fcntl(shared, F_GETFL);
        ::fcntl(shared, F_SETFL, flags | O_NONBLOCK);
        const std::string block(4096, 'x');
        while (::write(shared, block.data(), block.size()) > 0) {
        }
        if (errno != EAGAIN) return 2;
        ::fcntl(shared, F_SETFL, flags);
    }
    platform::StandardStreams::dropWhatCannotBeWritten();
    for (int line = 0; line < 100; ++line)
        writeLines(c.descriptor, "dropped");
    if ((::fcntl(shared, F_GETFL) & O_NONBLOCK) != 0) return 3;
    if (c.state == PipeState::ReaderGone) return 0;

    // The reader comes back and takes everything: the filling, then nothing of the dropped lines.
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    const std::string filling = readAll(ends[0]);
    if (filling.find_first_not_of('x') != std::string::npos) return 4;
    writeLines(c.descriptor, "written");
    if (readAll(ends[0]) != "written (stream)\nwritten (printf)\n") return 5;
    return 0;
}

class StandardStreamsPipeDeathTest : public ::testing::TestWithParam<PipeCase> {};

// A program whose output goes into a pipe that cannot take a line (its reader gone, or full and read by
// nobody) drops the line, as on a closed stream: it neither waits in write nor ends by SIGPIPE.
TEST_P(StandardStreamsPipeDeathTest, ALineThePipeCannotTakeIsDroppedAndTheNextOneComesWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const PipeCase c = GetParam();
    EXPECT_EXIT(std::_Exit(checkLinesIntoAPipe(c)), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Pipes, StandardStreamsPipeDeathTest,
                         ::testing::Values(PipeCase{"OutputReaderGone", 1, PipeState::ReaderGone},
                                           PipeCase{"OutputFull", 1, PipeState::Full},
                                           PipeCase{"ErrorReaderGone", 2, PipeState::ReaderGone},
                                           PipeCase{"ErrorFull", 2, PipeState::Full}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
