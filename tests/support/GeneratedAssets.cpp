/*
 * Fills a test's folder with the three generated trees that lie beside the executable,
 * hard-linking their files and falling back to real copies.
 */
#include "tests/support/GeneratedAssets.h"

#include "platform/files/FileSystem.h"

namespace qvtest {

void copyGeneratedAssets(const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    const fs::path bin = platform::FileSystem::executableDirectory();
    for (const char* part : {"manifest", "assets", "builtin"}) {
        std::error_code linked;
        fs::copy(bin / part, to / part, fs::copy_options::recursive | fs::copy_options::create_hard_links,
                 linked);
        // A failed linking may leave part of the tree behind, and the plain copy throws on files
        // that already exist, so the part is cleared first.
        if (linked) {
            fs::remove_all(to / part);
            fs::copy(bin / part, to / part, fs::copy_options::recursive);
        }
    }
}

} // namespace qvtest
