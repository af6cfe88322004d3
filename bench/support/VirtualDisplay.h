#pragma once
// A virtual X display of a given size (Xvfb), for the window children of the screen benches. The game asks
// for the whole screen as it starts, as a player's does: on a display larger than the window it would be
// measured at, it draws at the display's size into a window that shows only part of it, not scaled to the
// window as a player's screen of that size shows it. So each window size is measured on a display of its
// own size.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace qvbench {

class VirtualDisplay {
public:
    // Starts the display and waits until it takes clients; name() is empty when it could not be started.
    VirtualDisplay(int width, int height) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        std::vector<std::string> args{
            "Xvfb",     "-displayfd", std::to_string(ready[1]),
            "-screen",  "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
            "-noreset", "-nolisten",  "tcp"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Its own chatter would land among the bench's lines.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        pid_t pid = 0;
        const bool started = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(ready[1]);
        if (started) _pid = pid;
        // It writes its display's number once it takes clients.
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        char c = 0;
        while (started && ::poll(&wait, 1, kStartMilliseconds) == 1 && ::read(ready[0], &c, 1) == 1 &&
               c != '\n')
            number += c;
        ::close(ready[0]);
        if (c == '\n' && !number.empty()) _name = ":" + number;
    }
    ~VirtualDisplay() {
        if (_pid <= 0) return;
        ::kill(_pid, SIGTERM);
        int status = 0;
        ::waitpid(_pid, &status, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return _name; }

private:
    static constexpr int kStartMilliseconds = 10000;
    pid_t _pid = -1;
    std::string _name;
};

// The display of `width` by `height` this process's window children run on, started on first use and
// kept until the process ends; empty when none could be started.
inline std::string displayOfSize(int width, int height) {
    static std::map<std::pair<int, int>, std::unique_ptr<VirtualDisplay>> displays;
    auto& display = displays[{width, height}];
    if (!display) display = std::make_unique<VirtualDisplay>(width, height);
    return display->name();
}

} // namespace qvbench
