#include "platform/window/HangUpSignal.h"

#include <csignal>

#include <signal.h>

namespace platform {

namespace {

// Only a flag is set in the handler: the frame loop reads it between frames, where closing is safe.
volatile std::sig_atomic_t hungUp = 0;
bool watching = false;
struct sigaction former {};

void onHangUp(int) {
    hungUp = 1;
}

} // namespace

void HangUpSignal::watch() {
    if (watching) return;
    hungUp = 0;
    struct sigaction current {};
    if (::sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
        (current.sa_flags & SA_SIGINFO) != 0)
        return;
    struct sigaction taken {};
    taken.sa_handler = &onHangUp;
    sigemptyset(&taken.sa_mask);
    // Not restarted, as SDL's own SIGINT and SIGTERM are not: a call that waits for what may never come
    // (a write into a pipe that nobody reads) returns, and the frame loop gets to see the flag. Every
    // wait of the frame loop's own goes on after an interruption by itself.
    taken.sa_flags = 0;
    if (::sigaction(SIGHUP, &taken, &former) != 0) return;
    watching = true;
}

void HangUpSignal::unwatch() {
    if (!watching) return;
    ::sigaction(SIGHUP, &former, nullptr);
    watching = false;
}

bool HangUpSignal::received() {
    return hungUp != 0;
}

} // namespace platform
