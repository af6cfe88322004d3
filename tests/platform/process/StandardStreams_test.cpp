#include "platform/process/StandardStreams.h"

#include "platform/process/LineWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <iostream>
#include <ostream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include "tests/support/ChildStreams.h"
#include "tests/support/FullPipe.h"
#include "tests/support/ThreadsBegun.h"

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

// ---- every line written behind, by a thread of the writer's own ----

std::string readExactly(int descriptor, std::size_t wanted) {
    std::string text;
    char buffer[4096];
    while (text.size() < wanted) {
        pollfd watched{descriptor, POLLIN, 0};
        if (::poll(&watched, 1, 30000) <= 0) break;
        const ssize_t n = ::read(descriptor, buffer, std::min(sizeof buffer, wanted - text.size()));
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// What the child's test program has written so far (a line of GoogleTest's own) goes where it was
// meant to, rather than into the child's streams.
void flushTheTestProgramsLines() {
    std::fflush(stdout);
    std::fflush(stderr);
}

// What the child found wrong, as its exit code: 0 when every way the program and its libraries write a
// line (the C++ streams and the C library's, from several threads at once, a line made of several
// insertions among them) reaches standard output and error, under `2>&1`, whole and each once, the
// main thread's in the order written and each thread's in its own order; the description handed over
// keeps its flags.
int checkEveryWayOfWriting() {
    flushTheTestProgramsLines();
    // A regression waits in write: it ends the child rather than the test.
    ::alarm(60);
    int ends[2];
    if (::pipe(ends) != 0) return 1;
    const int shared = ::dup(ends[1]);
    ::dup2(ends[1], 1);
    ::dup2(ends[1], 2);
    ::close(ends[1]);
    platform::StandardStreams::writeBehind();

    std::cout << "cout " << 1 << std::endl;
    std::printf("printf %d\n", 2);
    std::puts("puts 3");
    std::cerr << "cerr " << 4 << std::endl;
    std::fprintf(stderr, "fprintf %d\n", 5);
    std::clog << "clog " << 6 << '\n';
    std::fputs("fputs in ", stderr);
    std::fputs("two parts 7\n", stderr);
    const std::string inOrder = "cout 1\nprintf 2\nputs 3\ncerr 4\nfprintf 5\nclog 6\nfputs in two parts 7\n";

    constexpr int THREADS = 4;
    constexpr int LINES = 500;
    std::size_t wanted = inOrder.size();
    for (int t = 0; t < THREADS; ++t)
        for (int i = 0; i < LINES; ++i)
            wanted += std::to_string(t).size() + std::to_string(i).size() +
                      std::string(t % 2 == 0 ? "thread  line  made of several insertions\n"
                                             : "thread  line  made by one call\n")
                          .size();
    // Read as the lines come, more than the pipe holds: the end gives up what its reader has not taken by
    // its time.
    std::string text;
    std::thread reader([&text, &ends, wanted] { text = readExactly(ends[0], wanted); });
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < LINES; ++i) {
                if (t % 2 == 0)
                    std::cerr << "thread " << t << " line " << i << " made of several insertions\n";
                else
                    std::printf("thread %d line %d made by one call\n", t, i);
            }
        });
    for (auto& thread : threads)
        thread.join();
    platform::StandardStreams::finish();
    reader.join();
    if ((::fcntl(shared, F_GETFL) & O_NONBLOCK) != 0) return 2;

    if (text.size() != wanted) return 3;
    if (text.compare(0, inOrder.size(), inOrder) != 0) return 4;
    int next[THREADS] = {};
    std::istringstream lines(text.substr(inOrder.size()));
    for (std::string line; std::getline(lines, line);) {
        int t = -1;
        int i = -1;
        char how[64] = "";
        if (std::sscanf(line.c_str(), "thread %d line %d made %63[a-z ]", &t, &i, how) != 3) return 5;
        if (t < 0 || t >= THREADS || i != next[t]) return 6;
        const std::string said = std::string("thread ") + std::to_string(t) + " line " + std::to_string(i) +
                                 (t % 2 == 0 ? " made of several insertions" : " made by one call");
        if (line != said) return 7;
        ++next[t];
    }
    for (const int count : next)
        if (count != LINES) return 8;
    return 0;
}

