#pragma once
#include <filesystem>

namespace qvtest {

// The generated manifest, assets and built-in assets copied into `to`, linked where the file system
// allows it (a copy is then free). A test spoils a file of the copy by replacing it, never by writing
// through it, so the build's own stay whole.
void copyGeneratedAssets(const std::filesystem::path& to);

} // namespace qvtest
