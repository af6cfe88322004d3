#include "platform/process/StandardStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct ClosedCase {
    const char* name;
    std::vector<int> closed;
};

void PrintTo(const ClosedCase& c, std::ostream* os) {
    *os << c.name;
}

bool isNullDevice(int descriptor) {
    struct stat device {};
    struct stat opened {};
    return ::stat("/dev/null", &device) == 0 && ::fstat(descriptor, &opened) == 0 &&
           S_ISCHR(opened.st_mode) && opened.st_rdev == device.st_rdev;
}

// What the child found wrong, as its exit code: 0 when each closed stream is the null device, opened
// for its direction, the streams left open are the very files they were, and the next file opened
// takes a number past the three.
int checkAfterKeepOpen(const std::vector<int>& closed) {
    const int marker = ::open("/dev/zero", O_RDWR);
    struct stat before[3]{};
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        // The streams the test program was started with may be closed themselves: each is made a file
        // of the test's knowing first.
        ::dup2(marker, descriptor);
        ::fstat(descriptor, &before[descriptor]);
    }
    ::close(marker);
    for (const int descriptor : closed)
        ::close(descriptor);
    platform::StandardStreams::keepOpen();
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        const bool wasClosed = std::find(closed.begin(), closed.end(), descriptor) != closed.end();
        struct stat now {};
        if (::fstat(descriptor, &now) != 0) return 10 + descriptor;
        if (!wasClosed) {
            if (now.st_ino != before[descriptor].st_ino || now.st_rdev != before[descriptor].st_rdev)
                return 20 + descriptor;
            continue;
        }
        if (!isNullDevice(descriptor)) return 30 + descriptor;
        const int access = ::fcntl(descriptor, F_GETFL) & O_ACCMODE;
        if (access != (descriptor == 0 ? O_RDONLY : O_WRONLY)) return 40 + descriptor;
    }
    const int next = ::open("/dev/null", O_RDONLY);
    if (next <= 2) return 50;
    // Written where nothing reads it, and read as an empty input, never failing.
    if (::write(1, "x\n", 2) != 2 || ::write(2, "x\n", 2) != 2) return 60;
    char byte = 0;
    if (::read(0, &byte, 1) < 0) return 61;
    return 0;
}

class StandardStreamsDeathTest : public ::testing::TestWithParam<ClosedCase> {};

// A program started with standard streams closed (`2>&-`, a launcher's or a service's start) has each
// of them on the null device, so the files and connections it opens next take numbers of their own.
TEST_P(StandardStreamsDeathTest, EachClosedStreamIsOpenedOnTheNullDevice) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<int> closed = GetParam().closed;
    EXPECT_EXIT(std::_Exit(checkAfterKeepOpen(closed)), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Closed, StandardStreamsDeathTest,
                         ::testing::Values(ClosedCase{"None", {}}, ClosedCase{"Input", {0}},
                                           ClosedCase{"Output", {1}}, ClosedCase{"Error", {2}},
                                           ClosedCase{"OutputAndError", {1, 2}},
                                           ClosedCase{"All", {0, 1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
