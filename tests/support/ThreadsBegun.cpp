/*
 * Watches this process's threads through /proc/self/task: one function compares the ids listed
 * before and after a call, the other rereads a thread's syscall file until it shows poll or ppoll.
 */
#include "tests/support/ThreadsBegun.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <sys/syscall.h>

namespace qvtest {

namespace {

std::vector<long> threadIds() {
    std::vector<long> ids;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks))
            if (entry->d_name[0] != '.') ids.push_back(std::atol(entry->d_name));
        ::closedir(tasks);
    }
    return ids;
}

} // namespace

long threadBegunBy(const std::function<void()>& start) {
    const std::vector<long> before = threadIds();
    start();
    long begun = 0;
    int count = 0;
    for (const long id : threadIds())
        if (std::find(before.begin(), before.end(), id) == before.end()) {
            begun = id;
            ++count;
        }
    // A thread that began and already ended is no longer listed, and two new ones cannot be told
    // apart, so both cases give 0.
    return count == 1 ? begun : 0;
}

bool waitForPoll(long thread) {
    const std::string path = "/proc/self/task/" + std::to_string(thread) + "/syscall";
    for (int i = 0; i < 3000; ++i) {
        // The number of the call the thread is in, first.
        long call = -1;
        // Text such as "running" is no number, so that try fails and the loop looks again.
        std::ifstream(path) >> call;
        if (call == SYS_poll || call == SYS_ppoll) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace qvtest