TEST(StandardStreamsWriteBehindDeathTest, EveryWayOfWritingALineComesWholeAndInOrder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(checkEveryWayOfWriting()), ::testing::ExitedWithCode(0), "");
}

// What the child found wrong, as its exit code, or none when it has ended by std::exit: standard output
// into a pipe that is full and never read holds up none of the standard error's lines, which go to
// another, and the end waits for the lines of the first a bounded time only.
int checkAStalledStreamHoldsUpNothing() {
    flushTheTestProgramsLines();
    ::alarm(60);
    int output[2];
    int error[2];
    if (::pipe(output) != 0 || ::pipe(error) != 0) return 1;
    if (qvtest::fillPipe(output[1]) == 0) return 2;
    ::dup2(output[1], 1);
    ::dup2(error[1], 2);
    platform::StandardStreams::writeBehind();
    std::string expected;
    for (int i = 0; i < 1000; ++i) {
        std::cout << "output " << i << std::endl;
        std::cerr << "error " << i << std::endl;
        expected += "error " + std::to_string(i) + "\n";
    }
    if (readExactly(error[0], expected.size()) != expected) return 3;
    std::exit(0);
}

TEST(StandardStreamsWriteBehindDeathTest, AStalledStreamHoldsUpNeitherTheOtherNorTheEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(checkAStalledStreamHoldsUpNothing()), ::testing::ExitedWithCode(0), "");
}

// The end of the process, seen from the child's standard output: a reader that starts as the end begins
// (the first of the exit handlers registered after the streams were taken), and is told to take only what
// is there once the rest have run (the last one, registered before).
struct EndReader {
    int readEnd = -1;
    int report = -1;
    std::atomic<bool> begin{false};
    std::atomic<bool> stop{false};
    std::thread thread;
};
EndReader* endReader = nullptr;

void beginReadingAtTheEnd() {
    endReader->begin = true;
}

void reportWhatWasRead() {
    endReader->stop = true;
    endReader->thread.join();
}

constexpr int LINES_AT_THE_END = 20000;

// The lines the program wrote just before its exit, read as the exit goes on: every one written, in
// order, by the time the exit handlers are done. It says so on the standard error stream.
void exitWithLinesWaiting() {
    flushTheTestProgramsLines();
    ::alarm(60);
    int ends[2];
    if (::pipe(ends) != 0) std::_Exit(1);
    endReader = new EndReader;
    endReader->readEnd = ends[0];
    endReader->report = ::dup(2);
    endReader->thread = std::thread([] {
        while (!endReader->begin)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::string text;
        char buffer[4096];
        for (;;) {
            pollfd watched{endReader->readEnd, POLLIN, 0};
            const int ready = ::poll(&watched, 1, endReader->stop ? 0 : 10);
            if (ready > 0) {
                const ssize_t n = ::read(endReader->readEnd, buffer, sizeof buffer);
                if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (endReader->stop) break;
        }
        int next = 0;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line) && line == "line " + std::to_string(next);)
            ++next;
        const std::string said = "read " + std::to_string(next) + " lines in order\n";
        (void)!::write(endReader->report, said.data(), said.size());
    });
    std::atexit(&reportWhatWasRead);
    ::dup2(ends[1], 1);
    ::close(ends[1]);
    platform::StandardStreams::writeBehind();
    std::atexit(&beginReadingAtTheEnd);
    for (int i = 0; i < LINES_AT_THE_END; ++i)
        std::cout << "line " << i << '\n';
    std::exit(0);
}

TEST(StandardStreamsWriteBehindDeathTest, TheLinesWaitingAtTheEndAreWritten) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWithLinesWaiting(), ::testing::ExitedWithCode(0),
                "^read " + std::to_string(LINES_AT_THE_END) + " lines in order\n$");
}

