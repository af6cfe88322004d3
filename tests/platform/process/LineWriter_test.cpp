#include "platform/process/LineWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "tests/support/ChildStreams.h"
#include "tests/support/FullPipe.h"
#include "tests/support/ReturnsWithin.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThreadsBegun.h"

namespace {

using platform::LineWriter;
using Clock = std::chrono::steady_clock;

constexpr std::size_t AMPLE = std::size_t{4} << 20;

enum class Kind { Pipe, Socket, Terminal, File };

// The two ends of a destination: the one the writer is given, and the test's, which reads.
class Channel {
public:
    Channel(Kind kind, const qvtest::TempDir& dir) : _kind(kind) {
        int ends[2] = {-1, -1};
        switch (kind) {
        case Kind::Pipe:
            if (::pipe2(ends, O_CLOEXEC) == 0) {
                _read = ends[0];
                _write = ends[1];
            }
            break;
        case Kind::Socket:
            if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0) {
                _read = ends[0];
                _write = ends[1];
            }
            break;
        case Kind::Terminal: {
            _read = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (_read < 0 || ::grantpt(_read) != 0 || ::unlockpt(_read) != 0) break;
            _write = ::open(::ptsname(_read), O_RDWR | O_NOCTTY | O_CLOEXEC);
            // Raw, so that the bytes read are the bytes written.
            termios raw{};
            if (_write >= 0 && ::tcgetattr(_write, &raw) == 0) {
                ::cfmakeraw(&raw);
                ::tcsetattr(_write, TCSANOW, &raw);
            }
            break;
        }
        case Kind::File: {
            const std::string path = (dir / "lines").string();
            _write = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            _read = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            break;
        }
        }
    }
    ~Channel() {
        closeReadEnd();
        if (_write >= 0) ::close(_write);
    }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    bool made() const { return _read >= 0 && _write >= 0; }
    Kind kind() const { return _kind; }
    int writeEnd() const { return _write; }
    int readEnd() const { return _read; }
    // Its reader gone.
    void closeReadEnd() {
        if (_read >= 0) ::close(_read);
        _read = -1;
    }

private:
    Kind _kind;
    int _read = -1;
    int _write = -1;
};

// Reads `wanted` bytes from `descriptor` on a thread of its own, paced as asked, or until the end of the
// stream or half a minute without a byte, which a missing line would otherwise make a hang.
class Reader {
public:
    enum class Pace { AsItComes, FourKiBEvery10Ms };

