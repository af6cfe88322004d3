#pragma once
#include <string>

#include <sys/types.h>

namespace qvtest {

// An X server of the test's own (Xvfb on a display number it picks itself), for a test that stops the
// server under a program as a logout or a dropped remote session would.
class PrivateXServer {
public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // Whether Xvfb is installed where the tests run.
    static bool available();
    // ":N" once the server takes clients; empty when it could not be started.
    const std::string& display() const { return _display; }
    // Ends the server as a session's end does (SIGTERM) and waits for it.
    void stop();

private:
    pid_t _pid = -1;
    std::string _display;
};

} // namespace qvtest