// The C++ runtime's line for an error nobody caught comes after the lines written before it, where a
// reader takes them, before the process is aborted.
TEST(StandardStreamsWriteBehindDeathTest, AnUncaughtErrorsLineIsWrittenBeforeTheAbort) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            platform::StandardStreams::writeBehind();
            for (int i = 0; i < 3000; ++i)
                std::cerr << "a line before the error, number " << i << std::endl;
            try {
                throw std::runtime_error("nobody caught this");
            } catch (...) {
                std::terminate();
            }
        },
        "number 2999\nterminate called after throwing an instance of 'std::runtime_error'\n"
        "  what\\(\\):  nobody caught this");
}

// ---- each line whole, whoever writes it, wherever it goes and however the process ends ----

using qvtest::ChildStreams;
using Place = ChildStreams::Place;

struct MixedCase {
    const char* name;
    Place place;
};

void PrintTo(const MixedCase& c, std::ostream* os) {
    *os << c.name;
}

// Lines made of pieces of the C library's streams and of the C++ ones, flushed or not between them, on
// standard output and on standard error by turns, and a last piece of each kind on standard output
// without a line feed, left for the end.
void writeMixedLines() {
    std::printf("mix1 printf-a ");
    std::cout << "cout-b ";
    std::printf("printf-c\n");
    std::fprintf(stderr, "err1 fprintf-a ");
    std::cerr << "cerr-b ";
    std::fprintf(stderr, "fprintf-c\n");
    std::cout << "mix2 cout-a ";
    std::printf("printf-b ");
    std::cout << "cout-c" << std::endl;
    std::clog << "err2 clog-a ";
    std::fputs("fputs-b ", stderr);
    std::cerr << "cerr-c" << std::endl;
    std::printf("mix3 printf-a ");
    std::fflush(stdout);
    std::cout << "cout-b " << std::flush;
    std::printf("printf-c\n");
    std::fputs("err3 fputs-a ", stderr);
    std::fflush(stderr);
    std::cerr << "cerr-b " << std::flush;
    std::fputc('c', stderr);
    std::clog << '\n';
    std::fputs("mix4 fputs-a ", stdout);
    std::cout.write("write-b ", 8);
    std::putchar('c');
    std::cout.put('\n');
    std::printf("mix5 printf-a\nmix6 printf-b ");
    std::cout << "cout-c\n";
    std::cerr << "err4 cerr-a\nerr5 cerr-b ";
    std::fprintf(stderr, "fprintf-c\n");
    std::printf("tail printf-a ");
    std::cout << "cout-b";
}

const char* const MIXED_OUTPUT[] = {"mix1 printf-a cout-b printf-c\n", "mix2 cout-a printf-b cout-c\n",
                                    "mix3 printf-a cout-b printf-c\n", "mix4 fputs-a write-b c\n",
                                    "mix5 printf-a\nmix6 printf-b cout-c\n"};
const char* const MIXED_ERROR[] = {"err1 fprintf-a cerr-b fprintf-c\n", "err2 clog-a fputs-b cerr-c\n",
                                   "err3 fputs-a cerr-b c\n", "", "err4 cerr-a\nerr5 cerr-b fprintf-c\n"};

class StandardStreamsMixedDeathTest : public ::testing::TestWithParam<MixedCase> {};

