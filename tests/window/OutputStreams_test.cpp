// The program itself with its standard output into a pipe that cannot take a line: its reader gone (a
// launcher's log reader that died, `| head -c 1`), or full and read by nobody. A line is due on it from
// the start (a sound that cannot be read). The line is dropped, and the game runs on and ends as it
// would otherwise, by its close button or a hang-up, with its record written.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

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

const std::string MISSING_SOUND_LINE =
    "Warning: Cannot read the sound \"flap\" from \"assets/sounds/flap.ogg\"; it stays silent";

// The game's folder as built, but for one sound: a copy of the executable, which finds its assets beside
// itself, with links to the rest.
fs::path gameWithoutASound(const fs::path& at) {
    const fs::path built = platform::FileSystem::executableDirectory();
    fs::create_directories(at / "assets" / "sounds");
    fs::copy_file(built / "quillvantage", at / "quillvantage");
    for (const char* name : {"builtin", "manifest"})
        fs::create_symlink(built / name, at / name);
    for (const auto& entry : fs::directory_iterator(built / "assets"))
        if (entry.path().filename() != "sounds")
            fs::create_symlink(entry.path(), at / "assets" / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(built / "assets" / "sounds"))
        if (entry.path().filename() != "flap.ogg")
            fs::create_symlink(entry.path(), at / "assets" / "sounds" / entry.path().filename());
    return at / "quillvantage";
}

enum class Reader { Reading, Gone, Full };
enum class Ending { CloseButton, HangUp };

struct PipeCase {
    const char* name;
    Reader reader;
    Ending ending;
};

void PrintTo(const PipeCase& c, std::ostream* os) {
    *os << c.name;
}

// The test's end of the game's standard output.
class OutputPipe {
public:
    explicit OutputPipe(Reader reader) {
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        _read = ends[0];
        _write = ends[1];
        if (reader == Reader::Gone) {
            ::close(_read);
            _read = -1;
        } else if (reader == Reader::Full) {
            // Filled through a description of the test's own that does not wait, so that the one the game
            // is given stays as a shell would hand it over.
            const int filler =
                ::open(("/proc/self/fd/" + std::to_string(_write)).c_str(), O_WRONLY | O_NONBLOCK);
            const std::string block(4096, 'x');
            while (filler >= 0 && ::write(filler, block.data(), block.size()) > 0) {
            }
            _full = filler >= 0 && errno == EAGAIN;
            if (filler >= 0) ::close(filler);
        } else {
            _drain = std::thread([this] {
                char buffer[4096];
                for (ssize_t n; (n = ::read(_read, buffer, sizeof buffer)) > 0;)
                    _text.append(buffer, static_cast<std::size_t>(n));
            });
        }
    }
    ~OutputPipe() {
        closeWriteEnd();
        if (_drain.joinable()) _drain.join();
        if (_read >= 0) ::close(_read);
    }
    OutputPipe(const OutputPipe&) = delete;
    OutputPipe& operator=(const OutputPipe&) = delete;

    bool made(Reader reader) const { return _write >= 0 && (reader != Reader::Full || _full); }
    int writeEnd() const { return _write; }
    // Once the game has its end: only the game's copy is then left for the reader to wait on.
    void closeWriteEnd() {
        if (_write >= 0) ::close(_write);
        _write = -1;
    }
    // What the game wrote, once it has ended.
    std::string read() {
        closeWriteEnd();
        if (_drain.joinable()) _drain.join();
        return _text;
    }

private:
    int _read = -1;
    int _write = -1;
    bool _full = false;
    std::thread _drain;
    std::string _text;
};

class PipedOutputUnderX : public ::testing::TestWithParam<PipeCase> {};

TEST_P(PipedOutputUnderX, TheGameRunsAndEndsWithItsRecordWritten) {
#ifndef QV_HAVE_X11
    GTEST_SKIP() << "built without X11";
#else
    if (!qvtest::GameWindow::usable()) GTEST_SKIP() << "needs a display and xdotool";
    const PipeCase c = GetParam();
    qvtest::TempDir dir(std::string("qv-piped-") + c.name);
    const fs::path program = gameWithoutASound(dir / "game");
    OutputPipe output(c.reader);
    ASSERT_TRUE(output.made(c.reader));
    // Drawn without OpenGL: the line its virtual driver gives would stand among the game's own.
    qvtest::GameProcess game(dir, {"XDG_DATA_HOME=" + (dir / "data").string(), "SDL_RENDER_DRIVER=software"},
                             -1, output.writeEnd(), program.string());
    ASSERT_TRUE(game.started());
    if (c.reader == Reader::Reading) output.closeWriteEnd();
    const unsigned long window = qvtest::GameWindow::waitFor();
    ASSERT_NE(window, 0u) << game.output();
    const fs::path folder = qvtest::UnwrittenRecord::folder(dir / "data");
    ASSERT_TRUE(qvtest::UnwrittenRecord::waitForFolder(folder, 60)) << game.output();
    ASSERT_TRUE(qvtest::UnwrittenRecord::make(game, folder)) << game.output();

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
    // Where it is read, the line that was due comes whole, once: what the others dropped.
    if (c.reader == Reader::Reading) {
        EXPECT_EQ(output.read(), MISSING_SOUND_LINE + "\n");
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Pipes, PipedOutputUnderX,
                         ::testing::Values(PipeCase{"Read", Reader::Reading, Ending::CloseButton},
                                           PipeCase{"ReaderGoneThenCloseButton", Reader::Gone,
                                                    Ending::CloseButton},
                                           PipeCase{"ReaderGoneThenHangUp", Reader::Gone, Ending::HangUp},
                                           PipeCase{"FullThenCloseButton", Reader::Full, Ending::CloseButton},
                                           PipeCase{"FullThenHangUp", Reader::Full, Ending::HangUp}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
