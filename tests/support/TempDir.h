#pragma once
#include <filesystem>
#include <string>

namespace qvtest {

// A fresh folder of its own under the system's temporary folder, removed with everything in it when
// the object goes. Two test runs at once (two builds, or ctest -j) never share one.
class TempDir {
public:
    explicit TempDir(const std::string& tag = "qv");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::string string() const { return _path.string(); }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

} // namespace qvtest
