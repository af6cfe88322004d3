#include "tests/support/UnwrittenRecord.h"

#include "tests/support/GameWindow.h"

#include "engine/core/base/FeSerializer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/inotify.h>
#include <unistd.h>

namespace qvtest {

namespace fs = std::filesystem;

namespace {

void pauseMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Whether the watch saw a file made whose name begins with the record's (the game's temporaries are
// named so) since it was last read.
bool temporaryMadeBeside(int watch, const std::string& name) {
    bool made = false;
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = ::read(watch, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            const std::string madeName = event->len > 0 ? std::string(event->name) : std::string();
            if (madeName.size() > name.size() && madeName.compare(0, name.size(), name) == 0) made = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return made;
}

} // namespace

fs::path UnwrittenRecord::folder(const fs::path& data) {
    return data / "Orbelmark" / "Quillvantage";
}

namespace {

// Named as the temporary of a save whose process has ended, so that the game takes it for stale.
fs::path leftTemporary(const fs::path& folder) {
    pid_t dead = 4194000;
    while (dead > 2 && !(::kill(dead, 0) != 0 && errno == ESRCH))
        --dead;
    return folder / ("feather.sol.tmp" + std::to_string(dead) + "_0");
}

} // namespace

fs::path UnwrittenRecord::prepare(const fs::path& data) {
    const fs::path made = folder(data);
    fs::create_directories(made);
    std::ofstream(leftTemporary(made)) << "left by a save that was killed";
    return made;
}

bool UnwrittenRecord::waitForFolder(const fs::path& folder, int seconds) {
    for (int tenth = 0; tenth < seconds * 10; ++tenth) {
        if (fs::is_directory(folder)) {
            bool left = false;
            std::error_code ec;
            for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
                if (it->path().filename().string().rfind("feather.sol.tmp", 0) == 0) left = true;
            if (!left) {
                // The read follows the removal at once, but a busy machine may hold the game between them.
                pauseMs(1000);
                return true;
            }
        }
        pauseMs(100);
    }
    return false;
}

bool UnwrittenRecord::make(const fs::path& folder, const std::string& display) {
    // A folder in the record's place: a save writes its temporary beside it, which the watch sees, and
    // cannot rename it over a folder. Seen so rather than by the game's line, which a test may send into
    // a pipe that drops it.
    const fs::path record = folder / "feather.sol";
    fs::remove_all(record);
    fs::create_directories(record / "in the way");
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_CREATE) < 0) {
        if (watch >= 0) ::close(watch);
        fs::remove_all(record);
        return false;
    }
    pauseMs(1500);
    // Any key leaves the splash, and ESCAPE leads back to the title from the screens after it (the title
    // ignores it); there RIGHT and RETURN choose the career, LEFT puts the keyboard on the yellow side and
    // RETURN leads to the opponents, whose first visit saves their locks. Repeated until a save has
    // been tried, in case a press lands during a fade or while the splash is still loading.
    bool tried = false;
    for (int round = 0; round < 20 && !tried; ++round) {
        for (const char* keys : {"Escape", "Right Return", "Left", "Return"}) {
            GameWindow::press(keys, display);
            pauseMs(2500);
        }
        tried = temporaryMadeBeside(watch, record.filename().string());
    }
    ::close(watch);
    fs::remove_all(record);
    return tried;
}

void UnwrittenRecord::expectWritten(const fs::path& folder, const std::string& output) {
    std::ifstream in(folder / "feather.sol", std::ios::binary);
    ASSERT_TRUE(in.good()) << output;
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::ordered_json record = feather::FeSerializer::unserialize(text.str());
    ASSERT_TRUE(record.contains("campaignLocked")) << text.str();
    ASSERT_TRUE(record["campaignLocked"].is_array()) << text.str();
    ASSERT_FALSE(record["campaignLocked"].empty()) << text.str();
    EXPECT_EQ(record["campaignLocked"][0], false) << text.str();
}

} // namespace qvtest
