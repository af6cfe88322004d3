// The program itself with its standard output into each kind of stream a launcher, a service manager or
// a terminal gives it: a pipe, a Unix socket, a terminal, read as it comes, slowly, late, never (a
// stalled log collector, a terminal stopped by Ctrl-S or whose reader is stuck), or no more (its reader
// gone). A burst of lines is due from the start, one for each of 14,000 sounds whose files are missing,
// one of them longer than a pipe's page. The game never waits on the stream: it runs and ends as it would
// otherwise, by its close button or a hang-up, with its record written. A reader that keeps up gets
// every line whole and in order; where nobody reads, what the stream took holds only whole lines.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include "engine/core/base/FeSerializer.h"
#include "platform/files/FileSystem.h"
#include "tests/support/GameProcess.h"
#include "tests/support/GameWindow.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnwrittenRecord.h"

// Last, and in a compile unit of its own: Xlib's macros must reach nothing else.
#ifdef QV_HAVE_X11
#include "tests/support/CloseButton.h"
#endif

namespace {

namespace fs = std::filesystem;

constexpr int MISSING_SOUNDS = 14000;
// Near the manifest's bound on a field's length, in folders of a length a file system takes.
const std::string LONG_ID = "missing-" + std::string(1000, 'i');
std::string longPath() {
    std::string path = "assets/sounds";
    for (int folder = 0; folder < 19; ++folder)
        path += "/" + std::string(200, static_cast<char>('a' + folder));
    return path + "/long.ogg";
}

std::string missingId(int i) {
    char id[32];
    std::snprintf(id, sizeof id, "missing%05d", i);
    return id;
}

// The game's folder as built, but for its manifest, which lists besides the 14,000 sounds whose files
// are missing, the one with the longest path among them: a copy of the executable, which finds its
// assets beside itself, with links to the rest.
fs::path gameWithMissingSounds(const fs::path& at) {
    const fs::path built = platform::FileSystem::executableDirectory();
    fs::create_directories(at);
    fs::copy_file(built / "quillvantage", at / "quillvantage");
    for (const char* name : {"builtin", "assets"})
        fs::create_symlink(built / name, at / name);
    std::stringstream generated;
    generated << std::ifstream(built / "manifest").rdbuf();
    nlohmann::ordered_json manifest = feather::FeSerializer::unserialize(generated.str());
    for (int i = 0; i < MISSING_SOUNDS; ++i) {
        const std::string id = i == MISSING_SOUNDS / 2 ? LONG_ID : missingId(i);
        const std::string path = i == MISSING_SOUNDS / 2 ? longPath() : "assets/sounds/" + id + ".ogg";
        manifest.push_back({{"id", id}, {"path", path}, {"type", "SOUND"}});
    }
    std::ofstream(at / "manifest") << feather::FeSerializer::serialize(manifest);
    return at / "quillvantage";
}

// The lines the game made, split at their line feeds; the last is what follows the last one.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t feed; (feed = text.find('\n', start)) != std::string::npos; start = feed + 1)
        lines.push_back(text.substr(start, feed - start));
    lines.push_back(text.substr(start));
    return lines;
}

// Where the sound of `id` stands among those the test added to the manifest.
int listedAt(const std::string& id) {
    return id == LONG_ID ? MISSING_SOUNDS / 2 : std::stoi(id.substr(7));
}

bool isMissingSoundLine(const std::string& line) {
    return line.rfind("Warning: Cannot read the sound \"missing", 0) == 0;
}

std::string idOf(const std::string& line) {
    const std::size_t open = line.find('"');
    const std::size_t close = line.find('"', open + 1);
    return line.substr(open + 1, close - open - 1);
}

// Every line of the burst that came, whole: its id and path as listed, and its end. `all`: each of them,
// once, where the reader kept up. `lastMayBeCut`: where the game's end left a line half written.
void expectWholeLines(const std::string& text, bool all, bool lastMayBeCut) {
    const std::vector<std::string> lines = split(text);
    std::vector<std::string> ids;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.find("Cannot read the sound \"missing") == std::string::npos) continue;
        ASSERT_TRUE(isMissingSoundLine(line)) << "a line glued to another: " << line.substr(0, 200);
        const std::string id = idOf(line);
        const std::string path = id == LONG_ID ? longPath() : "assets/sounds/" + id + ".ogg";
        ASSERT_EQ(line.rfind("Warning: Cannot read the sound \"" + id + "\" from \"" + path + "\"", 0), 0u)
            << line.substr(0, 200);
        ASSERT_EQ(line.substr(line.size() - 17), "; it stays silent") << line.substr(0, 200);
        ids.push_back(id);
    }
    EXPECT_EQ(text.find("were dropped here"), std::string::npos) << "lines were dropped";
    if (lastMayBeCut) {
        // A line begun into a terminal whose reader is stuck may still be waiting for room when the
        // end's time runs out: what came of it is its start, glued to nothing.
        if (!lines.back().empty()) {
            EXPECT_TRUE(lines.back().rfind("Warning: Cannot read the sound \"", 0) == 0) << lines.back();
        }
    } else {
        EXPECT_EQ(lines.back(), "") << "the last line came cut";
    }
    if (all) {
        EXPECT_EQ(ids.size(), static_cast<std::size_t>(MISSING_SOUNDS));
    }
    // The sounds are read in the order listed, on one thread: the lines that came are the first ones
    // made, none left out.
    for (std::size_t i = 0; i < ids.size(); ++i)
        ASSERT_EQ(listedAt(ids[i]), static_cast<int>(i)) << "out of order, or one left out, at line " << i;
}