// On one thread, a line made of pieces of both kinds of stream comes whole, in the order written, on its
// stream, the streams apart or together; the last pieces without a line feed come at the end as one.
TEST_P(StandardStreamsMixedDeathTest, ALineOfCAndCppPiecesComesWholeInTheOrderWritten) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const MixedCase c = GetParam();
    std::string expectedOutput;
    std::string expectedError;
    for (std::size_t i = 0; i < std::size(MIXED_OUTPUT); ++i) {
        expectedOutput += MIXED_OUTPUT[i];
        (c.place == Place::Files || c.place == Place::Pipes ? expectedError : expectedOutput) +=
            MIXED_ERROR[i];
    }
    expectedOutput += "tail printf-a cout-b";
    EXPECT_EXIT(
        {
            flushTheTestProgramsLines();
            const ChildStreams::Ended ended = ChildStreams::run(c.place, {}, [] {
                platform::StandardStreams::writeBehind();
                writeMixedLines();
                std::exit(0);
            });
            const bool right =
                ended.status == 0 && ended.output == expectedOutput && ended.error == expectedError;
            if (!right)
                std::fprintf(stderr, "%s\noutput: [%s]\nerror: [%s]\n",
                             qvtest::describeStatus(ended.status).c_str(), ended.output.c_str(),
                             ended.error.c_str());
            std::_Exit(right ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Places, StandardStreamsMixedDeathTest,
                         ::testing::Values(MixedCase{"Apart", Place::Files},
                                           MixedCase{"Together", Place::OneFile},
                                           MixedCase{"Piped", Place::OnePipe}),
                         [](const auto& info) { return std::string(info.param.name); });

// Exit handlers that write a line by several insertions, one registered before the streams were taken
// (it runs once their end has begun) and one after (it runs before), while another thread writes lines
// on and on: the insertions are spaced out, so that the other thread's lines would fall between them.
void writeALineAtExit(const char* when) {
    std::cout << "atexit line ";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::cout << "registered " << when;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::cout << " the set-up" << '\n';
}

void writeALineAtExitRegisteredBefore() {
    writeALineAtExit("before");
}

void writeALineAtExitRegisteredAfter() {
    writeALineAtExit("after");
}

// Whether each line of `text` is whole: one of the other thread's, in its order, a count of lines dropped,
// the main thread's, or the exit handlers' lines, each once. The last line ends with its line feed.
bool eachLineAtExitIsWhole(const std::string& text) {
    std::istringstream lines(text);
    long next = 0;
    int before = 0;
    int after = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line == "atexit line registered before the set-up") {
            ++before;
            continue;
        }
        if (line == "atexit line registered after the set-up") {
            ++after;
            continue;
        }
        if (line == "main thread line") continue;
        if (line.rfind("Warning: ", 0) == 0 && line.find(" dropped here: ") != std::string::npos) continue;
        long number = -1;
        char rest = 0;
        if (std::sscanf(line.c_str(), "late thread line %ld%c", &number, &rest) != 1 || number < next)
            return false;
        next = number + 1;
    }
    return before == 1 && after == 1 && !text.empty() && text.back() == '\n';
}

