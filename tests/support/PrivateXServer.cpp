#include "tests/support/PrivateXServer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qvtest {

bool PrivateXServer::available() {
    return std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

PrivateXServer::PrivateXServer() {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Xvfb writes the number of the display it took on descriptor 3 once clients can connect.
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char program[] = "Xvfb";
    char displayfd[] = "-displayfd";
    char three[] = "3";
    char screen[] = "-screen";
    char zero[] = "0";
    char size[] = "1280x720x24";
    char nolisten[] = "-nolisten";
    char tcp[] = "tcp";
    // A server resetting after its last client would refuse the program's next connection.
    char noreset[] = "-noreset";
    char* argv[] = {program, displayfd, three, screen, zero, size, nolisten, tcp, noreset, nullptr};
    if (posix_spawnp(&_pid, program, &actions, nullptr, argv, environ) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    // A sanitized build's tests share the machine with other builds: the server may start slowly.
    while (_pid > 0 && poll(&wait, 1, 30000) > 0) {
        char c = 0;
        const ssize_t got = read(ready[0], &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || c == '\n') break;
        number += c;
    }
    close(ready[0]);
    if (!number.empty())
        _display = ":" + number;
    else
        stop();
}

PrivateXServer::~PrivateXServer() {
    stop();
}

void PrivateXServer::stop() {
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    waitpid(_pid, nullptr, 0);
    _pid = -1;
}

} // namespace qvtest