enum class Stream { Pipe, Socket, Terminal };
// `Late`: from the time the title is up and the record made, long after the burst has begun.
enum class Reading { AsItComes, FourKiBEvery10Ms, Late, Never, Stopped, Gone };
enum class Ending { CloseButton, HangUp };

struct StreamCase {
    const char* name;
    Stream stream;
    Reading reading;
    Ending ending;
};

void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

bool keepsUp(Reading reading) {
    return reading == Reading::AsItComes || reading == Reading::FourKiBEvery10Ms || reading == Reading::Late;
}

// The test's end of the game's standard output, and the reader that reads it as the case says.
class OutputStream {
public:
    OutputStream(Stream stream, Reading reading) : _stream(stream), _reading(reading) {
        int ends[2] = {-1, -1};
        if (stream == Stream::Pipe && ::pipe2(ends, O_CLOEXEC) == 0) {
            _read = ends[0];
            _write = ends[1];
        } else if (stream == Stream::Socket &&
                   ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0) {
            _read = ends[0];
            _write = ends[1];
        } else if (stream == Stream::Terminal) {
            _read = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (_read >= 0 && ::grantpt(_read) == 0 && ::unlockpt(_read) == 0)
                _write = ::open(::ptsname(_read), O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (_write >= 0 && reading == Reading::Stopped) _stopped = ::tcflow(_write, TCOOFF) == 0;
        }
        if (_write < 0) return;
        if (reading == Reading::Gone) {
            ::close(_read);
            _read = -1;
        } else if (reading == Reading::Never && stream == Stream::Pipe) {
            // Filled through a description of the test's own that does not wait, so that the one the game
            // is given stays as a shell would hand it over.
            const int filler =
                ::open(("/proc/self/fd/" + std::to_string(_write)).c_str(), O_WRONLY | O_NONBLOCK);
            const std::string block(4096, 'x');
            while (filler >= 0 && ::write(filler, block.data(), block.size()) > 0)
                _filled += block.size();
            if (filler >= 0) ::close(filler);
        } else if (reading != Reading::Late && keepsUp(reading)) {
            startReading();
        }
    }
    ~OutputStream() {
        _stop = true;
        closeWriteEnd();
        if (_reader.joinable()) _reader.join();
        if (_read >= 0) ::close(_read);
        if (_terminal >= 0) ::close(_terminal);
    }
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    bool made() const {
        return _write >= 0 && (_reading != Reading::Never || _stream != Stream::Pipe || _filled > 0) &&
               (_reading != Reading::Stopped || _stopped);
    }
    int writeEnd() const { return _write; }
    // Once the game has its end: only the game's copy is then left for a reader to wait on. A terminal
    // whose last writer has gone is hung up, and what it held with it: the test keeps one of its own.
    void closeWriteEnd() {
        if (_write >= 0 && _stream == Stream::Terminal && _terminal < 0) _terminal = ::dup(_write);
        if (_write >= 0) ::close(_write);
        _write = -1;
    }
    void startReading() {
        _reader = std::thread([this] { drain(_reading == Reading::FourKiBEvery10Ms ? 10 : -1); });
    }
    // What the reader has so far.
    std::string text() {
        std::lock_guard<std::mutex> held(_lock);
        return _text;
    }
    // Waits up to `seconds` for `part` to have come.
    bool waitFor(const std::string& part, int seconds) {
        for (int tenth = 0; tenth < seconds * 10; ++tenth) {
            if (text().find(part) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Once the game has ended: what it wrote, the filling left out. Where nobody read, what the stream
    // holds: a stopped terminal is started again for it.
    std::string written() {
        closeWriteEnd();
        if (_reader.joinable()) _reader.join();
        if (!keepsUp(_reading) && _read >= 0) {
            if (_stopped && _terminal >= 0) ::tcflow(_terminal, TCOON);
            drain(0);
        }
        std::string all = text();
        if (_filled > 0) all.erase(0, std::min(all.size(), _filled));
        // The terminal's carriage returns, for the lines as written.
        if (_stream == Stream::Terminal)
            for (std::size_t at; (at = all.find("\r\n")) != std::string::npos;)
                all.erase(at, 1);
        return all;
    }

private:
    // Reads until the end of the stream; `pause` ms after each 4 KiB, where not negative; with a pause
    // of 0, only what is there now.
    void drain(int pause) {
        char buffer[4096];
        for (;;) {
            pollfd watched{_read, POLLIN, 0};
            const int ready = ::poll(&watched, 1, pause == 0 ? 500 : 1000);
            if (ready == 0) {
                if (pause == 0 || _stop) return;
                continue;
            }
            const ssize_t n = ::read(_read, buffer, sizeof buffer);
            if (n <= 0) return;
            {
                std::lock_guard<std::mutex> held(_lock);
                _text.append(buffer, static_cast<std::size_t>(n));
            }
            if (pause > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        }
    }

    Stream _stream;
    Reading _reading;
    int _read = -1;
    int _write = -1;
    int _terminal = -1;
    bool _stopped = false;
    std::size_t _filled = 0;
    std::atomic<bool> _stop{false};
    std::mutex _lock;
    std::string _text;
    std::thread _reader;
};

class OutputStreamUnderX : public ::testing::TestWithParam<StreamCase> {};

TEST_P(OutputStreamUnderX, TheGameNeverWaitsOnItsOutputAndEndsWithItsRecordWritten) {
#ifndef QV_HAVE_X11
    GTEST_SKIP() << "built without X11";
#else
    if (!qvtest::GameWindow::usable()) GTEST_SKIP() << "needs a display and xdotool";
    const StreamCase c = GetParam();
    qvtest::TempDir dir(std::string("qv-output-") + c.name);
    const fs::path program = gameWithMissingSounds(dir / "game");
    OutputStream output(c.stream, c.reading);
    ASSERT_TRUE(output.made());
    // Drawn without OpenGL: the line its virtual driver gives would stand among the game's own.
    const fs::path folder = qvtest::UnwrittenRecord::prepare(dir / "data");
    qvtest::GameProcess game(dir, {"XDG_DATA_HOME=" + (dir / "data").string(), "SDL_RENDER_DRIVER=software"},
                             -1, output.writeEnd(), program.string());
    ASSERT_TRUE(game.started());
    output.closeWriteEnd();
    const unsigned long window = qvtest::GameWindow::waitFor();
    ASSERT_NE(window, 0u) << game.output();
    ASSERT_TRUE(qvtest::UnwrittenRecord::waitForFolder(folder, 60)) << game.output();
    ASSERT_TRUE(qvtest::UnwrittenRecord::make(folder)) << game.output();
    if (c.reading == Reading::Late) output.startReading();
    // A reader that keeps up has had the whole burst before the end is asked for.
    if (keepsUp(c.reading)) {
        EXPECT_TRUE(output.waitFor("\"" + missingId(MISSING_SOUNDS - 1) + "\"", 120));
    }

    int code = -1;
    if (c.ending == Ending::HangUp) {
        game.signal(SIGHUP);
        code = game.waitForExit(120);
    } else {
        // The window found first may have been replaced since: the shown one's button is pressed again
        // meanwhile.
        const unsigned long shown = qvtest::GameWindow::find();
        ASSERT_TRUE(qvtest::pressCloseButton(shown != 0 ? shown : window));
        code = game.waitForExit(120, [window] {
            const unsigned long now = qvtest::GameWindow::find();
            qvtest::pressCloseButton(now != 0 ? now : window);
        });
    }
    const std::string errors = game.output();
    EXPECT_EQ(code, 0) << errors;
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
    qvtest::UnwrittenRecord::expectWritten(folder, errors);
    if (c.reading != Reading::Gone)
        expectWholeLines(output.written(), keepsUp(c.reading),
                         c.stream == Stream::Terminal && c.reading == Reading::Never);
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, OutputStreamUnderX,
    ::testing::Values(
        StreamCase{"PipeReadAsItComes", Stream::Pipe, Reading::AsItComes, Ending::CloseButton},
        StreamCase{"PipeRead4KiBEvery10Ms", Stream::Pipe, Reading::FourKiBEvery10Ms, Ending::HangUp},
        StreamCase{"PipeReadLate", Stream::Pipe, Reading::Late, Ending::CloseButton},
        StreamCase{"PipeFullThenCloseButton", Stream::Pipe, Reading::Never, Ending::CloseButton},
        StreamCase{"PipeFullThenHangUp", Stream::Pipe, Reading::Never, Ending::HangUp},
        StreamCase{"PipeReaderGoneThenCloseButton", Stream::Pipe, Reading::Gone, Ending::CloseButton},
        StreamCase{"PipeReaderGoneThenHangUp", Stream::Pipe, Reading::Gone, Ending::HangUp},
        StreamCase{"SocketNeverReadThenCloseButton", Stream::Socket, Reading::Never, Ending::CloseButton},
        StreamCase{"SocketNeverReadThenHangUp", Stream::Socket, Reading::Never, Ending::HangUp},
        StreamCase{"TerminalStoppedThenCloseButton", Stream::Terminal, Reading::Stopped, Ending::CloseButton},
        StreamCase{"TerminalStoppedThenHangUp", Stream::Terminal, Reading::Stopped, Ending::HangUp},
        StreamCase{"TerminalNeverReadThenCloseButton", Stream::Terminal, Reading::Never, Ending::CloseButton},
        StreamCase{"TerminalNeverReadThenHangUp", Stream::Terminal, Reading::Never, Ending::HangUp}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
