#pragma once
#include <filesystem>

namespace qvtest {

// Makes a folder unreadable for this thread while the object lives: its permissions go to none and,
// when the tests run with the power to ignore permissions (as root), that power is set aside for the
// calling thread. Both come back when the object goes. `unreadable()` says whether it worked here.
class UnreadableFolder {
public:
    explicit UnreadableFolder(std::filesystem::path folder);
    ~UnreadableFolder();
    UnreadableFolder(const UnreadableFolder&) = delete;
    UnreadableFolder& operator=(const UnreadableFolder&) = delete;

    bool unreadable() const;

private:
    std::filesystem::path _folder;
    std::filesystem::perms _perms{};
    bool _capabilitiesDropped = false;
    unsigned _savedEffective[2] = {0, 0};
};

} // namespace qvtest
