/*
 * Takes away a folder's permissions and, where the thread holds them, the capabilities that
 * override them, then tries to open the folder to see the effect. The constructor saves the old
 * state for the destructor, which must run on the same thread because capset changes the calling
 * thread alone.
 */
#include "tests/support/UnreadableFolder.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qvtest {

namespace {

constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool readCapabilities(__user_cap_data_struct (&data)[2]) {
    // Version 3 spreads the capability bits over two 32-bit structures, hence the array of two;
    // both overrides lie in the first.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool writeCapabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

UnreadableFolder::UnreadableFolder(std::filesystem::path folder) : _folder(std::move(folder)) {
    std::error_code ec;
    _perms = std::filesystem::status(_folder, ec).permissions();
    std::filesystem::permissions(_folder, std::filesystem::perms::none, ec);
    __user_cap_data_struct data[2] = {};
    if (!readCapabilities(data) || (data[0].effective & kOverrides) == 0) return;
    _savedEffective[0] = data[0].effective;
    _savedEffective[1] = data[1].effective;
    // The permitted set is left as it was, which is what lets the destructor raise these bits
    // again.
    data[0].effective &= ~kOverrides;
    _capabilitiesDropped = writeCapabilities(data);
}

UnreadableFolder::~UnreadableFolder() {
    if (_capabilitiesDropped) {
        __user_cap_data_struct data[2] = {};
        if (readCapabilities(data)) {
            data[0].effective = _savedEffective[0];
            data[1].effective = _savedEffective[1];
            writeCapabilities(data);
        }
    }
    std::error_code ec;
    std::filesystem::permissions(_folder, _perms, ec);
}

bool UnreadableFolder::unreadable() const {
    // Tried, not asked: access() would answer for the process's real identity, not this thread's.
    const int fd = ::open(_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    ::close(fd);
    return false;
}

} // namespace qvtest