    Reader(int descriptor, std::size_t wanted, Pace pace)
        : _thread([this, descriptor, wanted, pace] {
              char buffer[4096];
              while (_text.size() < wanted) {
                  pollfd watched{descriptor, POLLIN, 0};
                  if (::poll(&watched, 1, 30000) <= 0) return;
                  const ssize_t n = ::read(descriptor, buffer, sizeof buffer);
                  if (n <= 0) return;
                  _text.append(buffer, static_cast<std::size_t>(n));
                  if (pace == Pace::FourKiBEvery10Ms)
                      std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          }) {}
    ~Reader() {
        if (_thread.joinable()) _thread.join();
    }
    const std::string& text() {
        if (_thread.joinable()) _thread.join();
        return _text;
    }

private:
    std::string _text;
    std::thread _thread;
};

std::string readFile(int descriptor) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(descriptor, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// What the game says at its start when a manifest of 14,000 sounds has none of their files, one of them
// at a path near the manifest's bound.
std::vector<std::string> burst() {
    std::vector<std::string> lines;
    for (int i = 0; i < 14000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "s%05d", i);
        std::string path = std::string("assets/sounds/") + name + ".ogg";
        if (i == 7000) path = "assets/sounds/" + std::string(9000, 'p') + ".ogg";
        lines.push_back(std::string("Warning: Cannot read the sound \"") + name + "\" from \"" + path +
                        "\"; it stays silent\n");
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line;
    return text;
}

enum class Pace { AsItComes, FourKiBEvery10Ms, AfterTheLastLine, StoppedTillTheLastLine };

struct BurstCase {
    const char* name;
    Kind kind;
    Pace pace;
    int descriptors; // more than one: the same destination through each, the lines taking turns
};

void PrintTo(const BurstCase& c, std::ostream* os) {
    *os << c.name;
}

class LineWriterBurst : public ::testing::TestWithParam<BurstCase> {};

// A burst of lines, one of them longer than a pipe's page, handed over faster than any reader takes it:
// handing them over never waits, whatever the destination and its reader do, and a reader that keeps
// up, however slowly or late, gets every line whole and in order.
TEST_P(LineWriterBurst, EveryLineComesWholeAndInOrderToAReaderThatKeepsUp) {
    const BurstCase c = GetParam();
    qvtest::TempDir dir("qv-line-writer");
    Channel channel(c.kind, dir);
    ASSERT_TRUE(channel.made());
    std::vector<int> descriptors;
    for (int i = 0; i < c.descriptors; ++i)
        descriptors.push_back(i == 0 ? channel.writeEnd() : ::dup(channel.writeEnd()));
    auto writer = std::make_shared<LineWriter>(descriptors, AMPLE);
    for (std::size_t i = 1; i < descriptors.size(); ++i)
        ::close(descriptors[i]);
    ASSERT_TRUE(writer->start());
    const std::vector<std::string> lines = burst();
    const std::string expected = joined(lines);

    std::unique_ptr<Reader> reader;
    const auto startReading = [&] {
        if (c.kind == Kind::File) return;
        const auto pace =
            c.pace == Pace::FourKiBEvery10Ms ? Reader::Pace::FourKiBEvery10Ms : Reader::Pace::AsItComes;
        reader = std::make_unique<Reader>(channel.readEnd(), expected.size(), pace);
    };
    if (c.pace == Pace::StoppedTillTheLastLine) {
        ASSERT_EQ(::tcflow(channel.writeEnd(), TCOOFF), 0);
    }
    if (c.pace != Pace::AfterTheLastLine) startReading();
    const int turns = c.descriptors;
    ASSERT_TRUE(qvtest::returnsWithin(120, [writer, lines, turns] {
        for (std::size_t i = 0; i < lines.size(); ++i)
            writer->post(i % static_cast<std::size_t>(turns), lines[i]);
    })) << "handing the lines over waited on their reader";
    if (c.pace == Pace::AfterTheLastLine) startReading();
    if (c.pace == Pace::StoppedTillTheLastLine) {
        ASSERT_EQ(::tcflow(channel.writeEnd(), TCOON), 0);
    }

    EXPECT_TRUE(writer->finish(Clock::now() + std::chrono::minutes(2)));
    const std::string got = c.kind == Kind::File ? readFile(channel.readEnd()) : reader->text();
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "the lines came torn or out of order";
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, LineWriterBurst,
    ::testing::Values(BurstCase{"PipeReadAsItComes", Kind::Pipe, Pace::AsItComes, 1},
                      BurstCase{"PipeRead4KiBEvery10Ms", Kind::Pipe, Pace::FourKiBEvery10Ms, 1},
                      BurstCase{"PipeReadAfterTheLastLine", Kind::Pipe, Pace::AfterTheLastLine, 1},
                      BurstCase{"PipeThroughTwoDescriptors", Kind::Pipe, Pace::AsItComes, 2},
                      BurstCase{"SocketReadAfterTheLastLine", Kind::Socket, Pace::AfterTheLastLine, 1},
                      BurstCase{"TerminalReadAfterTheLastLine", Kind::Terminal, Pace::AfterTheLastLine, 1},
                      BurstCase{"TerminalStoppedTillTheLastLine", Kind::Terminal,
                                Pace::StoppedTillTheLastLine, 1},
                      BurstCase{"File", Kind::File, Pace::AsItComes, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct DroppedCase {
    const char* name;
    bool laterLine;
};

void PrintTo(const DroppedCase& c, std::ostream* os) {
    *os << c.name;
}

class LineWriterBound : public ::testing::TestWithParam<DroppedCase> {};

// Into a pipe that takes nothing until its reader comes, lines are held up to the bound and the rest
// dropped; once the reader has caught up, one line says how many were dropped, before the next line or
// at the end.
TEST_P(LineWriterBound, LinesPastTheBoundAreDroppedAndCounted) {
    const DroppedCase c = GetParam();
    qvtest::TempDir dir("qv-line-bound");
    Channel channel(Kind::Pipe, dir);
    ASSERT_TRUE(channel.made());
    const std::size_t filling = qvtest::fillPipe(channel.writeEnd());
    ASSERT_GT(filling, 0u);
    const std::string line = std::string(99, 'l') + "\n";
    LineWriter writer({channel.writeEnd()}, 10 * line.size());
    ASSERT_TRUE(writer.start());
    for (int i = 0; i < 30; ++i)
        writer.post(0, line);

    std::string held = std::string(filling, 'x');
    for (int i = 0; i < 10; ++i)
        held += line;
    std::string rest = LineWriter::droppedLine(20);
    if (c.laterLine) {
        // Once the reader has taken what was held, the next line finds room.
        Reader caughtUp(channel.readEnd(), held.size(), Reader::Pace::AsItComes);
        EXPECT_EQ(caughtUp.text(), held);
        writer.post(0, "after\n");
        rest += "after\n";
        held.clear();
    }
    Reader reader(channel.readEnd(), held.size() + rest.size(), Reader::Pace::AsItComes);
    EXPECT_TRUE(writer.finish(Clock::now() + std::chrono::minutes(1)));
    EXPECT_EQ(reader.text(), held + rest);
}

INSTANTIATE_TEST_SUITE_P(Counts, LineWriterBound,
                         ::testing::Values(DroppedCase{"SaidBeforeTheNextLine", true},
                                           DroppedCase{"SaidAtTheEnd", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct GoneCase {
    const char* name;
    Kind kind;
};

void PrintTo(const GoneCase& c, std::ostream* os) {
    *os << c.name;
}

class LineWriterReaderGone : public ::testing::TestWithParam<GoneCase> {};

// A destination whose reader has gone (a pipe's or a socket's reading end closed, a terminal's window
// closed) takes its lines no more: they are dropped without a count, the program is not ended by
// SIGPIPE, and the other descriptor of the same writer gets every one of its own.
TEST_P(LineWriterReaderGone, TheLinesOfAGoneReaderAreDroppedAndTheOthersWritten) {
    const GoneCase c = GetParam();
    qvtest::TempDir dir("qv-line-gone");
    Channel gone(c.kind, dir);
    Channel kept(Kind::Pipe, dir);
    ASSERT_TRUE(gone.made() && kept.made());
    gone.closeReadEnd();
    LineWriter writer({gone.writeEnd(), kept.writeEnd()}, AMPLE);
    ASSERT_TRUE(writer.start());
    const std::vector<std::string> lines = burst();
    std::string expected;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        writer.post(i % 2, lines[i]);
        if (i % 2 == 1) expected += lines[i];
    }
    Reader reader(kept.readEnd(), expected.size(), Reader::Pace::AsItComes);
    EXPECT_TRUE(writer.finish(Clock::now() + std::chrono::minutes(2)));
    EXPECT_TRUE(reader.text() == expected) << "the kept reader's lines came torn or out of order";
}

INSTANTIATE_TEST_SUITE_P(Readers, LineWriterReaderGone,
                         ::testing::Values(GoneCase{"Pipe", Kind::Pipe}, GoneCase{"Socket", Kind::Socket},
                                           GoneCase{"Terminal", Kind::Terminal}),
                         [](const auto& info) { return std::string(info.param.name); });

// A line longer than the room a pipe has left is not begun until the pipe has room for all of it: the
// process may end while it waits, and must then leave none of it behind, where the next program's line
// would be glued to its first part.
TEST(LineWriterRoom, ALineLongerThanThePipesRoomWaitsWholeForIt) {
    qvtest::TempDir dir("qv-line-room");
    Channel channel(Kind::Pipe, dir);
    ASSERT_TRUE(channel.made());
    std::size_t filling = qvtest::fillPipe(channel.writeEnd());
    // One page of room, less than the line.
    char page[4096];
    ASSERT_EQ(::read(channel.readEnd(), page, sizeof page), static_cast<ssize_t>(sizeof page));
    filling -= sizeof page;
    const std::string line = std::string(10000, 'l') + "\n";
    LineWriter writer({channel.writeEnd()}, AMPLE);
    ASSERT_TRUE(writer.start());
    writer.post(0, line);
    EXPECT_FALSE(writer.finish(Clock::now() + std::chrono::milliseconds(300)));
    int inPipe = 0;
    ASSERT_EQ(::ioctl(channel.readEnd(), FIONREAD, &inPipe), 0);
    EXPECT_EQ(static_cast<std::size_t>(inPipe), filling) << "the line was begun without room for it";

    Reader reader(channel.readEnd(), filling + line.size(), Reader::Pace::AsItComes);
    EXPECT_TRUE(writer.finish(Clock::now() + std::chrono::minutes(1)));
    EXPECT_TRUE(reader.text() == std::string(filling, 'x') + line);
}

// ---- a full disk ----

enum class FullBy { SmallFilesystem, RefusedWrites };

struct FullDiskCase {
    const char* name;
    FullBy by;
};

void PrintTo(const FullDiskCase& c, std::ostream* os) {
    *os << c.name;
}

// The exit code of a child that could not have a file system of its own.
constexpr int NO_FILESYSTEM = 77;

bool writeTo(const std::string& path, const std::string& text) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool wrote = ::write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(descriptor);
    return wrote;
}

// Mounts a file system of 64 KiB at `at`, seen by this process alone: in a mount namespace of its own,
// entered as root or, where the system lets any user, through a user namespace of its own.
bool mountSmallFilesystem(const std::string& at) {
    if (::unshare(CLONE_NEWNS) != 0) {
        const std::string uid = std::to_string(::getuid());
        const std::string gid = std::to_string(::getgid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeTo("/proc/self/setgroups", "deny") ||
            !writeTo("/proc/self/uid_map", "0 " + uid + " 1") ||
            !writeTo("/proc/self/gid_map", "0 " + gid + " 1"))
            return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("qv-small", at.c_str(), "tmpfs", 0, "size=64k") == 0;
}

// Fills the file system of `folder` up with a file of its own, which is then closed: its path.
std::string fillFilesystem(const std::string& folder) {
    const std::string path = folder + "/filler";
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string block(4096, 'x');
    while (::write(descriptor, block.data(), block.size()) > 0) {
    }
    ::close(descriptor);
    return path;
}

// Waits up to half a minute for the file at `path` to hold `size` bytes.
bool waitForSize(const std::string& path, std::size_t size) {
    for (int i = 0; i < 3000; ++i) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && static_cast<std::size_t>(info.st_size) >= size) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// What the child found wrong, as its exit code, said on its standard error: 0 where, into a file on a
// disk that fills up in the middle of a line, the rest of that line, the lines that waited and the count
// of those past the bound meanwhile come once room is made, and the next line after them.
int checkAFullDisk(const FullDiskCase& c) {
    qvtest::TempDir dir("qv-full-disk");
    const std::string folder = (dir / "small").string();
    ::mkdir(folder.c_str(), 0755);
    if (c.by == FullBy::SmallFilesystem && !mountSmallFilesystem(folder)) return NO_FILESYSTEM;
    const std::string path = folder + "/lines";
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) return 1;
    // The file's first page has room for the start of the long line, the disk none for its rest.
    std::string expected = "start\n";
    if (::write(descriptor, expected.data(), expected.size()) != static_cast<ssize_t>(expected.size()))
        return 2;
    constexpr std::size_t PAGE = 4096;
    std::string filler;
    if (c.by == FullBy::SmallFilesystem)
        filler = fillFilesystem(folder);
    else
        LineWriter::leaveRoomInFiles(PAGE - expected.size());
    const auto makeRoom = [&] {
        if (c.by == FullBy::SmallFilesystem)
            ::unlink(filler.c_str());
        else
            LineWriter::leaveRoomInFiles(LineWriter::ROOM_OF_THE_DISK);
    };

    const std::string longLine = std::string(5000, 'l') + "\n";
    const std::string line = std::string(99, 'w') + "\n";
    LineWriter writer({descriptor}, longLine.size() + 10 * line.size());
    ::close(descriptor);
    if (!writer.start()) return 3;
    writer.post(0, longLine);
    if (!waitForSize(path, PAGE)) return 4;
    // The rest of the long line and ten lines wait; the twenty past the bound are dropped.
    for (int i = 0; i < 30; ++i)
        writer.post(0, line);
    expected += longLine;
    for (int i = 0; i < 10; ++i)
        expected += line;
    makeRoom();
    // Once what waited has been written, the next line finds room, after the count.
    if (!waitForSize(path, expected.size())) return 5;
    writer.post(0, "after\n");
    expected += LineWriter::droppedLine(20) + "after\n";
    if (!writer.finish(Clock::now() + std::chrono::minutes(1))) return 6;
    const int reading = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const std::string got = readFile(reading);
    ::close(reading);
    if (got == expected) return 0;
    std::fprintf(stderr, "expected %zu bytes, got %zu: [%s]\n", expected.size(), got.size(),
                 got.substr(0, 2000).c_str());
    return 7;
}

class LineWriterFullDiskDeathTest : public ::testing::TestWithParam<FullDiskCase> {};

// Only a reader that has gone ends a destination's lines: a full disk is one that has fallen behind, whose
// lines wait up to the bound and are dropped and counted past it, and come, with the count, once there is
// room. Where the system gives no file system of the test's own, that case is skipped.
TEST_P(LineWriterFullDiskDeathTest, AFullDiskHoldsTheLinesUntilThereIsRoom) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const FullDiskCase c = GetParam();
    int code = -1;
    EXPECT_EXIT(
        std::_Exit(checkAFullDisk(c)),
        [&code](int status) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return code == 0 || code == NO_FILESYSTEM;
        },
        "");
    if (code == NO_FILESYSTEM)
        GTEST_SKIP() << "no mount namespace here (no CAP_SYS_ADMIN, and no user namespaces) for a small "
                        "file system of the test's own";
}

INSTANTIATE_TEST_SUITE_P(Disks, LineWriterFullDiskDeathTest,
                         ::testing::Values(FullDiskCase{"SmallFilesystem", FullBy::SmallFilesystem},
                                           FullDiskCase{"WritesRefusedPastAnAllowance",
                                                        FullBy::RefusedWrites}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a fatal signal while lines wait ----

enum class Fault { Elsewhere, UnderTheWritersLock, OnTheWritersThread };

struct FaultCase {
    const char* name;
    Fault fault;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

LineWriter* writerAtTheFault = nullptr;

// The test's own handler, as a program's would be: the lines are given their end, and the signal then
// ends the process.
void endTheLinesThenTheProcess(int signal, siginfo_t* info, void*) {
    // The reader comes only now: until then the lines wait in the writer, into a full pipe.
    qvtest::ChildStreams::sign();
    const auto until = Clock::now() + std::chrono::seconds(20);
    writerAtTheFault->end(until);
    writerAtTheFault->finishAfterFault(until);
    ::signal(signal, SIG_DFL);
    if (info->si_code <= 0) ::raise(signal);
}

class LineWriterFaultDeathTest : public ::testing::TestWithParam<FaultCase> {};

// A fatal signal while lines wait for their reader: they are written before it ends the process, whether
// the writer's thread can write them (the fault came elsewhere) or not (the fault came on it, or on a
// thread that held the writer's lock, handing a line over).
TEST_P(LineWriterFaultDeathTest, TheLinesWaitingAtAFaultAreWrittenBeforeItEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const FaultCase c = GetParam();
    const std::string expected = joined(burst());
    EXPECT_EXIT(
        {
            std::fflush(nullptr);
            qvtest::ChildStreams::Reading reading;
            reading.afterTheSign = true;
            const qvtest::ChildStreams::Ended ended =
                qvtest::ChildStreams::run(qvtest::ChildStreams::Place::Pipes, reading, [&c] {
                    struct sigaction action {};
                    action.sa_sigaction = &endTheLinesThenTheProcess;
                    action.sa_flags = SA_SIGINFO;
                    sigemptyset(&action.sa_mask);
                    ::sigaction(SIGSEGV, &action, nullptr);
                    qvtest::fillPipe(STDOUT_FILENO);
                    auto* writer = new LineWriter({STDOUT_FILENO}, AMPLE);
                    writerAtTheFault = writer;
                    const long thread = qvtest::threadBegunBy([writer] { writer->start(); });
                    for (const std::string& line : burst())
                        writer->post(0, line);
                    if (c.fault == Fault::Elsewhere) ::raise(SIGSEGV);
                    // Its thread at work on them, waiting for room.
                    if (c.fault == Fault::OnTheWritersThread && thread != 0 && qvtest::waitForPoll(thread))
                        ::syscall(SYS_tgkill, ::getpid(), thread, SIGSEGV);
                    if (c.fault == Fault::UnderTheWritersLock) {
                        // A line whose bytes cannot be read: the fault comes as the writer copies it.
                        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                        writer->post(0, std::string_view(static_cast<const char*>(page), 100));
                    }
                    ::sleep(30);
                    std::_Exit(99);
                });
            std::string output = ended.output;
            output.erase(0, std::min(output.find_first_not_of('x'), output.size()));
            const bool right =
                WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == SIGSEGV && output == expected;
            if (!right)
                std::fprintf(stderr, "%s; %zu bytes of %zu\n", qvtest::describeStatus(ended.status).c_str(),
                             output.size(), expected.size());
            std::_Exit(right ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Faults, LineWriterFaultDeathTest,
                         ::testing::Values(FaultCase{"Elsewhere", Fault::Elsewhere},
                                           FaultCase{"UnderTheWritersLock", Fault::UnderTheWritersLock},
                                           FaultCase{"OnTheWritersThread", Fault::OnTheWritersThread}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
