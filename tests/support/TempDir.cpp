/*
 * Makes a uniquely named folder with mkdtemp and deletes its whole tree on destruction.
 */
#include "tests/support/TempDir.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>
#include <vector>

namespace qvtest {

TempDir::TempDir(const std::string& tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / (tag + "_XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp replaces the six X's in place, so it needs a writable, null-terminated buffer.
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    _path = name.data();
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

} // namespace qvtest