// A line written at exit is never glued to another thread's, whatever the exit has already taken down.
TEST(StandardStreamsExitDeathTest, ALineWrittenAtExitWhileAnotherThreadWritesComesWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            flushTheTestProgramsLines();
            const ChildStreams::Ended ended = ChildStreams::run(Place::OnePipe, {}, [] {
                std::atexit(&writeALineAtExitRegisteredBefore);
                platform::StandardStreams::writeBehind();
                std::atexit(&writeALineAtExitRegisteredAfter);
                std::thread([] {
                    for (long i = 0;; ++i) {
                        std::cout << "late thread line " << i << '\n';
                        std::this_thread::sleep_for(std::chrono::microseconds(50));
                    }
                }).detach();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // Its line assemblies made, and taken down first as it exits.
                std::cout << "main thread line" << std::endl;
                std::exit(0);
            });
            const bool right = ended.status == 0 && eachLineAtExitIsWhole(ended.output);
            if (!right)
                std::fprintf(stderr, "%s\n%s\n", qvtest::describeStatus(ended.status).c_str(),
                             ended.output.c_str());
            std::_Exit(right ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Standard output and error opened on one file apart (`>f 2>f`), each description with its offset: every
// line of both is kept, in the order written, and so is what others write straight to the descriptor (a
// library, the sanitizer, the C library's message before an abort), before, among and after them.
TEST(StandardStreamsOneFileDeathTest, LinesIntoOneFileOpenedTwiceAreAllKept) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string expected = "straight to the descriptor before\n";
    for (int i = 0; i < 2000; ++i)
        expected += "output line " + std::to_string(i) + "\nerror line " + std::to_string(i) + "\n";
    expected += "straight to the descriptor among them\n";
    for (int i = 0; i < 100; ++i)
        expected += "late output line " + std::to_string(i) + "\nlate error line " + std::to_string(i) + "\n";
    expected += "straight to the descriptor after\n";
    EXPECT_EXIT(
        {
            flushTheTestProgramsLines();
            const ChildStreams::Ended ended = ChildStreams::run(Place::FileOpenedTwice, {}, [] {
                const auto straight = [](const std::string& line) {
                    (void)!::write(STDERR_FILENO, line.data(), line.size());
                };
                straight("straight to the descriptor before\n");
                platform::StandardStreams::writeBehind();
                for (int i = 0; i < 2000; ++i) {
                    std::cout << "output line " << i << '\n';
                    std::cerr << "error line " << i << '\n';
                }
                platform::StandardStreams::finish();
                straight("straight to the descriptor among them\n");
                for (int i = 0; i < 100; ++i) {
                    std::printf("late output line %d\n", i);
                    std::fprintf(stderr, "late error line %d\n", i);
                }
                straight("straight to the descriptor after\n");
                std::_Exit(0);
            });
            const bool right = ended.status == 0 && ended.output == expected;
            if (!right)
                std::fprintf(stderr, "%s; %zu bytes of %zu\n", qvtest::describeStatus(ended.status).c_str(),
                             ended.output.size(), expected.size());
            std::_Exit(right ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

enum class Lines { OneLongLine, Flood };

struct EndCase {
    const char* name;
    Place place;
    Lines lines;
    int pauseMs; // the reader's, after each 4 KiB
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr std::size_t LONG_LINE = std::size_t{1} << 20;
constexpr int FLOOD_LINES = 50000;

std::string floodLine(int i) {
    char number[16];
    std::snprintf(number, sizeof number, "%08d", i);
    return std::string("flood line ") + number + " " + std::string(79, 'f') + "\n";
}

// What a reader that keeps up, too slowly for the end's time, got: the lines written, in order, then
// where any was left out, one line that counts every one of them, the last line; before it, a line cut by
// the end has its line feed. What is wrong, or empty.
std::string wrongAtTheEnd(const EndCase& c, const std::string& text) {
    const std::string count = "Warning: ";
    const std::size_t said = text.rfind(count);
    if (said == std::string::npos || said == 0 || text[said - 1] != '\n') return "no last count, or glued";
    std::size_t dropped = 0;
    char rest[80] = "";
    if (std::sscanf(text.c_str() + said, "Warning: %zu lines were dropped here: their reader fell %79[a-z]",
                    &dropped, rest) != 2 ||
        text.compare(said, std::string::npos, platform::LineWriter::droppedLine(dropped)) != 0)
        return "the count is not the last line: " + text.substr(said, 200);
    const std::string before = text.substr(0, said);
    if (c.lines == Lines::OneLongLine) {
        if (dropped != 2)
            return "counted " + std::to_string(dropped) + " rather than the long line and the next";
        if (before.find_first_not_of('l') != before.size() - 1 || before.size() < 2)
            return "what came of the long line is not its start and a line feed";
        return "";
    }
    std::size_t at = 0;
    int next = 0;
    while (at < before.size()) {
        const std::string line = floodLine(next);
        if (before.compare(at, line.size(), line) != 0) {
            // Counts said on the way, where the reader caught up with what was dropped.
            const std::size_t feed = before.find('\n', at);
            const std::string counted = before.substr(at, feed == std::string::npos ? feed : feed + 1 - at);
            std::size_t n = 0;
            if (std::sscanf(counted.c_str(), "Warning: %zu line", &n) != 1 ||
                counted != platform::LineWriter::droppedLine(n))
                return "line " + std::to_string(next) + " came wrong: " + counted.substr(0, 200);
            next += static_cast<int>(n);
            at += counted.size();
            continue;
        }
        at += line.size();
        ++next;
    }
    if (static_cast<std::size_t>(next) + dropped != FLOOD_LINES)
        return std::to_string(next) + " lines came or were counted on the way, and the last count says " +
               std::to_string(dropped) + " of " + std::to_string(FLOOD_LINES);
    return "";
}

class StandardStreamsEndDeathTest : public ::testing::TestWithParam<EndCase> {};

// What the end's time cannot write to a reader that is too slow for it is counted in a last line, and a
// line cut by the end is ended first, so that nothing is glued to it.
TEST_P(StandardStreamsEndDeathTest, WhatTheEndCannotWriteIsCountedInALastLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const EndCase c = GetParam();
    EXPECT_EXIT(
        {
            flushTheTestProgramsLines();
            ChildStreams::Reading reading;
            reading.pauseMs = c.pauseMs;
            const ChildStreams::Ended ended = ChildStreams::run(c.place, reading, [&c] {
                platform::StandardStreams::writeBehind();
                if (c.lines == Lines::OneLongLine) {
                    std::cout << std::string(LONG_LINE, 'l') << '\n';
                    std::cout << "the line after the long one" << std::endl;
                } else {
                    for (int i = 0; i < FLOOD_LINES; ++i)
                        std::cout << floodLine(i);
                }
                std::exit(0);
            });
            const std::string wrong = wrongAtTheEnd(c, ended.output);
            if (!wrong.empty() || ended.status != 0)
                std::fprintf(
                    stderr, "%s; %s; %zu bytes, ending [%s]\n", qvtest::describeStatus(ended.status).c_str(),
                    wrong.c_str(), ended.output.size(),
                    ended.output.substr(ended.output.size() - std::min<std::size_t>(300, ended.output.size()))
                        .c_str());
            std::_Exit(wrong.empty() && ended.status == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Readers, StandardStreamsEndDeathTest,
    ::testing::Values(EndCase{"LongLineIntoASlowPipe", Place::Pipes, Lines::OneLongLine, 20},
                      EndCase{"LongLineIntoASlowSocket", Place::Socket, Lines::OneLongLine, 20},
                      EndCase{"FloodIntoASlowPipe", Place::Pipes, Lines::Flood, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the lines written just before a fatal signal ----

constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// The game as shipped handles none of them: the sanitizer's handlers give way to the default actions.
void leaveFatalSignalsToTheSystem() {
    for (const int fatal : FATAL_SIGNALS)
        std::signal(fatal, SIG_DFL);
}

enum class Crash { Raised, Aborted, PageTouched, OnTheWritersThread };

struct CrashCase {
    const char* name;
    int signal;
    Crash crash;
    Place place;
};

void PrintTo(const CrashCase& c, std::ostream* os) {
    *os << c.name;
}

[[noreturn]] void crashAsAsked(const CrashCase& c, long writer) {
    switch (c.crash) {
    case Crash::Raised:
        std::raise(c.signal);
        break;
    case Crash::Aborted:
        std::abort();
    case Crash::PageTouched: {
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile char*>(page) = 1;
        break;
    }
    case Crash::OnTheWritersThread:
        ::syscall(SYS_tgkill, ::getpid(), writer, c.signal);
        // The writer's thread ends the process.
        for (;;)
            ::pause();
    }
    std::_Exit(99);
}

const char* const LINES_BEFORE_THE_CRASH_OUT = "cout line before the crash\nprintf line before the crash\n";
const char* const LINES_BEFORE_THE_CRASH_ERROR = "cerr line before the crash\n";

// What the child found wrong, as its exit code, said on its standard error: 0 when the lines written just
// before the crash came whole and in order, and the process ended as it does without the streams taken
// (the same signal, the same core).
int checkTheLinesBeforeACrash(const CrashCase& c) {
    flushTheTestProgramsLines();
    const ChildStreams::Ended plain = ChildStreams::run(c.place, {}, [&c] {
        leaveFatalSignalsToTheSystem();
        crashAsAsked(
            c.crash == Crash::OnTheWritersThread ? CrashCase{c.name, c.signal, Crash::Raised, c.place} : c,
            0);
    });
    // Into pipes, nothing has been read when the crash comes: the pipes are full, and the lines wait in
    // the writer. Their reader comes with the crash, and keeps up from then on.
    const bool piped = c.place == Place::Pipes || c.place == Place::OnePipe;
    ChildStreams::Reading reading;
    reading.afterTheSign = piped;
    const ChildStreams::Ended taken = ChildStreams::run(c.place, reading, [&c, piped] {
        leaveFatalSignalsToTheSystem();
        if (piped) {
            qvtest::fillPipe(STDOUT_FILENO);
            qvtest::fillPipe(STDERR_FILENO);
        }
        const long writer = qvtest::threadBegunBy([] { platform::StandardStreams::writeBehind(); });
        if (c.crash == Crash::OnTheWritersThread && writer == 0) std::_Exit(98);
        std::cout << "cout line before the crash" << std::endl;
        std::printf("printf line before the crash\n");
        std::cerr << "cerr line before the crash" << std::endl;
        // Its thread at work on them, waiting for room.
        if (c.crash == Crash::OnTheWritersThread && !qvtest::waitForPoll(writer)) std::_Exit(97);
        ChildStreams::sign();
        crashAsAsked(c, writer);
    });
    // What filled the pipes is the test's own.
    const auto afterTheFilling = [](const std::string& text) {
        return text.substr(std::min(text.find_first_not_of('x'), text.size()));
    };
    const std::string output = afterTheFilling(taken.output);
    const std::string error = afterTheFilling(taken.error);
    const std::string expectedOutput = std::string(LINES_BEFORE_THE_CRASH_OUT) +
                                       (c.place == Place::OnePipe ? LINES_BEFORE_THE_CRASH_ERROR : "");
    const std::string expectedError = c.place == Place::OnePipe ? "" : LINES_BEFORE_THE_CRASH_ERROR;
    int wrong = 0;
    if (!WIFSIGNALED(plain.status) || WTERMSIG(plain.status) != c.signal)
        wrong = 1;
    else if (taken.status != plain.status)
        wrong = 2;
    else if (output != expectedOutput)
        wrong = 3;
    else if (error != expectedError)
        wrong = 4;
    if (wrong != 0)
        std::fprintf(stderr, "plain: %s; with the streams taken: %s\noutput: [%s]\nerror: [%s]\n",
                     qvtest::describeStatus(plain.status).c_str(),
                     qvtest::describeStatus(taken.status).c_str(), output.c_str(), error.c_str());
    return wrong;
}

class StandardStreamsCrashDeathTest : public ::testing::TestWithParam<CrashCase> {};

// The lines handed over just before a fatal signal (a library's crash, an abort) are the ones that say
// what went wrong: they reach a reader that keeps up before the signal ends the process, which it then
// does as it would have without them.
TEST_P(StandardStreamsCrashDeathTest, TheLinesBeforeAFatalSignalComeAndTheSignalEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const CrashCase c = GetParam();
    EXPECT_EXIT(std::_Exit(checkTheLinesBeforeACrash(c)), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, StandardStreamsCrashDeathTest,
    ::testing::Values(
        CrashCase{"SegmentationFaultIntoPipes", SIGSEGV, Crash::Raised, Place::Pipes},
        CrashCase{"SegmentationFaultIntoFiles", SIGSEGV, Crash::Raised, Place::Files},
        CrashCase{"BusErrorIntoPipes", SIGBUS, Crash::Raised, Place::Pipes},
        CrashCase{"BusErrorIntoFiles", SIGBUS, Crash::Raised, Place::Files},
        CrashCase{"FloatingPointErrorIntoPipes", SIGFPE, Crash::Raised, Place::Pipes},
        CrashCase{"FloatingPointErrorIntoFiles", SIGFPE, Crash::Raised, Place::Files},
        CrashCase{"IllegalInstructionIntoPipes", SIGILL, Crash::Raised, Place::Pipes},
        CrashCase{"IllegalInstructionIntoFiles", SIGILL, Crash::Raised, Place::Files},
        CrashCase{"AbortIntoPipes", SIGABRT, Crash::Aborted, Place::Pipes},
        CrashCase{"AbortIntoFiles", SIGABRT, Crash::Aborted, Place::Files},
        CrashCase{"PageWithNoAccessTouchedIntoPipes", SIGSEGV, Crash::PageTouched, Place::Pipes},
        CrashCase{"OnTheWritersThreadIntoAFullPipe", SIGSEGV, Crash::OnTheWritersThread, Place::OnePipe}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
