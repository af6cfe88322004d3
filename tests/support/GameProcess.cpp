/*
 * Spawns a program with its output logged to a file and its environment built from this process's
 * own plus the test's settings. `_pid` is positive while there is a child to reap; `waitForExit`
 * and a failed spawn set it to -1, which makes the other methods leave processes alone. The
 * destructor kills and reaps a child still held.
 */
#include "tests/support/GameProcess.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace qvtest {

GameProcess::GameProcess(const TempDir& dir, const std::vector<std::string>& environment,
                         int closedDescriptor, int outputInto, const std::string& program)
    : _log((dir / "game.log").string()) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // By default the log opens on 1 and 2 is copied from it. With 1 closed, or given to
    // `outputInto`, the log takes 2 instead and holds standard error alone.
    const int logged = closedDescriptor == 1 || outputInto >= 0 ? 2 : 1;
    posix_spawn_file_actions_addopen(&actions, logged, _log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (outputInto >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputInto, 1);
    else if (closedDescriptor != 1 && closedDescriptor != 2)
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // Actions run in the order added; closing last keeps an earlier open from taking the freed
    // number.
    if (closedDescriptor >= 0 && closedDescriptor <= 2)
        posix_spawn_file_actions_addclose(&actions, closedDescriptor);
    std::vector<std::string> variables;
    bool asanOptions = false;
    // The name is compared with its equals sign: "HOME=/a" is overridden by "HOME=/b" but not by
    // "HOMEDIR=/c".
    const auto overridden = [&environment](const std::string& variable) {
        const std::string name = variable.substr(0, variable.find('=') + 1);
        for (const auto& setting : environment)
            if (setting.rfind(name, 0) == 0) return true;
        return false;
    };
    for (char** e = environ; *e != nullptr; ++e) {
        std::string variable = *e;
        if (overridden(variable)) continue;
        if (variable.rfind("ASAN_OPTIONS=", 0) == 0) {
            // Appended, so the inherited options stay and this later one decides about leaks.
            variable += ":detect_leaks=0";
            asanOptions = true;
        }
        variables.push_back(variable);
    }
    // A test's own settings of the sanitizer stand instead, leaks checked where it says so.
    if (!asanOptions && !overridden("ASAN_OPTIONS=")) variables.push_back("ASAN_OPTIONS=detect_leaks=0");
    variables.insert(variables.end(), environment.begin(), environment.end());
    // Filled once `variables` has stopped growing, as growth could move the strings these pointers
    // lead into.
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    // The signals that ask a program to end reach the game with their default action, as from a shell,
    // even where this program was started ignoring one (under nohup).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int number : {SIGHUP, SIGINT, SIGTERM})
        sigaddset(&defaults, number);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without this flag the set of signals above is ignored.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    if (posix_spawn(&_pid, path.c_str(), &actions, &attributes, argv, envp.data()) != 0) _pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

GameProcess::~GameProcess() {
    if (_pid <= 0) return;
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
}

// Polls ten times a second. Returns the exit code, or 128 plus the signal (SIGTERM, 15, gives
// 143); -1 means never started, or killed here when the time ran out.
int GameProcess::waitForExit(int seconds, const std::function<void()>& meanwhile) {
    if (_pid <= 0) return -1;
    for (int tenth = 0; tenth < seconds * 10; ++tenth) {
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            _ended = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        // Called at tenths 19, 39 and so on, that is every two seconds.
        if (meanwhile && tenth % 20 == 19) meanwhile();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
    _pid = -1;
    _ended = true;
    return -1;
}

void GameProcess::signal(int number) const {
    // kill with 0 or -1 would reach a whole group of processes, or nearly all there are.
    if (_pid > 0) kill(_pid, number);
}

// Reads the log from its start, so during a run it gives what has been written so far.
std::string GameProcess::output() const {
    std::ifstream in(_log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace qvtest
